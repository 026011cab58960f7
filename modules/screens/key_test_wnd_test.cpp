#include "modules/screens/key_test_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "gui/framework/instrument_keys_test_util.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

class KeyTestWindowTest : public instrument_keys_testing::KeysTest {
protected:
    // Runs the key test; `script` runs once it is up, then Escape ends it.
    int Run(const std::function<void(KeyboardTest&)>& script) {
        KeyboardTest test;
        ht::Later later(1, [&] {
            script(test);
            ht::key(VK_ESCAPE);
        });
        return test.RunModal();
    }
    // The texts the window drew on its last paint.
    static std::vector<std::wstring> Shown(KeyboardTest& t) {
        std::vector<std::wstring> out;
        for (const auto& r : ht::texts(&t)) out.push_back(r.text);
        return out;
    }
};

TEST_F(KeyTestWindowTest, ShowsTheLastFiveHeldKeysAndDropsReleasedOnes) {
    StartSoftKeys();
    EXPECT_EQ(Run([](KeyboardTest& t) {
                  ht::run_until_idle();
                  EXPECT_EQ(t.HeldText(), CString());
                  for (UINT vk : {'A', 'B', 'C', 'D', 'E', 'F'}) ht::key_down(vk);
                  ht::key_down('C', true);  // auto-repeat of a held key: nothing new
                  ht::run_until_idle();
                  EXPECT_EQ(t.held_keys().size(), 6u);
                  EXPECT_EQ(t.HeldText(), CString(L"66\n67\n68\n69\n70"));
                  ht::key_up('D');
                  ht::run_until_idle();
                  EXPECT_EQ(t.HeldText(), CString(L"65\n66\n67\n69\n70"));
                  for (UINT vk : {'A', 'B', 'C', 'E', 'F'}) ht::key_up(vk);
                  ht::run_until_idle();
                  EXPECT_TRUE(t.held_keys().empty());
              }),
              2);
}

TEST_F(KeyTestWindowTest, PanelKeysShowTheirNamesAndKeypadKeysAreNeverListed) {
    StartPanel();
    Run([](KeyboardTest& t) {
        for (UINT vk : {UINT(VK_F2), UINT(VK_TAB), UINT('Q'), UINT(VK_F13), UINT(VK_F24)}) ht::key_down(vk);
        ht::run_until_idle();
        EXPECT_EQ(t.HeldText(), CString(L"F2\nTAB\n81"));
        bool drawn = false;
        for (const auto& text : Shown(t)) drawn = drawn || text.find(L"TAB") != std::wstring::npos;
        EXPECT_TRUE(drawn);
        for (UINT vk : {UINT(VK_F2), UINT(VK_TAB), UINT('Q'), UINT(VK_F13), UINT(VK_F24)}) ht::key_up(vk);
    });
}

TEST_F(KeyTestWindowTest, AKeyReleasedOutsideTheWindowGoesAtTheNextPaint) {
    StartSoftKeys();
    Run([this](KeyboardTest& t) {
        ht::key_down('A');
        ht::key_down('B');
        ht::run_until_idle();
        ASSERT_EQ(t.held_keys().size(), 2u);
        // The key-up reaches another window: the paint reads the key state again.
        main_->SetFocus();
        ht::key_up('A');
        ht::run_until_idle();
        EXPECT_EQ(t.held_keys().size(), 2u);
        t.SetFocus();
        t.Invalidate();
        ht::run_until_idle();
        EXPECT_EQ(t.HeldText(), CString(L"66"));
        ht::key_up('B');
    });
}

TEST_F(KeyTestWindowTest, WithoutKeysTheHintIsShownCentred) {
    StartSoftKeys();
    Run([](KeyboardTest& t) {
        ht::run_until_idle();
        const auto recs = ht::texts(&t);
        bool hint = false;
        for (const auto& r : recs)
            if (r.text.find(L"Press a button") != std::wstring::npos) hint = true;
        EXPECT_TRUE(hint);
        CRect w;
        t.GetWindowRect(&w);
        const CRect work(theme::workArea);
        EXPECT_LE(std::abs(w.CenterPoint().x - work.CenterPoint().x), 1);
    });
}

// Five held keys drawn inside the window's client area.
void ExpectFiveKeysInside(KeyboardTest& t) {
    for (UINT vk : {'A', 'B', 'C', 'D', 'E'}) ht::key_down(vk);
    ht::run_until_idle();
    CRect client;
    t.GetClientRect(&client);
    int lines = 0;
    for (const auto& r : ht::texts(&t)) {
        if (r.text.empty()) continue;
        ++lines;
        EXPECT_GE(r.rect.top, client.top) << r.text;
        EXPECT_LE(r.rect.bottom, client.bottom) << r.text;
        EXPECT_GE(r.rect.left, client.left) << r.text;
        EXPECT_LE(r.rect.right, client.right) << r.text;
    }
    EXPECT_GE(lines, 1);
    for (UINT vk : {'A', 'B', 'C', 'D', 'E'}) ht::key_up(vk);
}

TEST_F(KeyTestWindowTest, FiveHeldKeysFitTheSmallDisplaysWindow) {
    StartSoftKeys();
    Run(ExpectFiveKeysInside);
}

TEST_F(KeyTestWindowTest, FiveHeldKeysFitTheLargeDisplaysWindow) {
    StartPanel();
    Run(ExpectFiveKeysInside);
}

}  // namespace
