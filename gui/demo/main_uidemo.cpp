// A small window program on the user-interface layer: a label that names the
// last instrument key, an edit field and a double-buffered panel. With
// --self-test it feeds itself keys through the display backend's own input
// path, checks that they arrived, saves a screenshot and ends by itself.
//
//   k2_ui_demo [--backend=sdl|offscreen] [--screen=WxH] [--fullscreen] [--keymap=FILE]
//              [--self-test] [--screenshot=FILE.png] [--timeout=MS]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/framework/wnd_double_buffer.h"
#include "host/ui/backend.h"
#include "host/ui/controls.h"
#include "host/ui/image.h"

namespace {

constexpr UINT_PTR kFeedTimer = 1, kCheckTimer = 2, kTimeoutTimer = 3;

class Panel : public CWndDoubleBuffer {
public:
    CString text = L"-";
    void OnSizeChanged(int, int) override { Draw(m_memDC); }
    void Draw(CDC& dc) override {
        CRect r(0, 0, m_width, m_height);
        dc.FillSolidRect(&r, RGB(0, 40, 80));
        dc.SetTextColor(RGB(255, 255, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
};

class DemoWnd : public CWnd {
public:
    CStatic label;
    CEdit edit;
    Panel panel;
    bool self_test = false;
    std::string screenshot;
    int result = 0;

    int OnCreate(LPCREATESTRUCT) override {
        CRect r;
        GetClientRect(&r);
        label.Create(L"Press an instrument key", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                     CRect(20, 20, r.right - 20, 60), this, 1);
        edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 80, r.right - 20, 110), this, 2);
        create_child_window(panel, this, CRect(20, 130, r.right - 20, r.bottom - 20), 3);
        panel.Redraw();
        return 0;
    }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(30, 30, 30));
    }
    BOOL PreTranslateMessage(MSG* m) override {
        if (m->message != WM_KEYDOWN) return FALSE;
        const UINT vk = static_cast<UINT>(m->wParam);
        if (vk >= VK_F13 && vk <= VK_F24) {
            CString name;
            name.Format(L"F%d", static_cast<int>(vk - VK_F13 + 13));
            label.SetWindowText(name);
            panel.text = name;
            panel.Redraw();
            return TRUE;
        }
        if (vk == VK_ESCAPE) {
            PostQuitMessage(result);
            return TRUE;
        }
        return FALSE;
    }
    void OnTimer(UINT_PTR id) override {
        if (id == kFeedTimer) {
            KillTimer(kFeedTimer);
            push_key(SDL_GetKeyFromName("F13"));
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            std::strcpy(t.text.text, "ok");
            SDL_PushEvent(&t);
            SetTimer(kCheckTimer, 500);
        } else if (id == kCheckTimer) {
            KillTimer(kCheckTimer);
            check();
        } else if (id == kTimeoutTimer) {
            std::fprintf(stderr, "ui demo: time limit reached\n");
            result = 2;
            PostQuitMessage(2);
        }
    }
    static void push_key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    void check() {
        CString l, t;
        label.GetWindowText(l);
        edit.GetWindowText(t);
        if (l != CString(L"F13") || t != CString(L"ok")) {
            std::fprintf(stderr, "ui demo: keys did not arrive (label \"%ls\", edit \"%ls\")\n", l.GetString(), t.GetString());
            result = 1;
        }
        UpdateWindow();
        host::ui::Image shot;
        const host::ui::Surface& screen = host::ui::desktop_surface();
        if (!host::ui::backend().read_back(screen, shot)) {
            shot = host::ui::Image(screen.width(), screen.height());
            screen.flush();
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x) shot.at(x, y) = 0xFF000000u | (screen.row(y)[x] & 0xFFFFFFu);
        }
        // The panel's colour must be on the screen where the panel is.
        CRect pr;
        panel.GetWindowRect(&pr);
        const COLORREF c = shot.pixel(pr.left + 2, pr.top + 2);
        if (c != RGB(0, 40, 80)) {
            std::fprintf(stderr, "ui demo: the screen does not show the panel (0x%06x)\n", static_cast<unsigned>(c));
            result = 1;
        }
        if (!screenshot.empty()) {
            std::string err;
            if (!host::ui::save_png(shot, screenshot, &err)) {
                std::fprintf(stderr, "ui demo: %s\n", err.c_str());
                result = 1;
            }
        }
        push_key(SDLK_ESCAPE);
    }
};

}  // namespace

int main(int argc, char** argv) {
    host::ui::Options opt;
    opt.width = 640;
    opt.height = 480;
    bool self_test = false;
    std::string screenshot;
    long timeout_ms = 0;
    try {
        opt = host::ui::parse_options(argc, argv, opt);
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--self-test") self_test = true;
            else if (a.rfind("--screenshot=", 0) == 0) screenshot = a.substr(13);
            else if (a.rfind("--timeout=", 0) == 0) timeout_ms = std::strtol(a.c_str() + 10, nullptr, 10);
            else if (a.rfind("--backend=", 0) != 0 && a.rfind("--screen=", 0) != 0 && a != "--fullscreen" &&
                     a != "--windowed" && a.rfind("--keymap=", 0) != 0) {
                std::fprintf(stderr, "unknown argument \"%s\"\n", a.c_str());
                return 64;
            }
        }
        if (self_test && opt.backend != "sdl") {
            std::fprintf(stderr, "--self-test needs --backend=sdl\n");
            return 64;
        }
        host::ui::init(opt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ui demo: %s\n", e.what());
        return 3;
    }
    DemoWnd w;
    w.self_test = self_test;
    w.screenshot = screenshot;
    const SIZE s = host::ui::backend().screen_size();
    w.Create(nullptr, L"K2 demo", WS_POPUP | WS_VISIBLE, CRect(0, 0, s.cx, s.cy), nullptr, 0);
    host::ui::set_main_window(&w);
    w.edit.SetFocus();
    if (self_test) w.SetTimer(kFeedTimer, 300);
    if (timeout_ms > 0) w.SetTimer(kTimeoutTimer, static_cast<UINT>(timeout_ms));
    while (AfxPumpMessage()) {
    }
    const int code = w.result;
    w.DestroyWindow();
    host::ui::shutdown();
    return code;
}
