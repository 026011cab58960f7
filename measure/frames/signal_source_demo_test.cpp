#include "measure/sources/signal_source_demo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "measure/frames/frame_assembler.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/frame_format.h"
#include "measure/thread_count_test_util.h"
#include "platform/base/log_test_util.h"
#include "platform/paths/app_paths.h"

namespace {

constexpr double kCodeMv = 6900.0 / 4194304.0;  // one step of the computed sources' coding

// A work folder with the demo folder, for the sources that read or write files.
class DemoFiles {
public:
    DemoFiles() {
        work_ = std::filesystem::path(::testing::TempDir()) / "k2_sources_demo";
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        init_paths(work_.wstring());
        std::filesystem::create_directories(std::filesystem::path(demo_dir()));
    }
    void Write(const std::wstring& file, const std::string& text) const {
        std::ofstream(std::filesystem::path(demo_dir()) / file) << text;
    }
    std::filesystem::path Data() const { return std::filesystem::path(app_paths().data_dir); }

private:
    std::filesystem::path work_;
};

template <class Source>
void prepare(Source& s, BoardEntry& entry, std::initializer_list<int> channels, std::uint32_t rate = 65536) {
    ASSERT_TRUE(s.SetSettings(&entry));
    s.SetStatus(std::make_shared<InstrumentStatus>());
    SignalSource::TimingRecord t;
    t.rate = rate;
    for (auto& f : t.acChannels) f = 0;
    for (int c : channels) t.acChannels[c] = 1;
    ASSERT_TRUE(s.SetTiming(t));
    ASSERT_TRUE(s.Setup());
}

}  // namespace

// The course is periodic: a single segment holds its targets from the first
// sample on (no ramp from 0 Hz and 0 V at every start), and the first of
// several segments ramps from the last one's targets.
TEST(DemoProfile, CourseStartsFromTheLastTargetsAndRepeats) {
    std::istringstream one("1000 50 0.1\n");
    DemoProfile p(1000, one);
    ASSERT_EQ(p.Segments().size(), 1u);
    for (int i = 0; i < 3000; ++i) {
        const auto v = p.Next();
        ASSERT_NEAR(v.first, 50.0, 1e-9) << i;
        ASSERT_NEAR(v.second, 0.1, 1e-12) << i;
    }
    std::istringstream two("1000 50 0.1\n1000 10 0.3\n");
    DemoProfile q(1000, two);
    EXPECT_EQ(q.Next(), std::make_pair(10.0, 0.3));
    std::pair<double, double> v;
    for (int i = 1; i < 500; ++i) v = q.Next();
    EXPECT_NEAR(v.first, 29.96, 1e-9);  // halfway to 50 Hz
    EXPECT_NEAR(v.second, 0.2002, 1e-9);
    for (int i = 500; i < 1000; ++i) v = q.Next();
    EXPECT_EQ(q.Next(), std::make_pair(50.0, 0.1));  // the second segment starts from the first's targets
    for (int i = 1; i < 1000; ++i) v = q.Next();
    EXPECT_EQ(q.Next(), std::make_pair(10.0, 0.3));  // and the course begins again
    // Restarted at twice the rate, each segment takes twice the samples.
    q.Restart(2000);
    EXPECT_EQ(q.Next(), std::make_pair(10.0, 0.3));
    for (int i = 1; i < 1000; ++i) v = q.Next();
    EXPECT_NEAR(v.first, 29.98, 1e-9);
}

TEST(DemoProfile, MalformedLinesAndDegenerateCourses) {
    std::istringstream bad("1000 50 0.1\n500 20\n");
    try {
        DemoProfile p(1000, bad);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "error reading line 2");
    }
    std::istringstream zero("0 10 1\n0 20 2\n");
    DemoProfile p(1000, zero);
    for (int i = 0; i < 5; ++i) p.Next();  // segments of no length: no endless loop
    std::istringstream empty("");
    DemoProfile q(1000, empty);
    EXPECT_EQ(q.Next(), std::make_pair(0.0, 0.0));
}

TEST(SignalSourceDemo, ConnectNeedsAReadableDemoFile) {
    log_testing::MainLogCapture log;
    DemoFiles files;
    BoardEntry entry;
    SignalSourceDemo s;
    prepare(s, entry, {0});
    EXPECT_EQ(s.LogName(), CString(L"QM7_0"));
    EXPECT_FALSE(s.Connect());
    EXPECT_EQ(log.Texts().back(), "demo file not entered");
    entry.name = L"broken.txt";
    files.Write(L"broken.txt", "1000 50 0.1\n500 20\n");
    EXPECT_FALSE(s.Connect());
    EXPECT_EQ(log.Texts().back(), "demo file error error reading line 2");
    entry.name = L"good.txt";
    files.Write(L"good.txt", "1000 50 0.1\n");
    EXPECT_TRUE(s.Connect());
    EXPECT_NE(s.Profile(0), nullptr);
    EXPECT_EQ(s.Profile(1), nullptr);  // demo1.txt is optional
}

TEST(SignalSourceDemo, SetupRatesAndFrameSize) {
    BoardEntry entry;
    struct Case {
        std::uint32_t asked, set;
    } cases[] = {{40000, 65536}, {200000, 200000}, {1, 32768}, {65536, 65536}};
    for (const Case& c : cases) {
        SignalSourceDemo s;
        prepare(s, entry, {0, 2}, c.asked);
        EXPECT_EQ(s.Settings().format.rate, c.set) << c.asked;
        EXPECT_EQ(s.Settings().GetBlockBytes(), 49u * 1024 + 16);
    }
    SignalSourceDemo none;
    prepare(none, entry, {});
    EXPECT_EQ(none.Settings().format.acChannels[0], 1);  // no channel: channel 0
}

TEST(SignalSourceDemo, SampleCoding) {
    EXPECT_EQ(computed_sample_code(12001.0), 0x7FFFFF);
    EXPECT_EQ(computed_sample_code(-12001.0), -7294441);
    EXPECT_EQ(computed_sample_code(-12001.0) & 0xFFFFFF, 0x90B217);
    EXPECT_EQ(computed_sample_code(6900.0), 0x400000);
}

// A 100 Hz demo sine at 0.1 V RMS read back through the frame assembler:
// the amplitude within the coding's resolution, one pulse per period,
// channel 2 zero, DC words as the unit's, frame numbers continuous.
TEST(SignalSourceDemo, DecodedSineMatchesTheProfile) {
    DemoFiles files;
    files.Write(L"sine.txt", "1000 100 0.1\n");
    BoardEntry entry;
    entry.name = L"sine.txt";
    for (auto& sensor : entry.measPlace.sensors) {
        sensor.sensitivity = 1.0f;
        sensor.icp = 0;
    }
    SignalSourceDemo s;
    prepare(s, entry, {0, 2});
    ASSERT_TRUE(s.Connect());
    ASSERT_TRUE(s.StartTransfer(0));
    FrameAssembler a;
    a.Setup(s, nullptr, true);
    std::uint8_t expected = 0;
    bool synced = false;
    double peak = 0.0;
    int pulses = 0;
    for (int block = 0; block < 16; ++block) {
        const std::uint8_t* d = nullptr;
        std::uint32_t l = 0;
        ASSERT_TRUE(s.ReadBlock(d, l));
        ASSERT_TRUE(a.Feed(d, l));
        EXPECT_EQ(l, 0u);
        ASSERT_EQ(a.CheckHeader(true, expected, synced), 0);
        EXPECT_EQ(a.Header()[3], block);
        a.Decode();
        EXPECT_NEAR(a.Decoder().dcValue(0), 1000.0, 1.0);
        EXPECT_NEAR(a.Decoder().dcValue(3), 4000.0, 1.0);
        for (std::uint32_t i = 0; i < a.BlockLength(); ++i) {
            peak = std::max(peak, std::fabs(a.Decoder().channelData(0)[i]));
            EXPECT_EQ(a.Decoder().channelData(2)[i], 0.0);
            pulses += a.Decoder().binary()[i];
        }
    }
    s.StopTransfer();
    s.StopReading();
    EXPECT_NEAR(peak, 141.4213562373095, 0.01);  // within a sample step of the sine's phase
    const double seconds = 16.0 * 8192 / 65536;
    EXPECT_NEAR(pulses, 100.0 * seconds, 1.0);
}

// The profile is read at connect, before the set-up raises the timing's
// 40000 Hz to 65536 Hz: its segments still last their milliseconds at the
// rate the frames are made at. The amplitude falls from 0.3 V to 0.1 V over
// the first half second and rises again: the quietest sixteenth of the first
// second is the one at its middle.
TEST(SignalSourceDemo, SegmentsLastTheirTimeAtTheFramesRate) {
    DemoFiles files;
    files.Write(L"course.txt", "500 100 0.1\n500 100 0.3\n");
    BoardEntry entry;
    entry.name = L"course.txt";
    for (auto& sensor : entry.measPlace.sensors) {
        sensor.sensitivity = 1.0f;
        sensor.icp = 0;
    }
    SignalSourceDemo s;
    prepare(s, entry, {0}, 40000);
    ASSERT_EQ(s.Settings().format.rate, 65536u);
    ASSERT_TRUE(s.Connect());
    ASSERT_TRUE(s.StartTransfer(0));
    FrameAssembler a;
    a.Setup(s, nullptr, true);
    std::vector<double> x;
    while (x.size() < 65536) {
        const std::uint8_t* d = nullptr;
        std::uint32_t l = 0;
        ASSERT_TRUE(s.ReadBlock(d, l));
        ASSERT_TRUE(a.Feed(d, l));
        a.Decode();
        x.insert(x.end(), a.Decoder().channelData(0), a.Decoder().channelData(0) + a.BlockLength());
    }
    s.StopTransfer();
    s.StopReading();
    int quietest = -1;
    double least = 1e300;
    for (int w = 0; w < 16; ++w) {
        double sum = 0.0;
        for (int i = 0; i < 4096; ++i) sum += x[4096 * w + i] * x[4096 * w + i];
        if (sum < least) least = sum, quietest = w;
    }
    EXPECT_TRUE(quietest == 7 || quietest == 8) << quietest;
}

// Channel 3 of the math source is a pure 141.42 mV sine of 14.9 Hz: decoded
// samples equal the formula within one code step.
TEST(SignalSourceMath, DecodedChannelMatchesItsComponent) {
    DemoFiles files;
    BoardEntry entry;
    for (auto& sensor : entry.measPlace.sensors) {
        sensor.sensitivity = 1.0f;
        sensor.icp = 0;
    }
    SignalSourceMath s;
    prepare(s, entry, {3});
    ASSERT_TRUE(s.Connect());
    ASSERT_TRUE(s.StartTransfer(0));
    FrameAssembler a;
    a.Setup(s, nullptr, true);
    std::uint8_t expected = 0;
    bool synced = false;
    const double fs = 65536.0;
    int pulses = 0;
    double phase = 0.0;
    long sample = 0;
    constexpr int kBlocks = 125;  // past the sample file's 120 frames
    for (int block = 0; block < kBlocks; ++block) {
        const std::uint8_t* d = nullptr;
        std::uint32_t l = 0;
        ASSERT_TRUE(s.ReadBlock(d, l));
        ASSERT_TRUE(a.Feed(d, l));
        ASSERT_EQ(a.CheckHeader(true, expected, synced), 0) << block;
        ASSERT_EQ(a.Header()[3], static_cast<std::uint8_t>(block));
        if (block >= 3) continue;  // the sample comparison on the first frames only
        a.Decode();
        for (std::uint32_t i = 0; i < a.BlockLength(); ++i, ++sample) {
            const double want = 141.4213562373095 * std::cos(phase);
            phase += 14.9 * 6.283185307179586 / fs;
            if (phase >= 6.283185307179586) phase -= 6.283185307179586;
            ASSERT_NEAR(a.Decoder().channelData(3)[i], want, 2 * kCodeMv) << sample;
            pulses += a.Decoder().binary()[i];
        }
    }
    s.StopTransfer();
    s.StopReading();
    EXPECT_NEAR(pulses, 14.9 * 3 * 8192 / fs, 1.0);
    // 2 bytes per enabled channel and sample for the first 120 frames.
    EXPECT_EQ(std::filesystem::file_size(files.Data() / "signal.wav"), 120u * 8192 * 2);
}

// Frame numbers and headers stay continuous over 10 000 ring blocks.
TEST(SignalSourceDemo, FrameCountersAreContinuousOver10000Blocks) {
    BoardEntry entry;
    SignalSourceDemo s;  // no profiles: a silent channel 0, cheap to compute
    prepare(s, entry, {0});
    ASSERT_TRUE(s.StartTransfer(0));
    for (int block = 0; block < 10000; ++block) {
        const std::uint8_t* d = nullptr;
        std::uint32_t l = 0;
        ASSERT_TRUE(s.ReadBlock(d, l));
        ASSERT_EQ(l, 25u * 1024 + 16);
        const std::uint8_t* h = d + l - 16;
        ASSERT_TRUE(frames::is_valid_frame_header(h)) << block;
        ASSERT_EQ(h[3], static_cast<std::uint8_t>(block));
    }
    s.StopTransfer();
    s.StopReading();
    EXPECT_GE(s.FramesProduced(), 10000u);
}

// 1 000 transfers started and stopped leave no reading thread behind (and,
// under the leak checker, no memory).
TEST(SignalSourceDemo, ThousandStartStopCyclesLeaveNoThread) {
    BoardEntry entry;
    SignalSourceDemo s;
    prepare(s, entry, {0});
    // One cycle first: the first thread a process makes may start runtime
    // helper threads (a sanitizer's), which are not ours to count.
    ASSERT_TRUE(s.StartTransfer(0));
    s.StopTransfer();
    ASSERT_TRUE(s.Disconnect());
    const int before = thread_count_testing::thread_count();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(s.StartTransfer(0));
        if (i % 100 == 0) {
            const std::uint8_t* d = nullptr;
            std::uint32_t l = 0;
            ASSERT_TRUE(s.ReadBlock(d, l));
        }
        s.StopTransfer();
        ASSERT_TRUE(s.Disconnect());
        ASSERT_FALSE(s.ReadingActive());
    }
    EXPECT_EQ(thread_count_testing::settled_thread_count(before), before);
}
