// Damaged "skin.cfg" files (a skin comes from the data disk): the layout takes
// what it can, and every number it keeps lies within the screen whatever the
// file held, so that the launcher's grid and the icons compute within range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gui/framework/screen_layout.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ScreenLayoutFuzz : public testsupport::TempDirTest {
protected:
    void TearDown() override {
        LoadScreenLayout(nullptr, nullptr);
        TempDirTest::TearDown();
    }
};

TEST_F(ScreenLayoutFuzz, DamagedSkinFilesKeepEveryNumberOnTheScreen) {
    const std::string skin =
        "[MAIN]\r\ntransparent color=150;123;21\r\n[MAIN SCREEN]\r\ncolor=40;40;40\r\ntext color=1;2;3\r\n"
        "keyboard color=9;9;9\r\n[ICON]\r\ntop=12\r\npx=150\r\npy=140\r\nspace px=20\r\nspace py=2147483647\r\n"
        "[ICON_TEXT]\r\ncolor=255;255;255\r\ncolor sel=1;1;1\r\nfont height=15\r\nx=75\r\ny=-104\r\n"
        "vertical alignment=1\r\nhorizontal alignment=2\r\n[ICON PICTURE]\r\ntop=2\r\nleft=25\r\nbottom=102\r\n"
        "right=125\r\n[OTHER]\r\nsn prefix=QX\r\nroute modification enabled=off\r\n";
    for (int layout : {0, 2}) {
        window_geometry().SetLayoutType(layout, false);
        const WindowGeometry& g = window_geometry();
        const int w = std::max({g.cx, g.designWidth, 800}), h = std::max({g.cy, g.designHeight, 600});
        const long runs = k2210::fuzzing::run_mutations({bytes_of(skin)}, [&](const Bytes& input) {
            Put("user/skin.cfg", std::string(input.begin(), input.end()));
            LoadScreenLayout(P(L"user").c_str(), nullptr);
            const ScreenLayout& s = screen_layout();
            EXPECT_GE(s.iconTop, 0);
            EXPECT_LE(s.iconTop, h);
            EXPECT_GE(s.iconWidth, 0);  // the geometry's default is 0 before the main window is placed
            EXPECT_LE(s.iconWidth, w);
            EXPECT_GE(s.iconHeight, 0);
            EXPECT_LE(s.iconHeight, h);
            EXPECT_GE(s.iconSpaceX, 0);
            EXPECT_LE(s.iconSpaceX, w);
            EXPECT_GE(s.iconSpaceY, 0);
            EXPECT_LE(s.iconSpaceY, h);
            EXPECT_GE(s.iconFontHeight, 1);
            EXPECT_LE(s.iconFontHeight, h);
            for (int x : {s.iconTextX, s.pictureLeft, s.pictureRight}) EXPECT_LE(std::abs(x), w);
            for (int y : {s.iconTextY, s.pictureTop, s.pictureBottom}) EXPECT_LE(std::abs(y), h);
            EXPECT_GE(s.iconTextVAlign, 0);
            EXPECT_LT(s.iconTextVAlign, 3);
            EXPECT_GE(s.iconTextHAlign, 0);
            EXPECT_LT(s.iconTextHAlign, 3);
            return !::testing::Test::HasFailure();
        });
        EXPECT_GT(runs, 0);
    }
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
