#include "gui/graphs/sensor_helper_window.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme_test_util.h"
#include "host/codepage.h"
#include "host/ui/image.h"
#include "testsupport/source_dir.h"

namespace {

using host::ui::DrawRecord;

class SensorHelperWindowTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(2, 1280, 800, false, nullptr);
    }
    static std::wstring ShippedPictures() {
        return host::from_utf8((testsupport::source_dir() / "skin" / "Bmp").string());
    }
    CRect Placed(CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        main_->ScreenToClient(&r);
        return r;
    }
};

TEST_F(SensorHelperWindowTest, StartsHiddenAndDisabledInTheDisplayAreasCorner) {
    SensorHelperWindow w(ShippedPictures());
    ASSERT_TRUE(w.has_picture());
    ASSERT_TRUE(w.Create());
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_FALSE(w.IsWindowEnabled());
    EXPECT_EQ(w.GetDlgCtrlID(), 1);
    const RECT& a = theme::workArea;
    EXPECT_EQ(Placed(w), CRect(a.right - 400, a.bottom - 247, a.right, a.bottom));

    w.ShowWindow(SW_SHOW);
    const auto recs = host::ui::testing::drawing(&w);
    bool frame = false;
    for (const DrawRecord& r : recs) frame |= r.kind == DrawRecord::Rectangle && r.rect == CRect(0, 0, 400, 247);
    EXPECT_TRUE(frame);
    // The picture inside the frame: the shaft's grey and the sensors' blue.
    const host::ui::Image shot = host::ui::testing::screenshot(&w);
    EXPECT_EQ(shot.pixel(1 + 120, 1 + 128), RGB(200, 200, 200));
    EXPECT_EQ(shot.pixel(1 + 150, 1 + 50), RGB(0, 90, 170));
    EXPECT_EQ(w.PictureRect(), CRect(1, 1, 398, 245));
}

// The shipped picture shows at its own size (not stretched pixel by pixel) and its letters and
// shapes have smoothed edges: around the "A" beside the top sensor there are shades between
// the paper and the sensor's blue, which a pixel font enlarged in blocks does not have.
TEST_F(SensorHelperWindowTest, TheShippedPictureIsShownAtItsSizeWithSmoothLetters) {
    SensorHelperWindow w(ShippedPictures());
    ASSERT_TRUE(w.has_picture());
    ASSERT_TRUE(w.Create());
    w.ShowWindow(SW_SHOW);
    const host::ui::Image shot = host::ui::testing::screenshot(&w);
    const CRect picture = w.PictureRect();
    // The file's own size is the picture's rectangle.
    host::ui::Image file;
    ASSERT_TRUE(host::ui::load_png(host::to_utf8(ShippedPictures()) + "/SensorAngles.png", file));
    EXPECT_EQ(file.width(), picture.Width());
    EXPECT_EQ(file.height(), picture.Height());
    int ink = 0, shades = 0;
    for (int y = picture.top + 30; y < picture.top + 65; ++y)
        for (int x = picture.left + 115; x < picture.left + 143; ++x) {
            const COLORREF c = shot.pixel(x, y);
            if (c == RGB(0, 90, 170)) ++ink;
            else if (c != RGB(255, 255, 255)) ++shades;
        }
    EXPECT_GT(ink, 20) << "the letter A beside the top sensor";
    EXPECT_GT(shades, ink / 2) << "the letter's edges are smoothed";
}

TEST_F(SensorHelperWindowTest, WithoutThePictureOnlyTheFrameIsDrawn) {
    SensorHelperWindow w(P(L"nothing here"));
    EXPECT_FALSE(w.has_picture());
    ASSERT_TRUE(w.Create());
    w.ShowWindow(SW_SHOW);
    const host::ui::Image shot = host::ui::testing::screenshot(&w);
    EXPECT_EQ(shot.pixel(121, 129), theme::paper);
    EXPECT_EQ(shot.pixel(151, 51), theme::paper);
}

}  // namespace
