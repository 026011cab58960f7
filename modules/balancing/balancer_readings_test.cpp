// The balancing run measured by the engine on each source kind the board
// table names, its tacho on the board's pulse input: the simulated USB unit
// (whose binary input stays high for half of each period), the demo source
// (pulses at the sine's upward zero crossings) and the math source (14.9 Hz
// pulses and a 14.9 Hz sine on channel 4). The live amplitude and speed read
// the sine's RMS and the tacho's rate, and the measurement window shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/testing.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/engine_sources_test_util.h"
#include "modules/balancing/balancer_meas_wnd.h"
#include "modules/balancing/balancer_run.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "platform/format/numeric_text.h"
#include "platform/settings/board_table_test_util.h"
#include "services/ui/window_ops.h"

namespace {

using engine_testing::KnownSine;
using engine_testing::SineKind;

class BalancerReadings : public board_table_testing::BoardTableTest {};

// Sensors of 100 mV per mm/s; the speed in rpm.
TEST_F(BalancerReadings, EachKindsSineAndTachoGiveAmplitudeAndSpeed) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 25.0, .rmsMv = 1000.0, .pulseHz = 25.0},
        {.kind = SineKind::UsbUnit, .hz = 40.0, .rmsMv = 250.0, .channel = 1, .pulseHz = 40.0},
        {.kind = SineKind::Demo, .hz = 25.0, .rmsMv = 1000.0},
        engine_testing::math_sine(3),
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        const std::filesystem::path folder = board.Dir() / "balancer";
        std::filesystem::create_directories(folder);
        k2210::BalancerSettings setup = balancer_run_testing::make_setup(1);
        setup.speedUnit = k2210::units::RPM;
        BalancerRun run;
        ASSERT_TRUE(balancer_run_testing::open_new(run, folder.wstring(), L"job.bal", setup,
                                                   {static_cast<std::uint8_t>(c.channel)}));
        CWnd top;
        top.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr, 0);
        BalancerMeasWnd window;
        ASSERT_TRUE(window.Create(&top, &run, CRect(0, 0, 1280, 760), BalancerMeasWnd::kRunView));
        host::ui::testing::run_until_idle();
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(engine_testing::coef_folder());
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"test"));
        run.ConfigureBoards(instrument());
        std::vector<k2210::DataBuffer*> buffers;
        run.BuildRunRecords(buffers);
        ASSERT_EQ(buffers.size(), 1u);
        std::int32_t status = -1;
        ASSERT_TRUE(e->AddMeas(buffers[0], &status, errors)) << status;
        ASSERT_TRUE(e->EndInitialisation(errors));
        ASSERT_TRUE(e->Start());
        double a = 0, p = 0, s = 0;
        int done = 0, wanted = 0;
        MeasStatusCollector st;
        const bool got =
            engine_testing::run_until(*e, [&] { return run.GetPointValues(0, a, p, s, st, done, wanted); }, 60.0);
        e->Stop(0, false);
        engine_testing::wait_end(*e, 60.0);
        e.reset();
        ASSERT_TRUE(got);
        EXPECT_FALSE(st.HasStatus()) << st.Text().GetString();
        const double rms = c.rmsMv / 100.0, rpm = 60.0 * (c.pulseHz > 0.0 ? c.pulseHz : c.hz);
        EXPECT_NEAR(a, rms, 0.005 * rms);
        EXPECT_NEAR(s, rpm, 0.005 * rpm);
        window.OnTimerStep();
        BalancerMeasWnd::Panel& panel = *window.GetPanel(0);
        EXPECT_EQ(std::wstring(utils::window_text(&panel.amplitude.value).GetString()),
                  std::wstring(format_graph_value_untrimmed(a).GetString()));
        const double shownRpm = std::stod(utils::window_text(&panel.speed.value).GetString());
        EXPECT_NEAR(shownRpm, rpm, 0.005 * rpm);
    }
}

}  // namespace
