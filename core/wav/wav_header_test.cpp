#include "core/wav/wav_header.h"

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <cstring>
#include <sstream>

#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "core/wav/wav_test_util.h"

namespace {

using k2210::StreamMem;
using k2210::WavChannelInfo;
using k2210::WavHeader;
using k2210::WavSampleCoder;
using wav_testing::Bytes;

Bytes written(const WavHeader& h) {
    Bytes b;
    StreamMem s;
    s.AttachVector(&b);
    EXPECT_TRUE(h.Write(s));
    return b;
}

int read_header(const Bytes& bytes, WavHeader& h, bool* streamOk = nullptr) {
    Bytes copy = bytes;
    StreamMem s;
    if (copy.empty()) copy.push_back(0);
    s.Attach(copy.data(), static_cast<std::uint32_t>(bytes.empty() ? 0 : copy.size()));
    const int r = h.Read(s);
    if (streamOk) *streamOk = s.error == k2210::NoError;
    return r;
}

TEST(WavHeader, TwoChannel24BitExportLayout) {
    const std::uint32_t n = 1000;
    WavSampleCoder coder(5.0, 0);
    WavHeader h;
    const std::uint32_t riff = h.Build(65536, n * 2 * 3, {WavChannelInfo(5.0, 1.0, k2210::units::MmPerS),
                                                         WavChannelInfo(1.0, 1.0, L"$")}, coder);
    EXPECT_EQ(riff, 180 + 6 * n);
    Bytes b = written(h);
    ASSERT_EQ(b.size(), 76u + 112u);
    EXPECT_EQ(b[20] | b[21] << 8, 0xFFFE);
    EXPECT_EQ(std::string(b.begin() + 60, b.begin() + 64), "tqch");
    EXPECT_EQ(std::string(b.begin() + 68 + 112, b.begin() + 72 + 112), "data");
    EXPECT_EQ(0, std::memcmp(b.data() + 44, k2210::kWavPcmSubFormat, 16));

    WavHeader back;
    ASSERT_EQ(read_header(b, back), WavHeader::kValid);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samplesPerSec, 65536u);
    EXPECT_EQ(back.blockAlign, 6);
    EXPECT_EQ(back.GetFormatCode(), 0);
    EXPECT_EQ(back.GetFrameCount(), n);
    EXPECT_EQ(back.GetDuration(), n * 10000000ull / 65536);
    ASSERT_EQ(back.chInfo.size(), 2u);
    EXPECT_EQ(back.chInfo[0].scale, 5.0);
    EXPECT_EQ(back.chInfo[0].UnitText(), L"mm/s");
    EXPECT_EQ(back.chInfo[1].UnitText(), L"$");

    // The whole file, read by an independent reader.
    wav_testing::WavCheck check;
    if (!check.Available()) GTEST_SKIP() << "no python3";
    Bytes file = b;
    file.resize(b.size() + 6 * n, 0x11);
    const std::string path = ::testing::TempDir() + "/k2wav_" + std::to_string(::getpid()) + ".wav";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
    std::string out;
    ASSERT_TRUE(check.Run("chunks '" + path + "'", out));
    std::remove(path.c_str());
    EXPECT_EQ(out, "6188 RIFF 6180 WAVE\nfmt  40 65534 2 65536 393216 6 24\ntqch 112\ndata 6000\n");
}

TEST(WavHeader, ReadResultsAndChunkRules) {
    WavHeader h;
    // A plain PCM file: no channel records.
    EXPECT_EQ(read_header(wav_testing::plain_pcm(1, 32768, 16, {1, 2}), h), WavHeader::kValid);
    EXPECT_TRUE(h.chInfo.empty());
    EXPECT_EQ(h.chInfoId, 0u);
    EXPECT_EQ(h.dataSize, 2u);
    // A format chunk of 18 bytes (a zero extension size) is read by its size.
    EXPECT_EQ(read_header(wav_testing::plain_pcm(1, 32768, 16, {1, 2}, 18), h), WavHeader::kValid);
    EXPECT_EQ(h.dataSize, 2u);
    EXPECT_EQ(read_header(wav_testing::plain_pcm(2, 32768, 24, {}, 41), h), WavHeader::kValid);
    // Any other chunk before "data" is refused.
    Bytes list;
    wav_testing::put_id(list, "LIST");
    wav_testing::put_u32(list, 4);
    wav_testing::put_id(list, "INFO");
    EXPECT_EQ(read_header(wav_testing::plain_pcm(1, 32768, 16, {1, 2}, 16, list), h), WavHeader::kNoData);

    Bytes good = wav_testing::plain_pcm(1, 32768, 16, {1, 2});
    struct Case {
        std::size_t at;
        int result;
    } cases[] = {{0, WavHeader::kNoRiff}, {8, WavHeader::kNoWave}, {12, WavHeader::kNoFmt}, {36, WavHeader::kNoData}};
    for (const Case& c : cases) {
        Bytes b = good;
        b[c.at] = 'x';
        EXPECT_EQ(read_header(b, h), c.result) << c.at;
    }
    // A cut header leaves the stream failed for the caller to see.
    bool ok = true;
    read_header(Bytes(good.begin(), good.begin() + 30), h, &ok);
    EXPECT_FALSE(ok);
}

TEST(WavHeader, ValidBitsRatesAndCodes) {
    WavHeader h;
    for (int bits : {8, 16, 24, 32}) {
        h.bitsPerSample = static_cast<std::uint16_t>(bits);
        EXPECT_TRUE(h.HasValidBits()) << bits;
    }
    h.bitsPerSample = 12;
    EXPECT_FALSE(h.HasValidBits());
    EXPECT_EQ(h.GetFormatCode(), 2);
    for (std::uint32_t r : {32u, 1024u, 65536u, 196608u}) {
        h.samplesPerSec = r;
        EXPECT_TRUE(h.HasValidRate()) << r;
    }
    for (std::uint32_t r : {0u, 44100u, 48000u, 131072u}) {
        h.samplesPerSec = r;
        EXPECT_FALSE(h.HasValidRate()) << r;
    }
    h.samplesPerSec = 0;
    h.blockAlign = 2;
    h.dataSize = 100;
    EXPECT_EQ(h.GetDuration(), 0u);
}

TEST(WavChannelInfo, DefaultsAndUnitCut) {
    WavChannelInfo d;
    EXPECT_EQ(d.scale, 13800.0);
    EXPECT_EQ(d.sensitivity, 1.0);
    EXPECT_EQ(d.UnitText(), L"mV");
    WavChannelInfo c(1.0, 2.0, L"abcdefghijklmnopqrstuvwxy");  // 25 characters
    EXPECT_EQ(c.UnitText(), L"abcdefghijklmnopqrs");
    EXPECT_EQ(c.unit[19], 0);
}

TEST(WavSampleCoder, EncodeDecodeLimits) {
    struct Case {
        int format;
        double value;
        std::int32_t code;
        bool clipped;
    } cases[] = {
        {0, 100.0, 0x7fffff, true},        // exactly full scale
        {0, -100.0, -0x7fffff, false},     // minus full scale
        {0, -200.0, -0x800000, true},      // beyond the smallest code
        {0, 50.0, 0x400000, false},        // 0x3fffff.8 rounds away from zero
        {1, 100.0, 0x7fff, true},
        {1, -100.0 * 0x8000 / 0x7fff, -0x8000, true},
        {1, 0.0, 0, false},
    };
    for (const Case& c : cases) {
        WavSampleCoder coder(100.0, c.format);
        std::uint8_t out[4] = {};
        bool clipped = false;
        coder.Encode(c.value, out, clipped);
        EXPECT_EQ(coder.DecodeRaw(out), c.code) << c.value;
        EXPECT_EQ(clipped, c.clipped) << c.value;
        EXPECT_NEAR(coder.Decode(out), c.code * 100.0 / coder.MaxCode(), 1e-9);
    }
    WavSampleCoder coder;
    EXPECT_EQ(coder.BytesPerSample(), 3);
    EXPECT_TRUE(coder.IsBoardScale());
    std::uint8_t mark[3];
    coder.WriteMark(true, mark);
    EXPECT_EQ(coder.DecodeRaw(mark), 0x7fffff);
    coder.WriteMark(false, mark);
    EXPECT_EQ(coder.DecodeRaw(mark), 0);
    EXPECT_THROW(WavSampleCoder(1.0, 2), std::invalid_argument);
}

TEST(WavHeader, CompareWritesOneLinePerField) {
    WavSampleCoder coder;
    WavHeader a, b;
    a.Build(32768, 6, {WavChannelInfo()}, coder);
    b.Build(65536, 6, {WavChannelInfo()}, coder);
    std::ostringstream out;
    a.Compare(b, out);
    const std::string text = out.str();
    EXPECT_NE(text.find("wfx.Format.nSamplesPerSec = 32768 (65536 expected) ERR\n"), std::string::npos);
    EXPECT_NE(text.find("chInfo[i].scale = 13800 (13800 expected) OK\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
}

TEST(WavHeaderFuzz, ReadNeverOverruns) {
    WavHeader seed;
    seed.Build(32768, 6, {WavChannelInfo(), WavChannelInfo()}, WavSampleCoder());
    const Bytes seeds[] = {written(seed), wav_testing::plain_pcm(2, 32768, 16, {1, 2, 3, 4})};
    const long runs = k2210::fuzzing::run_mutations(std::vector<Bytes>(std::begin(seeds), std::end(seeds)),
                                               [](const Bytes& input) {
                                                   WavHeader h;
                                                   const int r = read_header(input, h);
                                                   EXPECT_LE(r, 4);
                                                   EXPECT_LE(h.chInfo.size(), 65535u);
                                                   return true;
                                               });
    EXPECT_GT(runs, 0);
}

}  // namespace
