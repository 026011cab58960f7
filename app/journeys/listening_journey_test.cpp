// The listening modules as a user takes them, on each key layout, with the
// simulated unit playing a known sine and SDL's disk driver for a sound card:
// the stethoscope reached from the settings menu, its meter reading the sine's
// peak, the same sine at twice the amplitude reading 6 dB more, the sound
// written to the output; the ultrasound module opened by its start setting,
// its level and its band signal's total RMS reading a 40 kHz sine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/module_journey_steps.h"
#include "gui/graphs/graph_values.h"
#include "modules/screens/screen.h"
#include "modules/stethoscope/stethoscope_screen.h"

namespace {

using namespace journey_steps;

// A sine on the unit's first channel (the channel the stethoscope plays first and the
// ultrasound module listens to).
std::string sine_on_first_channel(double hz, double rmsMv) {
    return "[unit]\nsine0 = " + std::to_string(hz) + " " + std::to_string(rmsMv) + "\n";
}

class JourneyListening : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    // The sound card: SDL's disk driver writing into the work folder.
    JourneyOptions Options(const std::wstring& open = L"") {
        JourneyOptions o = JourneyOptions::ForLayout(Layout());
        o.open = open;
        o.prepare = [this](const fs::path& work) {
            sound_ = work / "played.raw";
            ::setenv("SDL_AUDIODRIVER", "disk", 1);
            ::setenv("SDL_DISKAUDIOFILE", sound_.c_str(), 1);
            ::setenv("SDL_DISKAUDIODELAY", "1", 1);
        };
        return o;
    }
    void TearDown() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
    }
    // The bytes the sound card got so far, and whether a sample after `from` is not silence.
    std::uintmax_t SoundBytes() const {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(sound_, ec);
        return ec ? 0 : n;
    }
    bool SoundHasSignalAfter(std::uintmax_t from) const {
        const std::string bytes = read_text(sound_);
        for (std::size_t i = from & ~std::uintmax_t{1}; i + 1 < bytes.size(); i += 2) {
            std::int16_t s = 0;
            std::memcpy(&s, bytes.data() + i, 2);
            if (s != 0) return true;
        }
        return false;
    }
    // The sound card's file grows while the module plays and, once the output's pre-buffering
    // (about a second of silence) is over, with samples that are not silence.
    void ExpectSoundPlayed(Journey& j, std::uintmax_t from) {
        EXPECT_TRUE(j.WaitFor([&] { return SoundHasSignalAfter(from); }, 20s, "sound in the output's file"))
            << "only silence after byte " << from << " of " << sound_;
        const std::uintmax_t now = SoundBytes();
        EXPECT_TRUE(j.WaitFor([&] { return SoundBytes() > now + 4096; }, 20s, "the output's file to grow"));
    }

    fs::path sound_;
};

// The meter of a channel holds the reading it shows (the screen shows a needle, no number):
// the peak in volts at the unit's input, and the needle's angle on the dial.
struct MeterState {
    double peakVolts = 0.0;
    double needle = 0.0;
    bool shown = false;
};
MeterState Meter(Journey& j, unsigned channel) {
    MeterState m;
    j.OnUi([&] {
        auto* s = dynamic_cast<ScreenModulStethoscope*>(current_screen());
        if (s == nullptr || !s->levelDisplay || s->levelDisplay->MeterCount() <= channel) return;
        const ValueMeter& meter = s->levelDisplay->Meter(channel);
        m.peakVolts = meter.Reading().value * std::fabs(meter.Reading().sensitivity);
        m.needle = meter.NeedleAngle();
        m.shown = true;
    });
    return m;
}

// The meter once the needle came to the played peak: the reading within 1 % of `volts` and
// the needle at its angle on the dial, 16 log10(volts / 12 uV) - 48 degrees.
double DialAngle(double volts) { return 16.0 * std::log10(volts / 12e-6) - 48.0; }
MeterState MeterAt(Journey& j, double volts) {
    MeterState m;
    j.WaitFor(
        [&] {
            m = Meter(j, 0);
            return m.shown && std::fabs(m.peakVolts - volts) < 0.01 * volts &&
                   std::fabs(m.needle - DialAngle(volts)) < 16.0 * std::log10(1.01);
        },
        30s, "the meter at the played peak");
    return m;
}

TEST_P(JourneyListening, StethoscopeMeterFollowsThePlayedAmplitudeAndPlaysTheSound) {
    constexpr double kHz = 200.0, kRmsMv = 100.0;
    // The key panel's MENU lists the stethoscope; the soft keys' settings panel (F8) does
    // not, and without a key panel there are no shortcut keys: there the start setting opens it.
    const bool fromMenu = Layout() == 2;
    Journey j(Options(fromMenu ? L"" : L"stethoscope"));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher(fromMenu ? L"Bump Test" : L"START"));
    write_text(signal_file(j), sine_on_first_channel(kHz, kRmsMv));
    if (fromMenu) {
        ASSERT_TRUE(j.PressKey(L"MENU"));
        ASSERT_TRUE(j.DoubleTouch(L"Stethoscope"));
    }
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the stethoscope"));
    j.Step("stethoscope");

    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"STOP"); }, 20s, "the stethoscope playing"));
    const double peak = kRmsMv * 1e-3 * std::sqrt(2.0);
    const MeterState first = MeterAt(j, peak);
    EXPECT_NEAR(first.peakVolts, peak, 0.01 * peak);
    j.Step("playing");
    ExpectSoundPlayed(j, 0);

    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the stethoscope stopped"));

    // Twice the amplitude: 6 dB more on the meter.
    write_text(signal_file(j), sine_on_first_channel(kHz, 2.0 * kRmsMv));
    const std::uintmax_t played = SoundBytes();
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"STOP"); }, 20s, "the stethoscope playing again"));
    const MeterState second = MeterAt(j, 2.0 * peak);
    EXPECT_NEAR(20.0 * std::log10(second.peakVolts / first.peakVolts), 20.0 * std::log10(2.0), 0.2);
    // On the dial a doubling is 16 log10 2 degrees (0.2 dB is 0.16 degrees).
    EXPECT_NEAR(second.needle - first.needle, 16.0 * std::log10(2.0), 0.16);
    j.Step("twice the amplitude");
    ExpectSoundPlayed(j, played);

    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the stethoscope stopped again"));
    // Stopped, the needle falls back to rest.
    EXPECT_LT(Meter(j, 0).needle, first.needle);

    // Out to the launcher: Escape on the key panel; on the soft keys Escape chooses channel 3
    // and the screen is left by its key.
    if (fromMenu) j.Key(VK_ESCAPE);
    else ASSERT_TRUE(j.PressKey(L"Main Screen"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Bump Test"); }, 20s, "the launcher"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The module's sensor takes 200 mV per Pa: a 40 kHz sine of 100 mV RMS is 0.5 Pa RMS, its
// level the peak of 0.707 Pa over 1 mPa (57 dB), the band signal's total RMS 0.5 Pa.
TEST_P(JourneyListening, UltrasoundReadsThePlayedLevelAndBandRms) {
    constexpr double kHz = 40000.0, kRmsMv = 100.0;
    Journey j(Options(L"ultrasound"));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher(L"START"));
    write_text(signal_file(j), sine_on_first_channel(kHz, kRmsMv));
    j.Step("ultrasound");

    ASSERT_TRUE(j.PressKey(L"START"));
    const double rmsPa = kRmsMv / 200.0, peakPa = rmsPa * std::sqrt(2.0);
    const double expectDb = 20.0 * std::log10(peakPa / 0.001);
    // The level's number stands beside its caption, in whole decibels.
    const auto level = [&] {
        const std::optional<std::wstring> text = text_beside(j, L"Level:");
        return text ? std::wcstod(text->c_str(), nullptr) : 0.0;
    };
    // The read-outs once past the filters' start (the first blocks may hold it).
    EXPECT_TRUE(j.WaitFor(
        [&] {
            const auto rms = j.NumberAfter(L"totRMS=");
            return rms && std::fabs(*rms - rmsPa) < 0.005 * rmsPa && std::fabs(level() - expectDb) < 0.5;
        },
        60s, "the band signal's total RMS and the level at the played value"));
    j.Step("measuring");
    EXPECT_NEAR(j.NumberAfter(L"totRMS=").value_or(0.0), rmsPa, 0.005 * rmsPa) << j.ScreenSummary();
    EXPECT_NEAR(level(), expectDb, 0.5) << j.ScreenSummary();
    EXPECT_TRUE(j.Shows(L"Pa")) << j.ScreenSummary();  // the band signal's axis in pascals
    ExpectSoundPlayed(j, 0);

    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the ultrasound module stopped"));
    j.Step("stopped");
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Bump Test"); }, 20s, "the launcher"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyListening, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
