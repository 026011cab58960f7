#include "host/ui/wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "host/ui/backend.h"
#include "host/ui/controls.h"
#include "host/ui/dc.h"
#include "host/ui/detail.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

// A window that logs what reaches it and can run a modal loop.
class Probe : public CWnd {
public:
    std::vector<UINT> log;
    std::vector<UINT> keys;
    std::vector<CPoint> clicks;
    std::vector<UINT_PTR> ticks;
    int paints = 0;
    bool eat_keys = false;  // PreTranslateMessage swallows WM_KEYDOWN
    std::function<void(Probe&)> on_app;
    std::function<void(Probe&, UINT_PTR)> on_timer;

    BOOL make(CWnd* parent, CRect r, DWORD extra = 0, UINT id = 1) {
        const DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE | extra;
        return Create(nullptr, L"probe", style, r, parent, id);
    }
    BOOL PreTranslateMessage(MSG* m) override {
        if (m->message == WM_KEYDOWN && in_modal_loop()) {
            if (m->wParam == VK_ESCAPE) { EndModalLoop(2); return TRUE; }
            if (m->wParam == VK_RETURN) { EndModalLoop(1); return TRUE; }
        }
        if (eat_keys && m->message == WM_KEYDOWN) {
            keys.push_back(static_cast<UINT>(1000 + m->wParam));
            return TRUE;
        }
        return FALSE;
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        log.push_back(msg);
        if (msg == WM_APP && on_app) { on_app(*this); return 0; }
        return CWnd::WindowProc(msg, wp, lp);
    }
    void OnPaint() override { ++paints; CWnd::OnPaint(); }
    void OnKeyDown(UINT vk, UINT, UINT) override { keys.push_back(vk); }
    void OnLButtonDown(UINT, CPoint p) override { clicks.push_back(p); }
    void OnTimer(UINT_PTR id) override {
        ticks.push_back(id);
        if (on_timer) on_timer(*this, id);
    }
};

class WindowLayer : public ::testing::Test {
protected:
    ht::UiTestScope ui{400, 300};
    Probe main;
    void SetUp() override {
        ASSERT_TRUE(main.make(nullptr, CRect(0, 0, 400, 300)));
        host::ui::set_main_window(&main);
        ht::run_until_idle();
    }
};

TEST(DesktopColour, TheScreenAroundANarrowerMainWindowShowsTheSetColourNotBlack) {
    ht::UiTestScope ui{300, 100};
    Probe main;
    ASSERT_TRUE(main.make(nullptr, CRect(50, 0, 250, 100)));
    host::ui::set_main_window(&main);
    ht::run_until_idle();
    EXPECT_EQ(ht::screenshot_desktop().at(10, 50) & 0xFFFFFFu, 0u);
    host::ui::set_desktop_color(RGB(40, 50, 60));
    ht::run_until_idle();
    const host::ui::Image shot = ht::screenshot_desktop();
    EXPECT_EQ(shot.at(10, 50) & 0xFFFFFFu, 0x28323Cu);   // left of the window
    EXPECT_EQ(shot.at(290, 50) & 0xFFFFFFu, 0x28323Cu);  // right of it
}

TEST_F(WindowLayer, NestedModalLoopsEndInnerFirstAndTimersFireInside) {
    Probe outer, inner;
    int inner_result = -100, outer_result = -100;
    bool outer_modal_after_inner = false;
    std::uint64_t tick_time = 0;
    outer.on_app = [&](Probe&) {
        ASSERT_TRUE(inner.make(&main, CRect(50, 50, 150, 150), WS_TABSTOP, 2));
        inner.SetFocus();
        inner.SetTimer(7, 250);
        inner.on_timer = [&](Probe& p, UINT_PTR) {
            tick_time = ht::now();
            p.KillTimer(7);
            ht::key(VK_ESCAPE);
        };
        inner_result = inner.RunModalLoop();
        inner.DestroyWindow();
        outer_modal_after_inner = outer.in_modal_loop();
        outer.SetFocus();
        ht::key(VK_ESCAPE);
    };
    ASSERT_TRUE(outer.make(&main, CRect(10, 10, 200, 200), WS_TABSTOP, 1));
    outer.SetFocus();
    outer.PostMessage(WM_APP);
    outer_result = outer.RunModalLoop();

    EXPECT_EQ(inner_result, 2);
    EXPECT_TRUE(outer_modal_after_inner);
    EXPECT_EQ(outer_result, 2);
    EXPECT_EQ(inner.ticks, std::vector<UINT_PTR>{7});
    EXPECT_EQ(tick_time, 250u);
    EXPECT_FALSE(outer.in_modal_loop());
}

TEST_F(WindowLayer, TheCursorShowsWhileItsDisplayCountIsZeroOrMore) {
    CURSORINFO info{};
    ASSERT_TRUE(GetCursorInfo(&info));
    ASSERT_EQ(info.flags & CURSOR_SHOWING, CURSOR_SHOWING);
    const int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    GetCursorInfo(&info);
    EXPECT_EQ(info.flags & CURSOR_SHOWING, start - 1 >= 0 ? CURSOR_SHOWING : 0u);
    ShowCursor(TRUE);
    GetCursorInfo(&info);
    EXPECT_EQ(info.flags & CURSOR_SHOWING, CURSOR_SHOWING);
    EXPECT_FALSE(GetCursorInfo(nullptr));
}

TEST_F(WindowLayer, UnderAModalLoopTheMouseReachesOnlyItsWindowWhatIsMadeAfterItAndOnScreenKeys) {
    Probe under, keys, dialog, child, later;
    ASSERT_TRUE(under.make(&main, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(keys.make(&main, CRect(300, 0, 400, 100)));
    keys.ModifyStyleEx(0, WS_EX_NOACTIVATE);
    ASSERT_TRUE(dialog.make(&main, CRect(100, 100, 300, 300)));
    ASSERT_TRUE(later.make(&main, CRect(0, 200, 100, 300)));  // a keyboard opened with the dialog
    dialog.on_app = [&](Probe&) {
        child.make(&dialog, CRect(10, 10, 50, 50));
        for (const CWnd* w : {static_cast<CWnd*>(&under), static_cast<CWnd*>(&keys), static_cast<CWnd*>(&child),
                              static_cast<CWnd*>(&later)})
            ht::click(w, {5, 5});
        ht::click(&dialog, {150, 150});
        dialog.SetFocus();
        ht::key(VK_ESCAPE);
    };
    dialog.PostMessage(WM_APP);
    EXPECT_EQ(dialog.RunModalLoop(), 2);
    EXPECT_TRUE(under.clicks.empty()) << "a window under the dialog";
    EXPECT_EQ(keys.clicks.size(), 1u);
    EXPECT_EQ(child.clicks.size(), 1u);
    EXPECT_EQ(later.clicks.size(), 1u);
    EXPECT_EQ(dialog.clicks.size(), 1u);
    // The loop over, the window under it is in reach again.
    ht::click(&under, {5, 5});
    ht::run_until_idle();
    EXPECT_EQ(under.clicks.size(), 1u);
}

TEST_F(WindowLayer, EndModalLoopOutsideALoopIsIgnored) {
    Probe d;
    ASSERT_TRUE(d.make(&main, CRect(0, 0, 50, 50)));
    d.EndModalLoop(3);  // not running: forgotten
    d.SetFocus();
    ht::key(VK_RETURN);
    EXPECT_EQ(d.RunModalLoop(), 1);
    d.EndModalLoop(4);  // after the loop: ignored as well
    d.SetFocus();
    ht::key(VK_ESCAPE);
    EXPECT_EQ(d.RunModalLoop(), 2);
}

TEST_F(WindowLayer, QuitEndsEveryLoopAndStaysForTheOuterOne) {
    Probe outer, inner;
    int inner_result = 0;
    outer.on_app = [&](Probe&) {
        inner.make(&main, CRect(0, 0, 10, 10));
        PostQuitMessage(5);
        inner_result = inner.RunModalLoop();
    };
    outer.make(&main, CRect(0, 0, 10, 10));
    outer.PostMessage(WM_APP);
    EXPECT_EQ(outer.RunModalLoop(), -1);
    EXPECT_EQ(inner_result, -1);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(WindowLayer, PostMessageFromEightThreadsKeepsOrderAndLosesNothing) {
    constexpr int kThreads = 8, kEach = 10000;
    std::vector<int> next(kThreads, 0);
    std::atomic<int> bad{0};
    int received = 0;
    class Sink : public CWnd {
    public:
        std::function<void(WPARAM, LPARAM)> f;
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg == WM_APP + 1) { f(wp, lp); return 0; }
            return CWnd::WindowProc(msg, wp, lp);
        }
    } sink;
    sink.f = [&](WPARAM t, LPARAM seq) {
        if (t >= kThreads || seq != next[t]) ++bad;
        else ++next[t];
        ++received;
    };
    ASSERT_TRUE(sink.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 1, 1), &main, 9));
    const HWND h = sink.m_hWnd;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([h, t] {
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostMessage(h, WM_APP + 1, static_cast<WPARAM>(t), i));
        });
    MSG m;
    while (received < kThreads * kEach && GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
    for (auto& th : threads) th.join();
    EXPECT_EQ(received, kThreads * kEach);
    EXPECT_EQ(bad.load(), 0);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
}

TEST_F(WindowLayer, SendMessageFromAWorkerRunsOnTheUiThread) {
    std::thread::id ran_on;
    class Answer : public CWnd {
    public:
        std::thread::id* where = nullptr;
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg == WM_APP) { *where = std::this_thread::get_id(); return 42; }
            return CWnd::WindowProc(msg, wp, lp);
        }
    } a;
    a.where = &ran_on;
    a.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 1, 1), &main, 3);
    LRESULT got = 0;
    std::atomic<bool> done{false};
    std::thread w([&] { got = SendMessage(a.m_hWnd, WM_APP, 0, 0); done = true; });
    MSG m;
    while (!done) PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    w.join();
    EXPECT_EQ(got, 42);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// A parent going away while one child's destruction deletes another child's object (a dialog
// taking its on-screen keyboard along): the other is not touched again.
TEST_F(WindowLayer, AChildDeletingASiblingWhileItsParentGoesIsSafe) {
    class Keyboard : public CWnd {};
    class Dialog : public CWnd {
    public:
        std::unique_ptr<Keyboard>* keyboard = nullptr;
        void OnDestroy() override {
            keyboard->reset();
            CWnd::OnDestroy();
        }
    };
    Probe parent;
    ASSERT_TRUE(parent.make(&main, CRect(0, 0, 100, 100)));
    auto keyboard = std::make_unique<Keyboard>();
    Dialog dialog;
    dialog.keyboard = &keyboard;
    ASSERT_TRUE(dialog.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 1));
    ASSERT_TRUE(keyboard->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 50, 50, 100), &parent, 2));
    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_EQ(keyboard, nullptr);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// Idle: resting, and no message, no paint waits; a journey gives its next input only then.
TEST_F(WindowLayer, IdleMeansNoMessageAndNoPaintWaits) {
    ht::run_until_idle();
    EXPECT_TRUE(host::ui::ui_idle());
    main.PostMessage(WM_APP);
    EXPECT_FALSE(host::ui::ui_idle());
    ht::run_until_idle();
    EXPECT_TRUE(host::ui::ui_idle());
    main.Invalidate();
    EXPECT_FALSE(host::ui::ui_idle());
    ht::run_until_idle();
    EXPECT_TRUE(host::ui::ui_idle());
    ht::key(VK_F13);
    EXPECT_FALSE(host::ui::ui_idle());
    ht::run_until_idle();
    EXPECT_TRUE(host::ui::ui_idle());
    // In a handler that pumps on its own no rest; in a modal loop the handler started, rest.
    bool pumping = true, modal = false;
    Probe dialog;
    ASSERT_TRUE(dialog.make(&main, CRect(0, 0, 10, 10), 0, 7));
    main.on_app = [&](Probe&) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        pumping = host::ui::ui_idle();
        // Seen from another thread, which is where a journey looks from.
        std::thread look([&] {
            host::ui::run_on_ui_thread(
                [&] {
                    modal = host::ui::ui_idle();
                    dialog.EndModalLoop(1);
                },
                std::chrono::seconds(20));
        });
        dialog.RunModalLoop();
        look.join();
    };
    main.PostMessage(WM_APP);
    ht::run_until_idle();
    EXPECT_FALSE(pumping);
    EXPECT_TRUE(modal);
    // A pump throwing input away is no rest, even outside any handler (a key handled before dispatch).
    {
        const host::ui::BusyScope busy;
        EXPECT_FALSE(host::ui::ui_idle());
    }
    EXPECT_TRUE(host::ui::ui_idle());
}

TEST_F(WindowLayer, MessagesToADestroyedWindowAreDropped) {
    auto p = std::make_unique<Probe>();
    p->make(&main, CRect(0, 0, 10, 10));
    const HWND h = p->m_hWnd;
    EXPECT_TRUE(PostMessage(h, WM_APP + 5, 0, 0));
    p.reset();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_APP + 5, 0, 0));
    EXPECT_EQ(SendMessage(h, WM_APP + 5, 0, 0), 0);
    ht::run_until_idle();  // the queued one goes nowhere
}

TEST_F(WindowLayer, PreTranslateMessageAsksTheTargetThenItsAncestors) {
    Probe parent, child;
    parent.make(&main, CRect(0, 0, 100, 100));
    child.make(&parent, CRect(0, 0, 50, 50));
    child.SetFocus();
    parent.eat_keys = true;
    ht::key_down('A');
    ht::run_until_idle();
    EXPECT_EQ(parent.keys, std::vector<UINT>{1000 + 'A'});
    EXPECT_TRUE(child.keys.empty());
    parent.eat_keys = false;
    child.eat_keys = true;
    ht::key_down('B');
    ht::run_until_idle();
    EXPECT_EQ(child.keys, std::vector<UINT>{1000 + 'B'});
    child.eat_keys = false;
    ht::key_down('C');
    ht::run_until_idle();
    EXPECT_EQ(child.keys.back(), static_cast<UINT>('C'));
    EXPECT_EQ(GetKeyState('C') & 0x8000, 0x8000);
}

TEST_F(WindowLayer, TreeZOrderTabOrderAndStyles) {
    Probe a, b, c;
    a.make(&main, CRect(0, 0, 10, 10), WS_TABSTOP, 1);
    b.make(&main, CRect(0, 0, 10, 10), WS_TABSTOP, 2);
    c.make(&main, CRect(0, 0, 10, 10), WS_TABSTOP, 3);
    // New children go below their elder siblings: creation order is tab order.
    EXPECT_EQ(main.GetWindow(GW_CHILD), &a);
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
    EXPECT_EQ(main.GetDlgItem(3), &c);
    EXPECT_EQ(main.GetNextDlgTabItem(&a), &b);
    EXPECT_EQ(main.GetNextDlgTabItem(&c), &a);
    EXPECT_EQ(main.GetNextDlgTabItem(&a, TRUE), &c);
    b.EnableWindow(FALSE);
    EXPECT_EQ(main.GetNextDlgTabItem(&a), &c);  // disabled windows are skipped
    c.ShowWindow(SW_HIDE);
    EXPECT_EQ(main.GetNextDlgTabItem(&a), &a);  // nothing else: the start itself
    c.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(main.GetWindow(GW_CHILD), &c);
    EXPECT_EQ(b.EnableWindow(TRUE), TRUE);  // reports that it was disabled
    EXPECT_TRUE(b.IsWindowEnabled());
    EXPECT_FALSE(c.IsWindowVisible());
    EXPECT_TRUE(main.IsChild(&a));
    EXPECT_EQ(a.GetParent(), &main);
    EXPECT_EQ(main.GetParent(), nullptr);
    wchar_t cls[16];
    CEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &main, 7);
    GetClassName(edit.m_hWnd, cls, 16);
    EXPECT_STREQ(cls, L"Edit");
    EXPECT_FALSE(Probe().Create(nullptr, L"", WS_CHILD, CRect(), nullptr, 0));  // a child needs a parent
    EXPECT_EQ(a.GetSystemMenu(FALSE), nullptr);  // children have no system menu
    Probe framed;
    framed.Create(nullptr, L"", WS_POPUP | WS_SYSMENU, CRect(0, 0, 10, 10), nullptr, 0);
    CMenu* menu = framed.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
}

TEST_F(WindowLayer, GeometryAndCoordinateConversion) {
    Probe p, c;
    p.make(&main, CRect(20, 30, 220, 130));
    c.make(&p, CRect(5, 6, 25, 36));
    CRect r;
    c.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(25, 36, 45, 66));
    c.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 20, 30));
    CPoint pt(1, 2);
    c.ClientToScreen(&pt);
    EXPECT_EQ(pt, CPoint(26, 38));
    p.ScreenToClient(&pt);
    EXPECT_EQ(pt, CPoint(6, 8));
    p.log.clear();
    p.MoveWindow(0, 0, 100, 50);
    EXPECT_NE(std::find(p.log.begin(), p.log.end(), WM_SIZE), p.log.end());
    p.log.clear();
    p.MoveWindow(0, 0, 100, 50);  // unchanged: no WM_SIZE
    EXPECT_EQ(std::find(p.log.begin(), p.log.end(), WM_SIZE), p.log.end());
}

TEST_F(WindowLayer, FocusIsRefusedInsideADisabledWindowAndLeavesWithDestruction) {
    Probe dlg, ctl;
    dlg.make(&main, CRect(0, 0, 100, 100));
    ctl.make(&dlg, CRect(0, 0, 10, 10));
    dlg.EnableWindow(FALSE);
    EXPECT_EQ(ctl.SetFocus(), nullptr);
    EXPECT_NE(CWnd::GetFocus(), &ctl);
    dlg.EnableWindow(TRUE);
    ctl.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &ctl);
    ctl.DestroyWindow();
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

TEST_F(WindowLayer, MouseGoesToTheTopmostChildUnderThePointOrTheCapture) {
    Probe lower, upper;
    lower.make(&main, CRect(0, 0, 100, 100));
    upper.make(&main, CRect(50, 50, 150, 150));
    upper.BringWindowToTop();
    ht::click(&main, CPoint(60, 70));
    ht::click(&main, CPoint(10, 10));
    ht::run_until_idle();
    EXPECT_EQ(upper.clicks, std::vector<CPoint>{CPoint(10, 20)});
    EXPECT_EQ(lower.clicks, std::vector<CPoint>{CPoint(10, 10)});
    lower.SetCapture();
    ht::click(&main, CPoint(120, 120));
    ht::run_until_idle();
    EXPECT_EQ(lower.clicks.back(), CPoint(120, 120));
    ReleaseCapture();
    lower.EnableWindow(FALSE);
    ht::click(&main, CPoint(10, 10));
    ht::run_until_idle();
    EXPECT_EQ(lower.clicks.size(), 2u);  // disabled: no mouse input
}

TEST_F(WindowLayer, TheLeftButtonIsHeldFromAPressOrADoubleClickAndAHiddenHolderLosesTheCapture) {
    // What a window reads of the left button while it handles the double click.
    class DoubleClicked : public Probe {
    public:
        short state = 0;

    protected:
        void OnLButtonDblClk(UINT, CPoint) override { state = GetKeyState(VK_LBUTTON); }
    };
    DoubleClicked p;
    p.make(&main, CRect(0, 0, 100, 100));
    ht::double_click(&p, CPoint(5, 5));
    ht::run_until_idle();
    EXPECT_EQ(p.state & 0x8000, 0x8000);
    EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);  // released again
    for (int how = 0; how < 2; ++how) {
        p.ShowWindow(SW_SHOW);
        p.EnableWindow(TRUE);
        p.SetCapture();
        p.log.clear();
        if (how == 0) p.ShowWindow(SW_HIDE);
        if (how == 1) p.EnableWindow(FALSE);
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << how;
        EXPECT_EQ(std::count(p.log.begin(), p.log.end(), WM_CAPTURECHANGED), 1) << how;
    }
}

TEST_F(WindowLayer, MouseMovesCoalesceToTheLatest) {
    Probe p;
    p.make(&main, CRect(0, 0, 100, 100));
    p.log.clear();
    for (int i = 0; i < 10; ++i) ht::mouse_move(&p, CPoint(i, i));
    ht::run_until_idle();
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), WM_MOUSEMOVE), 1);
}

TEST_F(WindowLayer, PaintsOnlyOnInvalidationAndOncePerBatch) {
    Probe p;
    p.make(&main, CRect(0, 0, 100, 100));
    ht::run_until_idle();
    EXPECT_EQ(p.paints, 1);
    ht::run_until_idle();
    EXPECT_EQ(p.paints, 1);
    p.Invalidate();
    p.InvalidateRect(CRect(0, 0, 5, 5));
    ht::run_until_idle();
    EXPECT_EQ(p.paints, 2);
    p.Invalidate();
    p.UpdateWindow();
    EXPECT_EQ(p.paints, 3);
    p.ShowWindow(SW_HIDE);
    p.Invalidate();
    ht::run_until_idle();
    EXPECT_EQ(p.paints, 3);  // hidden windows do not paint
    p.ShowWindow(SW_SHOW);
    ht::run_until_idle();
    EXPECT_EQ(p.paints, 4);
}

// A window painting at once (UpdateWindow) under a parent that paints over its children and
// still has its own paint to come: the parent paints first, so it never covers the child after.
TEST_F(WindowLayer, AnUpdateNowPaintsFirstTheParentThatWouldCoverIt) {
    std::vector<const CWnd*> order;
    struct Logged : Probe {
        std::vector<const CWnd*>* order = nullptr;
        void OnPaint() override {
            order->push_back(this);
            Probe::OnPaint();
        }
    };
    Logged parent, child, cover;
    for (Logged* w : {&parent, &child, &cover}) w->order = &order;
    ASSERT_TRUE(parent.make(&main, CRect(0, 0, 300, 200)));  // no WS_CLIPCHILDREN
    ASSERT_TRUE(child.make(&parent, CRect(10, 10, 110, 110)));
    ASSERT_TRUE(cover.make(&main, CRect(0, 0, 200, 150)));
    ht::run_until_idle();
    cover.DestroyWindow();  // what it covered paints again: the parent, and the child over it
    order.clear();
    child.Invalidate();
    child.UpdateWindow();
    ht::run_until_idle();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), &child);
    EXPECT_EQ(std::count(order.begin(), order.end(), &parent), 1);
}

// A popup made for a window belongs to it: that window is its owner, not its parent. A
// child's owner is its parent until one is set; an owner that goes is no owner.
TEST_F(WindowLayer, OwnersApartFromParents) {
    Probe popup, child, other;
    ASSERT_TRUE(popup.Create(nullptr, L"popup", WS_POPUP | WS_VISIBLE, CRect(10, 10, 60, 60), &main, 0));
    EXPECT_EQ(popup.GetParent(), nullptr);
    EXPECT_EQ(popup.GetOwner(), &main);
    ASSERT_TRUE(child.make(&main, CRect(0, 0, 20, 20)));
    EXPECT_EQ(child.GetOwner(), &main);
    {
        Probe gone;
        ASSERT_TRUE(gone.make(nullptr, CRect(0, 0, 5, 5)));
        child.SetOwner(&gone);
        EXPECT_EQ(child.GetOwner(), &gone);
    }
    EXPECT_EQ(child.GetOwner(), &main);
    ASSERT_TRUE(other.make(nullptr, CRect(0, 0, 5, 5)));
    child.SetOwner(&other);
    EXPECT_EQ(child.GetOwner(), &other);
    child.SetOwner(nullptr);
    EXPECT_EQ(child.GetOwner(), &main);
}

// A class gets the last word on its window before it is made.
TEST_F(WindowLayer, PreCreateWindowShapesOrStopsTheWindow) {
    struct Shaped : CWnd {
        bool refuse = false;
        BOOL PreCreateWindow(CREATESTRUCT& cs) override {
            if (refuse) return FALSE;
            cs.x = 7;
            cs.y = 9;
            cs.cx = 30;
            cs.cy = 40;
            cs.style |= WS_VISIBLE;
            return TRUE;
        }
    } shaped, refused;
    ASSERT_TRUE(shaped.Create(nullptr, L"s", WS_CHILD, CRect(0, 0, 1, 1), &main, 3));
    CRect r;
    shaped.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(7, 9, 37, 49));
    EXPECT_TRUE(shaped.IsWindowVisible());
    refused.refuse = true;
    EXPECT_FALSE(refused.Create(nullptr, L"r", WS_CHILD, CRect(0, 0, 1, 1), &main, 4));
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
}

// A move or size comes as WM_WINDOWPOSCHANGED; its default handling sends WM_SIZE and WM_MOVE,
// so a window that keeps the message to itself hears neither.
TEST_F(WindowLayer, ANewPlaceComesAsWindowPosChanged) {
    struct Placed : Probe {
        bool swallow = false;
        std::vector<WINDOWPOS> seen;
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg == WM_WINDOWPOSCHANGED) {
                seen.push_back(*reinterpret_cast<const WINDOWPOS*>(lp));
                if (swallow) return 0;
            }
            return Probe::WindowProc(msg, wp, lp);
        }
    } w;
    ASSERT_TRUE(w.make(&main, CRect(0, 0, 50, 50)));
    w.log.clear();
    w.MoveWindow(10, 10, 50, 50);
    ASSERT_EQ(w.seen.size(), 1u);
    EXPECT_EQ(w.seen[0].flags & (SWP_NOMOVE | SWP_NOSIZE), SWP_NOSIZE);
    EXPECT_EQ(w.seen[0].x, 10);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), WM_MOVE), 1);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), WM_SIZE), 0);
    w.log.clear();
    w.swallow = true;
    w.MoveWindow(0, 0, 80, 60);
    ASSERT_EQ(w.seen.size(), 2u);
    EXPECT_EQ(w.seen[1].cx, 80);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), WM_SIZE), 0);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), WM_MOVE), 0);
    w.MoveWindow(0, 0, 80, 60);  // nothing changed: nothing said
    EXPECT_EQ(w.seen.size(), 2u);
}

// While redrawing is off a window and its children take no invalidation and paint nothing.
TEST_F(WindowLayer, RedrawingOffPaintsNothingUntilAskedAgain) {
    Probe parent, kid;
    ASSERT_TRUE(parent.make(&main, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(kid.make(&parent, CRect(10, 10, 40, 40)));
    ht::run_until_idle();
    const int parentPaints = parent.paints, kidPaints = kid.paints;
    parent.SendMessage(WM_SETREDRAW, FALSE);
    EXPECT_FALSE(parent.IsRedrawOn());
    parent.Invalidate();
    kid.Invalidate();
    kid.MoveWindow(20, 20, 30, 30);
    ht::run_until_idle();
    EXPECT_EQ(parent.paints, parentPaints);
    EXPECT_EQ(kid.paints, kidPaints);
    parent.SendMessage(WM_SETREDRAW, TRUE);
    ht::run_until_idle();
    EXPECT_EQ(parent.paints, parentPaints);  // turning it on repaints nothing by itself
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(parent.paints, parentPaints + 1);
    EXPECT_EQ(kid.paints, kidPaints + 1);
}

// Scrolling moves the pixels and the drawing records of the area and leaves only the uncovered
// strip to paint; under another window the whole area is painted instead.
TEST_F(WindowLayer, ScrollWindowMovesPixelsAndPaintsTheUncoveredStrip) {
    struct Rows : Probe {
        std::vector<CRect> painted;
        void OnPaint() override {
            CRect r;
            GetUpdateRect(&r);
            painted.push_back(r);
            PAINTSTRUCT ps;
            CDC* dc = BeginPaint(&ps);
            for (int y = 0; y < 100; y += 10) {
                CRect row(0, y, 100, y + 10);
                dc->FillSolidRect(&row, RGB(y * 2, 0, 255 - y * 2));
            }
            EndPaint(&ps);
        }
    } w;
    ASSERT_TRUE(w.make(&main, CRect(0, 0, 100, 100)));
    ht::run_until_idle();
    w.painted.clear();
    const COLORREF at50 = ht::screenshot(&w).pixel(5, 55);
    const CRect area(0, 0, 100, 100);
    ASSERT_TRUE(w.ScrollWindow(0, -20, &area, &area));
    EXPECT_EQ(ht::screenshot(&w).pixel(5, 35), at50);  // the row at 50 now shows at 30
    ht::run_until_idle();
    ASSERT_EQ(w.painted.size(), 1u);
    EXPECT_EQ(w.painted[0], CRect(0, 80, 100, 100));
    // A window over the area: nothing moves, all of it paints.
    Probe cover;
    ASSERT_TRUE(cover.make(&main, CRect(50, 50, 70, 70)));
    cover.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ht::run_until_idle();
    w.painted.clear();
    w.ScrollWindow(0, 10, &area, &area);
    ht::run_until_idle();
    ASSERT_FALSE(w.painted.empty());
    EXPECT_EQ(w.painted.back().Height(), 100);
}

// A display that keeps the areas it was given to show, frame by frame.
struct ShownFrames : host::ui::Backend {
    SIZE size{0, 0};
    std::chrono::microseconds interval{0};
    std::vector<std::vector<CRect>> frames;
    const char* name() const override { return "shown frames"; }
    SIZE screen_size() const override { return size; }
    void present(const host::ui::Surface&, const std::vector<CRect>& changed) override { frames.push_back(changed); }
    std::chrono::microseconds frame_interval() const override { return interval; }
    bool holds(std::size_t frame, const CRect& r) const {
        host::ui::Region all;
        for (const CRect& a : frames.at(frame)) all.unite(a);
        return all.contains_rect(r);
    }
    bool touches(std::size_t frame, const CRect& r) const {
        CRect both;
        for (const CRect& a : frames.at(frame))
            if (::IntersectRect(&both, &a, &r)) return true;
        return false;
    }
};

// A window that fills its client area when it paints.
struct Filled : Probe {
    void OnPaint() override {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        CRect all;
        GetClientRect(&all);
        dc->FillSolidRect(&all, RGB(20, 120, 220));
        EndPaint(&ps);
    }
};

class ShownAreas : public WindowLayer {
protected:
    Filled left, right;
    ShownFrames* shown = nullptr;
    void SetUp() override {
        WindowLayer::SetUp();
        ASSERT_TRUE(left.make(&main, CRect(10, 10, 60, 60)));
        ASSERT_TRUE(right.make(&main, CRect(300, 200, 380, 280)));
        ht::run_until_idle();
        auto b = std::make_unique<ShownFrames>();
        b->size = SIZE{400, 300};
        shown = b.get();
        host::ui::detail::sys().backend = std::move(b);  // the layer's end destroys it
    }
};

// A window repainting itself gives the display its own area, not the window beside it; a scroll
// gives the scrolled area.
TEST_F(ShownAreas, TheDisplayIsGivenWhatARepaintOrAScrollChangedAndNothingElse) {
    left.Invalidate();
    ht::run_until_idle();
    ASSERT_EQ(shown->frames.size(), 1u);
    EXPECT_TRUE(shown->holds(0, CRect(10, 10, 60, 60)));
    EXPECT_FALSE(shown->touches(0, CRect(300, 200, 380, 280)));
    ht::run_until_idle();
    EXPECT_EQ(shown->frames.size(), 1u) << "nothing changed, nothing shown";
    const CRect area(0, 0, 80, 80);
    ASSERT_TRUE(right.ScrollWindow(0, -20, &area, &area));
    ht::run_until_idle();
    ASSERT_EQ(shown->frames.size(), 2u);
    EXPECT_TRUE(shown->holds(1, CRect(300, 200, 380, 280)));
    EXPECT_FALSE(shown->touches(1, CRect(10, 10, 60, 60)));
}

// Frames drawn faster than the display's pace wait for it and are then shown together.
TEST_F(ShownAreas, AChangeBeforeTheDisplaysNextFrameWaitsForItAndIsNotLost) {
    shown->interval = std::chrono::hours(1);
    left.Invalidate();
    ht::run_until_idle();
    ASSERT_EQ(shown->frames.size(), 1u);
    right.Invalidate();
    ht::run_until_idle();
    EXPECT_EQ(shown->frames.size(), 1u) << "shown before the display's next frame";
    host::ui::detail::sys().next_present = {};  // the hour has passed
    ht::run_until_idle();
    ASSERT_EQ(shown->frames.size(), 2u);
    EXPECT_TRUE(shown->holds(1, CRect(300, 200, 380, 280)));
}

TEST_F(WindowLayer, TimersRepeatReplaceAndStop) {
    Probe p;
    p.make(&main, CRect(0, 0, 10, 10));
    p.SetTimer(1, 100);
    p.SetTimer(2, 250);
    ht::advance(99);
    EXPECT_TRUE(p.ticks.empty());
    ht::advance(1);
    EXPECT_EQ(p.ticks, (std::vector<UINT_PTR>{1}));
    ht::advance(200);
    EXPECT_EQ(p.ticks, (std::vector<UINT_PTR>{1, 1, 2, 1}));
    p.SetTimer(1, 1000);  // the same id replaces the timer
    p.KillTimer(2);
    p.ticks.clear();
    ht::advance(999);
    EXPECT_TRUE(p.ticks.empty());
    ht::advance(1);
    EXPECT_EQ(p.ticks, (std::vector<UINT_PTR>{1}));
    EXPECT_TRUE(p.KillTimer(1));
    EXPECT_FALSE(p.KillTimer(1));
    p.SetTimer(3, 10);
    p.DestroyWindow();
    ht::advance(100);  // a destroyed window's timers die with it
    EXPECT_EQ(p.ticks, (std::vector<UINT_PTR>{1}));
}

TEST_F(WindowLayer, EditControlTakesCharactersAndKeys) {
    CEdit e;
    ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &main, 5));
    e.SetFocus();
    e.SetLimitText(5);
    ht::chars(L"abc");
    ht::key(VK_LEFT);
    ht::chars(L"X");
    ht::run_until_idle();
    CString t;
    e.GetWindowText(t);
    EXPECT_EQ(t, CString(L"abXc"));
    ht::chars(L"123");  // the limit keeps one more
    ht::chars(L"\b");
    ht::run_until_idle();
    e.GetWindowText(t);
    EXPECT_EQ(t, CString(L"abXc"));
    e.SetSel(0, -1);
    e.ReplaceSel(L"z");
    e.GetWindowText(t);
    EXPECT_EQ(t, CString(L"z"));
    auto recs = ht::texts(&e);
    ASSERT_NE(ht::find_text(recs, L"z"), nullptr);
}

TEST(WindowLayerRealClock, TimersAndWorkersWakeABlockedLoop) {
    ht::UiTestScope ui(100, 100, false);
    Probe d;
    ASSERT_TRUE(d.make(nullptr, CRect(0, 0, 10, 10)));
    d.SetTimer(4, 20);
    d.on_timer = [](Probe& p, UINT_PTR) { p.EndModalLoop(7); };
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(d.RunModalLoop(), 7);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(15));
    d.KillTimer(4);
    d.on_app = [](Probe& p) { p.EndModalLoop(8); };
    std::thread w([h = d.m_hWnd] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessage(h, WM_APP, 0, 0);
    });
    EXPECT_EQ(d.RunModalLoop(), 8);
    w.join();
}

// A window that goes repaints what it covered. A parent without WS_CLIPCHILDREN paints over its
// children: when it paints late (a child already painted through its own UpdateWindow, as a
// screen does at once), every child under its paint paints again after it, background
// included, so no block of the parent's colour is left where the box was.
TEST_F(WindowLayer, AClosingBoxLeavesNoBlockWhenAChildPaintedBeforeItsParent) {
    class Filled : public CWnd {
    public:
        COLORREF fill = 0;
        bool inErase = false;  // the colour comes from the background (as a screen's), else the paint
        BOOL make(CWnd* parent, CRect r, DWORD extra) {
            return Create(nullptr, L"filled", (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE | extra, r, parent, 0);
        }
        BOOL OnEraseBkgnd(CDC* dc) override {
            if (!inErase) return FALSE;
            CRect r;
            GetClientRect(&r);
            dc->FillSolidRect(&r, fill);
            return TRUE;
        }
        void OnPaint() override {
            CPaintDC dc(this);
            if (inErase) return;
            CRect r;
            GetClientRect(&r);
            dc.FillSolidRect(&r, fill);
        }
    };
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 200, 0);
    Filled parent, child, box;
    parent.fill = red;
    ASSERT_TRUE(parent.make(nullptr, CRect(0, 0, 400, 300), 0));
    child.fill = blue;
    child.inErase = true;
    ASSERT_TRUE(child.make(&parent, CRect(50, 50, 350, 250), WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    ht::run_until_idle();
    box.fill = green;
    ASSERT_TRUE(box.make(&parent, CRect(100, 100, 200, 150), WS_CLIPSIBLINGS));
    box.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ht::run_until_idle();
    EXPECT_EQ(ht::screenshot_desktop().pixel(150, 120), green);

    box.DestroyWindow();
    child.UpdateWindow();
    ht::run_until_idle();
    const host::ui::Image shot = ht::screenshot_desktop();
    EXPECT_EQ(shot.pixel(150, 120), blue) << "the closed box left the parent's colour over the child";
    EXPECT_EQ(shot.pixel(60, 60), blue);
    EXPECT_EQ(shot.pixel(10, 10), red);
}

// Another thread's call runs on the UI thread in whichever loop it runs, here a nested modal one;
// a call the UI thread did not take in time never runs, and none is taken once the layer ended.
TEST(WindowLayerRealClock, CallsFromAnotherThreadRunOnTheUiThreadOrNotAtAll) {
    ht::UiTestScope ui(100, 100, false);
    Probe outer, inner;
    ASSERT_TRUE(outer.make(nullptr, CRect(0, 0, 50, 50)));
    std::thread::id ran_on;
    bool inner_was_modal = false;
    int late_runs = 0;
    std::atomic<bool> late_given_up{false};
    std::thread worker;
    outer.on_app = [&](Probe&) {
        ASSERT_TRUE(inner.make(nullptr, CRect(10, 10, 40, 40)));
        worker = std::thread([&] {
            const bool ran = host::ui::run_on_ui_thread(
                [&] {
                    ran_on = std::this_thread::get_id();
                    inner_was_modal = inner.in_modal_loop();
                    inner.EndModalLoop(5);
                },
                std::chrono::seconds(20));
            EXPECT_TRUE(ran);
        });
        EXPECT_EQ(inner.RunModalLoop(), 5);
        outer.EndModalLoop(1);
    };
    outer.PostMessage(WM_APP);
    EXPECT_EQ(outer.RunModalLoop(), 1);
    worker.join();
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_TRUE(inner_was_modal);

    // The UI thread busy with something else: the caller gives up and the call stays undone.
    std::thread impatient([&] {
        late_given_up = !host::ui::run_on_ui_thread([&] { ++late_runs; }, std::chrono::milliseconds(30));
    });
    impatient.join();
    ht::run_until_idle();
    EXPECT_TRUE(late_given_up.load());
    EXPECT_EQ(late_runs, 0);
    // On the UI thread itself it runs at once.
    EXPECT_TRUE(host::ui::run_on_ui_thread([&] { ++late_runs; }, std::chrono::milliseconds(0)));
    EXPECT_EQ(late_runs, 1);

    host::ui::shutdown();
    EXPECT_FALSE(host::ui::ui_running());
    std::thread after([&] { EXPECT_FALSE(host::ui::run_on_ui_thread([&] { ++late_runs; }, std::chrono::seconds(1))); });
    after.join();
    EXPECT_EQ(late_runs, 1);
}

}  // namespace
