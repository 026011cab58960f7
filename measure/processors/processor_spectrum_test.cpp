#include "measure/processors/processor_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/defs/definition_builders.h"
#include "core/num/spectrum_lines.h"
#include "dsp/speed/speed_source.h"
#include "measure/instrument/analysis_settings.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

TEST(SpectrumProcessor, SineHoldsItsRmsAtItsLine) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f)));
    EXPECT_EQ(p.BlockLength(), 1024);
    EXPECT_EQ(p.LineCount(), 401);
    struct Counter : SignalAnalysis::Proc {
        void Run() override { ++runs; }
        int runs = 0;
    };
    auto counter = std::make_shared<Counter>();
    p.AddNoiseLevelProc(counter);
    rig.Run({&p}, 1.0);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.5);
    auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    const double* a = b->GetData();
    EXPECT_NEAR(a[25], 1.0, 0.01);  // 4 Hz lines
    EXPECT_LT(a[40], 0.01);
    EXPECT_EQ(b->GetHeader().GetAverages(), 1);
    EXPECT_TRUE(p.IsFinished());
    EXPECT_EQ(counter->runs, 1);  // once per new spectrum
    // The overall from the lines divides by the Hanning noise bandwidth.
    EXPECT_NEAR(p.LevelOfValues(a, 401, 0.0).first, 1.0, 0.01);
}

TEST(SpectrumProcessor, CursorItemsFollowTheirPeaksAndSidebandsStaySymmetric) {
    Rig rig;
    auto tone = [](double f, double rms, double t) { return rms * std::sqrt(2.0) * std::sin(2.0 * M_PI * f * t); };
    rig.signal = [tone](int, double t) { return tone(201.0, 1.0, t) + tone(80.0, 0.3, t) + tone(124.0, 0.5, t); };
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f)));  // 4 Hz lines
    k2210::ItemList& list = p.GetBuffer()->GetItemMap()[0];
    list.Add(k2210::GraphMarkerItem(200.0, 5.0, 1, L"1x", 0));
    list.Add(k2210::GraphMarkerItem(400.0, 5.0, 2, L"none", 0));  // nothing there
    // Sidebands expected at 84 and 116 Hz, about 100 Hz.
    list.AddPair(k2210::GraphMarkerItem(84.0, 10.0, 3, L"lower", 0), k2210::GraphMarkerItem(116.0, 10.0, 4, L"upper", 0));
    rig.Run({&p}, 1.0);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.5);
    ASSERT_TRUE(p.GetBuffer()->HasValue());
    EXPECT_NEAR(list.Marks()[0].position, 201.0, 0.5);
    EXPECT_EQ(list.Marks()[0].endPosition, 200.0);  // the nominal frequency stays
    EXPECT_EQ(list.Marks()[1].position, 400.0);
    // The stronger upper sideband keeps its place, the lower one is mirrored about 100 Hz.
    EXPECT_NEAR(list.Marks()[3].position, 124.0, 0.5);
    EXPECT_NEAR(list.Marks()[2].position, 200.0 - list.Marks()[3].position, 1e-9);
}

TEST(SpectrumProcessor, AnglesCountingReversesThePhases) {
    auto phase_at_signal_line = [](bool anglesCounting) {
        AnalysisSettings s;
        s.anglesCounting = anglesCounting;
        set_analysis_settings(s);
        Rig rig;
        rig.Sine(100.0, 1.0);
        DataProcessorSpec p;
        EXPECT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f)));
        rig.Run({&p}, 1.0);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.5);
        auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
        return b && b->HasValue() ? b->GetPhase()[25] : 0.0;
    };
    const double plain = phase_at_signal_line(false);
    const double reversed = phase_at_signal_line(true);
    set_analysis_settings({});
    ASSERT_GT(std::fabs(plain), 1.0);
    ASSERT_LT(std::fabs(plain), 179.0);
    EXPECT_NEAR(reversed, -plain, 1e-9);
}

TEST(SpectrumProcessor, BlockLengthFollowsTheLineTable) {
    Rig rig(1024);
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(800, 1600.0f)));
    EXPECT_EQ(p.BlockLength(), 2048);
    EXPECT_EQ(k2210::lines_to_samples(400), 1024);
    EXPECT_EQ(k2210::lines_to_samples(401), 2048);
    // 401 lines are not a line count a definition may have.
    DataProcessorSpec q;
    EXPECT_FALSE(rig.Bind(q, k2210::make_spectrum_definition(401, 1600.0f)));
    ASSERT_FALSE(rig.errors.empty());
    EXPECT_EQ(rig.errors.back(), CString(L"Lines: invalid value"));
}

TEST(SpectrumProcessor, AveragesCountSpectraAndOverlapReusesHalfTheBlock) {
    struct Case {
        int overlap;
        double seconds;  // of signal at 4096 Hz for 4 spectra of 1024 samples
        bool finished;
    } cases[] = {{0, 4 * 1024 / 4096.0 + 0.02, true}, {50, (1024 + 3 * 512) / 4096.0 + 0.02, true},
                 {0, 3 * 1024 / 4096.0, false}};
    for (const Case& c : cases) {
        Rig rig(256);
        rig.Sine(100.0, 1.0);
        k2210::DataCellTypeParam d = k2210::make_spectrum_definition(400, 1600.0f);
        d.params.spec.avgnum = 4;
        d.params.spec.overlap = static_cast<std::uint8_t>(c.overlap);
        DataProcessorSpec p;
        ASSERT_TRUE(rig.Bind(p, d));
        p.BeginReading(&rig.modul);
        rig.Run({&p}, c.seconds);
        EXPECT_EQ(p.IsFinished(), c.finished) << c.overlap << " " << c.seconds;
        if (c.finished) {
            EXPECT_EQ(p.GetBuffer()->GetHeader().GetAverages(), 4);
        }
    }
}

// The header's speed: the one at the reading's start when there is one (measured, else the
// board's fixed speed); a reading that began before any speed was measured (a tacho before
// its first pulses) takes the speed measured while its spectrum was acquired.
TEST(SpectrumProcessor, HeaderSpeedIsMeasuredOverTheReadingWhenItsStartHadNone) {
    struct Case {
        const char* what;
        bool recorded;  // the board records the machine speed
        double atStart, boardSpeed, during;
        double header;
    } cases[] = {
        {"nothing at the start: the speed measured later", true, 0.0, 0.0, 25.0, 25.0},
        {"measured at the start: kept", true, 20.0, 0.0, 25.0, 20.0},
        {"the board's speed at the start: kept", true, 0.0, 12.5, 25.0, 12.5},
        {"a denormal later is no speed", true, 0.0, 0.0, 1e-310, 0.0},
        {"speed not recorded", false, 0.0, 0.0, 25.0, 0.0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Sine(100.0, 1.0);
        rig.table.boards[0].measPlace.saveStreamSpeed = c.recorded ? 1 : 0;
        rig.table.boards[0].nominalSpeed = c.boardSpeed;
        DataProcessorSpec p;
        ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f))) << c.what;
        auto source = std::make_shared<SignalAnalysis::ValueSpeedSource>();
        source->SetValue(c.atStart);
        p.SetSpeedSource(source);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.05);
        source->SetValue(c.during);
        rig.Run({&p}, 0.4);
        auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
        ASSERT_TRUE(b->HasValue()) << c.what;
        EXPECT_EQ(b->GetHeader().GetSpeed(), c.header) << c.what;
    }
}

TEST(SpectrumSpeedSource, FindsTheStrongestLineInItsInterval) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f)));
    auto source = std::make_shared<SignalAnalysis::SpectrumSpeedSource>(
        std::make_shared<SignalAnalysis::SpeedIntervalValues>(50.0, 150.0), &p, 0.1, false);
    EXPECT_EQ(source->SourceProcessor(), &p);
    EXPECT_TRUE(source->IsProcessorBased());
    std::vector<CString> errors;
    ASSERT_TRUE(p.Setup(&rig.h, &errors));  // a new layout reaches the listener
    EXPECT_FALSE(source->HasValues());
    rig.Run({&p}, 1.0);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.3);
    EXPECT_TRUE(source->HasValues());
    EXPECT_NEAR(source->SpeedAt(0), 100.0, 1.0);

    // Nothing above the minimum peak power in another interval: the fixed
    // interval's fallback, 0, but valid.
    auto quiet = std::make_shared<SignalAnalysis::SpectrumSpeedSource>(
        std::make_shared<SignalAnalysis::SpeedIntervalValues>(300.0, 400.0), &p, 0.1, false);
    ASSERT_TRUE(p.Setup(&rig.h, &errors));
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.3);
    EXPECT_TRUE(quiet->HasValues());
    EXPECT_EQ(quiet->SpeedAt(0), 0.0);

    // A source dropped before the processor leaves no listener behind.
    quiet.reset();
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.3);
    EXPECT_NEAR(source->SpeedAt(0), 100.0, 1.0);
}

TEST(SpectrumProcessor, ZoomBandAroundItsCentre) {
    Rig rig;
    rig.Sine(6410.0, 1.0);
    k2210::DataCellTypeParam d = k2210::make_spectrum_definition(400, 800.0f);
    d.params.spec.truezoom = true;
    d.params.spec.fcenter = 6400.0f;
    ASSERT_TRUE(d.IsZoom());
    DataProcessorSpecZoom p;
    ASSERT_TRUE(rig.Bind(p, d));
    EXPECT_EQ(p.LineCount(), 401);
    EXPECT_EQ(p.PairCount(), 512);
    EXPECT_EQ(p.ZoomRate(), 1024);
    EXPECT_DOUBLE_EQ(d.GetAbscissaStep(), 2.0);
    rig.Run({&p}, 1.0);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.7);
    auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    const double* a = b->GetData();
    // Line 200 is the centre; 6410 Hz lies 5 lines above it.
    int peak = 0;
    for (int k = 1; k < 401; ++k)
        if (a[k] > a[peak]) peak = k;
    EXPECT_EQ(peak, 205);
    EXPECT_NEAR(a[205], 1.0, 0.01);
    EXPECT_LT(a[150], 0.01);
}

TEST(SpectrumProcessor, PretriggerSamplesPrecedeTheTrigger) {
    Rig rig(4096, 1, 25);
    const long long spike = 70000;
    rig.signal = [spike](int, double t) {
        return std::llround(t * Rig::kRate) == spike ? 1.0 : 0.0;
    };
    rig.trigger = [spike](long long s) { return static_cast<std::uint8_t>(s == spike ? 1 : 0); };
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 25600.0f)));
    rig.Run({&p}, 0.1);  // the 256 pre-trigger samples are collected while idle
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.0);
    auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    ASSERT_EQ(b->GetSampleBlockLength(), 1024);
    const double* t = b->GetSampleBlock();
    int at = 0;
    for (int i = 1; i < 1024; ++i)
        if (std::fabs(t[i]) > std::fabs(t[at])) at = i;
    // 256 samples of history, then the trigger; the channel's filters delay
    // the spike itself by a couple of samples.
    EXPECT_GE(at, 256);
    EXPECT_LE(at, 259);
}

TEST(SpectrumProcessor, TimeSynchroGivesUpWithoutTriggerPulses) {
    Rig rig(1024);
    rig.Sine(100.0, 1.0);
    k2210::DataCellTypeParam d = k2210::make_spectrum_definition(400, 1600.0f);
    d.params.spec.avgtype = 3;
    d.params.spec.avgnum = 4;
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, d));
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.1);  // longer than a revolution at the slowest speed
    EXPECT_TRUE(p.IsFinished());
    EXPECT_EQ(p.GetBuffer()->GetHeader().GetStatus() & 0x80u, 0x80u);
}

TEST(SpectrumSpeedSource, FaultyReadingMakesTheSpeedInvalid) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f)));
    SignalAnalysis::SpectrumSpeedSource source(std::make_shared<SignalAnalysis::SpeedIntervalValues>(50.0, 150.0),
                                               &p, 0.1, false);
    ASSERT_TRUE(p.Setup(&rig.h, nullptr));
    rig.Run({&p}, 1.0);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.3);
    ASSERT_TRUE(source.HasValues());
    // The next reading ends at once with an overload.
    p.BeginReading(&rig.modul);
    rig.modul.context.acOverload[0] = 1;
    rig.Step({&p});
    EXPECT_TRUE(p.IsFinished());
    EXPECT_FALSE(source.HasValues());
    EXPECT_EQ(source.SpeedAt(0), 0.0);
}

TEST(SpectrumSpeedSource, OutlivesItsProcessor) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    std::shared_ptr<SignalAnalysis::SpectrumSpeedSource> source;
    {
        DataProcessorSpec p;
        ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f)));
        source = std::make_shared<SignalAnalysis::SpectrumSpeedSource>(
            std::make_shared<SignalAnalysis::SpeedIntervalValues>(50.0, 150.0), &p, 0.1, false);
        ASSERT_TRUE(p.Setup(&rig.h, nullptr));
        rig.Run({&p}, 1.0);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.3);
    }
    EXPECT_EQ(source->SourceProcessor(), nullptr);
    EXPECT_NEAR(source->SpeedAt(0), 100.0, 1.0);
    source->OnSpectrumUpdated();  // no spectrum left: the fixed interval's fallback
    EXPECT_EQ(source->SpeedAt(0), 0.0);
}

TEST(SpectrumProcessor, WindowChangeTakesEffectOnTheNextBlock) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f)));
    rig.Run({&p}, 1.0);
    struct Case {
        std::int32_t window;
        double line24;  // the neighbour of the sine's line
    } cases[] = {{0, 0.5}, {1, 0.0}, {4, 0.95}};
    for (const Case& c : cases) {
        {
            std::lock_guard g(p.GetBuffer()->GetLock());
            p.GetBuffer()->GetMeasRecord().definition.params.spec.window.type = c.window;
        }
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.3);
        const double* a = p.GetBuffer()->GetData();
        EXPECT_NEAR(a[25], 1.0, 0.01) << c.window;
        EXPECT_NEAR(a[24], c.line24, 0.05) << c.window;
    }
}

TEST(SpectrumProcessor, BumpTestSubtractsTheBackgroundBeforeTheHit) {
    Rig rig(4096, 3, 0);
    rig.table.boards[0].measPlace.trigger.trigMode = 3;
    const double hit = 3.0;
    rig.signal = [hit](int, double t) {
        double x = std::sqrt(2.0) * std::sin(2.0 * M_PI * 100.0 * t);
        if (t >= hit) x += std::sqrt(2.0) * std::sin(2.0 * M_PI * 200.0 * t);
        return x;
    };
    rig.trigger = [hit](long long s) { return static_cast<std::uint8_t>(s == static_cast<long long>(hit * Rig::kRate)); };
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_spectrum_definition(400, 1600.0f)));
    EXPECT_TRUE(p.IsWaiting());
    rig.Run({&p}, 2.5);
    EXPECT_FALSE(p.IsWaiting());  // 1 s skipped, then 1.25 s of history
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.0);
    ASSERT_EQ(p.Background().size(), 401u);
    EXPECT_NEAR(p.Background()[25], 1.0, 0.02);
    auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    EXPECT_LT(b->GetData()[25], 0.05);
    EXPECT_NEAR(b->GetData()[50], 1.0, 0.02);
}

TEST(SpectrumProcessor, ZoomBumpTestSubtractsTheBackground) {
    Rig rig(4096, 3, 0);
    rig.table.boards[0].measPlace.trigger.trigMode = 3;
    const double hit = 3.0;
    rig.signal = [hit](int, double t) {
        double x = std::sqrt(2.0) * std::sin(2.0 * M_PI * 6410.0 * t);
        if (t >= hit) x += std::sqrt(2.0) * std::sin(2.0 * M_PI * 6420.0 * t);
        return x;
    };
    rig.trigger = [hit](long long s) { return static_cast<std::uint8_t>(s == static_cast<long long>(hit * Rig::kRate)); };
    k2210::DataCellTypeParam d = k2210::make_spectrum_definition(400, 800.0f);
    d.params.spec.truezoom = true;
    d.params.spec.fcenter = 6400.0f;
    DataProcessorSpecZoom p;
    ASSERT_TRUE(rig.Bind(p, d));
    EXPECT_TRUE(p.IsWaiting());
    rig.Run({&p}, 2.7);
    EXPECT_FALSE(p.IsWaiting());
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.0);
    auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    ASSERT_TRUE(b->HasValue());
    EXPECT_LT(b->GetData()[205], 0.05);
    EXPECT_NEAR(b->GetData()[210], 1.0, 0.02);
}

}  // namespace


namespace {

// A 196608 Hz board with fmax 90 kHz: the buffer holds every line up to fmax
// (fmax / df + 1), more than the definition's line field, and each gets its
// value; a 1 g tone at 81 kHz lands on its line.
TEST(SpectrumProcessor, HighRateBoardFillsEveryLineUpToFmax) {
    constexpr int kRate = 196608;
    Rig rig(4096);
    SignalAnalysis::ModuleStepData d = rig.h.Data();
    d.rate = kRate;
    rig.h.Setup(d, rig.h.Setup(), 0, 0);
    rig.signal = [](int, double t) {
        const double u = t * Rig::kRate / kRate;
        return std::sqrt(2.0) * std::sin(2.0 * M_PI * 81000.0 * u);
    };
    DataProcessorSpec p;
    k2210::DataCellTypeParam def = k2210::make_spectrum_definition(25600, 90000.0f);
    def.params.spec.fmin = 30.0f;  // a high-pass edge the coefficient files hold at this rate
    ASSERT_EQ(def.GetFs(), kRate);
    ASSERT_TRUE(rig.Bind(p, def));
    const int n = p.BlockLength();
    ASSERT_EQ(n, 65536);
    const double df = def.GetAbscissaStep();
    ASSERT_DOUBLE_EQ(df, 3.0);
    EXPECT_EQ(def.GetValueCount(), 30001);
    EXPECT_EQ(p.LineCount(), 30001);
    p.BeginReading(&rig.modul);
    auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    for (int i = 0; i < 200 && !b->HasValue(); ++i) rig.Step({&p});
    ASSERT_TRUE(b->HasValue());
    const double* a = b->GetData();
    const int line = static_cast<int>(81000.0 / df);
    EXPECT_NEAR(a[line], 1.0, 0.05);
    EXPECT_LT(a[line + 40], 0.01);
}

}  // namespace
