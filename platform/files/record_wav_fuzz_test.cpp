// Damaged WAV files of the system's own layout (extensible format chunk,
// channel records "tqch", 24- and 16-bit samples): a load fails with the
// load's error or gives a record of 1 to 4 channels whose frames play
// without a crash or an overrun (the sanitizers watch).
#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "platform/base/utils_error.h"
#include "platform/files/record_wav.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

// A file as our writer makes it: the header, then `frames` sample frames.
Bytes own_wav(std::uint32_t rate, const std::vector<k2210::WavChannelInfo>& channels,
              const k2210::WavSampleCoder& coder, std::uint32_t frames) {
    k2210::WavHeader h;
    const std::uint32_t dataSize =
        frames * static_cast<std::uint32_t>(channels.size()) * static_cast<std::uint32_t>(coder.BytesPerSample());
    h.Build(rate, dataSize, channels, coder);
    Bytes bytes;
    k2210::StreamMem s;
    s.AttachVector(&bytes);
    EXPECT_TRUE(h.Write(s));
    s.Detach();
    for (std::uint32_t i = 0; i < dataSize; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37));
    return bytes;
}

class RecordWavFuzz : public testsupport::TempDirTest {};

TEST_F(RecordWavFuzz, DamagedOwnFilesLoadOrFailCleanly) {
    const std::vector<Bytes> seeds = {
        own_wav(32768, {k2210::WavChannelInfo(), k2210::WavChannelInfo(2.5, 100.0, L"m/s\u00b2")},
                k2210::WavSampleCoder(), 9000),
        own_wav(65536, {k2210::WavChannelInfo(1.0, 0.5, L"g")}, k2210::WavSampleCoder(1.0, 1), 9000)};
    const std::wstring path = P(L"f.wav");
    long loaded = 0;
    const long runs = k2210::fuzzing::run_mutations(seeds, [&](const Bytes& input) {
        Put("f.wav", std::string(input.begin(), input.end()));
        RecordWav w;
        try {
            w.Load(path, L"f.wav");
        } catch (const utils::UtilsError&) {
            return true;
        }
        ++loaded;
        EXPECT_GE(w.Header().channels, 1);
        EXPECT_LE(w.Header().channels, RecordWav::kMaxChannels);
        EXPECT_LE(w.Header().chInfo.size(), static_cast<std::size_t>(RecordWav::kMaxChannels));
        for (int i = 0; i < RecordWav::kMaxChannels; ++i) (void)w.GetSensor(i);
        std::vector<std::uint8_t> frame(w.GetFrameBytes());
        EXPECT_TRUE(w.Prepare());
        for (int i = 0; i < 3 && w.ReadFrame(frame.data(), static_cast<std::uint32_t>(frame.size())); ++i) {
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
    EXPECT_GT(loaded, 0);
}

}  // namespace
