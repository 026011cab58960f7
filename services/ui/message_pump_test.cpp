#include "services/ui/message_pump.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/ui/messages.h"
#include "host/ui/testing.h"
#include "host/ui/wnd.h"

namespace {

namespace ht = host::ui::testing;

class Recorder : public CWnd {
public:
    std::vector<UINT> seen;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg != WM_PAINT && msg != WM_ERASEBKGND) seen.push_back(msg);
        return CWnd::WindowProc(msg, wp, lp);
    }
};

class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(win.Create(nullptr, L"rec", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 1));
        win.SetFocus();
        ht::run_until_idle();
        win.seen.clear();
    }
    ht::UiTestScope ui{200, 200};
    Recorder win;
};

TEST_F(MessagePumpTest, DropsTypingAndClicksAndDeliversTheRest) {
    ht::key(L'A');
    ht::chars(L"a");
    ht::click(&win, CPoint(10, 10));
    win.PostMessage(WM_APP, 1, 2);
    ht::key_down(VK_RETURN);
    MSG waiting{};
    ASSERT_TRUE(PeekMessage(&waiting, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&waiting, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));

    pump_messages_drop_input();

    int delivered = 0;
    for (UINT msg : win.seen) {
        EXPECT_FALSE(msg >= WM_KEYFIRST && msg <= WM_KEYLAST) << msg;
        EXPECT_FALSE(msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) << msg;
        delivered += msg == WM_APP;
    }
    EXPECT_EQ(delivered, 1);
    MSG m{};
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE));
}

TEST_F(MessagePumpTest, AQuitRequestSurvivesThePump) {
    PostQuitMessage(3);
    win.PostMessage(WM_APP, 0, 0);
    pump_messages_drop_input();
    EXPECT_EQ(win.seen, std::vector<UINT>{WM_APP});
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
