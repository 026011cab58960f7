#include "gui/framework/soft_button_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "host/codepage.h"
#include "platform/localisation/text_sections.h"

namespace {

using host::ui::testing::advance;
using host::ui::testing::run_until_idle;
using instrument_keys_testing::KeyRecorder;

class SoftKeysTest : public instrument_keys_testing::KeysTest {
protected:
    CPoint Centre(CWnd* w) {
        CRect r;
        w->GetClientRect(&r);
        return r.CenterPoint();
    }
    // Presses the key window at time 0 and lets it go after `holdMs`.
    void Hold(CMyButton* b, std::uint64_t holdMs) {
        host::ui::testing::mouse_down(b, Centre(b));
        run_until_idle();
        advance(holdMs);
        host::ui::testing::mouse_up(b, Centre(b));
        run_until_idle();
    }
    std::vector<KeyRecorder::Key> KeysOf(UINT vk) {
        std::vector<KeyRecorder::Key> r;
        for (const auto& k : main_->keys)
            if (k.vk == vk) r.push_back(k);
        return r;
    }
};

TEST_F(SoftKeysTest, AShortClickSendsOneKeyDownAndOneKeyUpToTheFocusedWindow) {
    StartSoftKeys();
    CMyButton* enter = btn_windows().Button(12);
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->GetDlgCtrlID(), VK_RETURN);
    Hold(enter, 200);
    advance(1000);
    const auto keys = KeysOf(VK_RETURN);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[0].lp, 0);
    EXPECT_EQ(keys[1].msg, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(SoftKeysTest, AHeldRepeatableKeyRepeatsEvery30MsFromHalfASecondThenOneKeyUp) {
    StartSoftKeys();
    CMyButton* up = btn_windows().Button(14);
    ASSERT_TRUE(up->state().repeatable);  // arrows repeat
    const std::uint64_t start = host::ui::testing::now();
    Hold(up, 1000);
    advance(500);
    const auto keys = KeysOf(VK_UP);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.front().msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys.front().lp, 0);
    EXPECT_EQ(keys.front().at, start);
    std::size_t repeats = 0;
    for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
        EXPECT_EQ(keys[i].msg, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(keys[i].lp, 0x40000000);
        EXPECT_EQ(keys[i].at - start, 530 + 30 * i - 30) << i;
        ++repeats;
    }
    EXPECT_EQ(repeats, 16u);  // 530, 560 ... 980
    EXPECT_EQ(keys.back().msg, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys.back().at - start, 1000u);
}

TEST_F(SoftKeysTest, ANonRepeatableKeySendsItsKeyUpAtHalfASecondAndASecondOnRelease) {
    StartSoftKeys();
    CMyButton* f2 = btn_windows().Button(3);
    ASSERT_FALSE(f2->state().repeatable);
    const std::uint64_t start = host::ui::testing::now();
    Hold(f2, 1000);
    const auto keys = KeysOf(VK_F2);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[1].msg, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys[1].at - start, 500u);
    EXPECT_EQ(keys[2].msg, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys[2].at - start, 1000u);
}

TEST_F(SoftKeysTest, ADoubleClickIsASecondPressAndLosingTheCaptureStopsTheRepeat) {
    StartSoftKeys();
    CMyButton* down = btn_windows().Button(13);
    host::ui::testing::double_click(down, Centre(down));
    run_until_idle();
    advance(600);
    std::vector<UINT> msgs;
    for (const auto& k : KeysOf(VK_DOWN)) msgs.push_back(k.msg);
    EXPECT_EQ(msgs, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_KEYUP}));

    host::ui::testing::mouse_down(down, Centre(down));
    run_until_idle();
    advance(600);
    const std::size_t held = KeysOf(VK_DOWN).size();
    EXPECT_GT(held, 5u);     // repeating
    down->EnableWindow(FALSE);  // a disabled key gives up the capture: no more repeats, no key-up
    advance(300);
    EXPECT_EQ(KeysOf(VK_DOWN).size(), held);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(SoftKeysTest, ADisabledKeyDrawsOnlyItsFaceAndAWideLabelTakesASmallerFont) {
    StartSoftKeys();
    SoftButtonBar& bar = screen_bar();
    bar.SetButtonText(0, nullptr, L"Overallmeasurement", true);
    CMyButton* b = btn_windows().Button(0);
    EXPECT_LE(font_height(b->label_font()), font_height(key_theme::small_key_font()));
    bar.SetButtonText(1, nullptr, L"Tab", true);
    EXPECT_EQ(btn_windows().Button(1)->label_font(), key_theme::key_font());
    auto texts = host::ui::testing::texts(btn_windows().Button(1));
    EXPECT_NE(host::ui::testing::find_text(texts, L"Tab"), nullptr);
    bar.SetButtonState(1, false);
    EXPECT_FALSE(btn_windows().Button(1)->IsWindowEnabled());
    texts = host::ui::testing::texts(btn_windows().Button(1));
    EXPECT_TRUE(texts.empty());
}

// Long captions of the small layouts: smaller or on two lines, every line inside its key.
void ExpectLongCaptionsInsideTheirKeys() {
    const wchar_t* captions[] = {L"Arrow Mode", L"Close Project", L"Balancer Settings", L"Enter Trial Weight",
                                 L"New Test", L"Overallmeasurement"};
    SoftButtonBar& bar = screen_bar();
    for (int key = 0; key < 15; ++key) {
        CMyButton* b = btn_windows().Button(key);
        if (!b || !b->IsWindowVisible()) continue;
        for (const wchar_t* caption : captions) {
            SCOPED_TRACE(testing::Message() << "key " << key << " " << host::to_utf8(caption));
            bar.SetButtonText(key, nullptr, caption, true);
            bar.SetButtonState(key, true);
            CRect client;
            b->GetClientRect(&client);
            std::wstring words;
            for (const host::ui::DrawRecord& t : host::ui::testing::texts(b)) {
                EXPECT_TRUE(client.left <= t.rect.left && t.rect.right <= client.right && client.top <= t.rect.top &&
                            t.rect.bottom <= client.bottom)
                    << host::to_utf8(t.text) << " at " << t.rect.left << "," << t.rect.top << " to " << t.rect.right
                    << "," << t.rect.bottom;
                words += t.text;
            }
            std::wstring expected = caption;
            std::erase(expected, L' ');
            std::erase(words, L' ');
            std::erase(words, L'\n');
            EXPECT_EQ(words, expected);
        }
    }
}

TEST_F(SoftKeysTest, LongCaptionsFitTheirKeysWholeOnTheSmallLayout) {
    Start(0, 800, 600, false);
    ExpectLongCaptionsInsideTheirKeys();
}

// A caption's letters may ink a pixel or two past their advance (a bold "f" or "/" at the end
// of a line): those pixels show, the caption is not cut at its rectangle's edge.
TEST_F(SoftKeysTest, ACaptionsLastLetterIsDrawnWholePastItsAdvance) {
    Start(0, 800, 600, false);
    SoftButtonBar& bar = screen_bar();
    const std::pair<int, const wchar_t*> cases[] = {{5, L"3\ndef"}, {0, L"Zoom X/\nZoom Y"}, {2, L"Close\nProject"}};
    for (const auto& [key, caption] : cases) {
        SCOPED_TRACE(host::to_utf8(caption));
        bar.SetButtonText(key, nullptr, caption, true);
        bar.SetButtonState(key, true);
        CMyButton* b = btn_windows().Button(key);
        const auto texts = host::ui::testing::texts(b);
        ASSERT_FALSE(texts.empty());
        const COLORREF ink = texts.front().color;
        const host::ui::Image image = host::ui::testing::screenshot(b);
        const CRect label(b->label_rect());
        auto colour = [&](int x, int y) {
            const std::uint32_t p = image.at(x, y);
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        };
        auto distance = [](COLORREF a, COLORREF c) {
            return std::abs(GetRValue(a) - GetRValue(c)) + std::abs(GetGValue(a) - GetGValue(c)) +
                   std::abs(GetBValue(a) - GetBValue(c));
        };
        // The key's face beside the label, where no letter stands.
        const COLORREF face = colour(std::min(image.width() - 1, static_cast<int>(label.right) + 5), label.CenterPoint().y);
        ASSERT_GT(distance(face, ink), 150);
        int past = 0;
        for (int x = label.right; x < std::min<int>(image.width(), label.right + 3); ++x)
            for (int y = label.top; y < label.bottom; ++y)
                if (distance(colour(x, y), ink) * 2 < distance(face, ink)) ++past;
        EXPECT_GT(past, 0) << "no ink right of " << label.right;
    }
}

TEST_F(SoftKeysTest, LongCaptionsFitTheirKeysWholeOnTheMiddleLayout) {
    Start(1, 1140, 800, false);
    ExpectLongCaptionsInsideTheirKeys();
}

TEST_F(SoftKeysTest, PagesChangeOnlyTheCurrentPageOnScreen) {
    StartSoftKeys();
    SoftButtonBar& bar = screen_bar();
    bar.SetPageCount(3);
    bar.SetButtonText(5, nullptr, L"second", true, 1);
    EXPECT_EQ(btn_windows().Button(5)->label(), CString());  // page 1 is not shown
    bar.SetCurrentPage(3);                                   // not below the page count: ignored
    EXPECT_EQ(bar.current_page(), 0);
    std::vector<int> pages;
    for (int i = 0; i < 4; ++i) {
        bar.NextPage();
        pages.push_back(bar.current_page());
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(btn_windows().Button(5)->label(), CString(L"second"));
    bar.SetPageCount(1);
    bar.NextPage();
    EXPECT_EQ(bar.current_page(), 0);
}

TEST_F(SoftKeysTest, TheTextKeypadLeavesOutExcludedCharactersAndTheNumericOneShowsItsExtras) {
    StartSoftKeys();
    SoftButtonBar& bar = screen_bar();
    bar.SetTextKeyboard(true, L"bc.", true, true);
    EXPECT_EQ(bar.page_count(), 3);
    for (int d = 0; d < 10; ++d) {
        for (const k2210::KeyText* set : {bar.lower_key_texts(), bar.upper_key_texts()}) {
            for (wchar_t c : {L'b', L'c', L'B', L'C', L'.'}) {
                EXPECT_LT(set[d].characters.Find(c), 0) << d;
                EXPECT_LT(set[d].label.Find(c), 0) << d;
            }
        }
    }
    EXPECT_EQ(bar.record(4, 0).ownText, bar.lower_key_texts()[2].label);  // F3 carries digit 2
    EXPECT_EQ(bar.record(4, 1).ownText, bar.upper_key_texts()[2].label);
    EXPECT_EQ(bar.record(0, 0).ownText, CString(L"Shift\nA/a/<->"));
    EXPECT_EQ(bar.record(13, 2).catalogueText, &k2210::buttons_texts().Delete);  // last page: Del on Down
    EXPECT_EQ(bar.record(3, 2).picture, &soft_key_images().upMirrored);

    for (bool colon : {true, false}) {
        bar.SetNumericKeyboard(false, colon);
        EXPECT_EQ(bar.record(13, 0).ownText, CString(L"0"));
        EXPECT_EQ(bar.record(13, 0).secondText, CString(colon ? L".:" : L".-e"));
        EXPECT_EQ(bar.record(13, 0).labelFont, key_theme::numeric_key_font());
        EXPECT_EQ(bar.record(1, 0).enabled, 0);  // Tab off
        EXPECT_EQ(btn_windows().Button(13)->state().secondText, CString(colon ? L".:" : L".-e"));
    }
    EXPECT_EQ(digit_of_soft_key(VK_DOWN), 0);
    EXPECT_EQ(digit_of_soft_key(VK_LEFT), 9);
    EXPECT_EQ(digit_of_soft_key(VK_F4), 12);
}

TEST_F(SoftKeysTest, HintsFillTheGapsBetweenTheArrowKeys) {
    StartSoftKeys();
    auto& hints = arrow_hints();
    CRect left, right, hint;
    btn_windows().Button(11)->GetWindowRect(&left);
    btn_windows().Button(10)->GetWindowRect(&right);
    hints[0].GetWindowRect(&hint);
    EXPECT_EQ(hint.top, left.bottom);
    EXPECT_EQ(hint.bottom, right.top);
    set_left_right_hints(L"prev", L"next");
    EXPECT_FALSE(hints[0].IsWindowVisible());
    EXPECT_TRUE(hints[1].IsWindowVisible());
    EXPECT_EQ(hints[2].text(), CString(L"next"));
    set_up_down_hint(L"scroll");
    EXPECT_TRUE(hints[3].IsWindowVisible());
    EXPECT_FALSE(hints[4].IsWindowVisible());
    show_arrow_hints(false);
    for (auto& h : hints) EXPECT_FALSE(h.IsWindowVisible());
}

TEST_F(SoftKeysTest, ArrowButtonsTakeTheCurrentArrowImages) {
    StartSoftKeys();
    screen_bar().SetButtonText(14, nullptr, L"x", true);
    update_arrow_buttons();
    EXPECT_EQ(screen_bar().record(14).picture, &soft_key_images().up);
    EXPECT_EQ(screen_bar().record(14).catalogueText, &empty_text());
    EXPECT_EQ(btn_windows().Button(14)->state().picture, &soft_key_images().up);
}

}  // namespace
