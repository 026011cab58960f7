#include "measure/sources/signal_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "measure/instrument/instrument_status.h"
#include "platform/base/log_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/module_settings.h"
#include "testsupport/wait_until.h"

namespace {

// A file-like source: block i holds the byte i; ends (or fails) after `limit`
// blocks. Stopping and reading are the base's ring defaults.
class CountingSource : public SignalSource {
public:
    explicit CountingSource(std::uint32_t limit = 0xFFFFFFFF, bool failAtEnd = false, SourceFacts facts = {})
        : SignalSource(std::move(facts)), limit_(limit), failAtEnd_(failAtEnd) {
        status_ = std::make_shared<InstrumentStatus>();
        name_ = L"QM7_0";
    }
    ~CountingSource() override { StopReading(); }
    bool Connect() override { return true; }
    bool SetTiming(const TimingRecord&) override { return true; }
    bool Setup() override { return true; }
    bool StartTransfer(std::uint32_t) override {
        StopReading();
        Alloc(64, 15 * 64, 0, 0);
        return StartReading();
    }
    bool FillBlock(std::uint8_t* block, std::uint32_t length) override {
        if (fills_ >= limit_) {
            (failAtEnd_ ? error_ : endOfData_) = true;
            return false;
        }
        std::fill(block, block + length, static_cast<std::uint8_t>(fills_));
        ++fills_;
        return true;
    }
    bool OnReadingStart() override {
        fills_ = 0;
        return true;
    }
    void RealTime(std::uint32_t backlog) { UpdateRealTime(backlog); }

    std::atomic<std::uint32_t> fills_{0};

private:
    std::uint32_t limit_;
    bool failAtEnd_;
};

}  // namespace

TEST(SignalSource, AllocSizesAndLog) {
    log_testing::MainLogCapture log;
    CountingSource s;
    const std::uint32_t F = 97 * 1024 + 16;
    s.Alloc(F, 15 * F, 0, 0);
    EXPECT_EQ(s.BlockCount(), 18u);
    EXPECT_EQ(s.RtMax(), 19 * F);
    const std::string line = "QM7_0: alloc (blocklen = " + std::to_string(F) + ", blockcnt = 18, rtmin = 0, rtmax = " +
                             std::to_string(19 * F) + ")";
    EXPECT_NE(std::find(log.Texts().begin(), log.Texts().end(), line), log.Texts().end()) << line;
    const std::uint8_t* first = s.BlockAt(0);
    s.Alloc(F, 15 * F, 0, 0);
    EXPECT_EQ(s.BlockAt(0), first);  // same geometry keeps the memory
    s.Alloc(31744, 25000000, 400000, 800000);
    EXPECT_EQ(s.BlockCount(), 790u);
    EXPECT_EQ(s.RtMax(), 800000u);
}

TEST(SignalSource, RealTimeHysteresis) {
    CountingSource s;
    s.Alloc(50, 50, 100, 200);
    const struct {
        std::uint32_t backlog;
        bool notRealTime;
    } steps[] = {{250, true}, {200, true}, {100, true}, {50, false}, {200, false}, {201, true}};
    for (const auto& st : steps) {
        s.RealTime(st.backlog);
        EXPECT_EQ(s.NotRealTime(), st.notRealTime) << st.backlog;
        EXPECT_EQ(s.Status()->NotRealTime(), st.notRealTime) << st.backlog;
    }
}

TEST(SignalSource, BlocksArriveInOrderAndTheProducerStaysBehindTheConsumer) {
    CountingSource s;
    ASSERT_TRUE(s.StartTransfer(0));
    EXPECT_EQ(s.BlockCount(), 18u);
    // Without a consumer the producer stops with block count - 1 blocks waiting.
    testsupport::wait_until([&] { return s.Filled() >= 17; }, 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(s.Filled(), 17u);
    EXPECT_EQ(s.fills_.load(), 17u);
    for (int i = 0; i < 300; ++i) {
        const std::uint8_t* d = nullptr;
        std::uint32_t l = 0;
        ASSERT_TRUE(s.ReadBlock(d, l));
        ASSERT_EQ(l, 64u);
        EXPECT_EQ(d[0], static_cast<std::uint8_t>(i));
        EXPECT_EQ(d[63], static_cast<std::uint8_t>(i));
    }
    s.StopReading();
    const std::uint8_t* d = nullptr;
    std::uint32_t l = 0;
    EXPECT_FALSE(s.ReadBlock(d, l));  // stopped: false even with blocks left
    EXPECT_FALSE(s.ReadingActive());
}

// A live kind cannot wait for the consumer: its full ring ends the reading
// thread once, with block count - 1 blocks waiting that are still read.
TEST(SignalSource, FullRingEndsTheReadingOfAKindThatCannotWait) {
    class LiveSource : public CountingSource {
    public:
        bool OnBufferFull() override {
            ++fullCalls;
            return false;
        }
        std::atomic<int> fullCalls{0};
    } s;
    ASSERT_TRUE(s.StartTransfer(0));
    testsupport::wait_until([&] { return !s.ReadingActive(); }, 2.0);
    ASSERT_FALSE(s.ReadingActive());
    EXPECT_EQ(s.fullCalls.load(), 1);
    EXPECT_EQ(s.fills_.load(), 17u);
    const std::uint8_t* d = nullptr;
    std::uint32_t l = 0;
    for (int i = 0; i < 17; ++i) {
        ASSERT_TRUE(s.ReadBlock(d, l)) << i;
        EXPECT_EQ(d[0], static_cast<std::uint8_t>(i));
    }
    EXPECT_FALSE(s.ReadBlock(d, l));
    EXPECT_FALSE(s.Status()->EndOfData());  // an overrun is no end of the data
}

TEST(SignalSource, EndOfDataReachesTheBoardStatusOnlyWithoutAReadError) {
    for (bool fail : {false, true}) {
        CountingSource s(5, fail);
        ASSERT_TRUE(s.StartTransfer(0));
        int blocks = 0;
        const std::uint8_t* d = nullptr;
        std::uint32_t l = 0;
        while (s.ReadBlock(d, l)) ++blocks;
        EXPECT_EQ(blocks, 5);  // the last block is not lost when the thread ends
        EXPECT_EQ(s.Status()->EndOfData(), !fail);
    }
}

TEST(SignalSource, CheckTimingRules) {
    CountingSource s(0xFFFFFFFF, false, {.derivableRates = {65536}, .dcChannels = 0});
    SignalSource::TimingRecord t;
    t.rate = 65536;
    EXPECT_TRUE(s.CheckTiming(t));
    t.dcChannels[2] = 1;
    EXPECT_FALSE(s.CheckTiming(t));
    t.dcChannels[2] = 0;
    t.rate = 32768;
    EXPECT_FALSE(s.CheckTiming(t));
}

TEST(SignalSource, FactsAnswerFromTheirDefaultsAndTheKindsValues) {
    const SourceFacts base;
    EXPECT_EQ(base.name, CString(L"LIVE"));
    EXPECT_EQ(base.SerialText(), CString(L"LIVE"));  // empty texts show the name
    EXPECT_EQ(base.BoardText(), CString(L"LIVE"));
    for (std::uint32_t r : {32768u, 65536u, 196608u}) EXPECT_TRUE(base.AcceptsRate(r)) << r;
    for (std::uint32_t r : {0u, 48000u, 131072u}) EXPECT_FALSE(base.AcceptsRate(r)) << r;
    EXPECT_TRUE(base.CanDeriveRate(12345));  // no list: any rate
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(base.AcChannelUsable(c));
        EXPECT_TRUE(base.DcChannelUsable(c));
        EXPECT_FALSE(base.WantsHighPass(c));
    }
    for (int c : {-1, 4, 8, 1000}) EXPECT_FALSE(base.AcChannelUsable(c)) << c;

    const SourceFacts unit{.name = L"USB", .serialText = L"SN 12", .networked = true, .networkSerial = 12,
                           .acChannels = 0x05, .highPassChannels = 0x02};
    EXPECT_EQ(unit.SerialText(), CString(L"SN 12"));
    EXPECT_EQ(unit.BoardText(), CString(L"USB"));
    EXPECT_TRUE(unit.AcChannelUsable(2));
    EXPECT_FALSE(unit.AcChannelUsable(1));
    EXPECT_TRUE(unit.WantsHighPass(1));
    CountingSource networked(1, false, unit);
    EXPECT_EQ(networked.SourceIdentity(), std::make_pair(true, 12u));
    EXPECT_EQ(CountingSource().SourceIdentity(), std::make_pair(false, 0u));
}

TEST(SignalSource, ThousandStartStopCyclesLeaveNoThread) {
    CountingSource s;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(s.StartTransfer(0));
        if (i % 3 == 0) {
            const std::uint8_t* d = nullptr;
            std::uint32_t l = 0;
            ASSERT_TRUE(s.ReadBlock(d, l));
        }
        s.StopTransfer();
        s.StopReading();
        ASSERT_FALSE(s.ReadingActive());
    }
}

TEST(SignalSource, DumpFilesOfSeveralBoardsNeverCollide) {
    const auto work = std::filesystem::path(::testing::TempDir()) / "k2_sources_dump";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    init_paths(work.wstring());
    std::filesystem::create_directories(app_paths().log_dir);
    settings_records().log.logData = true;
    CountingSource a(4), b(4), c(4);
    for (CountingSource* s : {&a, &b, &c}) ASSERT_TRUE(s->StartTransfer(0));  // same name, same second
    for (CountingSource* s : {&a, &b, &c}) {
        const std::uint8_t* d = nullptr;
        std::uint32_t l = 0;
        while (s->ReadBlock(d, l)) {
        }
        s->StopReading();
    }
    settings_records().log.logData = false;
    EXPECT_NE(a.DumpPath(), b.DumpPath());
    EXPECT_NE(b.DumpPath(), c.DumpPath());
    EXPECT_NE(a.DumpPath(), c.DumpPath());
    std::ifstream in(std::filesystem::path(std::wstring(a.DumpPath().GetString())), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 4u * 64);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[i * 64], i);
    for (const auto* s : {&a, &b, &c}) std::filesystem::remove(std::filesystem::path(std::wstring(s->DumpPath().GetString())));
}
