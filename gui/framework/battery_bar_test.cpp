#include "gui/framework/battery_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/image.h"
#include "gui/framework/msg_dlg.h"
#include "platform/base/logger.h"
#include "testsupport/source_dir.h"

namespace {

using host::ui::testing::advance;
using host::ui::testing::run_until_idle;

class BatteryTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        power_ = std::make_shared<ScriptedPowerSource>();
        power_->status = {80, false, true, true};
        before_ = set_power_source(power_);
        main_log().Open(CString(P(L"log/battery.log").c_str()), 1000, 1, 0, "battery");
    }
    void TearDown() override {
        gauge_.reset();
        main_log().Reset();
        set_power_source(before_);
        KeysTest::TearDown();
    }
    void StartGauge(int type, int w, int h, bool panel = false) {
        Start(type, w, h, panel);
        gauge_ = std::make_unique<BatteryChecker>();
        gauge_->SetPictureRoot(P(L"Bmp"));
        ASSERT_TRUE(gauge_->Create(main_.get()));
        run_until_idle();
    }
    void Report(int level, bool charging = false) {
        power_->status.level = level;
        power_->status.charging = charging;
        gauge_->Refresh();
        run_until_idle();
    }
    int LogLines(const std::string& text) {
        main_log().CloseFile();
        int n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(N("log"))) {
            std::ifstream in(e.path());
            for (std::string line; std::getline(in, line);) {
                const auto semicolon = line.find(';');
                if (semicolon != std::string::npos && line.substr(semicolon + 1) == text) ++n;
            }
        }
        return n;
    }
    int LogLinesStartingWith(const std::string& text) {
        main_log().CloseFile();
        int n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(N("log"))) {
            std::ifstream in(e.path());
            for (std::string line; std::getline(in, line);)
                if (line.find(";" + text) != std::string::npos) ++n;
        }
        return n;
    }

    int AppMessages() {
        run_until_idle();
        return static_cast<int>(std::count(main_->appMessages.begin(), main_->appMessages.end(), WM_BATTERY_ACTION));
    }

    std::shared_ptr<ScriptedPowerSource> power_;
    std::shared_ptr<PowerSource> before_;
    std::unique_ptr<BatteryChecker> gauge_;
};

TEST_F(BatteryTest, TheBarSitsInTheCornerAndFillsFromTheRightByTheCharge) {
    StartGauge(0, 800, 600);
    CRect client, rect;
    main_->GetClientRect(&client);
    gauge_->GetWindowRect(&rect);
    EXPECT_EQ(rect.right, client.right - 1);
    EXPECT_EQ(rect.bottom, client.bottom - 3);
    EXPECT_GT(rect.Height(), 4);
    EXPECT_LE(rect.Width(), 3 * rect.Height());
    const RECT body = gauge_->body_rect();
    EXPECT_EQ(body.left, rect.Height() / 4);
    EXPECT_EQ(gauge_->percent_text(), CString(L"80"));
    const int bodyWidth = body.right - body.left;
    EXPECT_EQ(gauge_->fill_rect().left, body.right - bodyWidth * 80 / 100);

    const std::vector<host::ui::DrawRecord> drawn = host::ui::testing::drawing(gauge_.get());
    bool green = false;
    for (const auto& r : drawn) green |= r.kind == host::ui::DrawRecord::Fill && r.fill == RGB(129, 181, 40);
    EXPECT_TRUE(green);
    EXPECT_NE(host::ui::testing::find_text(drawn, L"80"), nullptr);
    // Above and below the tip the ground is the keys' frame the gauge stands in (as the clock's).
    const host::ui::Image shot = host::ui::testing::screenshot(gauge_.get());
    EXPECT_EQ(shot.pixel(0, 0), theme::keyboardColor);
    EXPECT_EQ(shot.pixel(0, shot.height() - 1), theme::keyboardColor);

    struct Case {
        int level;
        int fillWidth;
        COLORREF colour;
        const wchar_t* text;
    };
    for (const Case& c : {Case{2, 5, RGB(230, 0, 0), L"2"}, Case{0, 5, RGB(230, 0, 0), L"0"},
                          Case{25, bodyWidth * 25 / 100, RGB(230, 230, 0), L"25"},
                          Case{100, bodyWidth, RGB(129, 181, 40), L"100"}}) {
        Report(c.level, true);
        EXPECT_EQ(gauge_->fill_rect().right - gauge_->fill_rect().left, c.fillWidth) << c.level;
        EXPECT_EQ(gauge_->percent_text(), CString(c.text));
        bool coloured = false;
        for (const auto& r : host::ui::testing::drawing(gauge_.get()))
            coloured |= r.kind == host::ui::DrawRecord::Fill && r.fill == c.colour;
        EXPECT_TRUE(coloured) << c.level;
    }
}

TEST_F(BatteryTest, TheCriticalLevelArmsTheBlinkOnceAndChargingOrMoreChargeEndsIt) {
    StartGauge(0, 800, 600);
    Report(6);
    EXPECT_TRUE(gauge_->low());
    EXPECT_FALSE(gauge_->blink_phase());
    advance(500);
    EXPECT_TRUE(gauge_->blink_phase());
    advance(500);
    EXPECT_FALSE(gauge_->blink_phase());
    Report(5);
    Report(3);
    EXPECT_EQ(LogLines("battery low"), 1);

    advance(500);
    ASSERT_TRUE(gauge_->blink_phase());
    Report(3, true);  // on the charger
    EXPECT_FALSE(gauge_->low());
    EXPECT_FALSE(gauge_->blink_phase());
    advance(2000);
    EXPECT_FALSE(gauge_->blink_phase());

    Report(6);
    EXPECT_TRUE(gauge_->low());
    Report(7);
    EXPECT_FALSE(gauge_->low());
    EXPECT_EQ(LogLines("battery low"), 2);
}

TEST_F(BatteryTest, EqualReadingsLogOneLineAndAnUnknownLevelShowsAQuestionMarkWithoutTouchingTheLowState) {
    StartGauge(0, 800, 600);
    EXPECT_EQ(LogLines("battery: 80%, charging: no, plugged: yes, battery: yes"), 1);
    gauge_->Refresh();
    gauge_->Refresh();
    EXPECT_EQ(LogLinesStartingWith("battery: "), 1);

    Report(PowerStatus::kUnknownLevel);
    EXPECT_EQ(gauge_->percent_text(), CString(L"?"));
    EXPECT_EQ(gauge_->fill_rect().left, gauge_->fill_rect().right);
    EXPECT_FALSE(gauge_->low());
    const auto drawn = host::ui::testing::drawing(gauge_.get());
    EXPECT_NE(host::ui::testing::find_text(drawn, L"?"), nullptr);
    for (const auto& r : drawn)
        EXPECT_FALSE(r.kind == host::ui::DrawRecord::Fill && r.fill == RGB(129, 181, 40)) << "no full battery";

    Report(4);
    ASSERT_TRUE(gauge_->low());
    Report(PowerStatus::kUnknownLevel);
    EXPECT_TRUE(gauge_->low());  // not known is not charged
}

TEST_F(BatteryTest, TheLevelsComeFromTheSettingsAndBadTextsKeepTheDefaults) {
    settings_records().battery.critical = L"12";
    settings_records().battery.shutdown = L"x";
    StartGauge(0, 800, 600);
    EXPECT_EQ(gauge_->levels().critical, 12);
    EXPECT_EQ(gauge_->levels().shutdown, 4);
    Report(12);
    EXPECT_TRUE(gauge_->low());
}

// Ends the focused message box with a flag when its timer fires, keeping its caption.
class BoxAnswer : public CWnd {
public:
    explicit BoxAnswer(int flag) : flag_(flag) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(3, 100);
    }
    CString caption;
    unsigned flags = 0;

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(3);
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            caption = box->caption();
            flags = box->flags();
            box->EndModal(flag_);
        }
    }

private:
    int flag_;
};

TEST_F(BatteryTest, AGuardedStartAsksBatteryLowOnlyWhenLow) {
    StartGauge(0, 800, 600);
    EXPECT_FALSE(gauge_->ConfirmLowBattery(true));
    EXPECT_FALSE(gauge_->IsLow());
    power_->status.level = 6;
    {
        BoxAnswer answer(0x20);
        EXPECT_TRUE(gauge_->ConfirmLowBattery(false));
        EXPECT_EQ(answer.caption, CString(L"Battery Low"));
        EXPECT_EQ(answer.flags, 0x20u);
    }
    {
        BoxAnswer answer(0x100);
        EXPECT_TRUE(gauge_->ConfirmLowBattery(true));
        EXPECT_EQ(answer.flags, 0x110u);
    }
    {
        BoxAnswer answer(0x10);
        EXPECT_FALSE(gauge_->ConfirmLowBattery(true));
        EXPECT_EQ(answer.caption, CString(L"Battery Low"));
    }
}

TEST_F(BatteryTest, ADoubleClickAsksForAScreenshotOnlyWhenTheSettingSaysSo) {
    StartGauge(0, 800, 600);
    host::ui::testing::double_click(gauge_.get(), CPoint(5, 5));
    EXPECT_EQ(AppMessages(), 0);
    instrument_globals().screenshotOnBattery = 1;
    host::ui::testing::double_click(gauge_.get(), CPoint(5, 5));
    EXPECT_EQ(AppMessages(), 1);
}

// Seven pictures of 30 x 16, each a colour of its own, in "<root>/battery".
void write_pictures(const std::wstring& folder) {
    std::filesystem::create_directories(std::filesystem::path(folder));
    for (std::size_t i = 0; i < 7; ++i) {
        MemBitmap bmp;
        ASSERT_TRUE(bmp.Create(30, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 30; ++x) bmp.SetPixel(x, y, RGB(10 * static_cast<int>(i), 200, 0));
        ASSERT_TRUE(bmp.Save((folder + L"/" + battery_pictures()[i].file).c_str()));
    }
}

int shown_picture(CWnd* gauge) {
    const host::ui::Image shot = host::ui::testing::screenshot(gauge);
    const COLORREF c = shot.pixel(shot.width() / 2, shot.height() / 2);
    return GetGValue(c) == 200 ? GetRValue(c) / 10 : -1;
}

TEST_F(BatteryTest, IconModeAlternatesTheTwoLowPicturesWhileLow) {
    write_pictures(P(L"Bmp/battery"));
    power_->status.level = 5;
    StartGauge(1, 1140, 800);
    ASSERT_TRUE(gauge_->icon_mode());
    CRect rect;
    gauge_->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 30);
    EXPECT_EQ(rect.Height(), 16);
    EXPECT_EQ(gauge_->icon_index(), 1);
    EXPECT_EQ(shown_picture(gauge_.get()), 1);  // "10.bmp"
    advance(500);
    EXPECT_EQ(shown_picture(gauge_.get()), 0);  // "10!.bmp"
    advance(500);
    EXPECT_EQ(shown_picture(gauge_.get()), 1);

    Report(7, true);
    EXPECT_EQ(gauge_->icon_index(), 2);  // "25!.bmp"
    EXPECT_EQ(shown_picture(gauge_.get()), 2);
    Report(75, true);
    EXPECT_EQ(shown_picture(gauge_.get()), 6);
}

// A level not known (a machine on mains only) shows no picture of a charge but
// the empty body with "?", from the first reading on; a known level brings the
// picture back.
TEST_F(BatteryTest, IconModeShowsAnUnknownLevelAsAnEmptyBodyWithAQuestionMark) {
    write_pictures(P(L"Bmp/battery"));
    power_->status.level = PowerStatus::kUnknownLevel;
    StartGauge(1, 1140, 800);
    ASSERT_TRUE(gauge_->icon_mode());
    EXPECT_EQ(gauge_->icon_index(), -1);
    EXPECT_EQ(shown_picture(gauge_.get()), -1);
    auto drawn = host::ui::testing::drawing(gauge_.get());
    EXPECT_NE(host::ui::testing::find_text(drawn, L"?"), nullptr);
    for (const auto& r : drawn)
        EXPECT_FALSE(r.kind == host::ui::DrawRecord::Fill && r.fill == RGB(129, 181, 40)) << "no full battery";

    Report(80);
    EXPECT_EQ(shown_picture(gauge_.get()), 6);
    Report(PowerStatus::kUnknownLevel);
    EXPECT_EQ(shown_picture(gauge_.get()), -1);
    drawn = host::ui::testing::drawing(gauge_.get());
    EXPECT_NE(host::ui::testing::find_text(drawn, L"?"), nullptr);
}

TEST_F(BatteryTest, WithTheKeyPanelThePictureIsCentredRightOfTheBottomPanel) {
    write_pictures(P(L"Bmp/battery2"));
    StartGauge(2, 1125, 800, true);
    CRect client, rect;
    main_->GetClientRect(&client);
    gauge_->GetWindowRect(&rect);
    main_->ScreenToClient(&rect);
    const int right = theme::workArea.right - 1;
    const int panelRight = bottom_panel_rect().right;
    EXPECT_EQ(rect.Width(), 30);
    EXPECT_EQ(rect.bottom, client.bottom - 3);
    if (panelRight > right - 30) {
        EXPECT_EQ(rect.left, panelRight + (right - panelRight - 30) / 2);
    } else {
        EXPECT_EQ(rect.right, right);
    }
    EXPECT_EQ(shown_picture(gauge_.get()), 6);  // 80 %
}

TEST_F(BatteryTest, MissingPicturesDrawNothing) {
    StartGauge(1, 1140, 800);
    EXPECT_TRUE(gauge_->icon_mode());
    Report(50);
    EXPECT_EQ(gauge_->icon_index(), 5);
}

TEST(SysfsPowerSource, ReadsTheFirstBatteryAndAnyMainsSupply) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "power_supply_test";
    std::filesystem::remove_all(root);
    auto write = [&](const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text << "\n";
    };
    PowerStatus none = SysfsPowerSource(root.string()).Read();
    EXPECT_FALSE(none.present);
    EXPECT_EQ(none.level, PowerStatus::kUnknownLevel);

    write("AC/type", "Mains");
    write("AC/online", "1");
    write("BAT0/type", "Battery");
    write("BAT0/capacity", "42");
    write("BAT0/status", "Charging");
    PowerStatus s = SysfsPowerSource(root.string()).Read();
    EXPECT_TRUE(s.present);
    EXPECT_TRUE(s.plugged);
    EXPECT_TRUE(s.charging);
    EXPECT_EQ(s.level, 42);

    write("BAT0/capacity", "abc");
    write("BAT0/status", "Discharging");
    write("AC/online", "0");
    s = SysfsPowerSource(root.string()).Read();
    EXPECT_EQ(s.level, PowerStatus::kUnknownLevel);
    EXPECT_FALSE(s.charging);
    EXPECT_FALSE(s.plugged);
    std::filesystem::remove_all(root);
}

// The shipped gauge pictures' outline and tip stand out from the key frame they are drawn on,
// on the large layout's dark frame and the small one's blue (a dark outline vanished there).
TEST_F(BatteryTest, TheShippedPicturesOutlineShowsOnTheKeyFrame) {
    for (const auto& [type, folder] : {std::pair{1, "battery"}, std::pair{2, "battery2"}}) {
        Start(type, type == 2 ? 1280 : 1140, 800, type == 2);
        host::ui::Image img;
        ASSERT_TRUE(host::ui::load_bmp(testsupport::source_dir().string() + "/skin/Bmp/" + folder + "/100.bmp", img));
        const COLORREF tip = img.pixel(0, img.height() / 2), ground = theme::keyboardColor;
        const int away = std::abs(GetRValue(tip) - GetRValue(ground)) + std::abs(GetGValue(tip) - GetGValue(ground)) +
                         std::abs(GetBValue(tip) - GetBValue(ground));
        EXPECT_GT(away, 200) << folder;
    }
}

}  // namespace
