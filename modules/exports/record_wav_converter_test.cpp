#include "modules/exports/record_wav_converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/files/safe_file.h"
#include "modules/exports/record_export_test_util.h"
#include "services/ui/user_dialogs.h"
#include "project/recorder/project_recorder.h"
#include "testsupport/allocation_watch.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

namespace {

using record_export_testing::RecordingSpec;

std::int32_t code24(const std::string& file, std::size_t offset) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(file.data()) + offset;
    std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
    return v & 0x800000 ? v - 0x1000000 : v;
}

double f64(const std::string& file, std::size_t offset) {
    double d;
    std::memcpy(&d, file.data() + offset, 8);
    return d;
}

// The first line of a command's output; empty when it fails.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, p)) out = buffer;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

class RecordWav : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        k2210::set_free_space_query([this](const std::wstring&, std::uint64_t& free) {
            free = freeBytes;
            return true;
        });
        MakeDir("wav");
    }
    void TearDown() override {
        k2210::set_free_space_query(nullptr);
        TempDirTest::TearDown();
    }
    // Two AC channels at 65536 Hz with tacho marks; count 100000 everywhere
    // but the loudest sample (block 1, instant 5, AC2).
    static RecordingSpec Spec() {
        RecordingSpec spec;
        spec.tachoDelay = 3;
        spec.sample = [](std::uint64_t k, std::uint32_t i, int q) {
            if (k == 1 && i == 5 && q == 1) return -200000;
            return q == 0 ? 100000 : -50000;
        };
        spec.marks = [](std::uint64_t k, std::uint32_t g) { return static_cast<std::uint8_t>(k == 0 && g == 0 ? 0x81 : 0); };
        return spec;
    }
    k2210::Ret Convert(const std::vector<std::wstring>& names, const WavExportSettings& s,
                       k2210::ILongProcessListener* listener = nullptr, bool overwrite = true, int encoding = 0) {
        RecordWavConverter c(P(), P(L"wav"), names, s, encoding, listener);
        c.askOverwrite = [overwrite](const std::wstring&) { return overwrite; };
        const k2210::Ret r = c.Run();
        scale = c.ScaleFactor();
        clipped = c.overload;
        return r;
    }
    static WavExportSettings Fixed(double volts, bool tacho) {
        WavExportSettings s;
        s.rangeType = 0;
        s.rangeValue = volts;
        s.tacho = tacho;
        return s;
    }
    std::uint64_t freeBytes = 1ull << 40;
    double scale = 0.0;
    bool clipped = false;
};

TEST_F(RecordWav, FixedRangeWithTachoChannel) {
    RecordingSpec spec = Spec();
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"run", spec, 3));
    ASSERT_EQ(Convert({L"run"}, Fixed(1.5, true)), k2210::NoError);
    EXPECT_DOUBLE_EQ(scale, 13800.0 / 1500.0);
    const std::string file = Read("wav/run.wav");
    const std::size_t header = 76 + 3 * 56, frames = 3 * 32;
    ASSERT_EQ(file.size(), header + 9 * frames);
    EXPECT_EQ(code24(file, header), 920000);        // AC1 count 100000
    EXPECT_EQ(code24(file, header + 3), -460000);   // AC2 count -50000
    EXPECT_DOUBLE_EQ(f64(file, 68), 1500.0);  // "tqch" scale of AC1
    // Marks at instants 0 and 7, delayed by 3 samples.
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(code24(file, header + 9 * i + 6), i == 3 || i == 10 ? 0x7fffff : 0) << i;

    if (run("command -v soxi").empty()) GTEST_SKIP() << "no soxi";
    const std::string path = N("wav/run.wav").string();
    EXPECT_EQ(run("soxi -c '" + path + "'"), "3");
    EXPECT_EQ(run("soxi -b '" + path + "'"), "24");
    EXPECT_EQ(run("soxi -r '" + path + "'"), "65536");
    EXPECT_EQ(run("soxi -s '" + path + "'"), std::to_string(frames));
}

TEST_F(RecordWav, HeaderAtBlockStartOrEndGivesTheSameFile) {
    RecordingSpec spec = Spec();
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"end", spec, 3));
    spec.headerFirst = true;
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"start", spec, 3));
    ASSERT_EQ(Convert({L"end", L"start"}, Fixed(1.5, true)), k2210::NoError);
    EXPECT_EQ(Read("wav/end.wav"), Read("wav/start.wav"));
}

TEST_F(RecordWav, AutomaticRangeMixerGainsAndSilence) {
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"run", Spec(), 3));
    WavExportSettings automatic;
    automatic.rangeType = 2;
    LongProcessProgress progress;
    ASSERT_EQ(Convert({L"run"}, automatic, &progress), k2210::NoError);
    EXPECT_EQ(progress.done, progress.total);  // every block read twice
    std::string file = Read("wav/run.wav");
    const std::size_t header = 76 + 2 * 56;
    EXPECT_EQ(code24(file, header + 6 * (32 + 5) + 3), -7294441);  // the peak at 12000 of 13800 mV
    EXPECT_FALSE(clipped);

    // Mixer: one channel of the sums; AC2 left out by its gain.
    WavExportSettings mixer;
    mixer.rangeType = 1;
    mixer.mixer = true;
    mixer.tacho = true;  // not with the mixer
    mixer.acValues = {2.0, 0.0, 1.0, 1.0};
    ASSERT_EQ(Convert({L"run"}, mixer), k2210::NoError);
    file = Read("wav/run.wav");
    ASSERT_EQ(file.size(), 76 + 56 + 3 * 96u);
    EXPECT_EQ(code24(file, 76 + 56), 200000);

    // A silent recording in automatic range keeps factor 1.
    RecordingSpec silent;
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"quiet", silent, 2));
    ASSERT_EQ(Convert({L"quiet"}, automatic), k2210::NoError);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(code24(Read("wav/quiet.wav"), header), 0);

    // Clipping sets the overload flag.
    ASSERT_EQ(Convert({L"run"}, Fixed(0.1, false)), k2210::NoError);
    EXPECT_TRUE(clipped);
}

// A header declaring a block of about 1.6 GB over a data file that holds
// one real block: a clear refusal, no file, and nothing sized by the
// declaration.
TEST_F(RecordWav, AHugeDeclaredBlockIsRefusedUnsized) {
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"bad", Spec(), 1));
    {
        k2210::ProjectRecorder r;
        ASSERT_EQ(r.Open(P(), L"bad"), k2210::NoError);
        r.format.setup.blockLength = 1u << 24;
        ASSERT_EQ(r.SaveHeader(), k2210::NoError);
    }
    k2210::Ret result = k2210::NoError;
    const std::size_t largest =
        testsupport::largest_allocation_during([&] { result = Convert({L"bad"}, Fixed(1.5, true)); });
    EXPECT_EQ(result, k2210::Ret::Conversion);
    EXPECT_FALSE(Exists("wav/bad.wav"));
    EXPECT_LT(largest, 1u << 20);
}

TEST_F(RecordWav, RefusalsLeaveNoFile) {
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"run", Spec(), 3));
    WavExportSettings none = Fixed(1.5, false);
    none.acValues = {0.0, 0.0, 1.0, 1.0};
    EXPECT_EQ(Convert({L"run"}, none), k2210::BadArg);  // no output channel
    EXPECT_FALSE(Exists("wav/run.wav"));

    freeBytes = 1000;
    EXPECT_EQ(Convert({L"run"}, Fixed(1.5, true)), k2210::NoSpace);
    EXPECT_FALSE(Exists("wav/run.wav"));
    freeBytes = 1ull << 40;

    // A sparse recording whose file would reach 4 GiB.
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"huge", Spec(), 1));
    const std::uint64_t block = std::filesystem::file_size(N("huge/data"));
    std::filesystem::resize_file(N("huge/data"), block * ((3ull << 30) / block));
    EXPECT_EQ(Convert({L"huge"}, Fixed(1.5, true)), k2210::NoSpace);
    EXPECT_FALSE(Exists("wav/huge.wav"));

    EXPECT_EQ(Convert({L"missing"}, Fixed(1.5, true)), k2210::Unknown);  // no project with data
    EXPECT_EQ(Convert({L"run"}, Fixed(1.5, true), nullptr, true, 7), k2210::BadArg);
}

TEST_F(RecordWav, BadBlocksAndCancelDeleteThePartialFileNoKeepsTheOldOne) {
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"run", Spec(), 3));
    std::string data = Read("run/data");
    const std::size_t blockBytes = data.size() / 3;
    data[2 * blockBytes - 16] ^= 0x55;  // block 1's header
    Put("run/data", data);
    EXPECT_EQ(Convert({L"run"}, Fixed(1.5, true)), k2210::Ret::Conversion);
    EXPECT_FALSE(Exists("wav/run.wav"));

    ASSERT_TRUE(record_export_testing::write_recording(P(), L"good", Spec(), 3));
    struct CancelAfterOne : LongProcessProgress {
        void OnProgress() override {
            LongProcessProgress::OnProgress();
            if (done > 0) cancel = true;
        }
    } progress;
    EXPECT_EQ(Convert({L"good"}, Fixed(1.5, true), &progress), k2210::NoError);
    EXPECT_FALSE(Exists("wav/good.wav"));

    Put("wav/good.wav", "old");
    EXPECT_EQ(Convert({L"good"}, Fixed(1.5, true), nullptr, false), k2210::NoError);
    EXPECT_EQ(Read("wav/good.wav"), "old");

    // Yes to the question, then a cancel or a bad block: the old file stays
    // whole until a new one is, and nothing is left beside it.
    EXPECT_EQ(Convert({L"good"}, Fixed(1.5, true), &progress), k2210::NoError);
    EXPECT_EQ(Read("wav/good.wav"), "old");
    Put("wav/run.wav", "old run");
    EXPECT_EQ(Convert({L"run"}, Fixed(1.5, true)), k2210::Ret::Conversion);
    EXPECT_EQ(Read("wav/run.wav"), "old run");
    EXPECT_FALSE(Exists("wav/good.wav.tmp"));
    EXPECT_FALSE(Exists("wav/run.wav.tmp"));
}

// A conversion over an existing file killed at random moments: the file is
// always one whole conversion, the one before or the new one.
TEST_F(RecordWav, KilledConversionsLeaveAWholeFile) {
    ASSERT_TRUE(record_export_testing::write_recording(P(), L"long", Spec(), 200));
    ASSERT_EQ(Convert({L"long"}, Fixed(3.0, true)), k2210::NoError);
    const std::string a = Read("wav/long.wav");
    ASSERT_EQ(Convert({L"long"}, Fixed(1.5, true)), k2210::NoError);
    const std::string b = Read("wav/long.wav");
    ASSERT_NE(a, b);
    std::mt19937 rng(21);
    const int rounds = testsupport::kill_rounds(60);
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(testsupport::run_repeated_and_kill(
            [&](int k) { Convert({L"long"}, Fixed(k % 2 ? 1.5 : 3.0, true)); }, rng, 30000))
            << round;
        const std::string now = Read("wav/long.wav");
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

}  // namespace
