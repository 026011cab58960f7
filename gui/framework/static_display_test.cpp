#include "gui/framework/static_display.h"

#include <gtest/gtest.h>

#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Calibri");
    }
    bool parent_invalid() {
        CRect r;
        return parent.GetUpdateRect(&r) && !r.IsRectEmpty();
    }
    ht::UiTestScope ui{400, 300};
    CWnd parent;
    CFont font;
    CBrush brush{RGB(0, 0, 255)};
};

TEST_F(LabelTest, SameTextAgainTouchesNothing) {
    MyStaticDisplay label;
    ASSERT_TRUE(label.CreateLabel(L"12.5 Hz", &parent, &font, RGB(255, 0, 0), nullptr, 10, 20, 100, 24, 0, true));
    ht::run_until_idle();
    const auto recs = ht::texts(&label);
    const auto* t = ht::find_text(recs, L"12.5 Hz");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->color, RGB(255, 0, 0));
    EXPECT_EQ(t->font_face, L"Calibri");
    label.SetText(L"12.5 Hz");
    EXPECT_FALSE(parent_invalid());
    label.SetText(L"13.0 Hz");
    EXPECT_TRUE(parent_invalid());  // a transparent label lets the parent paint its background
    ht::run_until_idle();
    EXPECT_NE(ht::find_text(ht::texts(&label), L"13.0 Hz"), nullptr);
}

TEST_F(LabelTest, SwitchedOffKeepsItsText) {
    MyStaticDisplay label;
    label.CreateLabel(L"first", &parent, &font, RGB(0, 0, 0), nullptr, 0, 0, 100, 24, 0, true);
    EXPECT_TRUE(label.Show(false));
    ht::run_until_idle();
    EXPECT_EQ(ht::find_text(ht::texts(&label), L"first"), nullptr);
    label.SetText(L"second");
    EXPECT_FALSE(label.Show(false));  // unchanged
    EXPECT_FALSE(label.Show(true));
    ht::run_until_idle();
    EXPECT_NE(ht::find_text(ht::texts(&label), L"second"), nullptr);
    label.SetText(nullptr);
    EXPECT_TRUE(label.text().IsEmpty());
}

TEST_F(LabelTest, ALabelWithABrushNeverInvalidatesItsParent) {
    MyStaticDisplay label;
    label.CreateLabel(L"a", &parent, &font, RGB(255, 255, 0), &brush, 0, 0, 100, 24, SS_CENTER, true);
    ht::run_until_idle();
    EXPECT_FALSE(label.transparent());
    label.SetText(L"b");
    label.Show(false);
    label.Show(true);
    EXPECT_FALSE(parent_invalid());
    ht::run_until_idle();
    const auto recs = ht::drawing(&label);
    bool filled = false;
    for (const auto& r : recs) filled = filled || (r.kind == host::ui::DrawRecord::Fill && r.fill == RGB(0, 0, 255));
    EXPECT_TRUE(filled);

    // Stacking helpers.
    EXPECT_EQ(PlaceBelow(&label, 10, 110, 40, 20), 60);
    EXPECT_EQ(GetTop(&label), 40);
    EXPECT_EQ(PlaceAbove(&label, 10, 110, 100, 30), 70);
    EXPECT_EQ(GetBottom(&label), 100);
}

}  // namespace
