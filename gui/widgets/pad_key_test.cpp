#include "gui/widgets/pad_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/framework/ui_theme.h"
#include "gui/framework/ui_theme_test_util.h"

namespace ht = host::ui::testing;

namespace {

// A page that paints its keys, the first one pressed.
class Page : public CWnd {
public:
    std::vector<PadKey*> keys;
    bool firstPressed = false;
    void OnPaint() override {
        CPaintDC dc(this);
        for (std::size_t i = 0; i < keys.size(); ++i) keys[i]->Paint(dc, firstPressed && i == 0);
    }
};

class PadKeyTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(2, 1280, 800, false, nullptr);
        page.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 301, 400), nullptr, 0);
    }
    bool PageInvalid() {
        CRect r;
        return page.GetUpdateRect(&r) && !r.IsRectEmpty();
    }
    Page page;
    int runs = 0;
    Ftion count{[this] {
                    ++runs;
                    return true;
                },
                true};
};

TEST_F(PadKeyTest, LayoutRoundsHalvesAwayFromZero) {
    PadKey key(L"7", {25.0f, 10.0f, 50.0f, 20.0f}, &count, 0);
    EXPECT_EQ(CRect(key.Rect()), CRect(0, 0, 0, 0));
    key.Layout(301, 400);
    EXPECT_EQ(CRect(key.Rect()), CRect(75, 40, 151, 80));
    key.Layout(0, 0);
    EXPECT_EQ(CRect(key.Rect()), CRect(0, 0, 0, 0));
    EXPECT_TRUE(key.IsRepeatable());
    EXPECT_FALSE(PadKey(L"=", {0, 0, 1, 1}, nullptr, PadKey::kLargeFont).IsRepeatable());
    EXPECT_TRUE(PadKey(L"=", {0, 0, 1, 1}, nullptr, PadKey::kLargeFont).IsLargeFont());
}

TEST_F(PadKeyTest, ADisabledKeyIsNeverHitAndDrawsMuted) {
    PadKey seven(L"7", {0, 0, 50, 50}, &count, PadKey::kFilled);
    PadKey eight(L"8", {50, 0, 100, 50}, &count, PadKey::kNoFrame);
    PadKey none(L"C", {0, 50, 50, 100}, nullptr, 0);
    for (PadKey* k : {&seven, &eight, &none}) {
        k->Layout(301, 400);
        k->SetFont(&theme::fontMedium);
        page.keys.push_back(k);
    }
    page.firstPressed = true;
    page.Invalidate();
    ht::run_until_idle();

    EXPECT_TRUE(seven.HitTest(CPoint(10, 10)));
    EXPECT_FALSE(seven.HitTest(CPoint(151, 10)));
    seven.Execute();
    none.Execute();  // no command: nothing happens
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seven.window, &page);

    eight.SetEnabled(true);  // unchanged: nothing to repaint
    EXPECT_FALSE(PageInvalid());
    eight.SetEnabled(false);
    EXPECT_TRUE(PageInvalid());
    EXPECT_FALSE(eight.HitTest(CPoint(200, 10)));
    eight.Execute();
    EXPECT_EQ(runs, 1);
    ht::run_until_idle();

    const auto recs = ht::drawing(&page);
    const auto* t7 = ht::find_text(recs, L"7");
    // The last paint after the key was disabled.
    const host::ui::DrawRecord* t8 = nullptr;
    for (const auto& r : recs)
        if (r.kind == host::ui::DrawRecord::Text && r.text == L"8") t8 = &r;
    ASSERT_NE(t7, nullptr);
    ASSERT_NE(t8, nullptr);
    EXPECT_EQ(t7->color, theme::calcDark);
    EXPECT_EQ(t8->color, theme::calcMuted);
    // Centred in the key.
    EXPECT_NEAR((t7->rect.left + t7->rect.right) / 2, 75, 1);
    EXPECT_NEAR((t7->rect.top + t7->rect.bottom) / 2, 100, 1);
    int pressedFills = 0, frames = 0;
    for (const auto& r : recs) {
        if (r.kind == host::ui::DrawRecord::Fill && r.fill == theme::listHighlight[0] && CRect(r.rect) == CRect(seven.rect))
            ++pressedFills;
        if (r.kind != host::ui::DrawRecord::Text && CRect(r.rect) == CRect(eight.rect) && r.filled) ++frames;
    }
    EXPECT_EQ(pressedFills, 1);
    EXPECT_EQ(frames, 0);  // no frame, no fill
}

}  // namespace
