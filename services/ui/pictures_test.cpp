#include "services/ui/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/ui/testing.h"
#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"

namespace ht = host::ui::testing;
namespace fs = std::filesystem;

namespace {

class PicturesTest : public ::testing::Test {
protected:
    ht::UiTestScope ui{1000, 700};
    fs::path dir;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / "k2_pictures";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        utils::set_image_name_dialog({});
        utils::set_data_disk_lookup(nullptr);
    }
    std::wstring folder() const { return dir.wstring() + L"/"; }
    static host::ui::Image two_colour() {
        host::ui::Image img(4, 4, 0xFF00FF00u);  // green
        for (int y = 0; y < 4; ++y) img.set_pixel(0, y, RGB(150, 123, 21));
        return img;
    }
};

TEST_F(PicturesTest, FindsTheFirstExtensionOfTheList) {
    ASSERT_TRUE(host::ui::save_png(two_colour(), (dir / "sym.png").string()));
    utils::ImageFile f;
    ASSERT_TRUE(utils::find_image_file(folder(), L"sym", f));
    EXPECT_EQ(f.kind, 2);
    ASSERT_TRUE(host::ui::save_bmp(two_colour(), (dir / "sym.bmp").string()));
    ASSERT_TRUE(utils::find_image_file(folder(), L"sym", f));
    EXPECT_EQ(f.kind, 0);
    EXPECT_EQ(f.path, folder() + L"sym.bmp");
    EXPECT_FALSE(utils::find_image_file(folder(), L"none", f));
    EXPECT_EQ(f.kind, 6);
    EXPECT_TRUE(f.path.empty());
}

TEST_F(PicturesTest, ColourKeyAppliesToBmpPicturesOnly) {
    host::ui::save_bmp(two_colour(), (dir / "k.bmp").string());
    host::ui::save_png(two_colour(), (dir / "k.png").string());
    utils::Picture bmp, png;
    ASSERT_TRUE(utils::load_picture(bmp, utils::ImageFile{0, folder() + L"k.bmp"}));
    ASSERT_TRUE(utils::load_picture(png, utils::ImageFile{2, folder() + L"k.png"}));
    EXPECT_TRUE(bmp.colour_keyed);
    EXPECT_EQ(utils::picture_width(bmp), 4);
    CDC dc;
    CBitmap b;
    dc.CreateCompatibleDC(nullptr);
    b.CreateCompatibleBitmap(&dc, 40, 20);
    dc.SelectObject(&b);
    CRect all(0, 0, 40, 20);
    dc.FillSolidRect(&all, RGB(0, 0, 255));
    bmp.Draw(dc, CRect(0, 0, 20, 20), RGB(150, 123, 21));
    png.Draw(dc, CRect(20, 0, 40, 20), RGB(150, 123, 21));
    EXPECT_EQ(dc.GetPixel(1, 10), RGB(0, 0, 255));     // key colour: background shows
    EXPECT_EQ(dc.GetPixel(15, 10), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(21, 10), RGB(150, 123, 21)); // the PNG is drawn whole
    bmp.DrawAt(dc, 30, 0);
    EXPECT_EQ(dc.GetPixel(30, 0), RGB(150, 123, 21));  // DrawAt has no colour key
}

TEST_F(PicturesTest, GifPicturesLoad) {
    // 2 x 2: red blue / blue red, as giflib writes it.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x02, 0x00, 0x02, 0x00, 0xF0, 0x00,
                                 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x44, 0x02, 0x05, 0x00, 0x3B};
    std::ofstream(dir / "g.gif", std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    utils::ImageFile f;
    ASSERT_TRUE(utils::find_image_file(folder(), L"g", f));
    EXPECT_EQ(f.kind, 5);
    utils::Picture p;
    ASSERT_TRUE(utils::load_picture(p, f));
    EXPECT_FALSE(p.colour_keyed);
    EXPECT_EQ(utils::picture_width(p), 2);
    EXPECT_EQ(utils::picture_height(p), 2);
    EXPECT_EQ(p.bitmap()->pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(p.bitmap()->pixel(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(p.bitmap()->pixel(0, 1), RGB(0, 0, 255));
}

TEST_F(PicturesTest, UnloadablePicturesStayEmpty) {
    log_testing::MainLogCapture log;
    std::ofstream(dir / "m.emf") << "not really";
    std::ofstream(dir / "b.png") << "broken";
    utils::Picture p;
    EXPECT_FALSE(utils::load_picture(p, utils::ImageFile{1, folder() + L"m.emf"}));
    EXPECT_EQ(utils::picture_width(p), -1);
    const std::string emfLine = "Error loading picture " + (dir / "m.emf").string();
    const std::vector<std::string> lines = log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), emfLine), 1);
    EXPECT_FALSE(utils::load_picture(p, utils::ImageFile{2, folder() + L"b.png"}));
    EXPECT_EQ(utils::picture_height(p), -1);
    EXPECT_FALSE(utils::load_picture(p, utils::ImageFile{}));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    p.Draw(dc, CRect(0, 0, 1, 1), 0);  // draws nothing
}

class Coloured : public CWnd {
public:
    COLORREF colour = RGB(200, 10, 10);
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, colour);
        dc.FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3));
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CLIPBOARDUPDATE) {
            utils::PrintScreen::Capture();
            return 0;
        }
        return CWnd::WindowProc(msg, wp, lp);
    }
};

TEST_F(PicturesTest, ScreenshotCutsTheClientAreaFromTheScreen) {
    Coloured main, target;
    main.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
    main.colour = RGB(0, 0, 0);
    host::ui::set_main_window(&main);
    target.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(100, 50, 900, 650), nullptr, 0);
    ht::run_until_idle();
    const std::wstring out = folder() + L"shot.png";
    utils::PrintScreen::Start(&target, CString(out.c_str()));
    EXPECT_TRUE(utils::PrintScreen::pending());
    ht::run_until_idle();
    EXPECT_FALSE(utils::PrintScreen::pending());
    host::ui::Image img;
    std::string err;
    ASSERT_TRUE(host::ui::load_png((dir / "shot.png").string(), img, &err)) << err;
    EXPECT_EQ(img.width(), 800);
    EXPECT_EQ(img.height(), 600);
    EXPECT_EQ(img.pixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(img.pixel(799, 599), RGB(200, 10, 10));
}

TEST_F(PicturesTest, SavingWithoutAPathAsksForAFreeValidName) {
    utils::set_data_disk_lookup([this] { return dir.wstring(); });
    fs::create_directories(dir / "images");
    std::ofstream(dir / "images" / "taken.png") << "x";
    std::vector<CString> proposed, messages;
    std::vector<CString> answers{L"taken", L"a:b", L"mine"};
    std::size_t turn = 0;
    utils::set_image_name_dialog(utils::ImageNameDialog{
        [&](const CString&, CString& name, int max_chars, const CString& refused, const CString&) {
            EXPECT_EQ(max_chars, 49);
            EXPECT_NE(refused.Find(L':'), -1);
            proposed.push_back(name);
            if (turn >= answers.size()) return false;
            name = answers[turn++];
            return true;
        },
        [&](const CString& text) { messages.push_back(text); }});
    utils::save_image_ask(host::ui::Image(3, 3), CString(L".png"));
    ASSERT_FALSE(proposed.empty());
    EXPECT_TRUE(std::regex_match(std::wstring(proposed[0].GetString()), std::wregex(L"IMG_\\d{8}_\\d\\d_\\d\\d_\\d\\d")))
        << proposed[0].GetString();
    EXPECT_EQ(messages.size(), 2u);  // the existing name and the invalid one
    EXPECT_TRUE(fs::exists(dir / "images" / "mine.png"));

    turn = answers.size();  // the user cancels
    EXPECT_THROW(utils::save_image_ask(host::ui::Image(3, 3), CString(L".png")), utils::UtilsErrorUserAbort);
    utils::set_data_disk_lookup([] { return std::wstring(); });
    EXPECT_THROW(utils::save_image_ask(host::ui::Image(3, 3), CString(L".png")), utils::UtilsError);
}

TEST_F(PicturesTest, ThermalPicturesSaveWithTheirRecord) {
    bool asked = false;
    utils::set_image_name_dialog(utils::ImageNameDialog{[&](const CString&, CString&, int, const CString&,
                                                            const CString&) { return asked = true; },
                                                        {}});
    k2210::ThermalImage image;
    image.header.count = 100;
    utils::save_thermal_image(image, CString((dir / "THM_1.thm").wstring().c_str()));
    EXPECT_FALSE(asked);
    EXPECT_EQ(fs::file_size(dir / "THM_1.thm"), 513u);
    try {
        utils::save_thermal_image(image, CString((dir / "missing" / "x.thm").wstring().c_str()));
        ADD_FAILURE() << "a missing folder cannot take the file";
    } catch (const utils::UtilsErrorUserAbort&) {
        ADD_FAILURE() << "not a cancel";
    } catch (const utils::UtilsError& e) {
        EXPECT_GE(e.Lines().size(), 2u);
    }
    // Without a path the name is asked for, with the thermal prefix and extension.
    utils::set_data_disk_lookup([this] { return dir.wstring(); });
    CString proposed;
    utils::set_image_name_dialog(utils::ImageNameDialog{[&](const CString&, CString& name, int, const CString&,
                                                            const CString&) {
                                                            proposed = name;
                                                            return true;
                                                        },
                                                        {}});
    utils::save_thermal_image_ask(image);
    EXPECT_TRUE(std::regex_match(std::wstring(proposed.GetString()), std::wregex(L"THM_\\d{8}_\\d\\d_\\d\\d_\\d\\d")))
        << proposed.GetString();
    EXPECT_TRUE(fs::exists(dir / "images" / (std::wstring(proposed.GetString()) + L".thm")));
}

TEST_F(PicturesTest, SmoothDrawingBlendsEdgesAndColours) {
    CDC dc;
    CBitmap b;
    dc.CreateCompatibleDC(nullptr);
    b.CreateCompatibleBitmap(&dc, 100, 100);
    dc.SelectObject(&b);
    CRect all(0, 0, 100, 100);
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    utils::fill_ellipse(dc, RGB(0, 0, 0), 128, CRect(0, 0, 50, 50));
    EXPECT_NEAR(GetRValue(dc.GetPixel(25, 25)), 127, 2);  // half-transparent fill
    utils::draw_line(dc, RGB(255, 0, 0), 255, 1.0f, POINT{0, 60}, POINT{100, 70});
    bool partial = false;
    for (int y = 55; y < 75; ++y) {
        const COLORREF c = dc.GetPixel(50, y);
        if (GetGValue(c) > 0 && GetGValue(c) < 255) partial = true;  // anti-aliased edge
    }
    EXPECT_TRUE(partial);
    utils::draw_circle(dc, RGB(0, 0, 255), 2.0f, POINT{75, 25}, 20, true);
    int blue = 0, white = 0;
    for (int k = 0; k < 360; k += 3) {
        const double a = k * 3.14159265358979 / 180;
        const COLORREF c = dc.GetPixel(75 + static_cast<int>(std::lround(20 * std::cos(a))), 25 + static_cast<int>(std::lround(20 * std::sin(a))));
        (GetBValue(c) > 200 && GetRValue(c) < 100 ? blue : white) += 1;
    }
    EXPECT_GT(blue, 10);
    EXPECT_GT(white, 10);  // dashed: gaps along the circle
    EXPECT_EQ(utils::argb_from_colorref(RGB(1, 2, 3), 0x80), 0x80010203u);
    const auto xywh = utils::rect_to_xywh(CRect(1, 2, 11, 22));
    EXPECT_EQ(xywh.w, 10);
    EXPECT_EQ(xywh.h, 20);
}

}  // namespace
