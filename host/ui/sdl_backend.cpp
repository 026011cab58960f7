// The real-window backend on SDL2: one window shows the desktop picture; keys,
// text, mouse and touch (as mouse) become the layer's input messages.
//
// Only what changed is shown. With a graphics card the picture goes through a streaming
// texture (the changed areas uploaded, the whole texture shown). Without one (SDL's software
// renderer, or OpenGL drawn by the processor: llvmpipe and its kind) a texture costs the
// processor a full-window composition per frame, so the window's own surface is used instead
// (under X11 a shared-memory image) and only the changed areas are copied and shown.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "host/ui/backend.h"
#include "host/ui/detail.h"
#include "host/ui/image.h"

namespace host::ui {

namespace {

// Whether the renderer draws with the processor: SDL's own software renderer, or OpenGL
// without a graphics card behind it.
bool drawn_by_processor(SDL_Renderer* ren) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ren, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // The renderer's context is current after its creation.
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    const unsigned char* who = get_string(0x1F01);  // GL_RENDERER
    if (!who) return false;
    const char* name = reinterpret_cast<const char*>(who);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (std::strstr(name, soft)) return true;
    return false;
}

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const Options& opt) {
        KeyMap names = default_key_map();
        if (!opt.key_map_file.empty()) {
            std::ifstream f(opt.key_map_file);
            if (!f) throw std::runtime_error("cannot read the key map \"" + opt.key_map_file + "\"");
            std::stringstream ss;
            ss << f.rdbuf();
            names = parse_key_map(ss.str(), names);
        }
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // The window's surface stays the system's image: SDL would otherwise show it through an
        // OpenGL texture, the cost the window surface is taken to avoid.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
        for (const auto& [name, vk] : names) {
            const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
            if (k == SDLK_UNKNOWN) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                throw std::runtime_error("unknown key name \"" + name + "\" in the key map");
            }
            keys_[k] = vk;
        }
        w_ = opt.width;
        h_ = opt.height;
        const Uint32 flags = opt.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        win_ = SDL_CreateWindow("K2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w_, h_, flags);
        if (win_) ren_ = SDL_CreateRenderer(win_, -1, 0);
        if (!ren_ && win_) ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
        if (ren_ && drawn_by_processor(ren_)) {
            SDL_DestroyRenderer(ren_);
            ren_ = nullptr;
            window_surface_ = SDL_GetWindowSurface(win_) != nullptr;
            if (!window_surface_) ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (ren_) {
            SDL_RenderSetLogicalSize(ren_, w_, h_);
            tex_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w_, h_);
        }
        SDL_DisplayMode mode;
        const int hz = win_ && SDL_GetWindowDisplayMode(win_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        frame_interval_ = std::chrono::microseconds(1000000 / hz);
        if (!tex_ && !window_surface_) {
            const std::string why = SDL_GetError();
            cleanup();
            throw std::runtime_error("cannot open the window: " + why);
        }
        SDL_StartTextInput();
    }
    ~SdlBackend() override { cleanup(); }

    const char* name() const override { return "sdl"; }
    SIZE screen_size() const override { return SIZE{w_, h_}; }
    bool needs_polling() const override { return true; }

    bool poll_input() override {
        bool any = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            any = true;
            handle(e);
        }
        return any;
    }

    void present(const Surface& s, const std::vector<CRect>& changed) override {
        s.flush();
        const CRect bounds(0, 0, s.width(), s.height());
        std::vector<SDL_Rect> areas;
        if (whole_) {
            areas.push_back(SDL_Rect{0, 0, s.width(), s.height()});
        } else {
            for (const CRect& c : changed) {
                CRect r;
                if (::IntersectRect(&r, &c, &bounds)) areas.push_back(SDL_Rect{r.left, r.top, r.Width(), r.Height()});
            }
        }
        if (areas.empty()) return;
        if (window_surface_) {
            show_on_window_surface(s, areas, !whole_);
            whole_ = false;
            return;
        }
        whole_ = false;
        for (const SDL_Rect& a : areas) SDL_UpdateTexture(tex_, &a, s.row(a.y) + a.x, s.width() * 4);
        SDL_RenderClear(ren_);
        SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
        SDL_RenderPresent(ren_);
    }

    std::chrono::microseconds frame_interval() const override { return frame_interval_; }

    void show_cursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

    bool read_back(const Surface& s, Image& out) override {
        s.flush();
        if (window_surface_) {
            whole_ = true;
            present(s, {});
            SDL_Surface* ws = SDL_GetWindowSurface(win_);
            if (!ws || ws->w <= 0 || ws->h <= 0) return false;
            Image img(ws->w, ws->h);
            if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return false;
            const bool ok = SDL_ConvertPixels(ws->w, ws->h, ws->format->format, ws->pixels, ws->pitch,
                                              SDL_PIXELFORMAT_ARGB8888, img.pixels().data(), ws->w * 4) == 0;
            if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
            if (!ok) return false;
            for (auto& p : img.pixels()) p |= 0xFF000000u;
            out = std::move(img);
            return true;
        }
        SDL_UpdateTexture(tex_, nullptr, s.row(0), s.width() * 4);
        SDL_RenderClear(ren_);
        SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(ren_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
        Image img(w, h);
        const bool ok = SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_ARGB8888, img.pixels().data(), w * 4) == 0;
        SDL_RenderPresent(ren_);
        if (!ok) return false;
        for (auto& p : img.pixels()) p |= 0xFF000000u;
        out = std::move(img);
        return true;
    }

private:
    // Copies the areas into the window's surface and shows them; a window of another size than
    // the picture (full screen on a larger display) gets the whole picture scaled.
    void show_on_window_surface(const Surface& s, const std::vector<SDL_Rect>& changed, bool narrow) {
        SDL_Surface* ws = SDL_GetWindowSurface(win_);
        if (!ws) return;
        const bool same_size = ws->w == s.width() && ws->h == s.height();
        const std::vector<SDL_Rect> areas = narrow && same_size ? differing(s, *ws, changed) : changed;
        if (areas.empty()) return;
        // The desktop's words are xRGB, as SDL names them.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(s.row(0)), s.width(), s.height(),
                                                                  32, s.width() * 4, SDL_PIXELFORMAT_RGB888);
        if (!picture) return;
        if (same_size) {
            for (const SDL_Rect& a : areas) {
                SDL_Rect from = a, to = a;
                SDL_BlitSurface(picture, &from, ws, &to);
            }
            SDL_UpdateWindowSurfaceRects(win_, areas.data(), static_cast<int>(areas.size()));
        } else {
            SDL_BlitScaled(picture, nullptr, ws, nullptr);
            SDL_UpdateWindowSurface(win_);
        }
        SDL_FreeSurface(picture);
    }

    // The parts of the changed areas whose pixels differ from what the window's surface holds
    // (what the display shows), in tiles of kTile pixels joined to rectangles: a window drawn
    // whole through its own buffer (a dial whose needle moved) changes a few tiles only.
    static constexpr int kTile = 32;
    static std::vector<SDL_Rect> differing(const Surface& s, const SDL_Surface& ws, const std::vector<SDL_Rect>& changed) {
        const Uint32 f = ws.format->format;
        if (f != SDL_PIXELFORMAT_RGB888 && f != SDL_PIXELFORMAT_ARGB8888) return changed;
        std::vector<SDL_Rect> out;
        std::vector<unsigned char> band;
        for (const SDL_Rect& a : changed) {
            const int tiles = (a.w + kTile - 1) / kTile;
            const std::size_t first_of_area = out.size();
            for (int top = a.y; top < a.y + a.h; top += kTile) {
                const int bottom = std::min(top + kTile, a.y + a.h);
                band.assign(static_cast<std::size_t>(tiles), 0);
                for (int y = top; y < bottom; ++y) {
                    const std::uint32_t* now = s.row(y);
                    const auto* shown = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(ws.pixels) +
                                                                               static_cast<std::ptrdiff_t>(y) * ws.pitch);
                    for (int t = 0; t < tiles; ++t) {
                        if (band[static_cast<std::size_t>(t)]) continue;
                        const int x = a.x + t * kTile;
                        const int n = std::min(kTile, a.x + a.w - x);
                        if (std::memcmp(now + x, shown + x, static_cast<std::size_t>(n) * 4) == 0) continue;
                        // The byte above the colour may differ where the colour does not.
                        for (int i = 0; i < n; ++i)
                            if ((now[x + i] ^ shown[x + i]) & 0xFFFFFFu) {
                                band[static_cast<std::size_t>(t)] = 1;
                                break;
                            }
                    }
                }
                // Runs of differing tiles; a run under one of the same span in the band above grows it.
                for (int t = 0; t < tiles;) {
                    if (!band[static_cast<std::size_t>(t)]) {
                        ++t;
                        continue;
                    }
                    int end = t;
                    while (end < tiles && band[static_cast<std::size_t>(end)]) ++end;
                    const int x = a.x + t * kTile;
                    const int w = std::min(a.x + a.w, a.x + end * kTile) - x;
                    bool grown = false;
                    for (std::size_t k = first_of_area; k < out.size(); ++k) {
                        SDL_Rect& r = out[k];
                        if (r.x == x && r.w == w && r.y + r.h == top) {
                            r.h = bottom - r.y;
                            grown = true;
                            break;
                        }
                    }
                    if (!grown) out.push_back(SDL_Rect{x, top, w, bottom - top});
                    t = end;
                }
            }
        }
        return out;
    }

    // Mouse positions in the picture's pixels: the renderer maps them to its logical size, the
    // window's surface leaves that to us.
    int picture_x(int x) const { return scaled(x, w_, true); }
    int picture_y(int y) const { return scaled(y, h_, false); }
    int scaled(int v, int picture, bool horizontal) const {
        if (!window_surface_) return v;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win_, &ww, &wh);
        const int window = horizontal ? ww : wh;
        if (window <= 0 || window == picture) return v;
        return static_cast<int>(static_cast<long long>(v) * picture / window);
    }

    void cleanup() {
        if (tex_) SDL_DestroyTexture(tex_);
        if (ren_) SDL_DestroyRenderer(ren_);
        if (win_) SDL_DestroyWindow(win_);
        tex_ = nullptr;
        ren_ = nullptr;
        win_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                auto it = keys_.find(e.key.keysym.sym);
                if (it == keys_.end()) return;
                const bool down = e.type == SDL_KEYDOWN;
                LPARAM lp = 1;
                if (down && e.key.repeat) lp |= KF_REPEAT_BIT;
                if (!down) lp |= static_cast<LPARAM>(0xC0000000u);
                post_input(down ? WM_KEYDOWN : WM_KEYUP, it->second, lp);
                // Enter, Escape, Backspace and Tab also give their characters, as on the platform.
                if (down && (it->second == VK_RETURN || it->second == VK_ESCAPE || it->second == VK_BACK || it->second == VK_TAB))
                    post_input(WM_CHAR, it->second == VK_RETURN ? 13 : it->second, lp);
                return;
            }
            case SDL_TEXTINPUT: {
                const unsigned char* p = reinterpret_cast<const unsigned char*>(e.text.text);
                while (*p) {
                    std::uint32_t c = *p;
                    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
                    if (extra) c &= (0x3F >> extra);
                    ++p;
                    for (int k = 0; k < extra && (*p & 0xC0) == 0x80; ++k, ++p) c = (c << 6) | (*p & 0x3F);
                    post_input(WM_CHAR, c, 1);
                }
                return;
            }
            case SDL_MOUSEMOTION:
                post_input(WM_MOUSEMOVE, (e.motion.state & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0,
                           MAKELPARAM(picture_x(e.motion.x), picture_y(e.motion.y)));
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                UINT msg;
                if (e.button.button == SDL_BUTTON_LEFT)
                    msg = down ? (e.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                else
                    return;
                post_input(msg, down && e.button.button == SDL_BUTTON_LEFT ? MK_LBUTTON : 0,
                           MAKELPARAM(picture_x(e.button.x), picture_y(e.button.y)));
                return;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                post_input(WM_MOUSEWHEEL, MAKEWPARAM(0, e.wheel.y * WHEEL_DELTA), MAKELPARAM(picture_x(x), picture_y(y)));
                return;
            }
            case SDL_WINDOWEVENT:
                // The display lost the window's picture (or its surface changed size): all of it again.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    whole_ = true;
                    detail::sys().dirty = true;
                }
                return;
            case SDL_QUIT:
                if (CWnd* m = AfxGetMainWnd())
                    m->PostMessage(WM_CLOSE);
                else
                    PostQuitMessage(0);
                return;
            default: return;
        }
    }

    int w_ = 0, h_ = 0;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    SDL_Texture* tex_ = nullptr;
    bool window_surface_ = false;  // shown through the window's surface, no renderer
    bool whole_ = true;            // the next frame shows all of the picture
    std::chrono::microseconds frame_interval_{0};
    std::unordered_map<SDL_Keycode, UINT> keys_;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const Options& opt) { return std::make_unique<SdlBackend>(opt); }

}  // namespace host::ui
