#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "host/time.h"
#include "platform/base/log_test_util.h"
#include "platform/measurement_loop/engine_ticker.h"
#include "platform/measurement_loop/small_tools.h"
#include "platform/system/devices/usb_manager.h"

namespace {

struct Record : PacedRecord {
    int n, rate;
    Record(int block, int fs) : n(block), rate(fs) {}
    int BlockLength() const override { return n; }
    int SamplingRate() const override { return rate; }
};

struct Audio : PacedAudioOut {
    int* waits;
    bool stop_after_first;
    Audio(int* w, bool stop) : waits(w), stop_after_first(stop) {}
    void WaitPlayed() override { ++*waits; }
    bool HasStopped() const override { return stop_after_first && *waits >= 1; }
};

double ms_for_ticks(EngineTicker& t, int ticks) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) t.Tick();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(SystemEngineTicker, IntervalFromBlockAndRate) {
    EXPECT_EQ(block_interval_ms(1024, 25600), 40);
    EXPECT_EQ(block_interval_ms(1000, 3), 333333);
    EXPECT_EQ(block_interval_ms(65536, 48000), 1365);
    EXPECT_EQ(block_interval_ms(1024, 0), 0);
    EXPECT_EQ(block_interval_ms(INT_MAX, 1), static_cast<int>(static_cast<std::int64_t>(INT_MAX) * 1000));
}

TEST(SystemEngineTicker, PacedStepsTakeTheirRealTimeUnpacedDoNot) {
    EngineTicker t;
    EXPECT_TRUE(t.IsPaused());
    Record paced(1024, 25600);  // 40 ms a block
    t.Setup(&paced, 7, true);
    EXPECT_FALSE(t.IsPaused());
    EXPECT_EQ(t.CallerValue(), 7);
    const double paced_ms = ms_for_ticks(t, 5);
    Record fast(1, 1000000);  // interval 0: never sleeps
    t.Setup(&fast, 0, true);
    EXPECT_EQ(t.IntervalMs(), 0);
    const double fast_ms = ms_for_ticks(t, 5);
    t.Setup(&paced, 0, false);  // disabled: no pacing either
    const double disabled_ms = ms_for_ticks(t, 5);
    EXPECT_GE(paced_ms, 5 * 40 - 20);  // five full intervals, less the tick granularity
    EXPECT_LT(fast_ms, paced_ms);
    EXPECT_LT(disabled_ms, paced_ms);
}

TEST(SystemEngineTicker, AudioOutputPacesUntilItStops) {
    EngineTicker t;
    Record paced(1024, 25600);
    t.Setup(&paced, 0, true);
    int waits = 0;
    t.SetAudioOut(std::make_unique<Audio>(&waits, false));
    const double with_audio = ms_for_ticks(t, 3);
    EXPECT_EQ(waits, 3);
    EXPECT_LT(with_audio, 120);  // the sound card, not the clock, set the pace
    t.SetAudioOut(std::make_unique<Audio>(&waits, true));
    t.Tick();
    EXPECT_FALSE(t.HasAudio());  // stopped: dropped
    t.SetAudioOut(std::make_unique<Audio>(&waits, false));
    t.Pause();
    EXPECT_TRUE(t.IsPaused());
    EXPECT_FALSE(t.HasAudio());
    t.Resume();
    EXPECT_FALSE(t.IsPaused());
    t.SetAudioOut(std::make_unique<Audio>(&waits, false));
    t.Setup(&paced, 0, true);
    EXPECT_FALSE(t.HasAudio());
}

TEST(SystemRunupGlobals, LimitsAndReadings) {
    RunupGlobals g;
    struct Case {
        int mib;
        std::int64_t bytes;
    };
    for (const Case& c : {Case{0, 1048576}, Case{20000, 10000LL * 1048576}, Case{1000, 1000LL * 1048576},
                          Case{-5, 1048576}}) {
        g.max_memory_size = c.mib;
        EXPECT_EQ(g.MemoryLimitBytes(), c.bytes) << c.mib;
    }
    g.length = 2;
    g.time_unit = 1;
    EXPECT_EQ(g.LengthTicks(), 72000000000LL);
    g.time_unit = 2;
    EXPECT_EQ(g.LengthTicks(), 1200000000LL);
    g.time_unit = 0;
    EXPECT_EQ(g.LengthTicks(), 1728000000000LL);
    g.length = INT_MAX;
    EXPECT_EQ(g.LengthTicks(), INT64_MAX);

    int module = 3;
    RunupGlobals::SetModuleIdSource([&] { return module; });
    g.max_readings = 10;
    EXPECT_FALSE(g.ReadingsExceeded(10));
    EXPECT_TRUE(g.ReadingsExceeded(11));
    module = 1;
    EXPECT_FALSE(g.ReadingsExceeded(11));
    module = 3;
    g.max_readings = 0;
    EXPECT_FALSE(g.ReadingsExceeded(1000));
    RunupGlobals::SetModuleIdSource({});
}

TEST(SystemResampleWork, DecimationAndInterpolationSetUpTheOutputBlock) {
    ResampleBlock in;
    in.count = 1000;
    in.rate = 1000.0;
    in.interval_numerator = 1;
    in.interval_denominator = 1000;
    ResampleWork d;
    ASSERT_TRUE(d.SetupDecimation(in, 4));
    EXPECT_EQ(d.output_count, 250);
    EXPECT_EQ(d.output.size(), 250u);
    EXPECT_EQ(d.block.rate, 250.0);
    EXPECT_EQ(d.block.interval_denominator, 250);
    EXPECT_EQ(d.block.interval_numerator, 1);
    // A factor that does not divide the denominator multiplies the numerator.
    ASSERT_TRUE(d.SetupDecimation(in, 3));
    EXPECT_EQ(d.block.interval_numerator, 3);
    EXPECT_EQ(d.block.interval_denominator, 1000);
    EXPECT_NEAR(d.block.rate, 333.333, 1e-3);
    in.use_alternate_rate = true;
    in.alternate_rate = 90.0;
    ASSERT_TRUE(d.SetupDecimation(in, 3));
    EXPECT_EQ(d.block.alternate_rate, 30.0);
    EXPECT_EQ(d.block.rate, 1000.0);
    EXPECT_FALSE(d.SetupDecimation(in, 0));
    EXPECT_FALSE(d.allocated);

    ResampleBlock small;
    small.count = 3;
    small.rate = 10.0;
    small.interval_numerator = 1;
    small.interval_denominator = 10;
    ResampleWork up;
    ASSERT_TRUE(up.SetupInterpolation(small, 2));
    EXPECT_EQ(up.output_count, 6);
    EXPECT_EQ(up.block.rate, 20.0);
    EXPECT_EQ(up.block.interval_numerator, 1);
    EXPECT_EQ(up.block.interval_denominator, 20);
    const double samples[3] = {1.0, -2.0, 3.0};
    ASSERT_TRUE(up.RunInterpolation(samples, 3));
    EXPECT_EQ(up.output, (std::vector<double>{2.0, 0.0, -4.0, 0.0, 6.0, 0.0}));
    EXPECT_FALSE(up.RunInterpolation(samples, 4));  // would overrun the output
    EXPECT_FALSE(up.SetupInterpolation(small, INT_MAX));
}

TEST(SystemSmallTools, BusyDotsAndStopWatch) {
    struct Case {
        DWORD ms;
        const char* text;
    };
    for (const Case& c : {Case{0, ""}, Case{499, ""}, Case{500, "."}, Case{1000, ".."}, Case{1500, "..."},
                          Case{2000, ""}, Case{2600, "."}})
        EXPECT_EQ(CStringA(BusyDots::TextAt(c.ms)), CStringA(c.text)) << c.ms;

    MainLogCapture log;
    main_log().SetLevel(1);
    StopWatch w;
    w.Start();
    Sleep(20);
    w.Stop();
    EXPECT_GE(w.Elapsed(), 15);
    w.Log(L"load");
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_EQ(log.Texts().back().rfind("load = ", 0), 0u);
    EXPECT_EQ(log.Texts().back().substr(log.Texts().back().size() - 2), "ms");
}

TEST(SystemSmallTools, KeypadLinkIsNeverBusy) {
    UsbManager& m = usb_manager();
    m.OnKeypadKey(1);
    m.OnLinkChange(4);
    m.Command(2, 6);
    m.SetKeypadOption(3);
    m.OnTimer();
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(&m, &usb_manager());
}

}  // namespace

#include "platform/measurement_loop/meas_setup_holder.h"

namespace {

struct BoardSetup {
    int board = -1;
    void* extra = reinterpret_cast<void*>(1);
};

TEST(SystemMeasSetupHolder, AssignBuildsTheBoardSetupAndAttachesTheExtraObject) {
    int refreshes = 0;
    MeasSetupHolder<BoardSetup>::BoardTable table{
        [&] { return ++refreshes; },
        [](std::shared_ptr<BoardSetup>& out, int board) {
            out = std::make_shared<BoardSetup>();
            out->board = board;
        },
        [](BoardSetup& s, void* extra) { s.extra = extra; }};
    MeasSetupHolder<BoardSetup> holder;
    int extra_object = 0;
    holder.SetExtra(&extra_object);
    k2210::MeasRecord record;
    record.settingA = 42;
    holder.Assign(record, 5, true, 2, false, table);
    EXPECT_EQ(refreshes, 1);
    ASSERT_TRUE(holder.SharedSetup());
    EXPECT_EQ(holder.SharedSetup()->board, 2);
    EXPECT_EQ(holder.SharedSetup()->extra, &extra_object);
    EXPECT_EQ(holder.Value(), 5);

    const auto first = holder.SharedSetup();
    holder.Assign(record, 6, false, 1, true, table);
    EXPECT_EQ(refreshes, 1);  // skipped
    EXPECT_NE(holder.SharedSetup(), first);  // replaced
    EXPECT_EQ(holder.SharedSetup()->extra, nullptr);

    k2210::MeasRecord out;
    void* extra = nullptr;
    holder.CopyOut(out, &extra);
    EXPECT_EQ(out.settingA, 42u);
    EXPECT_EQ(extra, &extra_object);
    holder.CopyOut(out);
}

}  // namespace
