// The advanced balancer's window on the test host, in the module screen: the
// runs typed through the editors, the result view against numpy's least
// squares, the questions before runs are lost, navigation and the solver's
// finished notice.
#include "modules/adv_balancer_screen/adv_balancer_wnd.h"
#include "modules/balancing/adv_balancer_report.h"

#include "platform/settings/module_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>

#include "core/files/paths.h"
#include "gui/framework/list_box.h"
#include "modules/balancing/adv_balancer_algorithm.h"
#include "modules/balancing/adv_balancer_report.h"
#include "modules/balancing/balancing_values.h"
#include "gui/widgets/num_entry.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "modules/screens/dialog_script_test_util.h"
#include "modules/adv_balancer_screen/screen_adv_balancer.h"
#include "modules/screens/screen_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/format/format_settings.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "testsupport/wait_until.h"
#include <fstream>

namespace {

namespace ht = host::ui::testing;
namespace ds = dialog_script_testing;
namespace fs = std::filesystem;
using balancing::AdvBalancerWnd;

class AdvBalancerWndTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        init_paths(P());
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        k2210::set_data_disk_wait_window(nullptr);
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        StartHost(2, 1280, 800, false);
    }
    // The demo board: a 25 Hz sine of 1 V RMS on channel 1, read as 10 mm/s, its tacho at 25 Hz.
    void DemoBoard() {
        setenv("K2_SHM_NAMESPACE", ("k2abw" + std::to_string(getpid())).c_str(), 1);
        instrument_globals().virtualUseWindow = true;
        BoardEntry& b = instrument().boards[0];
        b.runMode = 0;
        b.working = MeasSettingsBlock{};
        b.measPlace.trigger.trigMode = 0;
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        fs::create_directories(fs::path(host::native_path(demo_dir())));
        std::ofstream(fs::path(host::native_path(demo_dir())) / "demo.txt") << "1000 25 1\n";
        k2210::Sensor& sensor = b.measPlace.sensors[0];
        sensor.unit = k2210::units::MmPerS;
        sensor.sensitivity = 100.0f;
        sensor.icp = 0;
        b.SetDemo(L"demo.txt");
        MeasEngineGuiUtils::SetMessageRunner([this](const CString& first, unsigned, const CString& second) {
            seen.push_back(first + L"|" + second);
        });
        demo_ = true;
    }
    void TearDown() override {
        others.clear();
        if (demo_) {
            MeasEngineGuiUtils::Delete();
            MeasEngineGuiUtils::SetMessageRunner(nullptr);
            unsetenv("K2_SHM_NAMESPACE");
        }
        k2210::set_mount_table_source(nullptr);
        instrument().boards.clear();
        table_.Restore();
        ScreenTest::TearDown();
    }
    void Make(const std::wstring& name, int planes, int points, const balancing::AdvBalancerProject* runs = nullptr) {
        balancing::AdvBalancerSettings s;
        s.planeCount = planes;
        s.pointCount = points;
        s.pointChannels.clear();
        s.Normalize();
        for (int i = 0; i < points; ++i) s.pointChannels[static_cast<std::size_t>(i)] = i % 4;
        balancing::AdvBalancerProject p = runs != nullptr ? *runs : balancing::AdvBalancerProject(s);
        ASSERT_EQ(p.SaveAs(k2210::join_path(k2210::join_path(app_paths().data_dir, ScreenModulAdvBalancer::kFolderName),
                                            name)),
                  k2210::NoError);
    }
    // The screen opening `name` with the real window; `answers` for what the opening asks.
    AdvBalancerWnd& Open(const CString& name, std::vector<ds::Answer> answers = {}) {
        auto made = std::make_unique<ScreenModulAdvBalancer>();
        screen_ = made.get();
        made->windowMaker = balancing::make_adv_balancer_window;
        made->openArgument = name;
        made->engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            return e;
        };
        others.push_back(std::move(made));
        ds::DialogScript script(std::move(answers));
        screen_->CreateWindowIn(main_.get());
        ht::run_until_idle();
        seen = script.seen;
        auto* w = dynamic_cast<AdvBalancerWnd*>(screen_->projectWnd.get());
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Runs `action` with the answers, keeps what was shown.
    void With(std::vector<ds::Answer> answers, const std::function<void()>& action) {
        ds::DialogScript script(std::move(answers));
        action();
        ht::run_until_idle();
        EXPECT_TRUE(script.Finished()) << Seen(script.seen);
        seen = script.seen;
    }
    static std::string Seen(const std::vector<CString>& s) {
        std::string out;
        for (const CString& t : s) out += host::to_utf8(t.GetString()) + "\n";
        return out;
    }
    // The solver's worker posts its notice; the test pumps until it came (a
    // loaded machine or a sanitizer build may take far longer than usual).
    void Solve(AdvBalancerWnd& w, std::vector<ds::Answer> answers = {}) {
        ds::DialogScript script(std::move(answers));
        testsupport::wait_until(
            [&] {
                ht::run_until_idle();
                return !w.Calculation().GetCalculatingState();
            },
            300.0, std::chrono::milliseconds(2));
        ht::run_until_idle();
        EXPECT_FALSE(w.Calculation().GetCalculatingState());
        seen = script.seen;
    }
    static bool Has(const AdvBalancerWnd& w, const wchar_t* text) {
        for (const CString& t : w.Texts())
            if (t == text) return true;
        return false;
    }

    ScreenModulAdvBalancer* screen_ = nullptr;
    std::vector<CString> seen;
    board_table_testing::SavedBoardTable table_;
    bool demo_ = false;
};

// Two planes, three points: runs 0 to 2 typed through Tab (speed, then amplitude and phase of
// A, B and C) and F10 (trial mass and angle); Down leads to the result view, whose L2 weights
// are numpy's least squares of the same vectors.
TEST_F(AdvBalancerWndTest, TypedRunsGiveTheLeastSquaresCorrection) {
    Make(L"Fan", 2, 3);
    // No runs yet: the basic and the units settings open first; both are left.
    AdvBalancerWnd& w = Open(L"Fan", {ds::cancel(), ds::cancel()});
    EXPECT_EQ(seen, (std::vector<CString>{L"[params]", L"[params]"}));
    EXPECT_EQ(w.CurrentRun(), 0u);
    ASSERT_NE(w.SpeedEntry(), nullptr);
    ASSERT_EQ(w.EditOrder().size(), 7u);
    EXPECT_EQ(w.TrialMassEntry(), nullptr);
    EXPECT_EQ(w.GetStatusText(), CString(L"Initial Run"));

    With({ds::type(L"25"), ds::type(L"10"), ds::type(L"20"), ds::type(L"8"), ds::type(L"100"), ds::type(L"6"),
          ds::type(L"-30")},
         [&] { Press(VK_TAB); });
    ASSERT_EQ(seen.size(), 7u) << Seen(seen);
    EXPECT_EQ(seen[0], CString(L"> Speed [Hz]||")) << Seen(seen);
    EXPECT_EQ(seen[1], CString(L"> Point A - Amplitude [mm/s RMS]||"));
    const balancing::AdvBalancerProject& p = screen_->project;
    EXPECT_NEAR(p.GetRawReading(0, 2).amplitude, 6.0, 1e-9);
    EXPECT_NEAR(p.GetRawReading(0, 2).phase, -30.0, 1e-9);
    EXPECT_NEAR(p.GetRawReading(0, 0).speed, 25.0, 1e-9);

    struct Trial {
        const wchar_t *mass, *angle;
        std::vector<const wchar_t*> readings;
    } trials[] = {{L"10", L"0", {L"14", L"40", L"9", L"130", L"7", L"-10"}},
                  {L"12", L"90", {L"12", L"10", L"13", L"80", L"9", L"-60"}}};
    for (unsigned r = 1; r <= 2; ++r) {
        Press(VK_DOWN);
        ASSERT_EQ(w.CurrentRun(), r);
        ASSERT_NE(w.TrialMassEntry(), nullptr);
        EXPECT_TRUE(Has(w, r == 1 ? L"Trial Weight in Plane 1" : L"Trial Weight in Plane 2"));
        const Trial& t = trials[r - 1];
        With({ds::type(t.mass), ds::type(t.angle)}, [&] { Press(VK_F10); });
        std::vector<ds::Answer> typed;
        for (const wchar_t* v : t.readings) typed.push_back(ds::type(v));
        // After trial run 1: keep its weight during the next trial run? No.
        if (r == 1) typed.push_back(ds::box(msg_flags::kNo));
        With(typed, [&] { Press(VK_TAB); });
    }
    EXPECT_NEAR(p.GetTrialWeight(2).magnitude, 12.0, 1e-9);
    // The last trial run is calculated on the solver's worker; its advice comes with the notice.
    Solve(w, {ds::box(msg_flags::kOk)});
    ASSERT_TRUE(screen_->project.HasCorrection(2)) << Seen(seen);

    Press(VK_DOWN);
    ASSERT_TRUE(w.ResultView());
    EXPECT_EQ(w.CurrentRun(), 2u);
    EXPECT_EQ(w.GetStatusText(), CString(L"Mass and position of correction weight"));
    ASSERT_EQ(screen_->project.GetSolutionCount(2), 2u);
    EXPECT_TRUE(Has(w, L"Mass L2 [g]"));
    EXPECT_TRUE(Has(w, L"Mass Linf [g]"));
    EXPECT_TRUE(Has(w, L"Angle L2 [\u00B0\u1D42\u1D3F]"));
    // numpy.linalg.lstsq of the influence matrix (trial vector - initial) / trial weight against
    // minus the initial vector, computed once for these readings.
    const double kMass[2] = {14.010192, 9.137154}, kAngle[2] = {130.383911, -79.316336};
    for (unsigned plane = 0; plane < 2; ++plane) {
        const balancing::PolarValue c = screen_->project.GetCorrectionWeight(2, 0, plane);
        EXPECT_NEAR(c.magnitude, kMass[plane], 1e-4) << plane;
        EXPECT_NEAR(std::remainder(c.angle - kAngle[plane], 360.0), 0.0, 1e-3) << plane;
        double shown = 0;
        ASSERT_TRUE(smart::read_leading_double(w.MassEntries()[0][plane]->text, shown));
        EXPECT_NEAR(shown, kMass[plane], 0.01 * kMass[plane]);
        ASSERT_TRUE(smart::read_leading_double(w.AngleEntries()[0][plane]->text, shown));
        EXPECT_NEAR(std::remainder(shown - kAngle[plane], 360.0), 0.0, 0.1);
    }

    // Back to run 0: editing it asks first, and No keeps every later run.
    Press(VK_UP);
    EXPECT_FALSE(w.ResultView());
    EXPECT_EQ(w.CurrentRun(), 2u);
    Press(VK_UP);
    ASSERT_EQ(w.CurrentRun(), 1u);
    EXPECT_FALSE(w.ResultView());  // a trial run before the last has no result view
    Press(VK_UP);
    ASSERT_EQ(w.CurrentRun(), 0u);
    const balancing::AdvBalancerProject before = screen_->project;
    With({ds::box(msg_flags::kNo)}, [&] { Press(VK_TAB); });
    EXPECT_EQ(seen, std::vector<CString>{L"|Delete next runs?"});
    EXPECT_TRUE(screen_->project == before);
    Press(VK_UP);  // nothing above run 0
    EXPECT_EQ(w.CurrentRun(), 0u);
}

// Ten points, two planes: the result view shows eight point columns at a time; Shift pages to
// points I and J with their own residuals and back to A.
TEST_F(AdvBalancerWndTest, TheResultViewPagesThroughMoreThanEightPoints) {
    constexpr unsigned kPoints = 10;
    balancing::AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = kPoints;
    s.Normalize();
    for (unsigned i = 0; i < kPoints; ++i) s.pointChannels[i] = static_cast<int>(i % 4);
    balancing::AdvBalancerProject runs(s);
    for (unsigned run = 0; run < 3; ++run)
        for (unsigned i = 0; i < kPoints; ++i)
            runs.SetReading(run, i, {0, 5.0 + i + 3.0 * run, 20.0 * i + 35.0 * run * (i % 3 + 1), 25.0});
    runs.SetTrialWeight(1, 10.0, 0.0);
    runs.SetTrialWeight(2, 12.0, 90.0);
    balancing::AdvBalancerAlgorithm solver(nullptr);
    ASSERT_TRUE(solver.Start(runs, 2));
    ASSERT_TRUE(testsupport::wait_until([&] { return !solver.IsRunning(); }, 300.0));
    runs = solver.GetProject();
    ASSERT_TRUE(runs.HasCorrection(2));
    Make(L"Wide", 2, static_cast<int>(kPoints), &runs);

    AdvBalancerWnd& w = Open(L"Wide");
    w.SelectRun(2, true);
    ht::run_until_idle();
    ASSERT_TRUE(w.ResultView());
    const auto shown = [&](unsigned first) {
        SCOPED_TRACE(first);
        EXPECT_EQ(w.ResultFirstPoint(), first);
        for (unsigned p = 0; p < kPoints; ++p) {
            const CString letter(static_cast<wchar_t>(L'A' + p));
            EXPECT_EQ(Has(w, letter.GetString()), p >= first && p < first + 8) << host::to_utf8(letter.GetString());
        }
        ASSERT_FALSE(w.ResidualEntries().empty());
        const auto& cells = w.ResidualEntries()[0];
        ASSERT_EQ(cells.size(), std::min(8u, kPoints - first));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const double want = screen_->project.GetResidual(2, 0, first + static_cast<unsigned>(c), 0).magnitude;
            double got = 0;
            ASSERT_TRUE(smart::read_leading_double(cells[c]->text, got)) << host::to_utf8(cells[c]->text.GetString());
            EXPECT_NEAR(got, want, 0.01 * std::fabs(want) + 1e-3) << "point " << first + c;
            // Every value to the same significant digits, trailing zeros kept: "1" beside "2.17"
            // read as a count.
            std::wstring digits;
            for (const wchar_t ch : std::wstring(cells[c]->text.GetString()))
                if (std::iswdigit(ch) && !(digits.empty() && ch == L'0')) digits += ch;
            if (std::fabs(want) >= 0.01 && std::fabs(want) < 100.0)
                EXPECT_EQ(static_cast<int>(digits.size()), format_settings::precision_graph())
                    << host::to_utf8(cells[c]->text.GetString());
        }
    };
    shown(0);
    {
        // Every value cell is two grid rows high, a row's cells share their top, and plane 1's
        // masses stand in the column of point A.
        const auto rect = [](smart::Display* d) {
            CRect r;
            d->GetWindowRect(&r);
            return r;
        };
        const auto& residuals = w.ResidualEntries()[0];
        const CRect a = rect(residuals[0]);
        EXPECT_GT(a.Height(), 0);
        for (smart::Display* d : residuals) {
            EXPECT_EQ(rect(d).top, a.top);
            EXPECT_NEAR(rect(d).Height(), a.Height(), 1);
        }
        EXPECT_LT(rect(residuals[0]).right, rect(residuals[1]).left);
        ASSERT_FALSE(w.MassEntries().empty());
        const CRect mass = rect(w.MassEntries()[0][0]);
        EXPECT_EQ(mass.left, a.left);
        EXPECT_EQ(mass.right, a.right);
        EXPECT_NEAR(mass.Height(), a.Height(), 1);
    }
    Press(VK_F2);
    shown(8);
    Press(VK_F2);
    shown(0);
    // The measurement view keeps its point groups.
    Press(VK_UP);
    EXPECT_FALSE(w.ResultView());
}

TEST_F(AdvBalancerWndTest, OnePlaneTrialCaptionAndTheReportOnTheDisk) {
    balancing::AdvBalancerSettings s;
    s.Normalize();
    balancing::AdvBalancerProject runs(s);
    runs.SetReading(0, 0, balancing::RunReading{0, 4.0, 30.0, 25.0});
    Make(L"One", 1, 1, &runs);
    AdvBalancerWnd& w = Open(L"One");
    EXPECT_TRUE(seen.empty()) << Seen(seen);  // a project with runs opens no settings
    Press(VK_DOWN);
    ASSERT_EQ(w.CurrentRun(), 1u);
    EXPECT_TRUE(Has(w, L"Trial Weight"));
    EXPECT_EQ(w.GetStatusText(), CString(L"Trial Run"));
    // Soft key 0 enters the trial weight of a trial run.
    w.FillSoftButtons();
    EXPECT_EQ(screen_bar().record(0).Label(), CString(L"Enter\nTrial Weight"));
    EXPECT_NE(screen_bar().record(0).enabled, 0);

    // The text report goes to the data disk's protocol folder.
    fs::create_directories(fs::path(host::native_path(app_paths().data_disk_fallback_dir)));
    With({ds::box(msg_flags::kOk)}, [&] {
        EXPECT_TRUE(screen_testing::choose_menu_row(*screen_, 0, L"Balancing Report"));
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], CString(L"Balancing Report|Balancing Report saved"));
    EXPECT_TRUE(fs::exists(fs::path(host::native_path(k2210::data_disk_path())) / "QM7balancer_protocol" / "One.txt"));
}

TEST_F(AdvBalancerWndTest, ChangingThePlanesOfAProjectWithRunsAsksFirst) {
    balancing::AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = 2;
    s.Normalize();
    balancing::AdvBalancerProject runs(s);
    runs.SetReading(0, 0, balancing::RunReading{0, 4.0, 30.0, 25.0});
    Make(L"Two", 2, 2, &runs);
    AdvBalancerWnd& w = Open(L"Two");
    balancing::AdvBalancerSettings three = screen_->project.GetSettings();
    three.planeCount = 3;
    three.Normalize();
    bool applied = true;
    With({ds::box(msg_flags::kNo)}, [&] { applied = w.ApplyNewSettings(three); });
    EXPECT_FALSE(applied);
    EXPECT_EQ(seen, std::vector<CString>{L"|Delete all runs?"});
    EXPECT_EQ(screen_->project.GetPlaneCount(), 2u);
    With({ds::box(msg_flags::kYes)}, [&] { applied = w.ApplyNewSettings(three); });
    EXPECT_TRUE(applied);
    EXPECT_EQ(screen_->project.GetPlaneCount(), 3u);
    EXPECT_FALSE(screen_->project.HasReadings(0));

    // The random comparison replaces runs 0..P: with measurements it asks, and No keeps them.
    screen_->project.SetReading(0, 1, balancing::RunReading{0, 2.0, 10.0, 25.0});
    const balancing::AdvBalancerProject before = screen_->project;
    With({ds::box(msg_flags::kNo)}, [&] { w.RunRandomComparison(); });
    EXPECT_EQ(seen, std::vector<CString>{L"|Delete existing values?"});
    EXPECT_TRUE(screen_->project == before);
}

// Changed settings carry their units into the instrument's balancer setup (which new
// projects start from); a refused change and unchanged settings leave it alone.
TEST_F(AdvBalancerWndTest, ChangedUnitsBecomeTheInstrumentsBalancerUnits) {
    const k2210::BalancerSettings kept = settings_records().balancer;
    balancing::AdvBalancerSettings s;
    s.planeCount = 1;
    s.pointCount = 1;
    s.Normalize();
    balancing::AdvBalancerProject runs(s);
    runs.SetReading(0, 0, balancing::RunReading{0, 4.0, 30.0, 25.0});
    Make(L"Units", 1, 1, &runs);
    AdvBalancerWnd& w = Open(L"Units");
    settings_records().balancer.massUnit = k2210::Unit(18, k2210::kPrefixNone);
    settings_records().balancer.amplitudeUnit = k2210::Unit(5, 5);

    balancing::AdvBalancerSettings changed = screen_->project.GetSettings();
    changed.planeCount = 2;
    changed.Normalize();
    changed.massUnit = k2210::Unit(18, 3);
    bool applied = true;
    With({ds::box(msg_flags::kNo)}, [&] { applied = w.ApplyNewSettings(changed); });
    ASSERT_FALSE(applied);
    EXPECT_EQ(settings_records().balancer.massUnit, k2210::Unit(18, k2210::kPrefixNone)) << "refused: kept";

    changed = screen_->project.GetSettings();
    changed.massUnit = k2210::Unit(18, 3);
    changed.amplitudeUnit = k2210::Unit(8, k2210::kPrefixNone);
    With({}, [&] { applied = w.ApplyNewSettings(changed); });
    ASSERT_TRUE(applied) << w.IsCalculating() << Seen(seen);
    EXPECT_EQ(settings_records().balancer.massUnit, k2210::Unit(18, 3));
    EXPECT_EQ(settings_records().balancer.amplitudeUnit, k2210::Unit(8, k2210::kPrefixNone));
    EXPECT_EQ(screen_->project.GetSettings().massUnit, k2210::Unit(18, 3));

    settings_records().balancer.massUnit = k2210::Unit(26, k2210::kPrefixNone);
    With({}, [&] { applied = w.ApplyNewSettings(screen_->project.GetSettings()); });
    EXPECT_EQ(settings_records().balancer.massUnit, k2210::Unit(26, k2210::kPrefixNone)) << "unchanged: untouched";
    settings_records().balancer = kept;
}

// A project file whose speed unit is no frequency (a mass): the window shows and takes the
// speed in Hz instead of failing on the conversion.
TEST_F(AdvBalancerWndTest, ASpeedUnitThatIsNoFrequencyShowsAndTakesHz) {
    balancing::AdvBalancerSettings s;
    s.planeCount = 1;
    s.pointCount = 1;
    s.Normalize();
    s.speedUnit = k2210::units::Gram;
    balancing::AdvBalancerProject runs(s);
    runs.SetReading(0, 0, balancing::RunReading{0, 4.0, 30.0, 25.0});
    Make(L"Odd", 1, 1, &runs);
    AdvBalancerWnd& w = Open(L"Odd");
    ASSERT_NE(w.SpeedEntry(), nullptr);
    EXPECT_TRUE(Has(w, L"Speed [Hz]"));
    EXPECT_EQ(w.SpeedEntry()->text, CString(L"25"));
    With({ds::type(L"30"), ds::type(L"5"), ds::type(L"40")}, [&] { Press(VK_TAB); });
    EXPECT_NEAR(screen_->project.GetRawReading(0, 0).speed, 30.0, 1e-9) << Seen(seen);
}

// The project keeps its speeds in its own speed unit: the window shows and takes them in it,
// the report writes them so, and a change of the unit converts them once (before, the window
// stored Hz, so RPM shown as 25 and a change to Hz made 0.42 of it).
TEST_F(AdvBalancerWndTest, SpeedsAreInTheProjectsSpeedUnitInTheWindowReportAndUnitChange) {
    balancing::AdvBalancerSettings s;
    s.planeCount = 1;
    s.pointCount = 1;
    s.Normalize();
    s.speedUnit = k2210::units::RPM;
    balancing::AdvBalancerProject runs(s);
    runs.SetReading(0, 0, balancing::RunReading{0, 4.0, 30.0, 1500.0});
    Make(L"Rpm", 1, 1, &runs);
    AdvBalancerWnd& w = Open(L"Rpm");
    ASSERT_NE(w.SpeedEntry(), nullptr);
    EXPECT_TRUE(Has(w, L"Speed [RPM]"));
    EXPECT_EQ(w.SpeedEntry()->text, CString(L"1500"));
    With({ds::type(L"1800"), ds::type(L"5"), ds::type(L"40")}, [&] { Press(VK_TAB); });
    EXPECT_NEAR(screen_->project.GetRawReading(0, 0).speed, 1800.0, 1e-9) << Seen(seen);
    const std::string report =
        balancing::format_adv_balancer_report(screen_->project, CString(L"Rpm"), CString(L"now"), 3);
    EXPECT_NE(report.find("Balancing Speed: 1800 RPM\r\n"), std::string::npos) << report;

    balancing::AdvBalancerSettings hz = screen_->project.GetSettings();
    hz.speedUnit = k2210::units::Hz;
    bool applied = false;
    With({}, [&] { applied = w.ApplyNewSettings(hz); });
    ASSERT_TRUE(applied) << Seen(seen);
    EXPECT_NEAR(screen_->project.GetRawReading(0, 0).speed, 30.0, 1e-9);
    EXPECT_EQ(w.SpeedEntry()->text, CString(L"30"));
}

// A new project on a fresh settings file (no balancer units): the units of the unit system,
// and once its two settings dialogs are saved the screen's line no longer names a dialog.
TEST_F(AdvBalancerWndTest, ANewProjectHasTheUnitSystemsUnitsAndItsDialogsLeaveNoTitle) {
    const k2210::BalancerSettings kept = settings_records().balancer;
    settings_records().balancer.ClearUnits();  // as a reset load leaves them
    instrument_globals().unitsType = 0;
    ScreenModulAdvBalancer().CreateProjectFiles(L"Fresh");
    AdvBalancerWnd& w = Open(L"Fresh", {ds::save(), ds::save()});
    const balancing::AdvBalancerSettings& s = screen_->project.GetSettings();
    EXPECT_EQ(s.amplitudeUnit, k2210::units::MmPerS);
    EXPECT_EQ(s.massUnit, k2210::units::Gram);
    EXPECT_EQ(s.speedUnit, k2210::units::RPM);
    EXPECT_TRUE(Has(w, L"Amplitude [mm/s RMS]"));
    EXPECT_TRUE(Has(w, L"Speed [RPM]"));
    screen_->UpdateStatusLine();
    const auto& rows = screen_->statusBar.rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].left, CString(L"Fresh"));
    EXPECT_EQ(rows.back().left, CString()) << host::to_utf8(rows.back().left.GetString());
    EXPECT_EQ(rows.back().right, CString(L"Initial Run"));
    settings_records().balancer = kept;
}

// Leaving the module while a dialog of a new project's window runs (Home ending a dialog asks
// the screen to return) is refused: the window stays with its dialogs, then leaving works.
TEST_F(AdvBalancerWndTest, LeavingWhileTheWindowsDialogRunsIsRefused) {
    ScreenModulAdvBalancer().CreateProjectFiles(L"Fresh");
    std::vector<bool> refused;
    const auto leave = [&] {
        if (dynamic_cast<ModalParamDlg*>(CWnd::GetFocus()) == nullptr &&
            (CWnd::GetFocus() == nullptr || dynamic_cast<ModalParamDlg*>(CWnd::GetFocus()->GetParent()) == nullptr))
            return;
        refused.push_back(!screen_->TryClose());
    };
    ht::Later first(1, leave), second(30, leave);
    AdvBalancerWnd& w = Open(L"Fresh", {ds::save(), ds::save()});
    EXPECT_FALSE(refused.empty()) << "no dialog was up";
    EXPECT_EQ(std::count(refused.begin(), refused.end(), false), 0);
    EXPECT_EQ(screen_->projectWnd.get(), &w);
    EXPECT_TRUE(screen_->TryClose());
    EXPECT_EQ(screen_->projectWnd, nullptr);
}

// The boards' run options before a start: whatever the refreshed boards held, every board
// re-triggers in the online-meter mode and takes single readings otherwise, with trigger
// mode 4 and no pretrigger.
TEST_F(AdvBalancerWndTest, TheBoardsTakeTheBalancingRunsOptions) {
    instrument().InitCnt(1, 2);
    Make(L"Boards", 1, 2);
    AdvBalancerWnd& w = Open(L"Boards", {ds::cancel(), ds::cancel()});
    ASSERT_EQ(instrument().boards.size(), 2u);
    for (const std::int32_t mode : {0, 1}) {
        balancing::AdvBalancerSettings s = screen_->project.GetSettings();
        s.measMode = mode;
        ASSERT_TRUE(w.ApplyNewSettings(s));
        for (BoardEntry& b : instrument().boards) {
            b.runMode = BoardEntry::kRunAsap;
            b.modeValue = -1;
            b.working.pretrig = 512;
        }
        w.ConfigureInstrument();
        for (const BoardEntry& b : instrument().boards) {
            EXPECT_EQ(b.runMode, mode == 0 ? BoardEntry::kRunRetrigger : BoardEntry::kRunSingle) << mode;
            EXPECT_EQ(b.modeValue, 4) << mode;
            EXPECT_EQ(b.working.pretrig, 0) << mode;
        }
    }
}

// START measures the group's points on the demo board: the live readings go into the run, the
// status label counts the averages, and the stop keeps the last reading.
TEST_F(AdvBalancerWndTest, MeasuringTheInitialRunStoresTheBoardsReading) {
    DemoBoard();
    // In RPM: the board's speed in Hz is stored in the project's speed unit.
    balancing::AdvBalancerSettings rpm;
    rpm.planeCount = 1;
    rpm.pointCount = 1;
    rpm.Normalize();
    rpm.speedUnit = k2210::units::RPM;
    const balancing::AdvBalancerProject inRpm(rpm);
    Make(L"Live", 1, 1, &inRpm);
    AdvBalancerWnd& w = Open(L"Live", {ds::cancel(), ds::cancel()});
    ASSERT_EQ(w.CurrentRun(), 0u);
    {
        ds::DialogScript script({});
        Press(VK_RETURN);
        seen = script.seen;
    }
    ASSERT_NE(screen_->engine, nullptr) << Seen(seen);
    // The board's threads run in real time, the screen's timer on the test clock.
    const auto tick = [] {
        ht::advance(125);
        ht::run_until_idle();
    };
    testsupport::wait_until(
        [&] {
            tick();
            return balancing::is_defined(screen_->project.GetRawReading(0, 0).amplitude);
        },
        120.0, std::chrono::milliseconds(50));
    // A single measurement (the mode's default) ends by itself after its averages.
    testsupport::wait_until(
        [&] {
            tick();
            return screen_->engine == nullptr;
        },
        120.0, std::chrono::milliseconds(20));
    ASSERT_EQ(screen_->engine, nullptr);
    ASSERT_EQ(screen_->projectWnd.get(), &w);
    const balancing::RunReading r = screen_->project.GetRawReading(0, 0);
    ASSERT_TRUE(balancing::is_defined(r.amplitude)) << Seen(seen);
    EXPECT_NEAR(r.amplitude, 10.0, 0.2);
    EXPECT_NEAR(r.speed, 25.0 * 60.0, 6.0);
    EXPECT_FALSE(w.StatusLabel().IsWindowVisible());
}

}  // namespace
