#include "measure/generator/signal_source_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/codepage.h"
#include "measure/frames/raw_frame_decoder.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/frame_format.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"

namespace {

// A work folder with the generator folder.
class GeneratorBoard : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = std::filesystem::path(::testing::TempDir()) / ("k2_generator_board_" + std::to_string(::getpid()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        init_paths(work_.wstring());
        std::filesystem::create_directories(std::filesystem::path(generator_dir()));
        entry_.SetGenerator(L"board.json");
        entry_.id = 2;
    }
    void TearDown() override { std::filesystem::remove_all(work_); }

    void Write(const std::string& text) const {
        std::ofstream(std::filesystem::path(generator_dir()) / "board.json") << text;
    }
    // Set-up with the requested rate and AC channels.
    void Prepare(SignalSourceGenerator& s, std::uint32_t rate, std::initializer_list<int> channels) {
        ASSERT_TRUE(s.SetSettings(&entry_));
        s.SetStatus(status_);
        SignalSource::TimingRecord t;
        t.rate = rate;
        for (auto& f : t.acChannels) f = 0;
        for (int c : channels) t.acChannels[c] = 1;
        ASSERT_TRUE(s.SetTiming(t));
        ASSERT_TRUE(s.Setup());
    }
    // `count` frames from the running source.
    static std::vector<std::vector<std::uint8_t>> Frames(SignalSourceGenerator& s, int count) {
        std::vector<std::vector<std::uint8_t>> frames;
        const std::uint8_t* data = nullptr;
        std::uint32_t length = 0;
        while (static_cast<int>(frames.size()) < count && s.ReadBlock(data, length)) frames.emplace_back(data, data + length);
        s.StopTransfer();
        s.StopReading();
        return frames;
    }

    std::filesystem::path work_;
    BoardEntry entry_;
    std::shared_ptr<InstrumentStatus> status_ = std::make_shared<InstrumentStatus>();
};

}  // namespace

TEST(GeneratorBoardCodes, AcAndDcCodes) {
    EXPECT_EQ(generator_ac_code(12000.5), 0x7fffff);
    EXPECT_EQ(generator_ac_code(-12000.5) & 0xffffff, 0x90b217);
    EXPECT_EQ(generator_ac_code(-12000.0) & 0xffffff, 0x90b217);
    EXPECT_TRUE(frames::is_overload_top_byte(0x7f));   // the decoder reads an overload
    EXPECT_FALSE(frames::is_overload_top_byte(0x90));  // but not at the negative end
    EXPECT_EQ(generator_ac_code(1000.0), static_cast<std::int32_t>(1000.0 * 4194304.0 / 6900.0));
    EXPECT_EQ(generator_ac_code(NAN), 0);
    EXPECT_EQ(generator_dc_word(2000.0), 2719);
    EXPECT_EQ(generator_dc_word(-2000.0), static_cast<std::uint16_t>(-2719));
    EXPECT_EQ(generator_dc_word(30000.0), 0x7FFF);  // a DC overload, never a wrapped value
    EXPECT_EQ(generator_dc_word(INFINITY), 0x7FFF);
    EXPECT_EQ(generator_dc_word(-30000.0), 0x8000);
    EXPECT_EQ(generator_dc_word(NAN), 0);
}

TEST_F(GeneratorBoard, FactsAndRates) {
    SignalSourceGenerator s;
    EXPECT_EQ(s.Facts().name, CString(L"GENERATOR"));
    EXPECT_TRUE(s.Facts().playback);
    EXPECT_FALSE(s.Facts().live);
    EXPECT_FALSE(s.Facts().headerFirst);
    for (auto [asked, runs] : {std::pair{40000u, 65536u}, std::pair{250000u, 250000u}, std::pair{1000u, 32768u}}) {
        Prepare(s, asked, {0});
        EXPECT_EQ(s.Settings().format.rate, runs);
    }
    EXPECT_EQ(s.LogName(), CString(L"QM7_2"));
    Prepare(s, 65536, {});
    EXPECT_EQ(s.Settings().format.acChannels[0], 1);
    EXPECT_EQ(s.Settings().blockLength, 1024u);
    // A frame of the wrong size is refused whole.
    std::vector<std::uint8_t> frame(frames::frame_size(1, 1024) + 1, 0xAB);
    EXPECT_FALSE(s.FillBlock(frame.data(), static_cast<std::uint32_t>(frame.size())));
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](std::uint8_t b) { return b == 0xAB; }));
    EXPECT_TRUE(s.FillBlock(frame.data(), static_cast<std::uint32_t>(frame.size() - 1)));
    EXPECT_EQ(frames::check_frame_header(frame.data() + frame.size() - 17), 0);
}

// The board of the checks: a sine on AC1, 2 V on DC2 and a 25 Hz pulse train.
TEST_F(GeneratorBoard, FramesCarryTheGeneratedSignals) {
    Write(R"({"AC1":{"type":"sine","ampl":1000,"freq":50},"DC2":{"type":"dc","value":2000},
              "TACHO":{"type":"square","ampl":5000,"freq":25},"AC3":null,"Other":5})");
    SignalSourceGenerator s;
    Prepare(s, 40000, {0});
    ASSERT_TRUE(s.StartTransfer(0));
    EXPECT_NE(s.Ac(0), nullptr);
    EXPECT_EQ(s.Ac(2), nullptr);
    EXPECT_NE(s.Dc(1), nullptr);
    EXPECT_NE(s.Tacho(), nullptr);
    const auto frames = Frames(s, 257);
    ASSERT_EQ(frames.size(), 257u);
    EXPECT_EQ(s.Settings().format.rate, 65536u);

    RawFrameDecoder decoder;
    ASSERT_TRUE(decoder.Setup(s.Settings(), false, false, false));
    ASSERT_EQ(decoder.FrameSize(), frames[0].size());
    double peak = 0.0;
    int pulses = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const std::vector<std::uint8_t>& f = frames[k];
        ASSERT_EQ(decoder.CheckHeader(f.data()), 0) << k;
        EXPECT_EQ(f[f.size() - 16 + 3], k % 256) << k;
        EXPECT_EQ(f[f.size() - 16 + 6], 0);  // no ICP fault
        decoder.DecodeFrame(f.data());
        const double* v = decoder.channelData(0);
        for (std::uint32_t i = 0; i < decoder.blockLength(); ++i) peak = std::max(peak, std::fabs(v[i] / decoder.scale(0)));
        if (k < 8)
            for (std::uint32_t i = 0; i < decoder.blockLength(); ++i) pulses += decoder.binary()[i];
        EXPECT_NEAR(decoder.dcValue(1), 2000.0, 0.74);
        EXPECT_EQ(decoder.dcValue(0), 0.0);
        EXPECT_FALSE(decoder.rawDcOverload(1));
    }
    EXPECT_NEAR(peak * frames::kAcMvPerCount, 1000.0, 1.0);
    EXPECT_NEAR(pulses, 25, 1);  // 8 frames of 8192 samples: one second
}

TEST_F(GeneratorBoard, UnmeasuredChannelsAdvanceAndMissingOnesCarryZeros) {
    Write(R"({"AC1":{"type":"dc","value":100},"AC2":null,"DC4":{"type":"dc","value":30000}})");
    SignalSourceGenerator s;
    Prepare(s, 65536, {0, 1});
    ASSERT_TRUE(s.StartTransfer(0));
    const auto frames = Frames(s, 2);
    ASSERT_EQ(frames.size(), 2u);
    const std::vector<std::uint8_t>& f = frames[1];
    ASSERT_EQ(f.size(), frames::frame_size(2, 1024));
    for (std::uint32_t g = 0; g < 1024; ++g) {
        const std::uint8_t* group = f.data() + g * 49;
        for (int j = 0; j < 8; ++j) {
            ASSERT_EQ(frames::get_sample24(group + 6 * j), generator_ac_code(100.0));
            ASSERT_EQ(frames::get_sample24(group + 6 * j + 3), 0);
        }
        ASSERT_EQ(group[48], 0);
    }
    const std::uint8_t* h = f.data() + f.size() - 16;
    for (int i = 7; i < 13; ++i) EXPECT_EQ(h[i], 0) << i;
    EXPECT_EQ(h[13], 0x7F);
    EXPECT_EQ(h[14], 0xFF);
}

TEST_F(GeneratorBoard, FileErrorsAreBoardError10) {
    const struct {
        const char* content;  // null: no file
        bool named;
        const char* text;
    } cases[] = {
        {nullptr, false, ""},
        {nullptr, true, "SignalSourceGenerator: Error while loading generator file "},
        {"{\"AC1\": ", true, "SignalSourceGenerator: Error while loading generator file "},
        {R"({"AC1":{"type":"from template","file":"none.json"}})", true,
         "SignalSourceGenerator: Error while loading generator file "},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(std::filesystem::path(generator_dir()) / "board.json");
        if (c.content) Write(c.content);
        entry_.SetGenerator(c.named ? L"board.json" : L"");
        status_ = std::make_shared<InstrumentStatus>();
        SignalSourceGenerator s;
        Prepare(s, 65536, {0});
        EXPECT_FALSE(s.StartTransfer(0));
        EXPECT_EQ(status_->ErrorCode(), 10);
        EXPECT_EQ(host::to_utf8(status_->ErrorText().GetString()).rfind(c.text, 0), 0u)
            << host::to_utf8(status_->ErrorText().GetString());
        EXPECT_FALSE(s.ReadingActive());
    }
}
