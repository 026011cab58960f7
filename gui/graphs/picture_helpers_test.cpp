#include "gui/graphs/picture_helpers.h"

#include <gtest/gtest.h>

#include "host/file_io.h"
#include "host/ui/image.h"
#include "host/ui/testing.h"
#include "testsupport/temp_dir_test.h"

namespace {

class PictureHelpersTest : public testsupport::TempDirTest {
protected:
    host::ui::testing::UiTestScope ui{300, 200};
    CDC dc;
    CBitmap bmp;
    void SetUp() override {
        TempDirTest::SetUp();
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 100, 100);
        dc.SelectObject(&bmp);
        CRect all(0, 0, 100, 100);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
    }
    // A 4 x 4 red picture under `name` in the temporary folder.
    std::wstring WriteRaster(const std::wstring& name) {
        host::ui::Image img(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) img.set_pixel(x, y, RGB(255, 0, 0));
        const std::wstring path = P(name);
        EXPECT_TRUE(host::ui::save_png(img, host::native_path(path)));
        return path;
    }
};

TEST_F(PictureHelpersTest, MetafilePlaysTheRasterPictureBesideItScaled) {
    WriteRaster(L"mass.png");
    EmfPicture p;
    ASSERT_TRUE(p.Load(P(L"mass.emf")));
    EXPECT_EQ(p.Play(&dc, CRect(10, 10, 50, 50)), 1);
    EXPECT_EQ(dc.GetPixel(45, 45), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(60, 60), RGB(255, 255, 255));

    EmfPicture missing;
    EXPECT_FALSE(missing.Load(P(L"nothing.emf")));
    EXPECT_EQ(missing.Play(&dc, CRect(60, 60, 90, 90)), 0);
    EXPECT_EQ(dc.GetPixel(70, 70), RGB(255, 255, 255));
}

TEST_F(PictureHelpersTest, ListKeepsOnlyLoadedPicturesAndFallsBackToTheFirst) {
    WriteRaster(L"state0.png");
    EmfPictureList list;
    list.Play(&dc, CRect(0, 0, 20, 20), 0);  // empty: nothing
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));
    list.Add(P(L"state0.emf"));
    list.Add(P(L"state1.emf"));
    EXPECT_EQ(list.size(), 1u);
    list.Play(&dc, CRect(0, 0, 20, 20), 7);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
}

TEST_F(PictureHelpersTest, SaverPutsTheObjectsBack) {
    CPen* pen = dc.GetCurrentPen();
    CBrush* brush = dc.GetCurrentBrush();
    DcStateSaver saver;
    saver.SaveFromDc(&dc);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    dc.SelectObject(&red);
    dc.SelectObject(&blue);
    saver.Restore();
    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetCurrentBrush(), brush);
    EXPECT_EQ(saver.dc(), nullptr);
    saver.Restore();  // nothing saved: nothing happens
}

}  // namespace
