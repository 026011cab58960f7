#include "modules/exports/wav_convertor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/time_buffers.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition_builders.h"
#include "core/wav/wav_test_util.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

namespace {

class WavExport : public testsupport::TempDirTest {
protected:
    // A loaded waveform of n samples: a ramp up to `peak`, marks on every 10th.
    k2210::DataBuffer* Waveform(std::uint32_t n, double peak) {
        holder_.Create(k2210::make_waveform_definition(n, 1000.0f), 1);
        auto* t = dynamic_cast<k2210::DataBufferTime*>(holder_.Get());
        t->Resize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            t->GetData()[i] = peak * i / (n - 1);
            t->GetFlags()[i] = i % 10 == 0 ? 1 : 2;
        }
        k2210::RecordHeader h;
        h.SetValueCount(static_cast<std::int32_t>(n));
        t->BeginRecord(h, false, false);
        t->Refresh();
        return t;
    }
    static void RunJob(WavConvertor& job) {
        job.SetClosingDelay(0);
        job.Start();
        while (job.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    k2210::DataBufferHolder holder_;
};

TEST_F(WavExport, TwentyFourBitWaveformFile) {
    const std::uint32_t n = 1000;
    k2210::DataBuffer* b = Waveform(n, 2.0);
    ASSERT_TRUE(can_export_wav(b));
    EXPECT_DOUBLE_EQ(wav_default_full_scale(b), 2.0);
    WavConvertor job;
    ASSERT_TRUE(job.Setup(b, P(L"run.wav"), 2.0, 0));
    RunJob(job);
    EXPECT_EQ(job.GetPercent(), 100);
    const std::string file = Read("run.wav");
    ASSERT_EQ(file.size(), 76u + 112u + 6u * n);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    k2210::WavSampleCoder coder(2.0, 0);
    const std::uint8_t* data = bytes + 188;
    EXPECT_EQ(coder.DecodeRaw(data + 6 * (n - 1)), 0x7fffff);  // the full scale
    EXPECT_EQ(coder.DecodeRaw(data + 3), 0x7fffff);          // mark of sample 0
    EXPECT_EQ(coder.DecodeRaw(data + 6 + 3), 0);             // bit 0 clear
    EXPECT_EQ(coder.DecodeRaw(data + 60 + 3), 0x7fffff);     // sample 10

    wav_testing::WavCheck check;
    if (!check.Available()) GTEST_SKIP() << "no python3";
    std::string out;
    ASSERT_TRUE(check.Run("chunks '" + N("run.wav").string() + "'", out));
    EXPECT_EQ(out, "6188 RIFF 6180 WAVE\nfmt  40 65534 2 4096 24576 6 24\ntqch 112\ndata 6000\n");
}

TEST_F(WavExport, PartNamesAndTypesThatExportNothing) {
    EXPECT_EQ(wav_part_path(L"run.wav", L"_A"), L"run_A.wav");
    EXPECT_EQ(wav_part_path(L"run", L"_B"), L"run_B");
    EXPECT_EQ(wav_part_path(L".wav", L"_A"), L".wav_A");
    EXPECT_FALSE(can_export_wav(nullptr));
    EXPECT_EQ(wav_default_full_scale(nullptr), 0.0);

    k2210::DataBufferHolder spectrum;
    spectrum.Create(k2210::make_spectrum_definition(400, 1000.0f), 2);
    WavConvertor job;
    job.Setup(spectrum.Get(), P(L"spec.wav"), 1.0, 1);
    RunJob(job);
    EXPECT_FALSE(Exists("spec.wav"));
    EXPECT_THROW(job.Setup(spectrum.Get(), P(L"x.wav"), 1.0, 2), std::invalid_argument);
}

}  // namespace

// An export over an existing file killed at random moments: the file is
// always a whole export.
TEST_F(WavExport, KilledExportsLeaveAWholeFile) {
    const std::uint32_t n = 100000;
    k2210::DataBuffer* b = Waveform(n, 2.0);
    auto export_once = [&](double fullScale) {
        WavConvertor job;
        job.Setup(b, P(L"run.wav"), fullScale, 0);
        RunJob(job);
    };
    export_once(2.0);
    const std::string first = Read("run.wav");
    export_once(4.0);
    const std::string second = Read("run.wav");
    ASSERT_NE(first, second);
    std::mt19937 rng(22);
    const int rounds = testsupport::kill_rounds(60);
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(testsupport::run_repeated_and_kill(
            [&](int k) { export_once(k % 2 ? 2.0 : 4.0); }, rng, 30000))
            << round;
        const std::string now = Read("run.wav");
        ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
}
