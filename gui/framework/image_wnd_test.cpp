#include "gui/framework/image_wnd.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme_test_util.h"
#include "host/codepage.h"
#include "host/ui/image.h"

namespace {

namespace ht = host::ui::testing;

struct Gallery : ImageWnd::IGalery {
    int previous = 0, next = 0;
    void Previous() override { ++previous; }
    void Next() override { ++next; }
};

class ImageWndTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(0, 1280, 800, false, nullptr);
        // A 100 x 50 picture: red, its left column blue.
        host::ui::Image img(100, 50, 0xFFFF0000u);
        for (int y = 0; y < 50; ++y) img.at(0, y) = 0xFF0000FFu;
        ASSERT_TRUE(host::ui::save_png(img, N("wide.png").string()));
        Put("not_a_picture.png", "plain text");
        create_child_window(wnd_, main_.get(), CRect(10, 10, 410, 410), 0);
    }
    CString Path(const char* name) { return CString(host::from_utf8(N(name).string()).c_str()); }
    ImageWnd wnd_;
};

TEST_F(ImageWndTest, APictureIsFittedIntoTheAreaCentredOrAtItsOwnSize) {
    wnd_.Load(Path("wide.png"), CString());
    EXPECT_TRUE(wnd_.has_picture());
    EXPECT_EQ(wnd_.PictureRect(), CRect(0, 100, 400, 300));
    const auto shot = ht::screenshot(&wnd_);
    EXPECT_EQ(shot.pixel(200, 99), graph_colors().background);
    EXPECT_EQ(shot.pixel(200, 200), RGB(255, 0, 0));
    EXPECT_EQ(shot.pixel(1, 200), RGB(0, 0, 255));  // the left column stretched to 4 pixels

    wnd_.enlarge = false;
    wnd_.Load(Path("wide.png"), CString());
    EXPECT_EQ(wnd_.PictureRect(), CRect(150, 175, 250, 225));
    wnd_.alignBottomRight = true;
    wnd_.Load(Path("wide.png"), CString());
    EXPECT_EQ(wnd_.PictureRect(), CRect(300, 350, 400, 400));
}

TEST_F(ImageWndTest, TheCaptionTakesABandAndTheBoundsShrinkTheWindowToThePicture) {
    wnd_.Load(Path("wide.png"));
    const auto t = ht::texts(&wnd_);
    const auto* caption = ht::find_text(t, L"wide.png");
    ASSERT_NE(caption, nullptr);
    EXPECT_LT(caption->rect.top, 20);
    EXPECT_GT(wnd_.PictureRect().top, 100);

    wnd_.SetBounds(CRect(0, 0, 300, 300));
    CRect r;
    wnd_.GetWindowRect(&r);
    main_->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(0, 75, 300, 225));
}

TEST_F(ImageWndTest, AMissingOrBrokenFileShowsItsErrorUnderTheCaptionAndALaterLoadClearsIt) {
    wnd_.Load(Path("missing.png"), L"Pump bearing");
    EXPECT_FALSE(wnd_.has_picture());
    EXPECT_EQ(wnd_.caption(), CString(L"Pump bearing"));
    auto t = ht::texts(&wnd_);
    const auto* caption = ht::find_text(t, L"Pump bearing");
    // Our own words, naming the file, not the system's phrase.
    const auto* error = ht::find_text(t, L"The picture file missing.png is missing");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_GE(error->rect.top, caption->rect.bottom);

    wnd_.Load(Path("not_a_picture.png"), L"Pump bearing");
    EXPECT_EQ(wnd_.error_text(), CString(L"The file not_a_picture.png is no picture that can be shown"));
    EXPECT_FALSE(wnd_.has_picture());

    wnd_.Load(Path("wide.png"), L"Pump bearing");
    EXPECT_TRUE(wnd_.error_text().IsEmpty());
    t = ht::texts(&wnd_);
    EXPECT_EQ(ht::find_text(t, L"The picture file missing.png is missing"), nullptr);
}

TEST_F(ImageWndTest, ASwipeOfMoreThanTenPixelsAsksForTheNextOrPreviousPicture) {
    Gallery g;
    wnd_.Load(Path("wide.png"));
    struct Case {
        int dx;
        int previous, next;
    };
    for (const Case c : {Case{-10, 0, 0}, Case{10, 0, 0}, Case{-11, 0, 1}, Case{11, 1, 0}}) {
        SCOPED_TRACE(c.dx);
        g = Gallery();
        wnd_.SetGalery(&g);
        ht::mouse_down(&wnd_, POINT{200, 200});
        ht::mouse_up(&wnd_, POINT{200 + c.dx, 203});
        ht::run_until_idle();
        EXPECT_EQ(g.previous, c.previous);
        EXPECT_EQ(g.next, c.next);
    }
    wnd_.SetGalery(nullptr);
    ht::mouse_down(&wnd_, POINT{200, 200});
    ht::mouse_up(&wnd_, POINT{100, 200});
    ht::run_until_idle();  // no gallery: nothing
}

}  // namespace
