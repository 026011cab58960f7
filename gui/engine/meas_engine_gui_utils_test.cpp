#include "gui/engine/meas_engine_gui_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <cmath>
#include <thread>

#include "core/defs/definition_builders.h"
#include "core/files/safe_file.h"
#include "gui/engine/meas_count_down_wnd.h"
#include "gui/framework/info_window.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_count_down.h"
#include "measure/instrument/instrument_status.h"
#include "measure/instrument/run_preparation.h"
#include "platform/format/enum_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "services/jobs/progres_bar.h"

namespace {

using host::ui::testing::advance;
using host::ui::testing::run_until_idle;

struct Message {
    CString first, second;
    unsigned flags = 0;
};

// The module screen's side of a run: timer 2 takes the module locks, refreshes and updates the
// helpers, and stops the engine when they ask.
class TestScreen : public CWnd {
public:
    MeasEngine* engine = nullptr;
    int ticks = 0;

protected:
    void OnTimer(UINT_PTR id) override {
        if (id != MeasEngineGuiUtils::kRefreshTimer) return;
        ++ticks;
        MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Current();
        if (engine) {
            engine->LockModuls();
            engine->UnlockModuls();
        }
        if (!gui) return;
        gui->Update();
        if (gui->stop_requested() && engine) engine->Stop(0, false);
    }
};

class MeasEngineGuiUtilsTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedGlobals_ = instrument_globals();
        reset_settings_records();
        instrument_globals().virtualUseWindow = false;
        ui_ = std::make_unique<host::ui::testing::UiTestScope>(1280, 800);
        settings_records().screen.SetStyle(2, false);
        main_.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
        host::ui::set_main_window(&main_);
        window_geometry().ApplyWindowPlacement();
        LoadScreenLayout(nullptr, nullptr);
        init_ui_theme();
        const RECT& a = theme::workArea;
        bar_.Create(&main_, key_theme::status_first_row_font(), key_theme::status_row_font(), 2, a.left, a.top,
                    a.right - a.left);
        screen_.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(a), &main_, 100);
        MeasEngineGuiUtils::SetMessageRunner(
            [this](const CString& first, unsigned flags, const CString& second) {
                messages_.push_back({first, second, flags});
            });
    }
    void TearDown() override {
        MeasEngineGuiUtils::Delete();
        MeasEngineGuiUtils::SetMessageRunner({});
        k2210::set_free_space_query({});
        screen_.DestroyWindow();
        bar_.DestroyWindow();
        host::ui::set_main_window(nullptr);
        main_.DestroyWindow();
        ui_.reset();
        instrument_globals() = savedGlobals_;
        reset_settings_records();
        EngineFixture::TearDown();
    }

    // Two math boards, an overall value on each; the helpers made as a screen makes them.
    MeasEngineGuiUtils* OpenTwoBoardRun(bool showDisk = false) {
        Prepare(2);
        engine_ = MakeEngine();
        std::vector<CString> errors;
        EXPECT_TRUE(engine_->Open(errors, L"screen"));
        for (std::uint8_t channel : {0, 4}) {
            std::int32_t status = -1;
            EXPECT_TRUE(engine_->AddMeas(Buffer(k2210::make_overall_definition(0, channel), 10u + channel), &status,
                                         errors));
        }
        EXPECT_EQ(engine_->Moduls().size(), 2u);
        EXPECT_TRUE(engine_->EndInitialisation(errors));
        screen_.engine = engine_.get();
        return MeasEngineGuiUtils::Create(&bar_, engine_->GetModulStatuses(), showDisk, false);
    }
    InstrumentStatus& Status(std::size_t i) { return *engine_->GetModulStatuses()[i]; }
    CRect Placed(CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        main_.ScreenToClient(&r);
        return r;
    }
    // Ticks of the screen's timer on the virtual clock while the engine's threads run.
    void RunUntilEnd(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (engine_->IsThreadAlive() && std::chrono::steady_clock::now() < until) {
            advance(125);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    InstrumentGlobals savedGlobals_;
    std::unique_ptr<host::ui::testing::UiTestScope> ui_;
    CWnd main_;
    CMyStatusBar bar_;
    TestScreen screen_;
    std::unique_ptr<MeasEngine> engine_;
    std::vector<Message> messages_;
};

TEST_F(MeasEngineGuiUtilsTest, AMathBoardRunShowsItsBoardsStatusLineAndEndsWithoutMessages) {
    MeasEngineGuiUtils* gui = OpenTwoBoardRun();
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(gui->board_count(), 2u);
    // Two boards: every window carries its board's serial text.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(gui->board_window(i)->title(), Status(i).SerialText());
    EXPECT_GT(gui->window_width(), 0);
    EXPECT_LE(gui->window_width(), theme::workWidth);

    ASSERT_TRUE(engine_->Start());
    gui->StartRefreshTimer(&screen_, false);
    EXPECT_EQ(gui->refresh_ms(), MeasEngineGuiUtils::kNormalMs);
    RunUntilEnd(60);
    ASSERT_FALSE(engine_->IsThreadAlive()) << "the run did not end by itself";
    advance(125);
    EXPECT_GT(screen_.ticks, 0);
    EXPECT_EQ(gui->status_line().str(), L"Measuring;RT");
    EXPECT_EQ(bar_.rows().back().right.str(), L"Measuring;RT");
    EXPECT_FALSE(gui->stop_requested());

    EXPECT_FALSE(gui->Close());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(bar_.rows().back().right.str(), L"");
    const int ticks = screen_.ticks;
    advance(1000);
    EXPECT_EQ(screen_.ticks, ticks);  // Close killed timer 2
}

// A run that repeats its reading every 600 s of signal: between readings the board waits, and its
// window counts the seconds left of the configured time.
TEST_F(MeasEngineGuiUtilsTest, ATimeRetriggerRunShowsTheSecondsLeft) {
    Prepare(1);
    engine_ = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(engine_->Open(errors, L"retrig"));
    RunPreparation(instrument()).SetRunMode(BoardEntry::kRunTime);
    instrument().boards[0].working.runupTime = 600;
    std::int32_t code = -1;
    ASSERT_TRUE(engine_->AddMeas(Buffer(k2210::make_overall_definition(0, 0), 1), &code, errors));
    ASSERT_TRUE(engine_->EndInitialisation(errors));
    screen_.engine = engine_.get();
    MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Create(&bar_, engine_->GetModulStatuses(), false, false);
    ASSERT_TRUE(engine_->Start());
    gui->StartRefreshTimer(&screen_, false);
    InfoWnd* w = gui->board_window(0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (w->line2() != L"Waiting for time retrig" && engine_->IsThreadAlive() &&
           std::chrono::steady_clock::now() < until) {
        advance(125);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const CString detail = w->footer();
    engine_->Stop(0, false);
    ASSERT_TRUE(engine_testing::wait_end(*engine_, 30));
    ASSERT_EQ(w->line2().str(), L"Waiting for time retrig");
    int left = -1, total = -1;
    ASSERT_EQ(swscanf(detail.GetString(), L"%d s / %d s", &left, &total), 2) << detail.str();
    EXPECT_EQ(total, 600);
    // Shown after 2.5 s of waiting at the earliest.
    EXPECT_GE(left, 0);
    EXPECT_LE(left, 598);
}

TEST_F(MeasEngineGuiUtilsTest, BoardWindowsStackAtTheGraphAreasBottomRight) {
    MeasEngineGuiUtils* gui = OpenTwoBoardRun();
    gui->StartRefreshTimer(&screen_, false);
    MeasSettingsBlock tacho;
    tacho.trig = 4;
    std::int32_t runMode = 0;
    Status(0).SetDisplayReferences(&tacho, &runMode, nullptr);
    Status(0).SetStatusBit(true);
    Status(1).SetIdle();
    gui->Update();
    ASSERT_TRUE(gui->board_visible(0));
    ASSERT_TRUE(gui->board_visible(1));
    InfoWnd* w0 = gui->board_window(0);
    InfoWnd* w1 = gui->board_window(1);
    EXPECT_EQ(w0->line2().str(), L"Waiting for tacho trigger");
    EXPECT_EQ(w1->line2().str(), L"Device Initialisation");
    EXPECT_TRUE(w0->IsWindowVisible());
    const RECT& area = theme::workArea;
    const CRect r0 = Placed(w0), r1 = Placed(w1);
    EXPECT_EQ(r1.right, area.right);
    EXPECT_EQ(r1.bottom, area.bottom);  // the last board lowest
    EXPECT_EQ(r0.right, area.right);
    EXPECT_EQ(r0.bottom, r1.top);
    EXPECT_NE(host::ui::testing::find_text(host::ui::testing::texts(w0), L"Waiting for tacho trigger"), nullptr);
    // An unchanged board keeps its window and texts; the trigger texts are built once per run.
    tacho.trig = 1;
    gui->Update();
    EXPECT_EQ(w0->line2().str(), L"Waiting for tacho trigger");
    Status(0).SetStatusBit(false);
    Status(0).SetStatusBit(true);
    gui->Update();
    EXPECT_EQ(w0->line2().str(), L"Waiting for tacho trigger");

    // A board with nothing to say hides, and the other moves down.
    Status(0).SetStatusBit(false);
    gui->Update();
    EXPECT_FALSE(gui->board_visible(0));
    EXPECT_FALSE(w0->IsWindowVisible());
    Status(1).SetState(InstrumentStatus::kCountdown);
    gui->Update();
    EXPECT_EQ(w1->footer().str(), L"0s");

    // Title, main line and detail one below the other inside the box, the title off its top frame.
    const auto drawn = host::ui::testing::texts(w1);
    ASSERT_FALSE(w1->title().IsEmpty());
    const auto* title = host::ui::testing::find_text(drawn, w1->title().GetString());
    const auto* main = host::ui::testing::find_text(drawn, L"Device Initialisation");
    const auto* detail = host::ui::testing::find_text(drawn, L"0s");
    ASSERT_TRUE(title) << w1->title().str();
    ASSERT_TRUE(main && detail);
    EXPECT_GT(title->rect.top, 0);
    EXPECT_LE(title->rect.bottom, main->rect.top);
    EXPECT_LE(main->rect.bottom, detail->rect.top);
    EXPECT_LT(detail->rect.bottom, Placed(w1).Height());
}

TEST_F(MeasEngineGuiUtilsTest, TheInputBufferPopupShowsTheSlowestBoardAndNeverGoesBack) {
    MeasEngineGuiUtils* gui = OpenTwoBoardRun();
    Status(0).SetFilling(1000);
    Status(0).SetFilling(700);  // 30 %
    Status(1).SetFilling(1000);
    Status(1).SetFilling(300);  // 70 %
    gui->Update();
    ASSERT_NE(gui->progress_popup(), nullptr);
    EXPECT_EQ(gui->progress_popup()->text().str(), L"Reading from Input Buffer");
    EXPECT_EQ(gui->progress_popup()->bar()->Text().str(), L"30%");
    // The popup sits in the corner; visible board windows stack above it.
    const CRect popup = Placed(gui->progress_popup());
    EXPECT_EQ(popup.right, theme::workArea.right);
    EXPECT_EQ(popup.bottom, theme::workArea.bottom);

    Status(0).SetState(InstrumentStatus::kMeasuring);
    Status(0).SetFilling(1000);
    Status(0).SetFilling(800);  // 20 %
    gui->Update();
    EXPECT_EQ(gui->highest_percent(), 30u);
    EXPECT_EQ(gui->progress_popup()->bar()->Text().str(), L"30%");

    Status(0).SetState(InstrumentStatus::kMeasuring);
    Status(1).SetState(InstrumentStatus::kFinishing);
    gui->Update();
    EXPECT_EQ(gui->progress_popup(), nullptr);
    EXPECT_EQ(gui->board_window(1)->line1().str(), L"Finishing Averaging");
    EXPECT_TRUE(gui->board_visible(1));
}

TEST_F(MeasEngineGuiUtilsTest, OutOfRealTimeTheLineSaysSoAndTheRefreshSlowsForTheRestOfTheRun) {
    MeasEngineGuiUtils* gui = OpenTwoBoardRun();
    // Without a screen there is no timer to slow.
    Status(0).ReportRealTime(true);
    gui->Update();
    EXPECT_EQ(gui->status_line().str(), L"Measuring;nonRT");
    EXPECT_EQ(gui->refresh_ms(), 0u);
    Status(0).ReportRealTime(false);
    gui->StartRefreshTimer(&screen_, true);  // the fast screens
    advance(100);
    EXPECT_EQ(screen_.ticks, 4);
    screen_.ticks = 0;
    gui->StartRefreshTimer(&screen_, false);
    advance(1000);
    EXPECT_EQ(screen_.ticks, 8);
    EXPECT_EQ(gui->status_line().str(), L"Measuring;RT");
    Status(1).ReportRealTime(true);
    advance(125);
    EXPECT_EQ(gui->status_line().str(), L"Measuring;nonRT");
    EXPECT_EQ(gui->refresh_ms(), MeasEngineGuiUtils::kSlowMs);
    Status(1).ReportRealTime(false);
    screen_.ticks = 0;
    advance(3000);
    EXPECT_EQ(screen_.ticks, 3);
    EXPECT_EQ(gui->status_line().str(), L"Measuring;RT");
    EXPECT_EQ(gui->refresh_ms(), MeasEngineGuiUtils::kSlowMs);
}

TEST_F(MeasEngineGuiUtilsTest, TooLittleDiskSpaceStopsTheRunAndCloseSaysSo) {
    double gib = 0.9995;
    k2210::set_free_space_query([&](const std::wstring&, std::uint64_t& bytes) {
        bytes = static_cast<std::uint64_t>(std::ceil(gib * 1073741824.0));
        return true;
    });
    MeasEngineGuiUtils* gui = OpenTwoBoardRun(true);
    gui->Update();
    EXPECT_FALSE(gui->stop_requested());
    EXPECT_EQ(gui->status_line().str(), L"Measuring;RT;1.0GB");

    gib = 0.9994;
    ASSERT_TRUE(engine_->Start());
    gui->StartRefreshTimer(&screen_, false);
    advance(125);  // the screen sees the request and stops the engine
    EXPECT_TRUE(gui->stop_requested());
    EXPECT_TRUE(gui->disk_full());
    EXPECT_EQ(gui->status_line().str(), L"Measuring;RT;");
    ASSERT_TRUE(engine_testing::wait_end(*engine_, 30));
    EXPECT_TRUE(gui->Close());
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_[0].first.str(), L"Not enough space");
    EXPECT_EQ(messages_[0].second.str(), L"");
    EXPECT_EQ(messages_[0].flags, 0x21u);
}

TEST_F(MeasEngineGuiUtilsTest, AnIcpErrorOpensOnePopupUntilContinue) {
    MeasEngineGuiUtils* gui = OpenTwoBoardRun();
    Status(0).ReportIcp(1, true);
    Status(0).SetStatusBit(true);  // a change
    gui->Update();
    ASSERT_NE(gui->icp_popup(), nullptr);
    EXPECT_EQ(gui->icp_popup()->text().str(), L"ICP error");
    EXPECT_TRUE(gui->HasPopup());
    EXPECT_EQ(screen_bar().record(12).Label().str(), L"Continue");
    EXPECT_EQ(screen_bar().record(2).Label().str(), L"Stop\nMeas");
    gui->ShowNotice(L"ignored while a popup is open");
    EXPECT_EQ(gui->notice_popup(), nullptr);

    gui->ClosePopups();  // "Continue"
    EXPECT_FALSE(gui->HasPopup());
    Status(0).SetStatusBit(false);
    gui->Update();
    EXPECT_EQ(gui->icp_popup(), nullptr);
    EXPECT_FALSE(gui->stop_requested());

    gui->ShowNotice(L"Hit the machine");
    ASSERT_NE(gui->notice_popup(), nullptr);
    EXPECT_EQ(gui->notice_popup()->text().str(), L"Hit the machine");
    gui->ClosePopups();

    // With "stop if icp error" the run stops and Close names the fault.
    instrument_globals().stopIfIcpError = true;
    Status(1).ReportIcp(0, true);
    Status(1).SetStatusBit(true);
    gui->Update();
    EXPECT_TRUE(gui->stop_requested());
    EXPECT_EQ(gui->icp_popup(), nullptr);
    EXPECT_TRUE(gui->Close());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first.str(), L"ICP error");
}

TEST_F(MeasEngineGuiUtilsTest, CloseReportsTheEndOfTheRecordWritingErrorsAndBoardErrors) {
    MeasEngineGuiUtils* gui = OpenTwoBoardRun();
    Status(0).SetEndOfData(true);
    Status(0).SetStepFlag(true);
    Status(1).ReportError(19, true, L"needs 2 GB");
    Status(0).ReportError(17, false, L"not fatal: not shown");
    EXPECT_TRUE(gui->Close());
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[0].first.str(), L"End of Record");
    EXPECT_EQ(messages_[1].first, k2210::ret_text(24));
    const std::uint16_t board = static_cast<std::uint16_t>(Status(1).BoardNumber());
    EXPECT_EQ(messages_[2].first, format_board_letter(&board) + L": " + k2210::messages_texts().MemNotAvail);
    EXPECT_EQ(messages_[2].second.str(), L"needs 2 GB");
}

TEST_F(MeasEngineGuiUtilsTest, BoardStatesAndTheirTexts) {
    MeasEngineGuiUtils* gui = OpenTwoBoardRun();
    MeasSettingsBlock s;
    s.runupMinSpeedHz = 10;
    s.runupMaxSpeedHz = FLT_MAX;
    s.runupTime = 30;
    s.runupSpeed = 25;
    std::int32_t mode = 3;
    Status(0).SetDisplayReferences(&s, &mode, nullptr);
    InfoWnd* w = gui->board_window(0);
    struct Case {
        std::function<void(InstrumentStatus&)> set;
        const wchar_t* main;
        const wchar_t* detail;
    };
    const std::vector<Case> cases{
        {[](InstrumentStatus& st) { st.SetState(InstrumentStatus::kStopping); }, L"Stopping", L""},
        {[](InstrumentStatus& st) { st.SetState(8); }, L"Hotspot not created", L""},
        {[](InstrumentStatus& st) { st.SetState(10); }, L"Disconnected", L""},
        {[](InstrumentStatus& st) {
             st.SetState(InstrumentStatus::kMeasuring);
             st.SetProcessorsBusy(true);
         },
         L"Negative Averaging Initialization", L"Please don't hit"},
        {[](InstrumentStatus& st) {
             st.SetProcessorsBusy(false);
             st.SetSpeedOutOfRange(true);
         },
         L"Waiting for runup speed", nullptr},
        {[&](InstrumentStatus& st) {
             st.SetSpeedOutOfRange(false);
             st.SetConditionWait(true, 120000000, 0);  // 12 s left
         },
         L"Waiting for time retrig", L"12 s / 30 s"},
        {[&](InstrumentStatus& st) {
             mode = 5;
             st.SetConditionWait(true, 110000000, 0);
         },
         L"Waiting for manual retrig", L"Press enter for retrig"},
        {[&](InstrumentStatus& st) {
             st.SetConditionWait(false);
             st.SetUnitState(85);
         },
         L"Battery: 85%", L""},
    };
    for (const Case& c : cases) {
        c.set(Status(0));
        gui->Update();
        EXPECT_EQ(w->line2().str(), c.main);
        if (c.detail) {
            EXPECT_EQ(w->footer().str(), c.detail) << c.main;
        }
        EXPECT_TRUE(gui->board_visible(0)) << c.main;
    }
    // The run-up range: an open maximum is "undef".
    EXPECT_EQ(Status(0).BatteryLevel(), -1);
    EXPECT_TRUE(w->armed());
    advance(2999);
    EXPECT_TRUE(gui->board_visible(0));
    advance(1);
    EXPECT_FALSE(gui->board_visible(0));
    EXPECT_FALSE(w->IsWindowVisible());

    Status(0).SetSpeedOutOfRange(true);
    gui->Update();
    EXPECT_EQ(w->footer().Left(1).str(), L"<");
    EXPECT_NE(w->footer().Find(L";undef>"), -1);

    // A stop of a multiplexed run says nothing.
    Status(0).SetSpeedOutOfRange(false);
    Status(0).SetState(InstrumentStatus::kStopping);
    instrument().multiplexedRun = true;
    gui->Update();
    instrument().multiplexedRun = false;
    EXPECT_FALSE(gui->board_visible(0));
}

TEST_F(MeasEngineGuiUtilsTest, TheMultiplexerWindowShowsWhileAPositionOpens) {
    MeasEngineGuiUtils* gui = OpenTwoBoardRun();
    instrument().multiplexerFailure = true;
    gui->Update();
    ASSERT_NE(gui->mpx_window(), nullptr);
    EXPECT_EQ(gui->mpx_window()->line2().str(), L"Opening mpx");
    EXPECT_EQ(Placed(gui->mpx_window()).bottom, theme::workArea.bottom);
    instrument().multiplexerFailure = false;
    gui->Update();
    EXPECT_EQ(gui->mpx_window(), nullptr);
}

TEST_F(MeasEngineGuiUtilsTest, OneLiveBoardHasNoTitleAndHardwareIsCheckedBeforeARun) {
    auto status = std::make_shared<InstrumentStatus>();
    status->Reset(true, 0, L"SN 1234", L"board");
    MeasEngineGuiUtils* gui = MeasEngineGuiUtils::Create(&bar_, {status}, false, false);
    EXPECT_EQ(gui->board_window(0)->title().str(), L"");
    MeasEngineGuiUtils::Delete();
    EXPECT_EQ(MeasEngineGuiUtils::Current(), nullptr);
    MeasEngineGuiUtils::Delete();  // harmless

    // No USB-serial library: as the instrument, a run is offline.
    EXPECT_FALSE(MeasEngineGuiUtils::CheckHardware());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first.str(), L"OFFLINE");
    EXPECT_EQ(messages_[0].flags, 0x20u);
    instrument_globals().virtualUseWindow = true;
    Prepare(1);
    EXPECT_TRUE(MeasEngineGuiUtils::CheckHardware());
    instrument().boards[0].SetKind(BoardEntry::kHardware);
    EXPECT_FALSE(MeasEngineGuiUtils::CheckHardware());
    EXPECT_EQ(messages_.back().first, k2210::messages_texts().SignalBoardNotConnected);
}

// A measurement of a given length, part way through.
class FixedProgress : public CountDownProgress {
public:
    explicit FixedProgress(double seconds) : seconds_(seconds) {}
    double ReadingDuration() override { return seconds_; }
    void Arm() override {}
    double FirstDuration() override { return seconds_; }
    double RepeatDuration() override { return seconds_; }
    int CompletedParts() override { return 0; }
    double Elapsed() override { return elapsed; }
    double elapsed = 0;

private:
    double seconds_;
};

TEST_F(MeasEngineGuiUtilsTest, TheCountDownReadsElapsedOfTotalSeconds) {
    MeasCountDownState empty;
    MeasCountDownWnd zero(empty);
    ASSERT_TRUE(zero.Create(&main_, 10, 10, 310, 40, &theme::progressBrush));
    zero.Start();
    EXPECT_EQ(zero.Text().str(), L"0s/1s");
    EXPECT_EQ(zero.FillRect().right, 0);
    zero.OnTick();
    EXPECT_EQ(zero.Text().str(), L"0s/1s");
    zero.DestroyWindow();

    instrument_globals().minimalMeasCountDownGlobal = 0;
    MeasCountDownState state;
    auto progress = std::make_shared<FixedProgress>(9.6);
    state.Consider(progress);
    state.Prepare();
    MeasCountDownWnd bar(state);
    ASSERT_TRUE(bar.Create(&main_, 10, 10, 310, 40, &theme::progressBrush));
    bar.Start();
    EXPECT_EQ(bar.Text().str(), L"0s/10s");
    progress->elapsed = 4.2;
    state.Update();
    bar.OnTick();
    EXPECT_EQ(bar.Text().str(), L"4s/10s");
    EXPECT_EQ(bar.FillRect().right, 120);  // 40 % of the bar
    bar.DestroyWindow();
}

}  // namespace
