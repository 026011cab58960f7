// The sound output played through SDL's disk driver, which writes what the
// sound card would play into a file.
#include "measure/sources/sound/audio_out.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "testsupport/temp_dir_test.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class AudioOutTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        file_ = N("played.raw").string();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        // A quick pretend clock: one piece of 1024 frames per millisecond.
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
        audio_volume().SetLevel(0);
    }
    void TearDown() override {
        audio_volume().SetLevel(0);
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
        TempDirTest::TearDown();
    }

    // Blocks of a 1024 Hz sine of amplitude 5 at 65536 Hz on the left, and
    // a quiet one on the right, fed live until play starts; the played
    // interleaved samples from the first sound on.
    std::vector<std::int16_t> PlayLiveSine(int level, bool* clipped) {
        audio_volume().SetLevel(level);
        constexpr int kCount = 4096;
        std::vector<double> left(kCount), right(kCount, 0.001);
        for (int i = 0; i < kCount; ++i) left[i] = 5.0 * std::sin(2.0 * kPi * 1024.0 * i / 65536.0);
        AudioOut out;
        AudioError error;
        EXPECT_TRUE(out.Open(65536, 1.0, kCount, left.data(), 1.0, right.data(), 1.0, false, error))
            << AudioError::CodeText(error.code);
        if (!out.IsOpen()) return {};
        EXPECT_EQ(out.OutputRate(), 65536);
        EXPECT_EQ(out.OutputChannels(), 2);
        EXPECT_EQ(out.GetPrebufferPercent(), 0);
        // One second and the start threshold (2 x 16384 bytes) before play.
        EXPECT_EQ(out.PrebufferBytes(), 4u * 65536 + 32768);
        int fed = 0;
        std::vector<int> percents;
        while (out.GetPrebufferPercent() >= 0 && fed < 100) {
            EXPECT_TRUE(out.Feed(error));
            percents.push_back(out.GetPrebufferPercent());
            ++fed;
        }
        *clipped = audio_volume().IsClipping();
        EXPECT_EQ(fed, 19);  // the nineteenth finds 18 blocks queued and starts play
        EXPECT_EQ(percents.front(), 5);  // (0 + one block) / prebuffer
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end() - 1));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (out.QueuedBytes() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The queue drained below the threshold: the next block restarts pre-buffering.
        EXPECT_TRUE(out.Feed(error));
        EXPECT_EQ(out.GetPrebufferPercent(), 0);
        out.Close();
        EXPECT_EQ(out.GetPrebufferPercent(), -1);
        EXPECT_FALSE(audio_volume().IsClipping());  // closing clears it

        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> played(bytes.size() / 2);
        std::copy_n(bytes.data(), played.size() * 2, reinterpret_cast<char*>(played.data()));
        // Silence until play starts; the right channel's quiet value (0.001 x
        // 2427 = 2) is the first sound, the left's zero its pair.
        const auto first = std::find_if(played.begin(), played.end(), [](std::int16_t s) { return s != 0; });
        if (first == played.end()) return {};
        std::size_t start = static_cast<std::size_t>(first - played.begin());
        start -= start % 2;
        return std::vector<std::int16_t>(played.begin() + static_cast<std::ptrdiff_t>(start), played.end());
    }

    std::string file_;
};

TEST_F(AudioOutTest, ALiveSinePlaysAsItsToneAtFullScaleGainAndClipsAtLevelTen) {
    bool clipped = true;
    std::vector<std::int16_t> played = PlayLiveSine(0, &clipped);
    EXPECT_FALSE(clipped);
    ASSERT_GE(played.size(), 2u * 19 * 4096);
    std::vector<std::int16_t> left, right;
    for (std::size_t i = 0; i + 1 < 2u * 19 * 4096; i += 2) {
        left.push_back(played[i]);
        right.push_back(played[i + 1]);
    }
    EXPECT_EQ(*std::max_element(left.begin(), left.end()), 12135);
    EXPECT_EQ(*std::min_element(left.begin(), left.end()), -12135);
    // 1024 Hz at 65536 Hz: 64 samples a period, channel 0 on the left.
    for (std::size_t i = 0; i + 64 < left.size(); ++i) ASSERT_EQ(left[i], left[i + 64]) << i;
    EXPECT_EQ(left[16], 12135);
    for (std::int16_t s : right) ASSERT_EQ(s, 2);

    played = PlayLiveSine(10, &clipped);
    EXPECT_TRUE(clipped);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(*std::max_element(played.begin(), played.end()), 32767);
    EXPECT_EQ(*std::min_element(played.begin(), played.end()), -32767);
}

TEST_F(AudioOutTest, ReplaysAreResampledIntoTheCardsRangeAndLiveInputsAreNot) {
    std::vector<double> data(4096, 0.0);
    AudioOut out;
    AudioError error;
    ASSERT_TRUE(out.Open(409600, 1.0, 4096, data.data(), 1.0, nullptr, 0.0, true, error));
    EXPECT_EQ(out.OutputRate(), 102400);
    EXPECT_EQ(out.BlockSamples(), 1024);
    EXPECT_EQ(out.OutputChannels(), 1);
    EXPECT_TRUE(out.Feed(error));

    ASSERT_TRUE(out.Open(500, 1.0, 4096, data.data(), 1.0, nullptr, 0.0, true, error));
    EXPECT_EQ(out.OutputRate(), 1000);
    EXPECT_EQ(out.BlockSamples(), 8192);

    ASSERT_TRUE(out.Open(51200, 1.0, 4096, data.data(), 1.0, nullptr, 0.0, false, error));
    EXPECT_EQ(out.OutputRate(), 51200);
    // Double speed replays at twice the rate.
    ASSERT_TRUE(out.Open(51200, 2.0, 4096, data.data(), 1.0, nullptr, 0.0, true, error));
    EXPECT_EQ(out.OutputRate(), 102400);
    EXPECT_EQ(out.BlockSamples(), 4096);
}

TEST_F(AudioOutTest, AReplayPlaysOnceTheThresholdIsQueuedAndWaitsForTheCardBeforeTheNextBlock) {
    std::vector<double> data(4096, 1.0);
    AudioOut out;
    AudioError error;
    ASSERT_TRUE(out.Open(65536, 1.0, 4096, data.data(), 1.0, nullptr, 0.0, true, error));
    EXPECT_EQ(out.StartThreshold(), 16384u);  // two blocks of 8192 bytes
    out.WaitPlayed();                         // nothing plays yet: no wait
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(out.Feed(error));
        EXPECT_EQ(out.GetPrebufferPercent(), 0) << i;
    }
    // The fourth block finds three queued, more than the threshold: play.
    ASSERT_TRUE(out.Feed(error));
    EXPECT_EQ(out.GetPrebufferPercent(), -1);
    for (int i = 0; i < 10; ++i) {
        out.WaitPlayed();
        EXPECT_LE(out.QueuedBytes(), out.StartThreshold()) << i;
        ASSERT_TRUE(out.Feed(error));
        // A replay is never restarted, however far the queue runs down.
        EXPECT_EQ(out.GetPrebufferPercent(), -1);
    }
}

TEST_F(AudioOutTest, OpenFailuresCloseTheOutputWithTheirText) {
    std::vector<double> data(1000, 0.0);
    AudioOut out;
    AudioError error;
    // 3 200 000 Hz needs four halvings, which 1000 samples do not allow.
    int steps = 0;
    EXPECT_EQ(AudioOut::RateSteps(3200000.0, &steps), 200000);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(out.Open(400000, 8.0, 1000, data.data(), 1.0, nullptr, 0.0, true, error));
    EXPECT_EQ(error.code, 2);
    EXPECT_STREQ(AudioError::CodeText(error.code), L"Unsupported playback speed");
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.Feed(error));

    EXPECT_FALSE(out.Open(65536, 1e308, 1000, data.data(), 1.0, nullptr, 0.0, true, error));
    EXPECT_EQ(error.code, 2);

    EXPECT_FALSE(out.Open(65536, 1.0, 1000, nullptr, 1.0, nullptr, 1.0, false, error));
    EXPECT_STREQ(AudioError::CodeText(error.code), L"Invalid data pointer");

    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(out.Open(65536, 1.0, 1000, data.data(), 1.0, nullptr, 1.0, false, error));
    EXPECT_EQ(error.code, 3);
    EXPECT_FALSE(error.systemText.IsEmpty());
    EXPECT_STREQ(AudioError::CodeText(7), L"Unknown");
}

TEST(AudioVolume, KeepsItsLevelWithinRange) {
    AudioVolume v;
    EXPECT_EQ(v.Level(), 0);
    v.SetLevel(101);
    v.SetLevel(-51);
    EXPECT_EQ(v.Level(), 0);
    v.SetLevel(-50);
    EXPECT_EQ(v.Level(), -50);
    v.SetLevel(100);
    EXPECT_EQ(v.Level(), 100);
}

}  // namespace
