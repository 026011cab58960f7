#include "gui/framework/icon_bitmap.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme.h"
#include "host/file_io.h"
#include "host/ui/image.h"
#include "testsupport/temp_dir_test.h"

namespace {

// A 20 x 10 arrow pointing right: red on its right half, blue on its left.
class IconBitmapTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        host::ui::Image img(20, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) img.set_pixel(x, y, x < 10 ? RGB(0, 0, 255) : RGB(255, 0, 0));
        file.kind = 2;
        file.path = P(L"arrow.png");
        ASSERT_TRUE(host::ui::save_png(img, host::native_path(file.path)));
        target.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(100, 100, 1, 32, nullptr);
        target.SelectObject(&bitmap);
        theme::buttonFaceBrush.DeleteObject();
        theme::buttonFaceBrush.CreateSolidBrush(RGB(0, 255, 0));
    }
    void TearDown() override {
        theme::displayType = 0;
        TempDirTest::TearDown();
    }
    utils::ImageFile file;
    CDC target;
    CBitmap bitmap;
};

TEST_F(IconBitmapTest, OwnSizeIsCopiedAndMirrorFlips) {
    IconBitmap icon;
    icon.Load(file, 64, 64, nullptr, 0);
    ASSERT_EQ(icon.width(), 20);
    ASSERT_EQ(icon.height(), 10);
    for (int type : {0, 2}) {
        theme::displayType = type;
        icon.Draw(&target, CRect(5, 5, 25, 15));
        EXPECT_EQ(target.GetPixel(5, 5), RGB(0, 0, 255));
        EXPECT_EQ(target.GetPixel(24, 14), RGB(255, 0, 0));
    }
    IconBitmap mirrored;
    mirrored.Load(file, 64, 64, nullptr, 1);
    mirrored.Draw(&target, CRect(40, 40, 60, 50));
    EXPECT_EQ(target.GetPixel(40, 45), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(59, 45), RGB(0, 0, 255));

    IconBitmap missing;
    missing.Load(utils::ImageFile{}, 64, 64, nullptr, 0);
    EXPECT_TRUE(missing.empty());
}

TEST_F(IconBitmapTest, OtherSizesScaleOnTheSmallDisplayAndCentreOnALargeOneMadeSmallerToFit) {
    IconBitmap icon;
    icon.Load(file, 64, 64, nullptr, 0);
    theme::displayType = 0;
    icon.Draw(&target, CRect(0, 0, 10, 5));  // scaled down
    EXPECT_EQ(target.GetPixel(1, 2), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(8, 2), RGB(255, 0, 0));
    theme::displayType = 2;
    icon.Draw(&target, CRect(0, 50, 40, 70));  // larger button: background, icon centred
    EXPECT_EQ(target.GetPixel(2, 52), RGB(0, 255, 0));
    EXPECT_EQ(target.GetPixel(10, 55), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(29, 64), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(31, 60), RGB(0, 255, 0));
    target.FillSolidRect(0, 80, 100, 20, RGB(255, 255, 255));
    // A smaller button: the whole icon made smaller in proportion (10 x 5) on the background, so
    // a key face keeps its corners rather than being cut at the button's edges.
    icon.Draw(&target, CRect(50, 80, 60, 90));
    EXPECT_EQ(target.GetPixel(49, 85), RGB(255, 255, 255));
    EXPECT_EQ(target.GetPixel(60, 85), RGB(255, 255, 255));
    EXPECT_EQ(target.GetPixel(50, 85), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(59, 85), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(55, 81), RGB(0, 255, 0));
    EXPECT_EQ(target.GetPixel(55, 88), RGB(0, 255, 0));
}

// On the small display an icon enlarged keeps its edges: by a whole factor each pixel becomes a
// block with no blended colour; by a fraction (48 to 82 pixels, say) the edge between two colours
// blends over at most two pixels, not over the whole factor.
TEST_F(IconBitmapTest, EnlargedIconsStaySharpOnTheSmallDisplay) {
    IconBitmap icon;
    icon.Load(file, 64, 64, nullptr, 0);
    theme::displayType = 0;
    auto blended = [&](const CRect& r) {
        int n = 0;
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = target.GetPixel(x, r.top + r.Height() / 2);
            if (c != RGB(0, 0, 255) && c != RGB(255, 0, 0)) ++n;
        }
        return n;
    };
    const CRect twice(0, 0, 40, 20);
    icon.Draw(&target, twice);
    EXPECT_EQ(blended(twice), 0);
    EXPECT_EQ(target.GetPixel(19, 10), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(20, 10), RGB(255, 0, 0));
    const CRect fraction(0, 30, 68, 47);  // 3.4 times
    icon.Draw(&target, fraction);
    EXPECT_LE(blended(fraction), 2);
    EXPECT_EQ(target.GetPixel(2, 38), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(65, 38), RGB(255, 0, 0));
    // Drawn again at the same size, from the copy it keeps.
    icon.Draw(&target, fraction);
    EXPECT_LE(blended(fraction), 2);
}

}  // namespace
