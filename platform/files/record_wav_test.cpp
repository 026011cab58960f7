#include "platform/files/record_wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "testsupport/byte_mutator.h"
#include "core/wav/wav_test_util.h"
#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"
#include "testsupport/temp_dir_test.h"

namespace {

using wav_testing::Bytes;

std::int32_t sample24(const std::uint8_t* p) {
    std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
    return v & 0x800000 ? v - 0x1000000 : v;
}

bool valid_header(const std::uint8_t* h) {
    std::uint8_t x = 0;
    for (int i = 0; i < 15; ++i) x ^= h[i];
    return h[0] == 'Q' && h[1] == 'M' && h[2] == '7' && h[15] == x;
}

// 16-bit samples of one channel.
Bytes pcm16(const std::vector<std::int16_t>& v) {
    Bytes b;
    for (std::int16_t s : v) wav_testing::put_u16(b, static_cast<std::uint16_t>(s));
    return b;
}

class RecordWavTest : public testsupport::TempDirTest {
protected:
    std::wstring Write(const std::string& name, const Bytes& bytes) {
        Put(name, std::string(bytes.begin(), bytes.end()));
        return P(std::wstring(name.begin(), name.end()));
    }
    // The lines of the load's error; empty when it loaded.
    std::vector<std::wstring> LoadError(RecordWav& w, const std::wstring& path) {
        try {
            w.Load(path, L"x.wav");
        } catch (const utils::UtilsError& e) {
            std::vector<std::wstring> lines;
            for (const CString& l : e.Lines()) lines.emplace_back(static_cast<const wchar_t*>(l));
            return lines;
        }
        return {};
    }
};

constexpr std::uint32_t kSamplesPerBlock = 8192;
constexpr std::uint32_t kFrameBytes16 = 1024 * 25 + 16;  // one channel

TEST_F(RecordWavTest, PlainPcmPlaysAsBoardFrames) {
    // One and a half blocks: 0x7fff at the start, -0x8000 next, a ramp after.
    std::vector<std::int16_t> samples(kSamplesPerBlock * 3 / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i % 1000);
    samples[0] = 0x7fff;
    samples[1] = -0x8000;
    RecordWav w;
    ASSERT_TRUE(LoadError(w, Write("a.wav", wav_testing::plain_pcm(1, 32768, 16, pcm16(samples)))).empty());
    EXPECT_EQ(w.PlaybackSetup().GetRate(), 32768u);
    EXPECT_EQ(w.PlaybackSetup().GetAcChannelCount(), 1);
    EXPECT_EQ(w.GetFrameBytes(), kFrameBytes16);
    EXPECT_EQ(w.PlaybackSetup().sensors[0].sensitivity, 1.0f);
    EXPECT_EQ(w.GetSensor(4), nullptr);
    EXPECT_NE(w.GetDcSensor(7), nullptr);

    std::vector<std::uint8_t> frame(kFrameBytes16);
    ASSERT_TRUE(w.Prepare());
    ASSERT_TRUE(w.ReadFrame(frame.data(), kFrameBytes16));
    EXPECT_EQ(sample24(&frame[0]), 0x7fff00);
    EXPECT_EQ(sample24(&frame[3]), -0x800000);
    EXPECT_EQ(sample24(&frame[6]), 2 << 8);
    EXPECT_EQ(frame[24], 0);  // the group's marker byte
    EXPECT_EQ(sample24(&frame[25]), 8 << 8);
    EXPECT_TRUE(valid_header(&frame[kFrameBytes16 - 16]));
    EXPECT_EQ(frame[kFrameBytes16 - 16 + 3], 0);
    // The half block at the end is not delivered.
    EXPECT_FALSE(w.ReadFrame(frame.data(), kFrameBytes16));
    // Back to the start: the frame counter runs on.
    ASSERT_TRUE(w.Rewind());
    ASSERT_TRUE(w.ReadFrame(frame.data(), kFrameBytes16));
    EXPECT_EQ(frame[kFrameBytes16 - 16 + 3], 1);
    EXPECT_TRUE(valid_header(&frame[kFrameBytes16 - 16]));
    ASSERT_TRUE(w.Reset());
    ASSERT_TRUE(w.ReadFrame(frame.data(), kFrameBytes16));
    EXPECT_EQ(frame[kFrameBytes16 - 16 + 3], 0);
}

TEST_F(RecordWavTest, FrameCounterWrapsAndChannelRecordsGiveSensors) {
    // Two 24-bit channels with channel records: scale 1000 mm/s, and the default.
    const std::uint32_t blocks = 257;
    Bytes data(static_cast<std::size_t>(kSamplesPerBlock) * blocks * 6, 0);
    data[0] = 0xff, data[1] = 0xff, data[2] = 0x7f;  // channel 1: 0x7fffff
    data[3] = 0x00, data[4] = 0x00, data[5] = 0x40;  // channel 2: 0x400000
    k2210::WavHeader h;
    h.Build(65536, static_cast<std::uint32_t>(data.size()),
            {k2210::WavChannelInfo(1000.0, 2.5, k2210::units::MmPerS), k2210::WavChannelInfo()}, k2210::WavSampleCoder());
    Bytes file;
    k2210::StreamMem s;
    s.AttachVector(&file);
    ASSERT_TRUE(h.Write(s));
    file.insert(file.end(), data.begin(), data.end());
    RecordWav w;
    ASSERT_TRUE(LoadError(w, Write("b.wav", file)).empty());
    const k2210::Sensor& s0 = *w.GetSensor(0);
    EXPECT_EQ(s0.unit, k2210::units::MmPerS);
    EXPECT_EQ(s0.sensitivity, 2.5f);
    EXPECT_EQ(s0.icp, 0);
    EXPECT_EQ(w.PlaybackSetup().GetAcChannelCount(), 2);
    EXPECT_EQ(w.GetDuration(), 257ull * kSamplesPerBlock * 10000000 / 65536);

    const std::uint32_t bytes = w.GetFrameBytes();
    ASSERT_EQ(bytes, 1024u * 49 + 16);
    std::vector<std::uint8_t> frame(bytes);
    ASSERT_TRUE(w.Prepare());
    for (std::uint32_t b = 0; b < blocks; ++b) {
        ASSERT_TRUE(w.ReadFrame(frame.data(), bytes)) << b;
        if (b == 0) {
            // 1000 on the 13800 scale; the default channel keeps its code.
            EXPECT_NEAR(sample24(&frame[0]), 1000.0 / 13800.0 * 0x7fffff, 1.0);
            EXPECT_EQ(sample24(&frame[3]), 0x400000);
        }
        EXPECT_EQ(frame[bytes - 16 + 3], b % 256) << b;
    }
    EXPECT_FALSE(w.ReadFrame(frame.data(), bytes));
}

TEST_F(RecordWavTest, RefusedFilesNameTheirFault) {
    log_testing::MainLogCapture log;
    RecordWav w;
    EXPECT_EQ(LoadError(w, Write("r.wav", wav_testing::plain_pcm(1, 44100, 16, pcm16({1, 2})))),
              (std::vector<std::wstring>{L"Cannont open wav (x.wav)", L"Unsuported value for sample rate (44100)."}));
    const auto texts = log.Texts();
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.find("Unsuported value for sample rate (44100). ") != std::string::npos; }),
              texts.end());
    EXPECT_EQ(LoadError(w, Write("b.wav", wav_testing::plain_pcm(1, 32768, 12, pcm16({1, 2})))),
              (std::vector<std::wstring>{L"Cannont open wav (x.wav)", L"Unsuported value for bits per sample (12)."}));
    EXPECT_EQ(LoadError(w, Write("both.wav", wav_testing::plain_pcm(1, 44100, 12, pcm16({1, 2}))))[1],
              L"Unsuported value for bits per sample (12).Unsuported value for sample rate (44100).");

    // Headers that do not fit together are an unknown format.
    Bytes fiveChannels = wav_testing::plain_pcm(5, 32768, 16, {});
    Bytes badAlign = wav_testing::plain_pcm(2, 32768, 16, {});
    badAlign[32] = 3;
    Bytes floats = wav_testing::plain_pcm(1, 32768, 32, {});
    floats[20] = 3;  // IEEE float
    Bytes noData = wav_testing::plain_pcm(1, 32768, 16, {});
    noData[36] = 'D';
    for (const Bytes* b : {&fiveChannels, &badAlign, &floats, &noData})
        EXPECT_EQ(LoadError(w, Write("u.wav", *b)), (std::vector<std::wstring>{L"Cannont open wav (x.wav)", L"Unknown format"}));
    Bytes cut = wav_testing::plain_pcm(1, 32768, 16, {});
    cut.resize(20);
    const auto cutLines = LoadError(w, Write("cut.wav", cut));
    ASSERT_GE(cutLines.size(), 2u);
    EXPECT_EQ(cutLines[1], L"Error while reading file");
    const auto missing = LoadError(w, P(L"none.wav"));
    ASSERT_GE(missing.size(), 2u);
    EXPECT_EQ(missing[1], L"Error while opening file");
}

TEST_F(RecordWavTest, EightBitSamplesAreOffsetBinary) {
    Bytes data(kSamplesPerBlock, 0x80);
    data[0] = 0xff;
    data[1] = 0x00;
    RecordWav w;
    ASSERT_TRUE(LoadError(w, Write("e.wav", wav_testing::plain_pcm(1, 32768, 8, data))).empty());
    std::vector<std::uint8_t> frame(w.GetFrameBytes());
    ASSERT_TRUE(w.Prepare());
    ASSERT_TRUE(w.ReadFrame(frame.data(), w.GetFrameBytes()));
    EXPECT_EQ(sample24(&frame[0]), 0x7f0000);
    EXPECT_EQ(sample24(&frame[3]), -0x800000);
    EXPECT_EQ(sample24(&frame[6]), 0);
}

TEST_F(RecordWavTest, FuzzedFilesLoadOrFailCleanly) {
    const Bytes seed = wav_testing::plain_pcm(2, 32768, 16, Bytes(kSamplesPerBlock * 4 + 100, 7));
    const std::wstring path = P(L"f.wav");
    const long runs = k2210::fuzzing::run_mutations({seed}, [&](const Bytes& input) {
        Put("f.wav", std::string(input.begin(), input.end()));
        RecordWav w;
        try {
            w.Load(path, L"f.wav");
        } catch (const utils::UtilsError&) {
            return true;
        }
        std::vector<std::uint8_t> frame(w.GetFrameBytes());
        w.Prepare();
        for (int i = 0; i < 4 && w.ReadFrame(frame.data(), static_cast<std::uint32_t>(frame.size())); ++i) {
        }
        return true;
    });
    EXPECT_GT(runs, 0);
}

}  // namespace

namespace {

// A file from an independent writer (Python's wave module) plays the same way.
TEST_F(RecordWavTest, FileOfAnotherWriterPlays) {
    wav_testing::WavCheck check;
    if (!check.Available()) GTEST_SKIP() << "no python3";
    std::string args = "pcm16 '" + N("py.wav").string() + "' 65536 0x7fff -32768";
    for (int i = 2; i < 8192; ++i) args += " 0";
    std::string out;
    ASSERT_TRUE(check.Run(args, out));
    RecordWav w;
    ASSERT_TRUE(LoadError(w, P(L"py.wav")).empty());
    std::vector<std::uint8_t> frame(w.GetFrameBytes());
    ASSERT_TRUE(w.Prepare());
    ASSERT_TRUE(w.ReadFrame(frame.data(), w.GetFrameBytes()));
    EXPECT_EQ(sample24(&frame[0]), 0x7fff00);
    EXPECT_EQ(sample24(&frame[3]), -0x800000);
    EXPECT_TRUE(valid_header(&frame[frame.size() - 16]));
    EXPECT_EQ(w.PlaybackSetup().GetRate(), 65536u);
}

}  // namespace

namespace {

// A 16-bit file made by sox plays as board frames; sox's own 44100 Hz file is
// refused with the rate in the text.
TEST_F(RecordWavTest, SoxMadeFilesPlayOrAreRefused) {
    if (std::system("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sox";
    Bytes raw = pcm16({0x7fff, -32768, 100});
    raw.resize(2 * kSamplesPerBlock * 2, 0);  // two blocks
    Put("in.raw", std::string(raw.begin(), raw.end()));
    for (const char* rate : {"65536", "44100"}) {
        const std::string cmd = std::string("sox -t raw -r ") + rate + " -e signed -b 16 -c 1 '" + N("in.raw").string() +
                                "' '" + N(std::string("s") + rate + ".wav").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    RecordWav w;
    ASSERT_TRUE(LoadError(w, P(L"s65536.wav")).empty());
    ASSERT_EQ(w.GetFrameBytes(), kFrameBytes16);
    std::vector<std::uint8_t> frame(w.GetFrameBytes());
    ASSERT_TRUE(w.Prepare());
    for (int b = 0; b < 2; ++b) {
        ASSERT_TRUE(w.ReadFrame(frame.data(), w.GetFrameBytes()));
        EXPECT_TRUE(valid_header(&frame[frame.size() - 16]));
        EXPECT_EQ(frame[frame.size() - 16 + 3], b);  // the frame counter
    }
    EXPECT_FALSE(w.ReadFrame(frame.data(), w.GetFrameBytes()));  // the end of the data
    ASSERT_TRUE(w.Rewind());
    ASSERT_TRUE(w.ReadFrame(frame.data(), w.GetFrameBytes()));
    EXPECT_EQ(sample24(&frame[0]), 0x7fff00);
    EXPECT_EQ(sample24(&frame[3]), -0x800000);
    EXPECT_EQ(sample24(&frame[6]), 100 << 8);

    const auto refused = LoadError(w, P(L"s44100.wav"));
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[1], L"Unsuported value for sample rate (44100).");
}

}  // namespace
