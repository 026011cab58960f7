#include "gui/framework/bitmap_player.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/framework/ui_theme_test_util.h"
#include "host/codepage.h"

namespace {

namespace ht = host::ui::testing;

class BitmapPlayerTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(0, 1280, 800, false, nullptr);
    }
    // A frame of w x h: white with a dark square whose left edge moves with `shift`.
    void Frame(const std::string& rel, int w, int h, int shift) {
        MemBitmap b;
        ASSERT_TRUE(b.Create(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.SetPixel(x, y, x >= shift && x < shift + 10 && y >= 10 && y < 20 ? RGB(20, 40, 60) : RGB(255, 255, 255));
        std::filesystem::create_directories(N(rel).parent_path());
        ASSERT_TRUE(b.Save(host::from_utf8(N(rel).string()).c_str()));
    }
    std::wstring W(const std::string& rel) { return host::from_utf8(N(rel).string()); }
    BitmapPlayer player_;
};

TEST_F(BitmapPlayerTest, TheTallestSizeThatFitsIsLoadedAndThumbsDbIsLeftAlone) {
    Frame("anim/64x48/a.bmp", 64, 48, 0);
    for (int i = 0; i < 3; ++i) Frame("anim/128x96/f" + std::to_string(i) + ".bmp", 128, 96, 10 * i);
    Frame("anim/256x192/a.bmp", 256, 192, 0);
    Put("anim/128x96/Thumbs.db", "cache");
    Put("anim/128x96/notes.txt", "not a picture");
    Put("anim/.hidden/x.bmp", "");
    std::filesystem::create_directories(N("anim/100x100x"));
    ASSERT_TRUE(player_.Create(main_.get()));
    ASSERT_TRUE(player_.Load(W("anim"), 100, true));
    EXPECT_EQ(player_.chosen_folder(), W("anim/128x96"));
    EXPECT_EQ(player_.frame_count(), 3u);
    EXPECT_TRUE(std::filesystem::exists(N("anim/128x96/Thumbs.db")));
    EXPECT_EQ(player_.GetSize().cx, 128);

    EXPECT_FALSE(player_.Load(W("anim"), 40, false));  // no size fits
    EXPECT_EQ(player_.frame_count(), 0u);
    EXPECT_FALSE(player_.Load(W("nowhere"), 400, false));
    std::filesystem::create_directories(N("empty/32x32"));
    EXPECT_FALSE(player_.Load(W("empty"), 400, false));
}

TEST_F(BitmapPlayerTest, PlaysForwardsAndBackwardsOnItsTimerAndShowsTheGreyedCopyWhenDisabled) {
    for (int i = 0; i < 4; ++i) Frame("anim/40x30/f" + std::to_string(i) + ".bmp", 40, 30, 5 * i);
    ASSERT_TRUE(player_.Create(main_.get()));
    ASSERT_TRUE(player_.Load(W("anim"), 100, true));
    player_.MoveTo(10, 20);
    CRect r;
    player_.GetWindowRect(&r);
    main_->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 20, 50, 50));
    EXPECT_TRUE(player_.IsWindowVisible());

    // A cycle of 8 over 4 frames: 2 x 100 ms a frame.
    player_.Play(false, 100, 8);
    EXPECT_TRUE(player_.playing());
    ht::advance(200);
    EXPECT_EQ(player_.current_frame(), 1);
    ht::advance(600);
    EXPECT_EQ(player_.current_frame(), 0);  // wrapped
    player_.Play(true, 50, 0);
    ht::advance(50);
    EXPECT_EQ(player_.current_frame(), 3);
    ht::advance(50);
    EXPECT_EQ(player_.current_frame(), 2);
    // A cycle of 2 over 4 frames is a period of 0: the shortest timer, 10 ms.
    player_.Play(false, 100, 2);
    ht::advance(9);
    EXPECT_EQ(player_.current_frame(), 0);
    ht::advance(1);
    EXPECT_EQ(player_.current_frame(), 1);
    player_.Stop();
    EXPECT_EQ(player_.current_frame(), 0);
    EXPECT_FALSE(player_.playing());

    // White parts are light grey, the dark square blurred over its edge.
    ASSERT_TRUE(player_.disabled_image_ready());
    EXPECT_EQ(player_.disabled_image().GetPixel(30, 2), RGB(230, 230, 230));
    const COLORREF edge = player_.disabled_image().GetPixel(0, 10);
    EXPECT_NE(edge, RGB(230, 230, 230));
    EXPECT_GT(GetRValue(edge), 20);
    player_.EnableWindow(FALSE);
    const auto shot = ht::screenshot(&player_);
    EXPECT_EQ(shot.pixel(30, 2), RGB(230, 230, 230));
    player_.Play(false, 100, 0);  // disabled: no timer
    EXPECT_FALSE(player_.playing());
    player_.EnableWindow(TRUE);
    EXPECT_EQ(ht::screenshot(&player_).pixel(30, 2), RGB(255, 255, 255));

    player_.Unload();
    player_.Play(false, 100, 0);  // no frames: no timer
    EXPECT_FALSE(player_.playing());
    EXPECT_EQ(player_.GetSize().cx, 0);
}

}  // namespace
