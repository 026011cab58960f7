#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <climits>
#include <thread>
#include <vector>

#include "platform/base/product_identity.h"
#include "measure/engine/engine_ticker.h"

namespace {

struct Record : PacedRecord {
    int n, rate;
    Record(int block, int fs) : n(block), rate(fs) {}
    int BlockLength() const override { return n; }
    int SamplingRate() const override { return rate; }
};

struct Audio : AudioOut {
    int* waits;
    bool stop_after_first;
    Audio(int* w, bool stop) : waits(w), stop_after_first(stop) {}
    void WaitPlayed() override { ++*waits; }
    bool HasStopped() const override { return stop_after_first && *waits >= 1; }
};

double ms_for_ticks(EngineTicker& t, int ticks) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) t.Tick();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(SystemEngineTicker, IntervalFromBlockAndRate) {
    EXPECT_EQ(block_interval_ms(1024, 25600), 40);
    EXPECT_EQ(block_interval_ms(1000, 3), 333333);
    EXPECT_EQ(block_interval_ms(65536, 48000), 1365);
    EXPECT_EQ(block_interval_ms(1024, 0), 0);
    EXPECT_EQ(block_interval_ms(INT_MAX, 1), static_cast<int>(static_cast<std::int64_t>(INT_MAX) * 1000));
}

TEST(SystemEngineTicker, PacedStepsTakeTheirRealTimeUnpacedDoNot) {
    EngineTicker t;
    EXPECT_TRUE(t.IsPaused());
    Record paced(1024, 25600);  // 40 ms a block
    t.Setup(&paced, 7, true);
    EXPECT_FALSE(t.IsPaused());
    EXPECT_EQ(t.CallerValue(), 7);
    const double paced_ms = ms_for_ticks(t, 5);
    Record fast(1, 1000000);  // interval 0: never sleeps
    t.Setup(&fast, 0, true);
    EXPECT_EQ(t.IntervalMs(), 0);
    const double fast_ms = ms_for_ticks(t, 5);
    t.Setup(&paced, 0, false);  // disabled: no pacing either
    const double disabled_ms = ms_for_ticks(t, 5);
    EXPECT_GE(paced_ms, 5 * 40 - 20);  // five full intervals, less the tick granularity
    EXPECT_LT(fast_ms, paced_ms);
    EXPECT_LT(disabled_ms, paced_ms);
}

TEST(SystemEngineTicker, AudioOutputPacesUntilItStops) {
    EngineTicker t;
    Record paced(1024, 25600);
    t.Setup(&paced, 0, true);
    int waits = 0;
    t.SetAudioOut(std::make_unique<Audio>(&waits, false));
    const double with_audio = ms_for_ticks(t, 3);
    EXPECT_EQ(waits, 3);
    EXPECT_LT(with_audio, 120);  // the sound card, not the clock, set the pace
    t.SetAudioOut(std::make_unique<Audio>(&waits, true));
    t.Tick();
    EXPECT_FALSE(t.HasAudio());  // stopped: dropped
    t.SetAudioOut(std::make_unique<Audio>(&waits, false));
    t.Pause();
    EXPECT_TRUE(t.IsPaused());
    EXPECT_FALSE(t.HasAudio());
    t.Resume();
    EXPECT_FALSE(t.IsPaused());
    t.SetAudioOut(std::make_unique<Audio>(&waits, false));
    t.Setup(&paced, 0, true);
    EXPECT_FALSE(t.HasAudio());
}

// The measurement thread's Tick sleeps up to a block interval (here a
// second) or waits on the sound card; the thread that pauses or sets up the
// measurement is not held up by it, and a new setup ends the old wait.
TEST(SystemEngineTicker, PauseAndSetupDoNotWaitForASleepingTick) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    EngineTicker t;
    Record slow(1000, 1000);  // a second a block
    t.Setup(&slow, 0, true);
    std::atomic<bool> ticking{false};
    Clock::duration tick_took{};
    std::thread loop([&] {
        ticking = true;
        const auto t0 = Clock::now();
        t.Tick();
        tick_took = Clock::now() - t0;
    });
    while (!ticking) std::this_thread::yield();
    std::this_thread::sleep_for(50ms);
    auto t0 = Clock::now();
    t.Pause();
    EXPECT_LT(Clock::now() - t0, 400ms);
    t0 = Clock::now();
    t.Setup(&slow, 1, true);
    EXPECT_LT(Clock::now() - t0, 400ms);
    loop.join();
    EXPECT_LT(tick_took, 700ms);

    // The same while the tick waits on an audio output.
    struct SlowAudio : AudioOut {
        void WaitPlayed() override { std::this_thread::sleep_for(500ms); }
        bool HasStopped() const override { return false; }
    };
    t.SetAudioOut(std::make_unique<SlowAudio>());
    std::thread audio_loop([&] { t.Tick(); });
    std::this_thread::sleep_for(50ms);
    t0 = Clock::now();
    t.Pause();
    EXPECT_LT(Clock::now() - t0, 300ms);
    EXPECT_FALSE(t.HasAudio());
    audio_loop.join();
}

// Tick's first look at the enabled flag races with no Setup (the
// thread sanitizer build watches this one).
TEST(SystemEngineTicker, SetupWhileTickingIsRaceFree) {
    EngineTicker t;
    Record fast(1, 1000000);
    std::atomic<bool> done{false};
    std::thread loop([&] {
        while (!done) t.Tick();
    });
    for (int i = 0; i < 300; ++i) {
        t.Setup(&fast, i, i % 2 == 0);
        EXPECT_EQ(t.CallerValue(), i);
        EXPECT_EQ(t.IsEnabled(), i % 2 == 0);
    }
    done = true;
    loop.join();
}

}  // namespace

namespace {

struct Position : PlaybackPosition {
    int status = 0, channel = 1;
    bool CurrentEntry(int& s, int& c) override {
        s = status;
        c = channel;
        return true;
    }
};

struct ChannelAudio : AudioOut {
    int* writes;
    explicit ChannelAudio(int* w) : writes(w) {}
    void WaitPlayed() override {}
    bool HasStopped() const override { return false; }
    void WriteBlock() override { ++*writes; }
};

}  // namespace

// The engine build plays the channel of the record's current entry and
// opens a new output when that channel changes; a failed open stops trying
// until the next set-up. The interactive program opens nothing here.
TEST(SystemEngineTicker, EngineBuildPlaysTheCurrentEntrysChannel) {
    Record fast(1, 1000000);
    Position position;
    std::vector<int> opened;
    int writes = 0;
    bool failOpen = false;
    const ChannelOutputOpener opener = [&](int channel) -> std::unique_ptr<AudioOut> {
        opened.push_back(channel);
        if (failOpen) return nullptr;
        return std::make_unique<ChannelAudio>(&writes);
    };
    {
        ScopedProductProgram program(ProductProgram::Lumendeck);
        EngineTicker t;
        t.Setup(&fast, 0, true);
        t.SetChannelOutput(&position, opener);
        t.Tick();
        EXPECT_TRUE(opened.empty());
    }
    ScopedProductProgram program(ProductProgram::Stationcore);
    EngineTicker t;
    t.Setup(&fast, 0, true);
    t.SetChannelOutput(&position, opener);
    t.Tick();
    t.Tick();
    EXPECT_EQ(opened, std::vector<int>{1});
    EXPECT_EQ(t.AudioChannel(), 1);
    EXPECT_EQ(writes, 2);
    position.channel = 3;
    t.Tick();
    EXPECT_EQ(opened, (std::vector<int>{1, 3}));
    EXPECT_EQ(t.AudioChannel(), 3);
    // An entry that is not playing keeps the output as it is.
    position.status = 1;
    t.Tick();
    EXPECT_EQ(t.AudioChannel(), 3);
    // Paused (muted): nothing plays.
    t.Pause();
    t.Tick();
    EXPECT_EQ(t.AudioChannel(), -1);
    EXPECT_EQ(opened.size(), 2u);

    failOpen = true;
    position.status = 0;
    t.Setup(&fast, 0, true);
    t.Tick();
    t.Tick();
    EXPECT_TRUE(t.OutputFailed());
    EXPECT_EQ(opened.size(), 3u);  // one attempt only
    t.Setup(&fast, 0, true);
    EXPECT_FALSE(t.OutputFailed());
    // Without a position source the first channel plays.
    failOpen = false;
    t.SetChannelOutput(nullptr, opener);
    t.Tick();
    EXPECT_EQ(t.AudioChannel(), 0);
}
