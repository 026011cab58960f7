#include "gui/framework/launcher_icon.h"

#include <gtest/gtest.h>

#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/codepage.h"

namespace {

using host::ui::testing::run_until_idle;

// Records the mouse messages its children pass on.
class Launcher : public CWnd {
public:
    struct Seen {
        UINT msg;
        CPoint at;
    };
    std::vector<Seen> seen;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_MOUSEMOVE)
            seen.push_back({msg, CPoint(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)))});
        return CWnd::WindowProc(msg, wp, lp);
    }
};

class IconTest : public ui_theme_testing::ThemedWindowTest<Launcher> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(0, 800, 600, false, nullptr);
        screen_layout().iconFontHeight = 12;
        screen_layout().iconTextX = 60;
        screen_layout().iconTextY = 100;
        screen_layout().iconTextHAlign = 1;
        screen_layout().iconTextVAlign = 0;
        screen_layout().pictureLeft = 10;
        screen_layout().pictureTop = 10;
        screen_layout().pictureRight = 110;
        screen_layout().pictureBottom = 90;
    }
    void TearDown() override {
        icon_.reset();
        ThemedWindowTest::TearDown();
    }
    // A one-colour PNG; returns its reference.
    utils::ImageFile Picture(const std::string& name, COLORREF colour) {
        host::ui::Image img(20, 20, 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
        EXPECT_TRUE(host::ui::save_png(img, N(name).string()));
        return {2, host::from_utf8(N(name).string())};
    }
    void MakeIcon() {
        icon_ = std::make_unique<Icon>();
        ASSERT_TRUE(create_child_window(*icon_, main_.get(), CRect(200, 100, 320, 230), 7));
    }
    COLORREF Centre() {
        const host::ui::Image shot = host::ui::testing::screenshot(icon_.get());
        return shot.pixel(60, 50);
    }
    std::unique_ptr<Icon> icon_;
};

TEST_F(IconTest, TheFocusedIconShowsTheSelectedPictureOrThePlainOneWhenTheSkinHasNone) {
    MakeIcon();
    icon_->LoadPictures({Picture("sel.png", RGB(0, 0, 255)), Picture("plain.png", RGB(255, 0, 0))});
    icon_->Redraw();
    EXPECT_EQ(Centre(), RGB(255, 0, 0));
    icon_->SetFocus();
    run_until_idle();
    EXPECT_EQ(Centre(), RGB(0, 0, 255));

    MakeIcon();
    icon_->LoadPictures({utils::ImageFile{}, Picture("plain.png", RGB(255, 0, 0))});
    EXPECT_FALSE(icon_->focus_picture().empty());
    icon_->SetFocus();
    run_until_idle();
    EXPECT_EQ(Centre(), RGB(255, 0, 0));
}

TEST_F(IconTest, OneClickFocusesAndReachesTheLauncherADoubleClickRunsTheCommand) {
    MakeIcon();
    int runs = 0;
    icon_->SetCommand([&](Icon& which) {
        EXPECT_EQ(&which, icon_.get());
        ++runs;
    });
    host::ui::testing::click(icon_.get(), CPoint(5, 6));
    run_until_idle();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(CWnd::GetFocus(), icon_.get());
    ASSERT_EQ(main_->seen.size(), 2u);
    EXPECT_EQ(main_->seen[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(main_->seen[0].at, CPoint(205, 106));  // in the launcher's coordinates
    EXPECT_EQ(main_->seen[1].msg, static_cast<UINT>(WM_LBUTTONUP));

    host::ui::testing::double_click(icon_.get(), CPoint(5, 6));
    run_until_idle();
    EXPECT_EQ(runs, 1);

    icon_->SetCommand(nullptr);
    host::ui::testing::double_click(icon_.get(), CPoint(5, 6));
    run_until_idle();  // no command: nothing runs, nothing breaks
    EXPECT_EQ(runs, 1);
}

TEST_F(IconTest, TheNameIsDrawnOnlyWithACaptionFontHeight) {
    MakeIcon();
    const CString name(L"Analyzer");
    icon_->SetText(&name);
    icon_->Redraw();
    auto drawn = host::ui::testing::texts(icon_.get());
    const auto* text = host::ui::testing::find_text(drawn, L"Analyzer");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, screen_layout().iconTextColor);
    EXPECT_EQ(text->rect.top, 100);
    EXPECT_NEAR((text->rect.left + text->rect.right) / 2, 60, 1);
    icon_->SetFocus();
    run_until_idle();
    drawn = host::ui::testing::texts(icon_.get());
    text = host::ui::testing::find_text(drawn, L"Analyzer");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, screen_layout().iconTextColorSel);

    screen_layout().iconFontHeight = 0;
    icon_->Redraw();
    EXPECT_EQ(host::ui::testing::find_text(host::ui::testing::texts(icon_.get()), L"Analyzer"), nullptr);
    screen_layout().iconFontHeight = 12;
    const CString empty;
    icon_->SetText(&empty);
    icon_->Redraw();
    EXPECT_TRUE(host::ui::testing::texts(icon_.get()).empty());
}

}  // namespace
