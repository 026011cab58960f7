#include "gui/framework/screen_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/image.h"
#include "platform/base/log_test_util.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/source_dir.h"
#include "testsupport/temp_dir_test.h"

namespace {

class ScreenLayoutTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        window_geometry().SetLayoutType(2, false);
    }
    void TearDown() override {
        edition_code().clear();
        LoadScreenLayout(nullptr, nullptr);
        TempDirTest::TearDown();
    }
    void Put(const std::wstring& rel, const char* text = "x") {
        const std::filesystem::path p(host::native_path(P(rel)));
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    const utils::ImageFile& slot(int i) { return screen_layout().pictures[static_cast<std::size_t>(i)]; }
};

TEST_F(ScreenLayoutTest, WithoutASkinEverySlotIsUnset) {
    LoadScreenLayout(P(L"none").c_str(), P(L"none2").c_str());
    const ScreenLayout& s = screen_layout();
    for (const auto& p : s.pictures) EXPECT_EQ(p.kind, utils::kImageKindNone);
    EXPECT_EQ(s.screenColor, RGB(40, 40, 40));
    EXPECT_EQ(s.iconTextColor, RGB(190, 190, 190));
    EXPECT_EQ(s.iconTextHAlign, 1);
    EXPECT_TRUE(s.routeModificationEnabled);
    window_geometry().SetLayoutType(0, false);
    LoadScreenLayout(nullptr, nullptr);
    EXPECT_EQ(screen_layout().screenColor, RGB(25, 55, 118));
    EXPECT_EQ(screen_layout().iconFontHeight, 11);
}

TEST_F(ScreenLayoutTest, SkinSettingsAndTheirChecks) {
    Put(L"user/skin.cfg",
        "[MAIN SCREEN]\r\ncolor=300;0;0\r\ntext color=1;2;3\r\n[ICON_TEXT]\r\nvertical alignment=5\r\n"
        "horizontal alignment=2\r\ncolor=9;9;9\r\n[ICON]\r\npx=150\r\n[OTHER]\r\nsn prefix=QX\r\n"
        "route modification enabled=OFF\r\nstructured analyzer enabled=maybe\r\n");
    LoadScreenLayout(P(L"user").c_str(), P(L"shipped").c_str());
    const ScreenLayout& s = screen_layout();
    EXPECT_EQ(s.screenColor, RGB(40, 40, 40));
    EXPECT_EQ(s.screenTextColor, RGB(1, 2, 3));
    EXPECT_EQ(s.iconTextVAlign, 0);
    EXPECT_EQ(s.iconTextHAlign, 2);
    EXPECT_EQ(s.iconWidth, 150);
    // The defaults told the two colours apart: the selected one stays.
    EXPECT_EQ(s.iconTextColor, RGB(9, 9, 9));
    EXPECT_EQ(s.iconTextColorSel, RGB(0, 0, 0));
    EXPECT_EQ(s.snPrefix, CString(L"QX"));
    EXPECT_FALSE(s.routeModificationEnabled);
    EXPECT_TRUE(s.structuredAnalyzerEnabled);

    // Layouts 0 and 1 start with both colours white: the selected one follows.
    window_geometry().SetLayoutType(1, false);
    LoadScreenLayout(P(L"user").c_str(), nullptr);
    EXPECT_EQ(screen_layout().iconTextColorSel, RGB(9, 9, 9));
}

// The layout's numbers stay within the screen (the launcher's grid and the icons compute with
// them): one beyond it, negative where a size is meant, or no number keeps the default, with a
// logged line for each; the numbers that fit are taken.
TEST_F(ScreenLayoutTest, NumbersBeyondTheScreenKeepTheirDefaults) {
    LoadScreenLayout(P(L"none").c_str(), nullptr);
    const ScreenLayout defaults = screen_layout();
    Put(L"user/skin.cfg",
        "[ICON]\r\ntop=99999999999\r\npx=2147483647\r\npy=-5\r\nspace px=40\r\nspace py=many\r\n"
        "[ICON_TEXT]\r\nfont height=0\r\nx=-2147483648\r\ny=12\r\n"
        "[ICON PICTURE]\r\ntop=1125000\r\nleft=-3\r\nbottom=4000\r\nright=2000000000\r\n");
    log_testing::MainLogCapture log;
    LoadScreenLayout(P(L"user").c_str(), nullptr);
    const ScreenLayout& s = screen_layout();
    EXPECT_EQ(s.iconTop, defaults.iconTop);
    EXPECT_EQ(s.iconWidth, defaults.iconWidth);
    EXPECT_EQ(s.iconHeight, defaults.iconHeight);
    EXPECT_EQ(s.iconSpaceX, 40);
    EXPECT_EQ(s.iconSpaceY, defaults.iconSpaceY);
    EXPECT_EQ(s.iconFontHeight, defaults.iconFontHeight);
    EXPECT_EQ(s.iconTextX, defaults.iconTextX);
    EXPECT_EQ(s.iconTextY, 12);
    EXPECT_EQ(s.pictureTop, defaults.pictureTop);
    EXPECT_EQ(s.pictureLeft, -3);
    EXPECT_EQ(s.pictureBottom, defaults.pictureBottom);
    EXPECT_EQ(s.pictureRight, defaults.pictureRight);
    int refused = 0;
    for (const std::string& line : log.Texts()) refused += line.rfind("skin.cfg: [", 0) == 0;
    EXPECT_EQ(refused, 9);
}

TEST_F(ScreenLayoutTest, UserPicturesWinAndEditionsOnlyForModules) {
    Put(L"user/logo.png");
    Put(L"shipped/logo.bmp");
    Put(L"shipped/mainf2.jpg");
    Put(L"shipped/icons2/analyzer.png");
    Put(L"shipped/icons2_X/analyzer.gif");
    Put(L"shipped/icons2/analyzerSel.png");
    Put(L"shipped/keys/up.emf");
    Put(L"shipped/keys_X/up.png");
    Put(L"shipped/logo_X.png");
    edition_code() = L"X";
    LoadScreenLayout(P(L"user").c_str(), P(L"shipped").c_str());
    EXPECT_EQ(slot(ScreenLayout::kLogo).path, P(L"user/logo.png"));
    EXPECT_EQ(slot(ScreenLayout::kLogo).kind, 2);
    EXPECT_EQ(slot(ScreenLayout::kBackground).kind, 3);
    EXPECT_EQ(slot(ScreenLayout::kFirstModule + 1).path, P(L"shipped/icons2_X/analyzer.gif"));
    EXPECT_EQ(slot(ScreenLayout::kFirstModule).path, P(L"shipped/icons2/analyzerSel.png"));
    EXPECT_EQ(slot(ScreenLayout::kFirstKey + 4).path, P(L"shipped/keys/up.emf"));
    EXPECT_EQ(slot(ScreenLayout::kFirstKey + 4).kind, 1);
}

TEST_F(ScreenLayoutTest, TheShippedSkinFillsEverySlotOfBothFamilies) {
    const std::wstring dir = host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
    for (int type : {0, 1, 2}) {
        window_geometry().SetLayoutType(type, false);
        LoadScreenLayout(P(L"user").c_str(), dir.c_str());
        for (int i = 0; i < ScreenLayout::kPictureCount; ++i) {
            EXPECT_NE(slot(i).kind, utils::kImageKindNone) << type << " " << i << " "
                                                          << host::to_utf8(skin_picture_name(i, type).name);
            utils::Picture p;
            EXPECT_TRUE(utils::load_picture(p, slot(i))) << i;
        }
    }
    EXPECT_EQ(skin_picture_name(0, 2).name, L"mainf2");
    EXPECT_EQ(skin_picture_name(0, 1).name, L"main_online");
    EXPECT_EQ(skin_picture_name(39, 2).name, L"wavanimation");
    EXPECT_EQ(skin_picture_name(38, 0).folder, L"icons");
    EXPECT_EQ(skin_picture_name(67, 2).name, L"Arrow_BR");
}

// The key pictures are shown enlarged on the small displays: drawn with smoothed edges, their
// slants have shades between the face and the glyph, where a picture drawn pixel by pixel has
// only the two colours and shows stairs. The power key has the other bottom keys' shape.
TEST_F(ScreenLayoutTest, TheShippedKeyPicturesHaveSmoothEdges) {
    const std::string dir = testsupport::source_dir().string() + "/skin/Bmp/keys/";
    for (const char* name : {"up", "down", "left", "right", "poweroff", "butUp", "butTab", "butBackspace", "butReturn",
                             "Arrow_LU", "Arrow_BR"}) {
        host::ui::Image img;
        ASSERT_TRUE(host::ui::load_png(dir + name + ".png", img)) << name;
        const COLORREF face = img.pixel(img.width() / 2, 3);
        std::vector<int> away;  // each opaque pixel's distance from the face colour
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if ((img.pixels()[static_cast<std::size_t>(y) * img.width() + x] >> 24) != 0xFF) continue;  // the rim
                const COLORREF c = img.pixel(x, y);
                away.push_back(std::abs(GetRValue(c) - GetRValue(face)) + std::abs(GetGValue(c) - GetGValue(face)) +
                               std::abs(GetBValue(c) - GetBValue(face)));
            }
        const int glyphAway = *std::max_element(away.begin(), away.end());
        int glyph = 0, shades = 0;
        for (int d : away) {
            if (d * 10 >= glyphAway * 9) ++glyph;
            else if (d > 30) ++shades;
        }
        EXPECT_GT(glyph, 20) << name;
        EXPECT_GE(shades, 8) << name << ": the glyph's edges are smoothed";
    }
    host::ui::Image power, bottom;
    ASSERT_TRUE(host::ui::load_png(dir + "poweroff.png", power));
    ASSERT_TRUE(host::ui::load_png(dir + "empty-b.png", bottom));
    EXPECT_EQ(power.width(), bottom.width());
    EXPECT_EQ(power.height(), bottom.height());
}

}  // namespace
