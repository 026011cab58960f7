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

namespace {

// A file-like source: block i holds the byte i; ends (or fails) after `limit` blocks.
class CountingSource : public SignalSource {
public:
    explicit CountingSource(std::uint32_t limit = 0xFFFFFFFF, bool failAtEnd = false)
        : limit_(limit), failAtEnd_(failAtEnd) {
        status_ = std::make_shared<InstrumentStatus>();
        name_ = L"QM7_0";
    }
    ~CountingSource() override { StopReading(); }
    bool Connect() override { return true; }
    bool Disconnect() override { return true; }
    bool SetTiming(const TimingRecord&) override { return true; }
    bool Setup() override { return true; }
    bool StartTransfer(std::uint32_t) override {
        StopReading();
        Alloc(64, 15 * 64, 0, 0);
        return StartReading();
    }
    bool StopTransfer() override {
        run_ = false;
        stopRequest_ = true;
        return true;
    }
    bool ReadBlock(const std::uint8_t*& d, std::uint32_t& l) override { return ReadRingBlock(d, l); }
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
    bool OnReadingStop() override { return true; }
    bool OnBufferFull() override { return true; }
    void RealTime(std::uint32_t backlog) { UpdateRealTime(backlog); }

    std::atomic<std::uint32_t> fills_{0};

private:
    std::uint32_t limit_;
    bool failAtEnd_;
};

}  // namespace

TEST(SignalSource, AllocSizesAndLog) {
    MainLogCapture log;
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
    for (int i = 0; i < 200 && s.Filled() < 17; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
    struct NoDc : CountingSource {
        bool DcChannelUsable(int) const override { return false; }
        bool CanDeriveRate(std::uint32_t r) const override { return r == 65536; }
    } s;
    SignalSource::TimingRecord t;
    t.rate = 65536;
    EXPECT_TRUE(s.CheckTiming(t));
    t.dcChannels[2] = 1;
    EXPECT_FALSE(s.CheckTiming(t));
    t.dcChannels[2] = 0;
    t.rate = 32768;
    EXPECT_FALSE(s.CheckTiming(t));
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
