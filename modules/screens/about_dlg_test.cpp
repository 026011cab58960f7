#include "modules/screens/about_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/files/paths.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/window_pos_dlg.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/board_table.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "platform/base/log_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/calib_checker.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/power/power_management.h"

namespace ht = host::ui::testing;

namespace {

struct FixedBattery : PowerBackend {
    int percent = PowerBackend::kNoBatteryValue;
    int BatteryLifePercent() override { return percent; }
};

class AboutBoxTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        std::filesystem::create_directories(root_ / "App" / "bin");
        std::ofstream(root_ / "App" / "bin" / "lumendeck") << "program";
        set_program_path_for_tests(W(root_ / "App" / "bin" / "lumendeck"));
        init_paths(W(root_ / "work"));
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        k2210::set_data_disk_wait_window(nullptr);
        disk_ = std::filesystem::path(host::native_path(k2210::data_disk_path()));
        CalibChecker::SetDataFolder(W(root_ / "calib"));
        CalibChecker::ResetForTests();
        battery_ = std::make_shared<FixedBattery>();
        savedBackend_ = set_power_backend(battery_);
        reset_test_function_for_tests();
    }
    void TearDown() override {
        set_power_backend(savedBackend_);
        CalibChecker::SetDataFolder(L"");
        CalibChecker::ResetForTests();
        k2210::set_mount_table_source(nullptr);
        set_program_path_for_tests(L"");
        reset_test_function_for_tests();
        KeysTest::TearDown();
    }
    static std::wstring W(const std::filesystem::path& p) { return host::from_utf8(p.string()); }
    std::filesystem::path LogDir() const { return host::native_path(app_paths().log_dir); }

    // Runs the box; `script` runs once it is up, then Escape ends it.
    void Run(const std::function<void(AboutDlg&)>& script) {
        AboutDlg box;
        ht::Later later(1, [&] {
            ht::run_until_idle();
            script(box);
            Press(VK_ESCAPE);
        });
        box.RunModal();
    }
    // Answers the next message box with `flag` as soon as it is up.
    std::unique_ptr<ht::Later> Answer(unsigned flag, CString* caption = nullptr, CString* text = nullptr) {
        return std::make_unique<ht::Later>(1, [flag, caption, text] {
            ht::run_until_idle();
            auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus());
            ASSERT_NE(box, nullptr);
            if (caption) *caption = box->caption();
            if (text) *text = box->text();
            box->EndModal(static_cast<int>(flag));
        });
    }
    // The key, and what it started.
    static void Press(UINT vk) {
        ht::key(vk);
        ht::run_until_idle();
    }
    static int Height(CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        return r.Height();
    }
    static std::set<std::string> Names(const std::filesystem::path& folder) {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    }

    std::filesystem::path disk_;
    std::shared_ptr<FixedBattery> battery_;
    std::shared_ptr<PowerBackend> savedBackend_;
};

TEST_F(AboutBoxTest, TheTableShowsTheFactsAndTheBatteryFollowsTheTimer) {
    StartSoftKeys();
    Run([&](AboutDlg& box) {
        EXPECT_EQ(box.value(AboutDlg::kVersion).text(), CString(program_version_text().c_str()));
        EXPECT_NE(box.value(AboutDlg::kBuilt).text(), CString(L"-"));
        EXPECT_EQ(box.label(AboutDlg::kInstalled).text(), CString(L"Installed:"));
        EXPECT_NE(box.value(AboutDlg::kCapacity).text().Find(L"GB"), -1);
        EXPECT_NE(box.value(AboutDlg::kFree).text().Find(L"%)"), -1);
        EXPECT_EQ(box.label(AboutDlg::kDataDisk).text(), CString(L"QM8_DISC Free Space:"));
        EXPECT_NE(box.value(AboutDlg::kDataDisk).text().Find(L"%"), -1);
        // No charge value: no battery, not a full one.
        EXPECT_EQ(box.value(AboutDlg::kBattery).text(), CString(L"no battery"));
        battery_->percent = 42;
        ht::advance(AboutDlg::kBatteryPeriodMs);
        ht::run_until_idle();
        EXPECT_EQ(box.value(AboutDlg::kBattery).text(), CString(L"42%"));
        battery_->percent = 100;
        ht::advance(AboutDlg::kBatteryPeriodMs);
        ht::run_until_idle();
        EXPECT_EQ(box.value(AboutDlg::kBattery).text(), CString(L"100%"));
        battery_->percent = 101;
        ht::advance(AboutDlg::kBatteryPeriodMs);
        ht::run_until_idle();
        EXPECT_EQ(box.value(AboutDlg::kBattery).text(), CString(L"no battery"));
        // The unlabelled instrument rows never show.
        for (int r : {AboutDlg::kComputer, AboutDlg::kHwVersion, AboutDlg::kCharger}) {
            EXPECT_FALSE(box.row_used(r));
            EXPECT_FALSE(box.value(r).shown());
        }
        // No marker file: no "Wnd\nPos", and its key does nothing.
        EXPECT_FALSE(box.marker_present());
        EXPECT_EQ(dialog_bar().record(3).Label(), CString());
        Press(VK_F2);
        EXPECT_EQ(CWnd::GetFocus(), &box);
    });
}

TEST_F(AboutBoxTest, AValueTooWideForTheWorkAreaEndsInDotsAndTheBoxStaysInside) {
    Instrument& ins = instrument();
    const CString before = ins.processorText;
    ins.processorText = CString(L"Processor ") + CString(std::wstring(400, L'W').c_str());
    StartSoftKeys();
    Run([&](AboutDlg& box) {
        CRect r;
        box.GetWindowRect(&r);
        const RECT& work = theme::workArea;
        EXPECT_GE(r.left, work.left);
        EXPECT_LE(r.right, work.right);
        const CString& cpu = box.value(AboutDlg::kCpu).text();
        EXPECT_EQ(cpu.Left(10), CString(L"Processor "));
        EXPECT_EQ(cpu.Right(3), CString(L"..."));
        CRect value;
        box.value(AboutDlg::kCpu).GetWindowRect(&value);
        EXPECT_LE(measure_text_with_font(theme::listFont, cpu).cx, value.Width());
        EXPECT_LE(value.right, r.right);
        // Short values keep their text.
        EXPECT_EQ(box.value(AboutDlg::kVersion).text(), CString(program_version_text().c_str()));
    });
    ins.processorText = before;
}

TEST_F(AboutBoxTest, TheMarkerFileOnTheDataDiskOffersTheWindowPositionDialog) {
    std::ofstream(disk_ / "kontrola.flg") << "";
    StartSoftKeys();
    Run([&](AboutDlg& box) {
        EXPECT_TRUE(box.marker_present());
        EXPECT_EQ(dialog_bar().record(3).Label(), CString(L"Wnd\nPos"));
        EXPECT_EQ(*dialog_bar().record(4).catalogueText, CString(L"Export\nLog"));
        bool opened = false;
        ht::Later close(1, [&] {
            ht::run_until_idle();
            auto* pos = dynamic_cast<WindowPosDlg*>(CWnd::GetFocus());
            opened = pos != nullptr;
            if (pos) pos->EndModal(2);
        });
        Press(VK_F2);
        EXPECT_TRUE(opened);
        EXPECT_EQ(CWnd::GetFocus(), &box);
    });
}

TEST_F(AboutBoxTest, WithoutCalibrationDatesTheWindowIsTwoRowsShorter) {
    StartSoftKeys();
    int without = 0, with = 0, rowStep = 0;
    Run([&](AboutDlg& box) {
        without = Height(box);
        EXPECT_FALSE(box.row_used(AboutDlg::kCalibrationDate));
        EXPECT_FALSE(box.row_used(AboutDlg::kCalibrationExpiry));
        CRect a, b;
        box.label(AboutDlg::kVersion).GetWindowRect(&a);
        box.label(AboutDlg::kBuilt).GetWindowRect(&b);
        rowStep = b.top - a.top;
    });
    std::filesystem::create_directories(root_ / "calib");
    std::ofstream(root_ / "calib" / "calibration.txt") << "2026-01-02\n2027-01-02\n";
    CalibChecker::ResetForTests();
    Run([&](AboutDlg& box) {
        with = Height(box);
        EXPECT_TRUE(box.row_used(AboutDlg::kCalibrationExpiry));
        EXPECT_TRUE(box.value(AboutDlg::kCalibrationDate).shown());
        EXPECT_EQ(box.label(AboutDlg::kCalibrationExpiry).text(), CString(L"Calibration Exp.:"));
    });
    EXPECT_GT(rowStep, 0);
    EXPECT_EQ(with - without, 2 * rowStep);
}

TEST_F(AboutBoxTest, TheServiceViewShowsTheBatteryLevelsInPlaceOfTheTable) {
    StartPanel();
    Run([&](AboutDlg& box) {
        EXPECT_FALSE(box.service_line(0).shown());
        CRect table;
        box.GetWindowRect(&table);
        Press(VK_F7);
        EXPECT_TRUE(box.service_view());
        // The box shrinks to its two lines, centred as the table was, below the same top.
        CRect service, line0, line1;
        box.GetWindowRect(&service);
        box.service_line(0).GetWindowRect(&line0);
        box.service_line(1).GetWindowRect(&line1);
        EXPECT_LT(service.Height(), table.Height() / 2);
        EXPECT_LT(service.Width(), table.Width());
        EXPECT_EQ(service.top, table.top);
        EXPECT_LE(std::abs(service.CenterPoint().x - table.CenterPoint().x), 1);
        EXPECT_EQ(line1.bottom + 10, service.bottom);
        EXPECT_EQ(line0.right + 10, service.right);
        EXPECT_EQ(box.service_line(0).text(), CString(L"Battery critical level: 6%"));
        EXPECT_EQ(box.service_line(1).text(), CString(L"Battery shutdown level: 4%"));
        EXPECT_TRUE(box.service_line(1).shown());
        EXPECT_FALSE(box.value(AboutDlg::kVersion).shown());
        // The table's windows are out of the way of the lines over them.
        EXPECT_FALSE(box.label(AboutDlg::kVersion).IsWindowVisible());
        EXPECT_NE(ht::find_text(ht::texts(&box.service_line(0)), L"Battery critical level: 6%"), nullptr);
        Press(VK_F7);
        EXPECT_FALSE(box.service_line(0).shown());
        EXPECT_TRUE(box.value(AboutDlg::kVersion).shown());
        CRect again;
        box.GetWindowRect(&again);
        EXPECT_EQ(again, table);
    });
}

TEST_F(AboutBoxTest, AWrongKeyRestartsTheUnlockSequenceAndItIsAskedOnlyOnce) {
    StartSoftKeys();
    log_testing::MainLogCapture log;
    Run([&](AboutDlg& box) {
        // F10 F10, then a wrong F10 (it does not count as a first key), then the whole sequence
        // F10 F10 F2 F10; every key but the last still does its own action (F10 switches the view).
        for (UINT vk : {VK_F10, VK_F10}) Press(vk);
        EXPECT_EQ(box.unlock_progress(), 2);
        Press(VK_F10);
        EXPECT_EQ(box.unlock_progress(), 0);
        EXPECT_TRUE(box.service_view());
        for (UINT vk : {VK_F10, VK_F10, VK_F2}) Press(vk);
        EXPECT_EQ(box.unlock_progress(), 3);
        EXPECT_FALSE(testFunctionUnlocked());
        CString caption;
        auto answer = Answer(msg_flags::kYes, &caption);
        Press(VK_F10);
        EXPECT_EQ(caption, CString(L"Unlock Test function?"));
        EXPECT_TRUE(testFunctionUnlocked());
        EXPECT_EQ(box.unlock_progress(), -1);
        EXPECT_TRUE(box.service_view());  // the key that completed it was taken
        // Not again while this box is open.
        for (UINT vk : {VK_F10, VK_F10, VK_F2, VK_F10}) Press(vk);
        EXPECT_EQ(CWnd::GetFocus(), &box);
        EXPECT_EQ(box.unlock_progress(), -1);
    });
    const auto texts = log.Texts();
    auto logged = [&](const std::string& s) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(s) != std::string::npos; });
    };
    EXPECT_TRUE(logged("unlock sequence entered"));
    EXPECT_TRUE(logged("test function unlocked"));
}

TEST_F(AboutBoxTest, TheUnlockSequenceComesFromTheSettings) {
    app_settings().SetString(L"ABOUT BOX", L"unlock panel keys", L"65, 66,67,68");
    StartPanel();
    Run([&](AboutDlg& box) {
        for (UINT vk : {UINT('A'), UINT('B'), UINT('C')}) Press(vk);
        EXPECT_EQ(box.unlock_progress(), 3);
        auto answer = Answer(msg_flags::kNo);
        Press('D');
        EXPECT_EQ(box.unlock_progress(), -1);
        EXPECT_FALSE(testFunctionUnlocked());
    });
    const UnlockSequence fallback = kSoftKeysUnlockDefault;
    for (const wchar_t* bad :
         {L"1,2,3", L"1,2,3,4,5", L"1,2,,4", L"1,2,3,x", L"1,2,3,124", L"0,1,2,3", L"1,2,3,300"}) {
        SCOPED_TRACE(host::to_utf8(bad));
        EXPECT_EQ(parse_unlock_sequence(bad, fallback), fallback);
    }
    EXPECT_EQ(parse_unlock_sequence(L"9,13,27,123", fallback), (UnlockSequence{9, 13, 27, 123}));
}

TEST_F(AboutBoxTest, ExportingTwiceLeavesOnlyTheSecondExport) {
    StartSoftKeys();
    std::filesystem::create_directories(LogDir());
    std::ofstream(LogDir() / "a.log") << "first";
    std::ofstream(LogDir() / "b.log") << "second";
    std::filesystem::create_directories(LogDir() / "_meas");
    std::ofstream(LogDir() / "_meas" / "cell.log") << "measurement log";
    Run([&](AboutDlg& box) { EXPECT_EQ(box.ExportLogs(), 0); });
    EXPECT_EQ(Names(disk_ / "Log"), (std::set<std::string>{"a.log", "b.log"}));
    // The export takes files only and leaves the log folder as it was.
    EXPECT_TRUE(std::filesystem::exists(LogDir() / "_meas" / "cell.log"));
    std::filesystem::remove(LogDir() / "a.log");
    std::ofstream(LogDir() / "c.log") << "third";
    log_testing::MainLogCapture log;
    Run([&](AboutDlg&) { Press(VK_F3); });
    EXPECT_EQ(Names(disk_ / "Log"), (std::set<std::string>{"b.log", "c.log"}));
    std::ifstream in(disk_ / "Log" / "c.log");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "third");
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Logs exported"), texts.end());
}

TEST_F(AboutBoxTest, FilesThatCannotBeCopiedAreLoggedAndCountedInOneBox) {
    StartSoftKeys();
    std::filesystem::create_directories(LogDir());
    std::ofstream(LogDir() / "good.log") << "ok";
    // Listed, but nothing to read behind them.
    std::filesystem::create_symlink(LogDir() / "gone1", LogDir() / "lost1.log");
    std::filesystem::create_symlink(LogDir() / "gone2", LogDir() / "lost2.log");
    log_testing::MainLogCapture log;
    CString text;
    Run([&](AboutDlg& box) {
        auto answer = Answer(msg_flags::kOk, nullptr, &text);
        EXPECT_EQ(box.ExportLogs(), 2);
    });
    EXPECT_EQ(text, CString(L"2 log files could not be copied."));
    EXPECT_TRUE(std::filesystem::exists(disk_ / "Log" / "good.log"));
    const auto texts = log.Texts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Logs exported"), texts.end());
    const auto lost = std::count_if(texts.begin(), texts.end(),
                                    [](const std::string& t) { return t.find("lost") != std::string::npos; });
    EXPECT_EQ(lost, 2);
}

TEST_F(AboutBoxTest, WithoutADataDiskTheExportDoesNothing) {
    StartSoftKeys();
    std::filesystem::create_directories(LogDir());
    std::ofstream(LogDir() / "a.log") << "x";
    std::filesystem::remove_all(disk_);
    std::ofstream(disk_) << "a file where the disk's folder would be";
    Run([&](AboutDlg& box) {
        EXPECT_EQ(box.value(AboutDlg::kDataDisk).text(), CString(L"-"));
        EXPECT_EQ(box.ExportLogs(), -1);
    });
}

}  // namespace
