// The real-window backend on SDL2: one window shows the desktop picture; keys,
// text, mouse and touch (as mouse) become the layer's input messages.
#include <SDL.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "host/ui/backend.h"
#include "host/ui/detail.h"
#include "host/ui/image.h"

namespace host::ui {

namespace {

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
        if (ren_) {
            SDL_RenderSetLogicalSize(ren_, w_, h_);
            tex_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w_, h_);
        }
        if (!tex_) {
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

    void present(const Surface& s) override {
        s.flush();
        SDL_UpdateTexture(tex_, nullptr, s.row(0), s.width() * 4);
        SDL_RenderClear(ren_);
        SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
        SDL_RenderPresent(ren_);
    }

    void show_cursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

    bool read_back(const Surface& s, Image& out) override {
        s.flush();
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
                           MAKELPARAM(e.motion.x, e.motion.y));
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
                           MAKELPARAM(e.button.x, e.button.y));
                return;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                post_input(WM_MOUSEWHEEL, MAKEWPARAM(0, e.wheel.y * WHEEL_DELTA), MAKELPARAM(x, y));
                return;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) detail::sys().dirty = true;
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
    std::unordered_map<SDL_Keycode, UINT> keys_;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const Options& opt) { return std::make_unique<SdlBackend>(opt); }

}  // namespace host::ui
