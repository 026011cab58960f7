// The Pelto screen on fixture results: the verdict lines by the condition
// bytes and the largest share, the spectrum's range by the result's speed and
// the order line by the run's speed; the settings dialog saving only a change.
#include "modules/analysis/screen_modul_pelto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <regex>

#include "core/buffers/pelto_buffer.h"
#include "gui/framework/notify_wnd.h"
#include "modules/analysis/analysis_screen_test_util.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/module_settings.h"

namespace {

using analysis_testing::AnalysisScreenTest;
using analysis_testing::SpeedAnswers;
using analysis_testing::U;
namespace ht = host::ui::testing;

struct Fixture {
    std::uint8_t a = 0, b = 0;
    double unbalance = 0, misalignment = 0, looseness = 0, other = 0, base = 0;
    double speedHz = 0;
};

void put_result(k2210::DataBufferPelto& buffer, const Fixture& f) {
    using B = k2210::DataBufferPeltoVal;
    std::lock_guard lock(buffer.GetLock());
    buffer.ResetBlock();
    buffer.GetBlock()[B::kLevels] = f.a;
    buffer.GetBlock()[B::kLevels + 1] = f.b;
    buffer.SetBlockDouble(B::kVelocityLimit, f.base);
    buffer.SetBlockDouble(B::kShare1, f.unbalance);
    buffer.SetBlockDouble(B::kShare2, f.misalignment);
    buffer.SetBlockDouble(B::kShare3, f.looseness);
    buffer.SetBlockDouble(B::kShare4, f.other);
    buffer.GetHeader().SetSpeed(f.speedHz);
    buffer.MarkNewRecord();
}

class PeltoScreenTest : public AnalysisScreenTest {
protected:
    ScreenModulPelto& Open() {
        StartHost(2, 1280, 800, false);
        instrument_globals().virtualUseWindow = true;
        auto made = std::make_unique<ScreenModulPelto>();
        made->settingsDialog = [this](PeltoSettings&) {
            ++dialogs;
            return true;
        };
        ScreenModulPelto& s = *made;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        s.AfterCreate();
        s.Activate();
        ht::run_until_idle();
        return s;
    }
    int dialogs = 0;
};

TEST_F(PeltoScreenTest, VerdictLinesFollowTheConditionBytes) {
    ScreenModulPelto& s = Open();
    ASSERT_NE(s.resultWnd, nullptr);
    k2210::DataBufferPelto* b = s.pelto.holder.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(U(s.resultWnd->VerdictText()), "") << "without a result";
    const auto& t = k2210::pelto_texts();
    struct Case {
        Fixture f;
        CString expected;
    } cases[] = {
        {{.a = 84, .b = 84}, t.ConditionOk},
        // A of exactly 85: the warning alone, even with a large unbalance share.
        {{.a = 85, .b = 10, .unbalance = 9, .base = 1}, t.ConditionWarning},
        {{.a = 86, .b = 10, .unbalance = 9, .misalignment = 3, .looseness = 2, .other = 1, .base = 1},
         t.ConditionWarning + L"\n" + t.Unbalance},
        // Ties go to the earlier share; the no-fault share wins over smaller ones.
        {{.a = 100, .unbalance = 4, .misalignment = 4, .base = 1}, t.ConditionWarning + L"\n" + t.Unbalance},
        {{.a = 100, .unbalance = 2, .looseness = 3, .base = 5}, t.ConditionWarning},
        {{.a = 100, .looseness = 3, .other = 4, .base = 1}, t.ConditionWarning + L"\n" + t.Other},
        {{.a = 170, .b = 90, .misalignment = 7, .base = 1},
         t.ConditionDanger + L"\n" + t.Misalignment + L"\n" + t.BearingFailure},
        {{.a = 10, .b = 200}, t.ConditionDanger + L"\n" + t.BearingFailure},
    };
    for (const Case& c : cases) {
        put_result(*b, c.f);
        s.resultWnd->RefreshTick();
        EXPECT_EQ(U(s.resultWnd->verdict().text), U(c.expected)) << int(c.f.a) << "/" << int(c.f.b);
        // The sentences read as sentences: a blank after every comma and full stop.
        EXPECT_FALSE(std::regex_search(U(s.resultWnd->verdict().text), std::regex("[,.][A-Za-z]")))
            << U(s.resultWnd->verdict().text);
    }
}

TEST_F(PeltoScreenTest, SpectrumRangeAndOrderLineFollowTheSpeed) {
    ScreenModulPelto& s = Open();
    k2210::DataBufferPelto* b = s.pelto.holder.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(s.resultWnd->OrdersShown());
    put_result(*b, {.a = 10, .speedHz = 30.0});
    s.resultWnd->RefreshTick();
    EXPECT_EQ(s.resultWnd->spectrumRange(), 200.0);
    put_result(*b, {.a = 10, .speedHz = 100.0});
    s.resultWnd->RefreshTick();
    EXPECT_EQ(s.resultWnd->spectrumRange(), 800.0);
    // Without a speed the range stays.
    put_result(*b, {.a = 10, .speedHz = 0.0});
    s.resultWnd->RefreshTick();
    EXPECT_EQ(s.resultWnd->spectrumRange(), 800.0);

    // A run's speed of 30 Hz: the order line shows between the graph and the spectrum.
    s.pelto.speedKnown = true;
    s.pelto.speedHz = 30.0;
    s.CreateResultWindow();
    ASSERT_NE(s.resultWnd, nullptr);
    EXPECT_TRUE(s.resultWnd->OrdersShown());
    CRect orders, spectrum;
    s.resultWnd->orders().GetWindowRect(&orders);
    s.resultWnd->spectrum().GetWindowRect(&spectrum);
    EXPECT_TRUE(s.resultWnd->orders().IsWindowVisible());
    EXPECT_LT(orders.bottom, spectrum.top + 1);
}

// The spectrum's read-out names the running speed's line, not 0 Hz; a cursor the user moved stays.
TEST_F(PeltoScreenTest, TheSpectrumCursorStandsOnTheRunningSpeedUntilTheUserMovesIt) {
    ScreenModulPelto& s = Open();
    k2210::DataBufferPelto* b = s.pelto.holder.Get();
    ASSERT_NE(b, nullptr);
    k2210::DataBuffer* spectrum = b->GetPart(k2210::DataBufferPelto::PartSpectrum);
    ASSERT_NE(spectrum, nullptr);
    const double step = spectrum->GetOwnDefinition().GetAbscissaStep();
    ASSERT_GT(step, 0.0);
    put_result(*b, {.a = 10, .speedHz = 30.0});
    s.resultWnd->RefreshTick();
    EXPECT_NEAR(spectrum->GetView().cursor * step, 30.0, step);
    spectrum->GetView().cursor = 3;
    put_result(*b, {.a = 10, .speedHz = 25.0});
    s.resultWnd->RefreshTick();
    EXPECT_EQ(spectrum->GetView().cursor, 3);
}

// OK runs the speed pre-run first, on the screen's engine while the screen keeps drawing: STOP
// on its button and the detection's notice over it, repainted on the refresh tick. Its end
// starts the run itself with the speed handed to the boards for the Pelto measurement alone
// and without a second hardware check. Leaving takes the speed off the boards.
TEST_F(PeltoScreenTest, PreRunThenTheRunWithTheSpeed) {
    ScreenModulPelto& s = Open();
    int checks = 0;
    s.hardwareCheck = [&checks] {
        ++checks;
        return true;
    };
    s.engineMaker = SineEngines(30.0, 50.0);
    s.preRunLimitSeconds = 20.0;
    SpeedAnswers answers;
    Press(VK_RETURN);
    ASSERT_TRUE(s.HasPreRun()) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_NE(s.engine, nullptr);
    EXPECT_TRUE(s.IsMeasuring());
    EXPECT_FALSE(s.resultWnd->OrdersShown()) << "no speed yet";
    ASSERT_NE(s.speedPreRun->notice(), nullptr);
    EXPECT_NE(ht::find_text(ht::texts(const_cast<CNotifyWnd*>(s.speedPreRun->notice())),
                            k2210::speed_detection_texts().SpeedDetection.GetString()),
              nullptr);
    EXPECT_EQ(U(btn_windows().Button(2)->label()), "STOP");
    s.statusBar.Invalidate();
    ht::advance(ScreenModul::kRefreshMs);
    EXPECT_TRUE(s.HasPreRun());
    EXPECT_NE(ht::find_text(ht::texts(&s.statusBar), L"PELTO"), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&s)) << "the screen keeps the keys";

    ASSERT_TRUE(TickUntil([&] { return !s.HasPreRun(); }));
    std::string seen;
    for (const auto& a : answers.seen) seen += a + "; ";
    ASSERT_NE(s.engine, nullptr) << seen << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(s.engine->IsRunning());
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(s.pelto.speedKnown);
    EXPECT_NEAR(s.pelto.speedHz, 30.0, 1.0);
    ASSERT_FALSE(instrument().boards.empty());
    EXPECT_NEAR(instrument().boards[0].nominalSpeed, 30.0, 1.0);
    EXPECT_TRUE(instrument().boards[0].nominalSpeedPeltoOnly);
    ASSERT_NE(s.resultWnd, nullptr);
    EXPECT_TRUE(s.resultWnd->OrdersShown());
    Press(VK_ESCAPE);
    ASSERT_TRUE(TickUntil([&] { return s.engine == nullptr; }));
    s.Close(false);
    EXPECT_EQ(instrument().boards[0].nominalSpeed, 0.0);
    EXPECT_FALSE(instrument().boards[0].nominalSpeedPeltoOnly);
}

// STOP while the pre-run measures ends it on the next tick: the detection has no result, so
// the value is asked for; cancelled, the screen is idle again with nothing running and no
// notice left.
TEST_F(PeltoScreenTest, StopDuringThePreRunLeavesNoRun) {
    ScreenModulPelto& s = Open();
    s.hardwareCheck = [] { return true; };
    s.engineMaker = SineEngines(30.0, 50.0);
    s.preRunLimitSeconds = 20.0;
    SpeedAnswers answers;
    answers.cancel = true;
    Press(VK_RETURN);
    ASSERT_TRUE(s.HasPreRun()) << (boxes.empty() ? "" : boxes[0]);
    Press(VK_ESCAPE);
    EXPECT_FALSE(s.engine->IsRunning()) << "the stop key is answered at once";
    ASSERT_TRUE(TickUntil([&] { return !s.HasPreRun(); }));
    for (int i = 0; i < 8; ++i) ht::advance(ScreenModul::kRefreshMs);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_FALSE(s.IsMeasuring());
    EXPECT_FALSE(s.pelto.speedKnown);
    // Cancelled: the typed entry, or the choice among the peaks when a spectrum came in time.
    ASSERT_FALSE(answers.seen.empty());
    EXPECT_TRUE(answers.seen.back() == "entry" || answers.seen.back() == "choice") << answers.seen.back();
    EXPECT_EQ(U(btn_windows().Button(2)->label()), U(k2210::menu_texts().MainScreen));
    EXPECT_TRUE(btn_windows().Button(12)->IsWindowEnabled()) << "START again";
}

TEST_F(PeltoScreenTest, OnlyAChangedSettingSavesAndRemakesTheWindow) {
    ScreenModulPelto& s = Open();
    EXPECT_EQ(dialogs, 1);
    const HWND first = s.resultWnd->GetSafeHwnd();  // a new window may take the old one's address
    s.OpenSettingsDialog();  // OK without a change
    EXPECT_EQ(s.resultWnd->GetSafeHwnd(), first);
    s.settingsDialog = [](PeltoSettings& p) {
        p.accCoef = 2.5f;
        return true;
    };
    s.OpenSettingsDialog();
    ASSERT_NE(s.resultWnd, nullptr);
    EXPECT_NE(s.resultWnd->GetSafeHwnd(), first);
    EXPECT_EQ(settings_records().pelto.accCoef, 2.5f);
    EXPECT_EQ(s.pelto.holder.Get()->GetDefinition().params.pelto.acc_multiplier, 2.5f);
    EXPECT_EQ(U(s.statusBar.rows()[0].left), "PELTO");
    // The spectrum in mm/s, in ips once the units system is imperial.
    const auto spectrum_unit = [&s] {
        return *s.pelto.holder.Get()->GetPart(k2210::DataBufferPelto::PartSpectrum)->GetDefinition().UnitField();
    };
    EXPECT_EQ(spectrum_unit(), k2210::units::MmPerS);
    instrument_globals().unitsType = 1;
    s.OnGlobalSettingsChanged();
    EXPECT_EQ(spectrum_unit(), k2210::units::Ips);
    // Without a result window Enter starts nothing.
    s.DestroyResultWindow();
    s.engineMaker = SineEngines(30.0, 50.0);
    Press(VK_RETURN);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_EQ(s.speedPreRun, nullptr);
    EXPECT_FALSE(s.IsMeasuring());
}

// A changed setting reaches [PELTO] of the settings file at once; the next start reads it back.
TEST_F(PeltoScreenTest, ChangedSettingsAreReadBackFromTheFile) {
    UseSettingsFile();
    ScreenModulPelto& s = Open();
    s.settingsDialog = [](PeltoSettings& p) {
        p.channel = 2;
        p.fmin = 12.5f;
        p.velCoef = 1.5f;
        p.accFmin = 600.0f;
        p.accCoef = 2.5f;
        return true;
    };
    s.OpenSettingsDialog();
    settings_records().pelto = PeltoSettings{};
    UseSettingsFile();
    app_settings().LoadPelto(true);
    const PeltoSettings& p = settings_records().pelto;
    EXPECT_EQ(p.channel, 2);
    EXPECT_EQ(p.fmin, 12.5f);
    EXPECT_EQ(p.velCoef, 1.5f);
    EXPECT_EQ(p.accFmin, 600.0f);
    EXPECT_EQ(p.accCoef, 2.5f);
}

}  // namespace
