#include "measure/frames/frame_assembler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

#include "measure/frames/frames_test_util.h"
#include "measure/instrument/instrument_status.h"
#include "platform/base/log_test_util.h"

using frames_testing::make_frame;
using frames_testing::make_setup;

namespace {

// A source that only carries settings; the assembler never reads its ring.
class SettingsOnlySource : public SignalSource {
public:
    explicit SettingsOnlySource(const k2210::raw::RecordingSetup& s, bool hardware = false)
        : SignalSource({.hardware = hardware, .highPassChannels = std::uint8_t(hardware ? 0x0F : 0)}) {
        setup_ = s;
        givenTiming_ = s.format;
        status_ = std::make_shared<InstrumentStatus>();
    }
    bool Connect() override { return true; }
    bool Disconnect() override { return true; }
    bool SetTiming(const TimingRecord&) override { return true; }
    bool Setup() override { return true; }
    bool StartTransfer(std::uint32_t) override { return true; }
    bool StopTransfer() override { return true; }
    bool ReadBlock(const std::uint8_t*& d, std::uint32_t& l) override { return ReadRingBlock(d, l); }
    bool FillBlock(std::uint8_t*, std::uint32_t) override { return false; }
    bool OnReadingStart() override { return true; }
    bool OnReadingStop() override { return true; }
    bool OnBufferFull() override { return true; }

};

auto zero = [](int, int) { return 0; };
auto no_bits = [](int) { return false; };

std::vector<std::uint8_t> stream_of(const k2210::raw::RecordingSetup& s, int frames, int first = 0) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < frames; ++i) {
        const auto f = make_frame(s, static_cast<std::uint8_t>(first + i), [i](int, int j) { return i * 100 + j; },
                                  no_bits);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

}  // namespace

TEST(FrameAssembler, FramesSpanSourceBlocks) {
    const auto s = make_setup({0, 1}, 2);
    SettingsOnlySource src(s);
    FrameAssembler a;
    a.Setup(src, nullptr, true);
    const auto bytes = stream_of(s, 5);
    const std::uint32_t F = a.FrameSize();
    // A block of 2.5 frames gives two frames; the half frame is completed by the next block.
    const std::uint8_t* p = bytes.data();
    std::uint32_t len = F * 5 / 2;
    int frames = 0;
    while (a.Feed(p, len)) ++frames;
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(len, F / 2);  // the rest was taken into the frame buffer
    p = bytes.data() + F * 5 / 2;
    len = static_cast<std::uint32_t>(bytes.size()) - F * 5 / 2;
    std::uint8_t expected = 0;
    bool synced = false;
    while (a.Feed(p, len)) {
        ++frames;
        EXPECT_EQ(a.CheckHeader(true, expected, synced), 0);
        a.Decode();
    }
    EXPECT_EQ(frames, 5);
    EXPECT_DOUBLE_EQ(a.Decoder().channelData(1)[3], 403 * frames::kAcMvPerCount);
    std::uint32_t none = 0;
    EXPECT_FALSE(a.Feed(p, none));
}

// Frames read where they lie give what copied frames give: the same headers
// and samples, whatever the cut of the blocks (whole frames, frames across
// blocks, blocks shorter than a frame).
TEST(FrameAssembler, FramesReadInPlaceDecodeAsCopies) {
    for (const auto& s : {make_setup({0, 1}, 3), make_setup({0, 1, 2, 3}, 3)}) {
        SettingsOnlySource src(s);
        FrameAssembler copied, inPlace;
        copied.Setup(src, nullptr, true);
        inPlace.Setup(src, nullptr, true);
        const std::uint32_t F = copied.FrameSize();
        const auto bytes = stream_of(s, 12);
        for (const std::uint32_t block : {F, 2 * F, F / 3, F + F / 2, 5 * F / 2, 12 * F}) {
            copied.Reset();
            inPlace.Reset();
            const std::uint8_t* p1 = bytes.data();
            const std::uint8_t* p2 = bytes.data();
            int frames = 0;
            for (std::uint32_t at = 0; at < bytes.size(); at += block) {
                std::uint32_t l1 = std::min<std::uint32_t>(block, static_cast<std::uint32_t>(bytes.size()) - at);
                std::uint32_t l2 = l1;
                p1 = p2 = bytes.data() + at;
                for (;;) {
                    const bool a = copied.Feed(p1, l1);
                    ASSERT_EQ(inPlace.FeedInPlace(p2, l2), a);
                    ASSERT_EQ(l1, l2);
                    if (!a) break;
                    ++frames;
                    ASSERT_EQ(0, std::memcmp(copied.Frame(), inPlace.Frame(), F));
                    copied.Decode();
                    inPlace.Decode();
                    for (int c = 0; c < 4; ++c)
                        for (std::uint32_t i = 0; i < copied.BlockLength(); ++i)
                            ASSERT_EQ(copied.Decoder().channelData(c)[i], inPlace.Decoder().channelData(c)[i]);
                }
            }
            EXPECT_EQ(frames, 12) << "block " << block;
        }
    }
}

TEST(FrameAssembler, HeaderCodes) {
    const auto s = make_setup({0}, 1);
    SettingsOnlySource src(s);
    FrameAssembler a;
    a.Setup(src, nullptr, true);
    auto feed = [&a](std::vector<std::uint8_t> f) {
        const std::uint8_t* p = f.data();
        std::uint32_t l = static_cast<std::uint32_t>(f.size());
        return a.Feed(p, l);
    };
    std::uint8_t expected = 0;
    bool synced = false;
    ASSERT_TRUE(feed(make_frame(s, 200, zero, no_bits)));
    EXPECT_EQ(a.CheckHeader(true, expected, synced), 0);  // the first frame syncs on any number
    EXPECT_EQ(expected, 201);
    ASSERT_TRUE(feed(make_frame(s, 200, zero, no_bits)));
    EXPECT_EQ(a.CheckHeader(true, expected, synced), FrameAssembler::kHeaderNumber);
    EXPECT_EQ(expected, 201);  // unchanged after a wrong number
    EXPECT_EQ(a.CheckHeader(false, expected, synced), 0);  // numbering not checked
    auto f = make_frame(s, 201, zero, no_bits);
    f[f.size() - 16 + 9] ^= 0x04;
    ASSERT_TRUE(feed(f));
    EXPECT_EQ(a.CheckHeader(true, expected, synced), FrameAssembler::kHeaderChecksum);
    f = make_frame(s, 201, zero, no_bits);
    f[f.size() - 16] = 'X';
    ASSERT_TRUE(feed(f));
    EXPECT_EQ(a.CheckHeader(true, expected, synced), FrameAssembler::kHeaderMagic);
}

TEST(FrameAssembler, BlockEndReportsAndPulseSources) {
    auto s = make_setup({0, 1}, 1);
    s.sensors[1].icp = 1;
    SettingsOnlySource src(s);
    PulseSourceSettings pulse;
    FrameAssembler a;
    a.Setup(src, &pulse, true);
    auto run = [&a](const std::vector<std::uint8_t>& f) {
        const std::uint8_t* p = f.data();
        std::uint32_t l = static_cast<std::uint32_t>(f.size());
        ASSERT_TRUE(a.Feed(p, l));
        a.Decode();
    };
    const auto f = make_frame(s, 0, [](int c, int i) { return c == 0 ? 0x7F0000 : (i < 4 ? -1000 : 1000); },
                              [](int i) { return i == 5; }, 0x40);
    run(f);
    const auto& st = *src.Status();
    EXPECT_TRUE(st.AcOverload(0));
    EXPECT_FALSE(st.AcOverload(1));
    EXPECT_TRUE(st.IcpFault(1));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.ModulePulses()[i], 0) << "no pulse source: all zero";

    pulse.useBinaryInput = true;
    a.Setup(src, &pulse, true);
    run(f);
    EXPECT_EQ(a.ModulePulses()[5], 1);

    pulse = PulseSourceSettings{};
    pulse.useAnalogChannel = true;
    pulse.analogChannel = 1;
    pulse.triggerLevel = 0.0;
    a.Setup(src, &pulse, true);
    run(f);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.ModulePulses()[i], i == 4 ? 1 : 0) << i;
}

TEST(FrameAssembler, HighPassOnHardwareSources) {
    auto s = make_setup({0, 1, 2, 3}, 1);
    s.format.unitMode = 1;
    SettingsOnlySource hw(s, true);
    FrameAssembler a;
    a.sensorsFolder = std::filesystem::path(::testing::TempDir()).wstring();
    a.Setup(hw, nullptr, true);
    EXPECT_EQ(a.DcBlockerCount(), 4);
    EXPECT_EQ(a.SettleSeconds(), 2);
    s.format.unitMode = 0;
    SettingsOnlySource plain(s, false);
    a.Setup(plain, nullptr, true);
    EXPECT_EQ(a.DcBlockerCount(), 0);
    EXPECT_EQ(a.SettleSeconds(), 0);
}

TEST(FrameAssembler, UndecodableSettingsAreRefused) {
    auto s = make_setup({0}, 1);
    s.channelOrder[0] = 7;
    SettingsOnlySource src(s);
    FrameAssembler a;
    EXPECT_THROW(a.Setup(src, nullptr, true), std::invalid_argument);
    const std::uint8_t byte = 0;
    const std::uint8_t* p = &byte;
    std::uint32_t l = 1;
    EXPECT_FALSE(a.Feed(p, l));
    EXPECT_TRUE(a.Decode());
}

// Random mutations of a valid stream: every frame is classified and nothing
// reads outside the buffers (ASan); a rejected frame ends the pass, and the
// next pass starts from a reset assembler.
TEST(FrameAssembler, FuzzMutatedStreams) {
    const auto s = make_setup({0, 2, 3}, 4);
    SettingsOnlySource src(s);
    FrameAssembler a;
    a.Setup(src, nullptr, true);
    const auto clean = stream_of(s, 16);
    const std::uint32_t F = a.FrameSize();
    std::mt19937 rng(12345);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int rounds = 0, rejected = 0, accepted = 0;
    while (std::chrono::steady_clock::now() < until && rounds < 200000) {
        ++rounds;
        auto bytes = clean;
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        if (rng() % 4 == 0) bytes.resize(rng() % bytes.size());  // short stream
        const std::uint8_t* p = bytes.data();
        std::uint32_t len = static_cast<std::uint32_t>(bytes.size());
        a.Reset();
        std::uint8_t expected = 0;
        bool synced = false;
        while (len > 0) {
            const std::uint32_t piece = std::min<std::uint32_t>(len, 1 + static_cast<std::uint32_t>(rng() % (2 * F)));
            const std::uint8_t* q = p;
            std::uint32_t l = piece;
            while (a.Feed(q, l)) {
                const int r = a.CheckHeader(true, expected, synced);
                ASSERT_GE(r, 0);
                ASSERT_LE(r, 3);
                if (r == 0) {
                    ++accepted;
                    a.Decode();
                } else {
                    ++rejected;
                    a.Reset();
                    synced = false;
                }
            }
            p += piece;
            len -= piece;
        }
    }
    EXPECT_GT(rejected, 0);
    EXPECT_GT(accepted, 0);
}

// Corrupt headers are each rejected with error 17, counted and logged; the
// pass that a rejection ends is followed by a reset, and the frames after it
// decode again.
TEST(FrameAssembler, CorruptFramesAreCountedAndTheNextPassDecodes) {
    log_testing::MainLogCapture log;
    const auto s = make_setup({0, 1}, 2);
    SettingsOnlySource src(s);
    FrameAssembler a;
    a.Setup(src, nullptr, true);
    const std::uint32_t F = a.FrameSize();
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 10; ++i) {
        auto f = make_frame(s, static_cast<std::uint8_t>(i), [i](int, int j) { return i * 100 + j; }, no_bits);
        if (i == 3) f[F - 16 + 8] ^= 0x01;  // flipped header byte
        if (i == 6) f[F - 16] = 'X';        // spoilt magic
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    std::vector<int> decoded;
    std::uint8_t expected = 0;
    bool synced = false;
    const std::uint8_t* p = bytes.data();
    std::uint32_t l = static_cast<std::uint32_t>(bytes.size());
    while (a.Feed(p, l)) {
        const int r = a.CheckHeader(true, expected, synced);
        if (a.ReportHeader(L"QM7_0", r, expected)) {
            decoded.push_back(a.Header()[3]);
            a.Decode();
            EXPECT_DOUBLE_EQ(a.Decoder().channelData(1)[1], (decoded.back() * 100 + 1) * frames::kAcMvPerCount);
        } else {
            a.Reset();
            synced = false;
        }
    }
    EXPECT_EQ(decoded, (std::vector<int>{0, 1, 2, 4, 5, 7, 8, 9}));
    EXPECT_EQ(a.RejectedFrames(), 2u);
    EXPECT_EQ(src.Status()->ErrorCode(), 17);
    std::vector<std::string> heads;
    for (const std::string& t : log.Texts())
        if (t.rfind("QM7_0: HEAD ERROR ", 0) == 0) heads.push_back(t);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].rfind("QM7_0: HEAD ERROR CHSUM (", 0), 0u) << heads[0];
}
