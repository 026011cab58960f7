#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "measure/engine/meas_engine_value.h"

using namespace engine_testing;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A board whose channels play sines of their own frequencies and peak
// millivolts; a channel may report a sensor fault for its first frames.
class ChannelSines : public ComputedSignalSource {
public:
    ChannelSines(std::vector<double> frequencies, std::vector<double> peaksMv, bool live = false)
        : ComputedSignalSource({.name = L"SINES", .live = live, .playback = !live, .rate = 65536}),
          frequencies_(std::move(frequencies)),
          peaks_(std::move(peaksMv)) {}
    ~ChannelSines() override { StopReading(); }
    bool Connect() override { return true; }
    bool StartTransfer(std::uint32_t) override {
        StopReading();
        BeginTransfer();
        for (double& p : phases_) p = 0.0;
        return AllocAndRead();
    }
    bool OnReadingStart() override { return true; }
    bool FillBlock(std::uint8_t* block, std::uint32_t len) override {
        std::uint32_t w = 0;
        const auto& ac = setup_.format.acChannels;
        for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
            for (int k = 0; k < 8; ++k) {
                for (int c = 0; c < 4; ++c) {
                    if (!ac[c]) continue;
                    const double f = c < static_cast<int>(frequencies_.size()) ? frequencies_[c] : 0.0;
                    const double a = c < static_cast<int>(peaks_.size()) ? peaks_[c] : 0.0;
                    if (w + 3 > len) return false;
                    frames::put_sample24(block + w, computed_sample_code(a * std::sin(phases_[c])));
                    phases_[c] += f * kTwoPi / fs_;
                    if (phases_[c] >= kTwoPi) phases_[c] -= kTwoPi;
                    w += 3;
                }
            }
            if (w >= len) return false;
            block[w++] = 0;
        }
        if (!FinishFrame(block, w, len)) return false;
        if (icpFaultChannel >= 0 && FramesProduced() <= icpFaultFrames) {
            const auto bit = static_cast<std::uint8_t>(0x80 >> icpFaultChannel);
            block[w + 6] ^= bit;
            block[w + 15] ^= bit;  // the header's check byte kept right
        }
        return true;
    }

    int icpFaultChannel = -1;
    std::uint32_t icpFaultFrames = 0;

private:
    std::vector<double> frequencies_, peaks_;
    double phases_[4] = {};
};

// The played stereo file's magnitude at a frequency (one channel of two).
double tone(const std::vector<std::int16_t>& stereo, int channel, double f, double rate) {
    double re = 0.0, im = 0.0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        re += stereo[2 * i + channel] * std::cos(kTwoPi * f * i / rate);
        im += stereo[2 * i + channel] * std::sin(kTwoPi * f * i / rate);
    }
    return std::hypot(re, im) / static_cast<double>(frames);
}

class LightEngineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        file_ = (std::filesystem::path(::testing::TempDir()) / ("k2steth_" + std::to_string(getpid()) + ".raw")).string();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
        std::filesystem::remove(file_);
        EngineFixture::TearDown();
    }
    // The played stereo samples from the first sound on (the device writes
    // silence until play starts, and keeps writing): empty while fewer than
    // `frames` came. The file is read on from where the last call stopped, in
    // large blocks, so a long silence before the sound costs little.
    std::vector<std::int16_t> Played(std::size_t frames) {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(readBytes_));
        std::vector<char> block(1 << 20);
        while (sound_.size() < 2 * frames && in) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            const std::size_t n = static_cast<std::size_t>(in.gcount()) & ~std::size_t{3};  // whole stereo frames
            if (n == 0) break;
            readBytes_ += n;
            std::vector<std::int16_t> samples(n / 2);
            std::memcpy(samples.data(), block.data(), n);
            std::size_t first = 0;
            if (sound_.empty()) {
                while (first < samples.size() && samples[first] == 0) ++first;
                first -= first % 2;
            }
            sound_.insert(sound_.end(), samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end());
            if (n != static_cast<std::size_t>(in.gcount())) break;  // a part frame: read it next time
        }
        if (sound_.size() < 2 * frames) return {};
        return std::vector<std::int16_t>(sound_.begin(), sound_.begin() + static_cast<std::ptrdiff_t>(2 * frames));
    }
    std::size_t readBytes_ = 0;
    std::vector<std::int16_t> sound_;
    std::string file_;
};

TEST_F(LightEngineTest, StethoscopePlaysTwoChannelsInStereoAndKeepsTheirStepPeaks) {
    Prepare(1);
    MeasEngineStethoscope e;
    // 100 mV per unit: peaks of 1.5 and 0.5 units.
    e.SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<ChannelSines>(std::vector<double>{100.0, 300.0}, std::vector<double>{150.0, 50.0});
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e.Init(errors, {0, 1})) << (errors.empty() ? "" : CStringA(errors[0]).GetString());
    ASSERT_TRUE(e.Start());
    ChannelValue values[4];
    ASSERT_TRUE(wait_until([&] { return e.HasOutput() && e.Rebuilds() == 1; }, 20.0));
    // A few steps played, then two reads without a step between them give the step peak.
    std::vector<std::int16_t> played;
    ASSERT_TRUE(wait_until([&] { return !(played = Played(65536)).empty(); }, 30.0));
    e.GetChannelValues(values, 4);
    EXPECT_EQ(e.GetPrebufferPercent(), -1);  // a playback source
    EXPECT_EQ(e.EffectiveChannels(), (std::vector<std::uint8_t>{0, 1}));
    // The same list keeps the output; the peaks.
    e.SetChannels({0, 1});
    e.Stop();
    ASSERT_TRUE(wait_until([&] { return !e.LoopAlive(); }, 20.0));
    EXPECT_EQ(e.Rebuilds(), 1);
    EXPECT_NEAR(values[0].value, 1.5, 1.5 * 0.005);
    EXPECT_NEAR(values[1].value, 0.5, 0.5 * 0.005);
    EXPECT_DOUBLE_EQ(values[0].sensitivity, 0.1);
    EXPECT_EQ(values[0].unit, CString(L"mm/s"));

    // 100 Hz on the left, 300 Hz on the right.
    EXPECT_GT(tone(played, 0, 100.0, 65536.0), 20.0 * tone(played, 0, 300.0, 65536.0));
    EXPECT_GT(tone(played, 1, 300.0, 65536.0), 20.0 * tone(played, 1, 100.0, 65536.0));
}

TEST_F(LightEngineTest, StethoscopeListensToTheBoardLocalChannelOfAGlobalOne) {
    Prepare(1);
    MeasEngineStethoscope e;
    e.SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<ChannelSines>(std::vector<double>{100.0, 300.0}, std::vector<double>{150.0, 50.0});
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e.Init(errors, {5}));
    ASSERT_TRUE(e.Start());
    ASSERT_TRUE(wait_until([&] { return e.Rebuilds() >= 1; }, 20.0));
    EXPECT_EQ(e.EffectiveChannels(), std::vector<std::uint8_t>{1});
    // Another list rebuilds the output at the next step.
    e.SetChannels({2});
    ASSERT_TRUE(wait_until([&] { return e.Rebuilds() >= 2; }, 20.0));
    EXPECT_EQ(e.EffectiveChannels(), std::vector<std::uint8_t>{2});
    e.Stop();
    ASSERT_TRUE(wait_until([&] { return !e.LoopAlive(); }, 20.0));
    EXPECT_FALSE(e.HasOutput());
}

TEST_F(LightEngineTest, ALiveBoardShowsItsPreBufferingUntilPlayStarts) {
    Prepare(1);
    MeasEngineStethoscope e;
    e.SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<ChannelSines>(std::vector<double>{100.0}, std::vector<double>{150.0}, true);
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e.Init(errors, {0}));
    EXPECT_EQ(e.GetPrebufferPercent(), -1);  // no output yet
    ASSERT_TRUE(e.Start());
    // The output fills a second and the start threshold before it plays.
    bool buffering = false, playing = false;
    wait_until(
        [&] {
            const int p = e.GetPrebufferPercent();
            if (e.HasOutput() && p >= 0 && p <= 100) buffering = true;
            if (buffering && p == -1 && e.HasOutput()) playing = true;
            return playing;
        },
        30.0);
    e.Stop();
    ASSERT_TRUE(wait_until([&] { return !e.LoopAlive(); }, 20.0));
    EXPECT_TRUE(buffering);
    EXPECT_TRUE(playing);
    EXPECT_EQ(e.GetPrebufferPercent(), -1);  // the output is gone with the loop
}

TEST_F(LightEngineTest, ValueEngineMeasuresAChannelOfTheSecondBoardAndKeepsItsFaultFlag) {
    Prepare(2);
    for (auto& s : instrument().boards[1].measPlace.sensors) s.icp = 1;
    MeasEngineValue e;
    e.SetSourceMaker([](k2210::SignalSourceSettings& entry) -> std::unique_ptr<SignalSource> {
        // Board 1's channel 1 (global channel 5) alone plays 250 mV peaks.
        const double peak = entry.index == 1 ? 250.0 : 0.0;
        auto s = std::make_unique<ChannelSines>(std::vector<double>{100.0, 100.0, 100.0, 100.0},
                                                std::vector<double>{10.0, peak, 10.0, 10.0});
        s->icpFaultChannel = 1;
        s->icpFaultFrames = 3;
        return s;
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e.Init(5, errors));
    EXPECT_EQ(e.LocalChannel(), 1);
    ASSERT_TRUE(e.Start());
    ChannelValue peak, overall;
    ASSERT_TRUE(wait_until(
        [&] {
            e.GetPeak(peak);
            e.GetOverall(overall);
            return peak.value > 0.0 && peak.icpFault == 0 && overall.icpFault != 0;
        },
        20.0));
    e.Stop();
    ASSERT_TRUE(wait_until([&] { return !e.LoopAlive(); }, 20.0));
    EXPECT_NEAR(peak.value, 2.5, 2.5 * 0.005);
    EXPECT_NEAR(overall.value, 2.5, 2.5 * 0.005);
    EXPECT_EQ(overall.icpFault, 1);
    EXPECT_EQ(peak.icpFault, 0);
    // The overall value stays after the stop, the peak does not.
    e.GetPeak(peak);
    e.GetOverall(overall);
    EXPECT_EQ(peak.value, 0.0);
    EXPECT_NEAR(overall.value, 2.5, 2.5 * 0.005);
}

TEST_F(LightEngineTest, UltrasoundHearsTheBandOfItsChannelAndKeepsItsLevelAndShockFactor) {
    Prepare(1);
    MeasEngineStethoscope e(true);
    e.SetCoefFolder(coef_folder());
    // A 40 kHz sine of one unit peak on channel 1, a 1 kHz one (outside the band) on channel 0.
    e.SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<ChannelSines>(std::vector<double>{1000.0, 40000.0}, std::vector<double>{100.0, 100.0});
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e.Init(errors, {1}));
    ASSERT_TRUE(e.Start());
    UltrasoundValues v;
    ASSERT_TRUE(wait_until(
        [&] {
            e.GetUltrasoundValues(v);
            return v.level > 0.0 && !v.band.empty();
        },
        30.0));
    // A later handover, past the filters' start.
    const std::vector<double> first = v.band;
    ASSERT_TRUE(wait_until(
        [&] {
            e.GetUltrasoundValues(v);
            return v.band != first;
        },
        30.0));
    e.Stop();
    ASSERT_TRUE(wait_until([&] { return !e.LoopAlive(); }, 20.0));
    EXPECT_EQ(e.EffectiveChannels(), std::vector<std::uint8_t>{1});
    EXPECT_NEAR(v.level, 1.0, 0.05);
    EXPECT_NEAR(v.shockFactor, std::sqrt(2.0), 0.05);
    // mm/s against its unprefixed m/s: a reference of one mm/s.
    EXPECT_NEAR(v.reference, 1.0, 1e-12);
    EXPECT_EQ(v.icpError, 0);
}

TEST_F(LightEngineTest, AnUltrasoundRunWithoutAChannelHasNothingToMeasure) {
    Prepare(1);
    MeasEngineStethoscope e(true);
    e.SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<ChannelSines>(std::vector<double>{}, std::vector<double>{});
    });
    std::vector<CString> errors;
    EXPECT_FALSE(e.Init(errors, {}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], CString(L"Nothing to Meas"));
}

}  // namespace
