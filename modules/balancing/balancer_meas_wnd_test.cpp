#include "modules/balancing/balancer_meas_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <memory>
#include <string>

#include "core/files/file_time.h"
#include "gui/framework/mem_bitmap.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_test_util.h"
#include "host/ui/testing.h"
#include "modules/balancing/balancer_run.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "platform/format/format_settings.h"
#include "platform/paths/app_paths.h"
#include "services/ui/window_ops.h"
#include "testsupport/temp_dir_test.h"

namespace ht = host::ui::testing;
using balancer_run_testing::feed;
using balancer_run_testing::make_setup;
using balancer_run_testing::measure;
using balancer_run_testing::open_new;

namespace {

class BalancerMeasWndTest : public testsupport::TempDirTest {
protected:
    void TearDown() override {
        window.reset();
        format_settings::set_phase_range(0);
        TempDirTest::TearDown();
    }
    bool Open(int planes, const std::vector<std::uint8_t>& channels = {},
              k2210::BalancerSettings setup = k2210::BalancerSettings()) {
        if (setup.image == k2210::BalancerSettings().image && setup.valueB == 0.0) setup = make_setup(planes);
        return open_new(run, P(), L"job.bal", setup, channels);
    }
    void Show(int view = BalancerMeasWnd::kRunView) {
        if (!top.GetSafeHwnd()) top.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr, 0);
        window = std::make_unique<BalancerMeasWnd>();
        ASSERT_TRUE(window->Create(&top, &run, CRect(0, 0, 1280, 760), view));
        ht::run_until_idle();
    }
    static std::wstring Value(const Display3& row) { return utils::window_text(&row.value).GetString(); }
    static std::wstring Label(const Display3& row) { return row.label.text().GetString(); }
    static bool Shown(const Display3& row) { return row.value.IsWindowVisible() != FALSE; }
    // One plane measured 10 mm/s at 0°, 5 g at 0° and the trial run typed 5 mm/s at 90°.
    void TrialDone() {
        measure(run, {{10.0, 0.0}}, 25.0);
        ASSERT_TRUE(run.NextRun());
        run.SetPlannedTrialWeight(0, 5.0, 0.0);
        run.SetManualValues(0, k2210::local_filetime_now(), 5.0, 90.0, 25.0);
    }

    graph_testing::ThemedCanvas canvas;
    CWnd top;
    BalancerRun run;
    std::unique_ptr<BalancerMeasWnd> window;
};

// The live values of the first run: 10.0 mm/s and 25 Hz, the dot on the
// polar graph and a scale that only grows while measuring.
TEST_F(BalancerMeasWndTest, TimerStepShowsLiveValuesAndTheScaleNeverShrinks) {
    ASSERT_TRUE(Open(1));
    Show();
    ASSERT_EQ(window->PanelCount(), 1);
    BalancerMeasWnd::Panel& p = *window->GetPanel(0);
    EXPECT_FALSE(p.pointTitle.IsWindowVisible()) << "no column title with one plane";
    EXPECT_EQ(Label(p.amplitude), L"Amplitude:");
    EXPECT_FALSE(window->TitleLabel().IsWindowVisible()) << "no trial weight on the initial run";
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    window->ResetPolarScale();
    ASSERT_EQ(engine.size(), 1u);
    feed(engine[0], 11.5, 30.0, 25.0);
    window->OnTimerStep();
    EXPECT_EQ(Value(p.amplitude), L"11.5");
    EXPECT_EQ(Value(p.speed), L"25");
    EXPECT_DOUBLE_EQ(window->PolarScale(), 12.0);
    p.polar.Redraw();
    EXPECT_EQ(p.polar.ScaleLabel(), CString(L"12 mm/s RMS"));
    EXPECT_TRUE(p.polar.DrewDot());
    EXPECT_NE(ht::find_text(ht::texts(&p.polar), L"12 mm/s RMS"), nullptr);
    EXPECT_NE(ht::find_text(ht::texts(&p.polar), L"-90\u00B0"), nullptr);

    feed(engine[0], 10.0, 30.0, 25.0);
    window->OnTimerStep();
    EXPECT_EQ(Value(p.amplitude), L"10.0");
    EXPECT_DOUBLE_EQ(window->PolarScale(), 12.0) << "the scale stays while the amplitude falls";
    EXPECT_TRUE(window->StatusLabel().text().IsEmpty()) << "one average wanted: no progress";
}

TEST_F(BalancerMeasWndTest, ProgressAndStatusTexts) {
    k2210::BalancerSettings s = make_setup(1);
    s.averages = 8;
    ASSERT_TRUE(Open(1, {}, s));
    Show();
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    feed(engine[0], 10.0, 0.0, 25.0, 0, 3);
    window->OnTimerStep();
    EXPECT_EQ(window->StatusLabel().text(), CString(L"3 / 8"));
    feed(engine[0], 10.0, 0.0, 25.0, 1u << 2, 4);  // ICP error
    window->OnTimerStep();
    EXPECT_NE(window->StatusLabel().text().Find(L"ICP"), -1) << window->StatusLabel().text().GetString();
    EXPECT_EQ(window->StatusLabel().text_colour(), BalancerMeasWnd::kBad);
}

TEST_F(BalancerMeasWndTest, PolarScaleRoundsUpAndTheFourthLabelFollowsThePhaseRange) {
    EXPECT_DOUBLE_EQ(BalancerMeasWnd::RoundedScale(1.15e3), 1.2e3);
    EXPECT_DOUBLE_EQ(BalancerMeasWnd::RoundedScale(1.15e-2), 1.2e-2);
    EXPECT_DOUBLE_EQ(BalancerMeasWnd::RoundedScale(2.5), 3.0);
    EXPECT_EQ(BalancerMeasWnd::RoundedScale(0.0), 0.0);
    ASSERT_TRUE(Open(1));
    Show();
    BalancerPolarGraph& g = window->GetPanel(0)->polar;
    // The vector's dot: a smooth filled disc of 10 pixels in the theme's red.
    const auto dots = [&g] {
        int n = 0;
        for (const host::ui::DrawRecord& r : ht::drawing(&g))
            if (r.filled && r.fill == theme::polarAccent && r.rect.right - r.rect.left <= 11 &&
                r.rect.bottom - r.rect.top <= 11)
                ++n;
        return n;
    };
    g.SetScale(0.0);
    g.SetVector(3.0, 10.0);
    g.Redraw();
    EXPECT_TRUE(g.ScaleLabel().IsEmpty());
    EXPECT_FALSE(g.DrewDot()) << "no scale: only the frame";
    EXPECT_EQ(dots(), 0);
    EXPECT_EQ(g.BottomLabel(), CString(L"-90\u00B0"));
    format_settings::set_phase_range(1);
    g.SetScale(4.0);
    g.Redraw();
    EXPECT_EQ(g.BottomLabel(), CString(L"270\u00B0"));
    EXPECT_NE(ht::find_text(ht::texts(&g), L"270\u00B0"), nullptr);
    EXPECT_TRUE(g.DrewDot());
    EXPECT_EQ(dots(), 1);
    g.SetVector(3.0, DBL_MAX);  // no phase: no dot
    g.Redraw();
    EXPECT_FALSE(g.DrewDot());
    EXPECT_EQ(dots(), 0);
    g.SetVector(3.0, 10.0);
    BalancerHistory h;
    h.largest = 7.0;
    g.SetHistory(&h);
    EXPECT_DOUBLE_EQ(g.GetWantedScale(), 7.0);
    g.SetHistory(nullptr);
    EXPECT_DOUBLE_EQ(g.GetWantedScale(), 3.0);
}

// The trial run shows the planned trial weight; Down shows the correction of
// the trial run (4.47 g with the trial weight removed), Down again the next run.
TEST_F(BalancerMeasWndTest, TrialRunAndTheUnbalanceView) {
    ASSERT_TRUE(Open(1));
    TrialDone();
    run.SetCurrentRun(1);
    Show();
    EXPECT_TRUE(window->TitleLabel().IsWindowVisible());
    EXPECT_EQ(window->TitleLabel().text(), CString(L"Trial Weight"));
    EXPECT_EQ(Label(window->MassRow()), L"Mass:");
    EXPECT_EQ(Value(window->MassRow()), L"5.00");
    EXPECT_EQ(Label(window->AngleRow()), L"Angle:");
    EXPECT_EQ(Label(window->RecommendedRow()), L"    Recommended:");
    BalancerMeasWnd::Panel& p = *window->GetPanel(0);
    EXPECT_TRUE(Shown(p.dfa));
    // The dynamic factor's rows end their labels with a colon as every row does, and its
    // amplitude, stored in mm/s RMS per kg of trial weight, says so.
    EXPECT_EQ(Label(p.dfa), L"DFA:");
    EXPECT_EQ(Label(p.dfp), L"DFP:");
    EXPECT_EQ(p.dfa.unit.text(), CString(L"[mm/s RMS/kg]"));

    ASSERT_TRUE(window->NextRun());
    EXPECT_EQ(window->ViewMode(), BalancerMeasWnd::kUnbalanceView);
    EXPECT_EQ(run.CurrentRun(), 1);
    EXPECT_EQ(p.resultTitle.text(), CString(L"Correction Weight 1"));
    EXPECT_EQ(p.trialNote.text(), CString(L"Trial weight removed"));
    EXPECT_EQ(Label(p.results[0]), L"Mass:");
    EXPECT_EQ(Value(p.results[0]), L"4.47");
    EXPECT_EQ(Label(p.results[2]), L"Arc:");
    EXPECT_EQ(p.result.LastPicture(), BalancerResult::Picture::Single);
    EXPECT_TRUE(p.result.DrewArc());
    EXPECT_FALSE(Shown(p.amplitude));
    EXPECT_TRUE(Shown(window->UnbalanceRow()));
    EXPECT_EQ(Label(window->UnbalanceRow()), L"Init. Unbalance:");

    ASSERT_TRUE(window->PreviousRun());
    EXPECT_EQ(window->ViewMode(), BalancerMeasWnd::kRunView);
    ASSERT_TRUE(window->NextRun());
    ASSERT_TRUE(window->NextRun());
    EXPECT_EQ(window->ViewMode(), BalancerMeasWnd::kRunView);
    EXPECT_EQ(run.CurrentRun(), 2);
    EXPECT_FALSE(window->TitleLabel().IsWindowVisible());
    EXPECT_FALSE(window->NextRun()) << "the open correction run cannot be left";
}

// A run change picks the trial run's picture: it stands in the panel's picture band at
// once, not at the window's top left over the rows above.
TEST_F(BalancerMeasWndTest, APictureChosenByARunChangeIsPlacedInItsBand) {
    k2210::BalancerSettings setup = make_setup(1);
    setup.image = 0;  // an arrangement with pictures
    ASSERT_TRUE(Open(1, {}, setup));
    measure(run, {{10.0, 0.0}}, 25.0);
    run.SetCurrentRun(0);
    Show();
    BalancerMeasWnd::Panel& p = *window->GetPanel(0);
    RotorPicture* initial = p.shown;
    ASSERT_NE(initial, nullptr);
    ASSERT_TRUE(window->NextRun());
    ASSERT_NE(p.shown, nullptr);
    EXPECT_NE(p.shown, initial);
    CRect r;
    p.shown->GetWindowRect(&r);
    window->ScreenToClient(&r);
    EXPECT_GE(r.left, p.pictureBand.left);
    EXPECT_GE(r.top, p.pictureBand.top);
    EXPECT_LE(r.bottom, p.pictureBand.bottom);
    EXPECT_LE(r.right, p.pictureBand.right);
}

// An installation that has a picture's frame folder plays its frames in place of the
// drawn picture: the tallest size that fits the band, one frame per step.
TEST_F(BalancerMeasWndTest, AnInstallationsFramesPlayInPlaceOfTheDrawnPicture) {
    k2210::BalancerSettings setup = make_setup(1);
    setup.image = 0;
    ASSERT_TRUE(Open(1, {}, setup));
    measure(run, {{10.0, 0.0}}, 25.0);
    run.SetCurrentRun(0);
    std::filesystem::create_directories(N("App/bin"));
    set_program_path_for_tests(P(L"App/bin/lumendeck"));
    init_paths(P(L"work"));
    std::wstring rel = BalancerMeasWnd::PicturePath(setup, 0, RotorPicture::Kind::Initial);
    std::replace(rel.begin(), rel.end(), L'\\', L'/');
    const std::filesystem::path sized = std::filesystem::path(app_paths().program_bitmaps_dir) / rel / "40x30";
    std::filesystem::create_directories(sized);
    for (int i = 0; i < 2; ++i) {
        MemBitmap frame;
        ASSERT_TRUE(frame.Create(40, 30));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) frame.SetPixel(x, y, i == 0 ? RGB(200, 0, 0) : RGB(0, 0, 200));
        ASSERT_TRUE(frame.Save((sized / ("f" + std::to_string(i) + ".bmp")).wstring().c_str()));
    }
    Show();
    BalancerMeasWnd::Panel& p = *window->GetPanel(0);
    ASSERT_NE(p.shown, nullptr);
    EXPECT_TRUE(p.shown->PlaysFrames());
    EXPECT_EQ(p.shown->FrameCount(), 2);
    EXPECT_EQ(p.shown->GetSize().cx, 40);
    ASSERT_TRUE(p.shown->playing());
    const int first = p.shown->current_frame();
    ht::advance(1000);
    EXPECT_NE(p.shown->current_frame(), first);
    set_program_path_for_tests(L"");
}

TEST_F(BalancerMeasWndTest, CorrectionRunShowsItsEffectAndTheResidualUnbalanceColour) {
    ASSERT_TRUE(Open(1));
    TrialDone();
    ASSERT_TRUE(run.NextRun());
    run.SetManualValues(0, k2210::local_filetime_now(), 2.0, 10.0, 25.0);
    Show();
    BalancerMeasWnd::Panel& p = *window->GetPanel(0);
    EXPECT_TRUE(Shown(p.effect));
    EXPECT_EQ(Value(p.effect), L"+80");
    EXPECT_EQ(Value(p.initial), L"10.0");
    EXPECT_EQ(Label(p.initial), L"Initial Run:");
    // Raised vibration: a negative effect.
    run.SetManualValues(0, k2210::local_filetime_now(), 12.0, 10.0, 25.0);
    run.SetCurrentRun(2);
    window->Refresh();
    EXPECT_EQ(Value(p.effect), L"-20");
    window->SetViewMode(BalancerMeasWnd::kUnbalanceView);
    EXPECT_EQ(Label(window->UnbalanceRow()), L"Res. Unbalance:");
    const COLORREF c = window->UnbalanceRow().value.textColour;
    EXPECT_TRUE(c == BalancerMeasWnd::kGood || c == BalancerMeasWnd::kBad || c == theme::ink);
}

TEST_F(BalancerMeasWndTest, SlidingBlocksLeaveTheTrialNoteEmptyAndShowTheirRows) {
    k2210::BalancerSettings s = make_setup(1);
    s.correctionWeights = 2;
    s.slidingBlocksNumber = 4;
    ASSERT_TRUE(Open(1, {}, s));
    measure(run, {{10.0, 0.0}}, 25.0);
    run.SetSlidingBlockAngles(0, {0.0, 90.0, 180.0, 270.0});
    ASSERT_TRUE(run.NextRun());
    Show();
    BalancerMeasWnd::Panel& p = *window->GetPanel(0);
    EXPECT_TRUE(Shown(p.blocks[3]));
    EXPECT_EQ(Label(p.blocks[0]), L"Sliding Block 1:");
    EXPECT_EQ(Value(p.blocks[1]), L"+90.0");
    run.SetSlidingBlockAngles(0, {10.0, 90.0, 180.0, 270.0});
    run.SetManualValues(0, k2210::local_filetime_now(), 5.0, 90.0, 25.0);
    window->SetViewMode(BalancerMeasWnd::kUnbalanceView);
    EXPECT_TRUE(p.trialNote.text().IsEmpty());
    EXPECT_EQ(p.result.LastPicture(), BalancerResult::Picture::SlidingBlocks);
    EXPECT_EQ(Label(p.results[0]), L"Sliding Block 1:");
}

TEST_F(BalancerMeasWndTest, SharedPointMovesWithTheArrowKeys) {
    ASSERT_TRUE(Open(2, {0, 0}));
    Show();
    ASSERT_EQ(window->PanelCount(), 2);
    BalancerMeasWnd::Panel& a = *window->GetPanel(0);
    BalancerMeasWnd::Panel& b = *window->GetPanel(1);
    EXPECT_EQ(a.pointTitle.text(), CString(L"Point A"));
    EXPECT_EQ(b.pointTitle.text(), CString(L"Point B"));
    EXPECT_TRUE(a.pictureEnabled);
    EXPECT_FALSE(b.pictureEnabled);
    EXPECT_TRUE(a.enabled);
    EXPECT_FALSE(b.enabled);
    window->SelectPointA();  // already there
    EXPECT_EQ(run.SharedPoint(), 0);
    window->SelectPointB();
    EXPECT_EQ(run.SharedPoint(), 1);
    EXPECT_FALSE(a.pictureEnabled);
    EXPECT_TRUE(b.pictureEnabled);
    EXPECT_FALSE(a.enabled);
    EXPECT_EQ(window->ShownPicturePath(1), L"balancer\\03\\left\\plane2\\init\\movie");
    EXPECT_EQ(window->ShownPicturePath(0), L"balancer\\03\\left\\plane1\\init\\movie");
}

TEST_F(BalancerMeasWndTest, PicturePathsFollowTheSetup) {
    struct Case {
        std::uint32_t image, look, rotation;
        int plane;
        RotorPicture::Kind kind;
        const wchar_t* path;
    };
    const Case cases[] = {
        {0, 0, 0, 0, RotorPicture::Kind::Initial, L"balancer\\01\\right\\plane1\\init\\movie"},
        {0, 1, 2, 0, RotorPicture::Kind::TrialPlane1, L"balancer\\01\\left\\plane1\\trialplane1\\anim"},
        {2, 0, 1, 1, RotorPicture::Kind::Correction, L"balancer\\03\\left\\plane2\\correction\\movie"},
        {6, 0, 0, 0, RotorPicture::Kind::Base, L"balancer\\05\\right\\base"},
        {3, 0, 0, 1, RotorPicture::Kind::TrialPlane2, L"balancer\\04\\left\\plane2\\trialplane2\\movie"},
        {4, 0, 0, 0, RotorPicture::Kind::Initial, L"balancer\\none"},
        {5, 0, 0, 0, RotorPicture::Kind::Initial, L"balancer\\none"},
    };
    for (const Case& c : cases) {
        k2210::BalancerSettings s;
        s.image = c.image;
        s.look = c.look;
        s.rotation = c.rotation;
        EXPECT_EQ(BalancerMeasWnd::PicturePath(s, c.plane, c.kind), c.path);
    }
}

TEST_F(BalancerMeasWndTest, TypedValuesAreStoredForTheRun) {
    ASSERT_TRUE(Open(1));
    Show();
    BalancerMeasWnd::Panel& p = *window->GetPanel(0);
    p.amplitude.SetValue(L"7.5");
    p.phase.SetValue(L"270");
    p.speed.SetValue(L"abc");
    window->ApplyManualValues();
    double a = 0, ph = 0, s = 0;
    run.GetRunValues(0, a, ph, s);
    EXPECT_DOUBLE_EQ(a, 7.5);
    EXPECT_DOUBLE_EQ(ph, -90.0) << "wrapped";
    EXPECT_EQ(s, DBL_MAX) << "no number: no value";
    p.speed.SetValue(L"25");
    window->ApplyManualValues();

    ASSERT_TRUE(run.NextRun());
    window->Refresh();
    window->MassRow().SetValue(L"4");
    window->AngleRow().SetValue(L"400");
    window->ApplyPlannedTrialWeight();
    double m = 0, an = 0;
    ASSERT_TRUE(run.GetEnteredTrialWeight(0, m, an));
    EXPECT_DOUBLE_EQ(m, 4.0);
    EXPECT_DOUBLE_EQ(an, 40.0);
}

}  // namespace
