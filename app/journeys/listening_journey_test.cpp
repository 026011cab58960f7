// The listening modules as a user takes them, on each key layout, with the
// simulated unit playing a known sine and SDL's disk driver for a sound card:
// the stethoscope (MENU on the key panel, its start setting on the soft keys), its meter's needle on the
// sine's peak, the same sine at twice the amplitude 6 dB further, the sound
// written to the output; the ultrasound module opened by its start setting,
// its level, shock factor and its band signal's totals reading a 40 kHz sine
// from the first reading on, and a weak one in millipascals.
//
// What it checks, in order:
// - `JourneyListening`: with SDL's `disk` driver for a sound card, the stethoscope (from MENU on
//   the key panel, by its start setting on the soft keys, whose settings panel does not list it)
//   playing a sine on channel 1: the meter's needle, read from the screen's picture (the meter
//   shows no number), at the played peak (RMS·√2, within 0.6° of the dial, about 9 % in volts: the
//   drawn needle ends on whole pixels), the same sine at twice the amplitude 16·log10 2° further
//   on (within 1.2°), back down after STOP, non-silent sound written to the output after its
//   pre-buffering (its "Buffering" box leaving the delay warning and the status line readable),
//   STOP, out to the launcher
// - the stethoscope's channel key making the headphones carry channel 2 (its sine's three times
//   the peak in the written sound), the volume keys one step up (1.4 times) and down; on the soft
//   keys Up captioned "Mute", and the volume hint hidden while the playback settings (listening)
//   or the sensors' list (idle) has the arrows, back after; stereo chosen in the playback settings
//   (AC 1 and AC 2 in the two ears), the ear key and AC 4 setting the right ear ("L: AC 1, R: AC 4")
// - the ultrasound module (start setting) on a 40 kHz sine: from the first reading shown, the
//   level (dB over 1 mPa), the shock factor (√2) and the band signal's totRMS and tot0P at the
//   played values through the sensor's 200 mV/Pa and tot0P/totRMS at the shock factor shown, sound
//   written, STOP
// - "Auto Scale" on the stopped screen giving the band signal's axis three times the block's peak
// - a 4.5 mPa sine read in millipascals
// - a maximum of 100 dB typed in the ultrasound settings ending the level's scale there
// - out
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/module_journey_steps.h"
#include "host/ui/image.h"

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

    // The largest sample magnitude among the sound card's last `bytes` bytes (16-bit samples):
    // the level the headphones get now, the output's delay behind the input.
    int RecentPeak(std::uintmax_t bytes = 8192) const {
        const std::string all = read_text(sound_);
        const std::size_t from = all.size() > bytes ? (all.size() - bytes) & ~std::size_t{1} : 0;
        int peak = 0;
        for (std::size_t i = from; i + 1 < all.size(); i += 2) {
            std::int16_t s = 0;
            std::memcpy(&s, all.data() + i, 2);
            peak = std::max(peak, std::abs(int(s)));
        }
        return peak;
    }
    // The two ears' peaks of a stereo output (its samples interleaved), the smaller first: which
    // parity is the left ear depends on where in the file the stereo blocks began.
    std::pair<int, int> RecentEarPeaks(std::uintmax_t bytes = 8192) const {
        const std::string all = read_text(sound_);
        const std::size_t from = all.size() > bytes ? (all.size() - bytes) & ~std::size_t{3} : 0;
        int peak[2] = {0, 0};
        for (std::size_t i = from; i + 1 < all.size(); i += 2) {
            std::int16_t s = 0;
            std::memcpy(&s, all.data() + i, 2);
            int& p = peak[(i / 2) % 2];
            p = std::max(p, std::abs(int(s)));
        }
        return {std::min(peak[0], peak[1]), std::max(peak[0], peak[1])};
    }
    bool EarsComeTo(Journey& j, int reference, double low, double high, const std::string& what) {
        const auto near = [&](int v, double r) { return std::fabs(v - r * reference) <= 0.08 * reference * std::max(r, 1.0); };
        std::optional<std::uintmax_t> since;
        const bool ok = j.WaitFor(
            [&] {
                const auto [a, b] = RecentEarPeaks();
                if (!(near(a, low) && near(b, high))) since.reset();
                else if (!since) since = SoundBytes();
                return since && SoundBytes() > *since + 16384;
            },
            20s, what);
        const auto [a, b] = RecentEarPeaks();
        EXPECT_TRUE(ok) << what << ": ears " << a << " and " << b << ", expected " << low << " and " << high << " x "
                        << reference;
        return ok;
    }
    // Waits until the headphones' peak is `ratio` times `reference` (within 8 %), the bytes of
    // at least two readings' windows written since it was first seen there (a level passing by
    // on its way is not taken).
    bool PeakComesTo(Journey& j, int reference, double ratio, const std::string& what) {
        std::optional<std::uintmax_t> since;
        const bool ok = j.WaitFor(
            [&] {
                const bool there = std::fabs(RecentPeak() - ratio * reference) <= 0.08 * ratio * reference;
                if (!there) since.reset();
                else if (!since) since = SoundBytes();
                return since && SoundBytes() > *since + 16384;
            },
            20s, what);
        EXPECT_TRUE(ok) << what << ": peak " << RecentPeak() << ", expected " << ratio << " x " << reference;
        return ok;
    }

    fs::path sound_;
};

// The needle of a channel's meter as the screen draws it (the meter shows no number): a line
// one dark pixel a row on the dial's light face, read between the scale and the channel's
// caption ("AC 1" over "Peak Level") by a straight line fitted through those rows, in
// degrees from upright, positive leaning right. None while the screen shows no such meter or
// too little of its needle in that band.
std::optional<double> needle_on_screen(Journey& j, const std::wstring& caption) {
    const std::vector<ScreenText> texts = j.Texts();
    std::optional<CRect> label;
    for (const ScreenText& t : texts) {
        if (t.text != caption) continue;
        const bool overPeakLevel = std::any_of(texts.begin(), texts.end(), [&](const ScreenText& p) {
            return p.text == L"Peak Level" && p.rect.top >= t.rect.bottom - 2 && p.rect.top < t.rect.bottom + t.rect.Height() &&
                   std::abs(p.rect.CenterPoint().x - t.rect.CenterPoint().x) < 5;
        });
        if (overPeakLevel) label = t.rect;
    }
    if (!label) return std::nullopt;
    const host::ui::Image screen = j.Screenshot();
    const int h = label->Height(), cx = label->CenterPoint().x;
    const auto dark = [&](int x, int y) {
        const std::uint32_t p = screen.at(x, y);
        return std::max({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu}) < 90u;
    };
    // Rows with one short dark run in the band: the needle's pixel on that row.
    std::vector<std::pair<double, double>> points;  // (y, x)
    for (int y = std::max(0, label->top - 4 * h); y < label->top - 2 && y < screen.height(); ++y) {
        int runs = 0, first = 0, last = 0;
        for (int x = std::max(0, cx - 6 * h); x < std::min(screen.width(), cx + 6 * h); ++x) {
            if (!dark(x, y)) continue;
            if (runs == 0 || x != last + 1) {
                ++runs;
                first = x;
            }
            last = x;
        }
        if (runs == 1 && last - first <= 2) points.emplace_back(y, 0.5 * (first + last));
    }
    // x = a + b y by least squares, fitted again without the rows far off the first line.
    double a = 0.0, b = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            std::erase_if(points, [&](const auto& p) { return std::fabs(p.second - (a + b * p.first)) > 1.5; });
        if (points.size() < 12) return std::nullopt;
        double sy = 0, sx = 0, syy = 0, sxy = 0;
        for (const auto& [y, x] : points) sy += y, sx += x, syy += y * y, sxy += x * y;
        const double n = static_cast<double>(points.size()), d = n * syy - sy * sy;
        if (d <= 0.0) return std::nullopt;
        b = (n * sxy - sx * sy) / d;
        a = (sx - b * sy) / n;
    }
    return std::atan(-b) * 180.0 / std::numbers::pi;
}

// The dial's scale: the needle at 16 log10(volts / 12 uV) - 48 degrees. The drawn needle ends
// on a whole pixel, so its picture shows the angle within about half a degree (7 % in volts):
// the closest the screen tells the level.
double DialAngle(double volts) { return 16.0 * std::log10(volts / 12e-6) - 48.0; }
double DialVolts(double angle) { return 12e-6 * std::pow(10.0, (angle + 48.0) / 16.0); }
constexpr double kNeedleDegrees = 0.6;

// The first channel's needle once it came to the played peak `volts`; none if it did not.
std::optional<double> NeedleAt(Journey& j, double volts) {
    std::optional<double> needle;
    j.WaitFor(
        [&] {
            needle = needle_on_screen(j, L"AC 1");
            return needle && std::fabs(*needle - DialAngle(volts)) < kNeedleDegrees;
        },
        30s, "the needle at the played peak");
    return needle;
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
    // The pre-buffering's box leaves the delay warning and the status line readable (a text
    // covered even in part is not read at all).
    if (j.WaitFor([&] { return j.ShowsPart(L"Buffering"); }, 20s, "the Buffering box")) {
        j.Step("buffering");
        EXPECT_TRUE(j.ShowsPart(L"second delayed") && j.ShowsPart(L"Measuring")) << j.ScreenSummary();
    }
    const double peak = kRmsMv * 1e-3 * std::sqrt(2.0);
    const std::optional<double> first = NeedleAt(j, peak);
    ASSERT_TRUE(first.has_value()) << j.ScreenSummary();
    EXPECT_NEAR(*first, DialAngle(peak), kNeedleDegrees) << "the needle reads " << DialVolts(*first) << " V";
    j.Step("playing");
    ExpectSoundPlayed(j, 0);

    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the stethoscope stopped"));

    // Twice the amplitude: 6 dB more on the meter, 16 log10 2 degrees on the dial.
    write_text(signal_file(j), sine_on_first_channel(kHz, 2.0 * kRmsMv));
    const std::uintmax_t played = SoundBytes();
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"STOP"); }, 20s, "the stethoscope playing again"));
    const std::optional<double> second = NeedleAt(j, 2.0 * peak);
    ASSERT_TRUE(second.has_value()) << j.ScreenSummary();
    EXPECT_NEAR(*second, DialAngle(2.0 * peak), kNeedleDegrees) << "the needle reads " << DialVolts(*second) << " V";
    EXPECT_NEAR(*second - *first, 16.0 * std::log10(2.0), 2.0 * kNeedleDegrees);
    j.Step("twice the amplitude");
    ExpectSoundPlayed(j, played);

    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the stethoscope stopped again"));
    // Stopped, the needle falls back to rest (at the left stop it leaves the band it is read in).
    EXPECT_TRUE(j.WaitFor(
        [&] {
            const std::optional<double> n = needle_on_screen(j, L"AC 1");
            return !n || *n < *first - 5.0;
        },
        30s, "the needle back towards rest"));

    // Out to the launcher: Escape on the key panel; on the soft keys Escape chooses channel 3
    // and the screen is left by its key.
    if (fromMenu) j.Key(VK_ESCAPE);
    else ASSERT_TRUE(j.PressKey(L"Main Screen"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Bump Test"); }, 20s, "the launcher"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The stethoscope's keys against the sound it writes: channel 1 plays a sine, channel 2 the same
// sine three times as strong. Its channel key (Tab on the soft keys, "AC 2" on the key panel)
// makes the headphones carry channel 2 (three times the peak), the volume keys (Left up and
// Right down on the soft keys, the panel's up and down keys) change it by the output's 1.4 a
// step. On the soft keys Up wears "Mute", and the volume hint beside the arrows leaves with them
// while the playback settings' dialog has the keys, and comes back after it.
TEST_P(JourneyListening, StethoscopeChannelAndVolumeKeysChangeWhatTheHeadphonesGet) {
    const bool panel = Layout() == 2;
    Journey j(Options(L"stethoscope"));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher(L"START"));
    write_text(signal_file(j), "[unit]\nsine0 = 200 100\nsine1 = 200 300\n");
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"STOP"); }, 20s, "the stethoscope playing"));
    const auto volumeHint = [&] { return j.ShowsPart(L"\u266A"); };
    if (!panel) {
        EXPECT_TRUE(j.ShowsKey(L"Mute")) << "Up, the mute key, without its caption: " << j.ScreenSummary();
        EXPECT_TRUE(volumeHint()) << j.ScreenSummary();
    }
    // Channel 1's peak once the pre-buffering is over and the level holds.
    ASSERT_TRUE(j.WaitFor([&] { return SoundHasSignalAfter(0) && RecentPeak() > 100; }, 20s, "channel 1 in the headphones"));
    int ac1 = 0;
    std::uintmax_t seenAt = 0;
    ASSERT_TRUE(j.WaitFor(
        [&] {
            const int now = RecentPeak();
            if (std::abs(now - ac1) > 0.03 * now) {
                ac1 = now;
                seenAt = SoundBytes();
                return false;
            }
            return SoundBytes() > seenAt + 16384;
        },
        30s, "channel 1's level steady"));
    j.Step("channel 1");

    if (panel) ASSERT_TRUE(j.PressKey(L"AC 2"));
    else j.Key(VK_TAB);
    ASSERT_TRUE(PeakComesTo(j, ac1, 3.0, "channel 2 in the headphones after its key"));
    j.Step("channel 2");
    j.Key(panel ? VK_UP : VK_LEFT);
    ASSERT_TRUE(PeakComesTo(j, ac1, 3.0 * 1.4, "the volume one step up"));
    j.Key(panel ? VK_DOWN : VK_RIGHT);
    ASSERT_TRUE(PeakComesTo(j, ac1, 3.0, "the volume one step down again"));

    if (!panel) {
        // The dialog's arrows move in the dialog: no volume hint beside them, while the sound goes on.
        j.Key(VK_F7);
        ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Stereo"); }, 20s, "the playback settings"));
        ASSERT_TRUE(j.Settled(20s));
        j.Step("playback settings while playing");
        EXPECT_FALSE(volumeHint()) << "the volume hint beside the dialog's arrows: " << j.ScreenSummary();
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"Stereo") && j.ShowsKey(L"STOP"); }, 20s, "the dialog closed"));
        EXPECT_TRUE(j.WaitFor(volumeHint, 20s, "the volume hint back"));
    }
    // Stereo chosen in the playback settings: the left ear plays AC 1, the right one AC 2; the
    // ear key turns the channel keys to the right ear, whose AC 4 (silent) then leaves AC 1 alone.
    if (panel) ASSERT_TRUE(j.PressKey(L"Playback Settings"));
    else j.Key(VK_F7);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"yes") && j.ShowsPart(L"Stereo"); }, 20s, "the stereo row's list"));
    ASSERT_TRUE(j.Settled(20s));
    j.Key(VK_UP);
    j.Key(VK_RETURN);
    const std::wstring stereoRow = panel ? L"Stereo" : L"Stereo:";
    ASSERT_TRUE(j.WaitFor([&] { return text_beside(j, stereoRow) == L"yes"; }, 20s, "stereo yes in its row"));
    if (j.ShowsKey(L"Save")) {
        ASSERT_TRUE(j.PressKey(L"Save"));
    } else {
        j.Key(VK_DOWN);
        j.Key(VK_RETURN);
    }
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"L: AC 1, R: AC 2") && j.ShowsKey(L"STOP"); }, 20s, "stereo on AC 1 and AC 2"));
    ASSERT_TRUE(EarsComeTo(j, ac1, 1.0, 3.0, "AC 1 and AC 2 in the two ears"));
    j.Step("stereo");
    if (panel) ASSERT_TRUE(j.PressKey(L"Left / Right"));
    else j.Key(VK_F5);
    ASSERT_TRUE(j.WaitForText(L"Right")) << "the display names the ear the keys set";
    if (panel) ASSERT_TRUE(j.PressKey(L"AC 4"));
    else j.Key(VK_F2);
    ASSERT_TRUE(j.WaitForText(L"L: AC 1, R: AC 4"));
    ASSERT_TRUE(EarsComeTo(j, ac1, 0.0, 1.0, "AC 1 in one ear, the silent AC 4 in the other"));
    j.Step("right ear on AC 4");

    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the stethoscope stopped"));
    if (!panel) {
        // Idle, the sensors' list has the arrows: no volume hint beside them either.
        ASSERT_TRUE(j.PressKey(L"Sensors"));
        ASSERT_TRUE(j.WaitForText(L"Tacho / External"));
        ASSERT_TRUE(j.Settled(20s));
        j.Step("sensors list");
        EXPECT_FALSE(volumeHint()) << "the volume hint beside the list's arrows: " << j.ScreenSummary();
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Tacho / External") && j.ShowsKey(L"START"); }, 20s, "the list closed"));
        EXPECT_TRUE(j.WaitFor(volumeHint, 20s, "the volume hint back after the list"));
    }
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// What the ultrasound screen shows of the band signal: the level in whole decibels and the
// shock factor beside their captions ("-" before the first reading), the time graph's totals
// (three decimals in the unit of its axis).
struct UltrasoundReadout {
    std::optional<double> db, shock, totRms, tot0p;
};
UltrasoundReadout ultrasound_readout(Journey& j) {
    const auto number = [&](const std::wstring& caption) -> std::optional<double> {
        const std::optional<std::wstring> text = text_beside(j, caption);
        if (!text) return std::nullopt;
        wchar_t* end = nullptr;
        const double v = std::wcstod(text->c_str(), &end);
        return end != text->c_str() ? std::optional<double>(v) : std::nullopt;
    };
    return {number(L"Level:"), number(L"Shock Factor:"), j.NumberAfter(L"totRMS="), j.NumberAfter(L"tot0P=")};
}

// The largest number on the level bar's scale: the numbers between "Level:" and "Shock Factor:".
std::optional<double> LevelScaleTop(Journey& j) {
    const std::optional<ScreenText> level = j.FindText([](const ScreenText& t) { return t.text == L"Level:"; });
    const std::optional<ScreenText> shock = j.FindText([](const ScreenText& t) { return t.text == L"Shock Factor:"; });
    if (!level || !shock) return std::nullopt;
    std::optional<double> top;
    for (const ScreenText& t : j.Texts()) {
        if (t.rect.top < level->rect.bottom || t.rect.bottom > shock->rect.top) continue;
        wchar_t* end = nullptr;
        const double v = std::wcstod(t.text.c_str(), &end);
        if (end == t.text.c_str() || *end != 0) continue;
        if (!top || v > *top) top = v;
    }
    return top;
}

// The largest value labelled on the band signal's axis: the numbers left of its unit ("Pa" at
// the plot's top left) below the graph's title ("1 time ...").
std::optional<double> TimeAxisTop(Journey& j) {
    const std::vector<ScreenText> texts = j.Texts();
    const auto title = std::find_if(texts.begin(), texts.end(), [](const ScreenText& t) { return t.text.rfind(L"1 time", 0) == 0; });
    const auto unit = std::find_if(texts.begin(), texts.end(), [&](const ScreenText& t) {
        return t.text == L"Pa" && title != texts.end() && t.rect.top >= title->rect.top;
    });
    if (unit == texts.end()) return std::nullopt;
    std::optional<double> top;
    for (const ScreenText& t : texts) {
        if (t.rect.right > unit->rect.left + 2 || t.rect.top < title->rect.bottom) continue;
        wchar_t* end = nullptr;
        const double v = std::wcstod(t.text.c_str(), &end);
        if (end == t.text.c_str() || *end != 0) continue;
        if (!top || v > *top) top = v;
    }
    return top;
}

// From the first reading shown on, for a few seconds of band signal: the level (dB over 1 mPa)
// at the sine's peak, the shock factor at a sine's peak over RMS (sqrt 2, shown as 1.4), the
// totals at the played RMS (within 0.5 %) and peak (within 1 %) in the axis' unit (`scale` to
// pascals), and their ratio the shock factor shown. Each reading that differs is listed.
std::vector<std::string> ultrasound_misreadings(Journey& j, double rmsPa, double scale) {
    const double peakPa = rmsPa * std::sqrt(2.0), db = 20.0 * std::log10(peakPa / 0.001);
    std::vector<std::string> wrong;
    const auto note = [&](bool ok, const char* what, double value) {
        if (!ok && wrong.size() < 20) wrong.push_back(std::string(what) + " " + std::to_string(value));
    };
    std::optional<std::chrono::steady_clock::time_point> firstTotals;
    const bool seen = j.WaitFor(
        [&] {
            const UltrasoundReadout r = ultrasound_readout(j);
            if (r.db) note(std::fabs(*r.db - db) < 0.5, "level dB", *r.db);
            if (r.shock) note(std::fabs(*r.shock - std::sqrt(2.0)) <= 0.051, "shock factor", *r.shock);
            if (r.totRms && r.tot0p) {
                note(std::fabs(*r.totRms * scale - rmsPa) < 0.005 * rmsPa, "totRMS", *r.totRms);
                note(std::fabs(*r.tot0p * scale - peakPa) < 0.01 * peakPa, "tot0P", *r.tot0p);
                if (r.shock && *r.totRms > 0.0)
                    note(std::fabs(*r.tot0p / *r.totRms - *r.shock) <= 0.06, "tot0P/totRMS", *r.tot0p / *r.totRms);
                if (!firstTotals) firstTotals = std::chrono::steady_clock::now();
            }
            return firstTotals && r.db && r.shock && std::chrono::steady_clock::now() - *firstTotals > 3s;
        },
        60s, "the ultrasound readings");
    if (!seen) wrong.push_back("no level, shock factor and totals shown");
    return wrong;
}

// The module's sensor takes 200 mV per Pa: a 40 kHz sine of 100 mV RMS is 0.5 Pa RMS, its
// level the peak of 0.707 Pa over 1 mPa (57 dB), its shock factor sqrt 2, the band signal's
// totals 0.5 Pa RMS and 0.707 Pa peak; from the first reading, the filters' start-up is none.
// A sine of 0.9 mV RMS (4.5 mPa) reads in millipascals, its digits shown.
TEST_P(JourneyListening, UltrasoundReadsThePlayedLevelShockFactorAndBandTotals) {
    constexpr double kHz = 40000.0, kRmsMv = 100.0, kWeakRmsMv = 0.9;
    Journey j(Options(L"ultrasound"));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher(L"START"));
    write_text(signal_file(j), sine_on_first_channel(kHz, kRmsMv));
    j.Step("ultrasound");

    ASSERT_TRUE(j.PressKey(L"START"));
    const std::vector<std::string> wrong = ultrasound_misreadings(j, kRmsMv / 200.0, 1.0);
    j.Step("measuring");
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong) << "\n" << j.ScreenSummary();
    EXPECT_TRUE(j.Shows(L"Pa")) << j.ScreenSummary();  // the band signal's axis in pascals
    ExpectSoundPlayed(j, 0);
    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the ultrasound module stopped"));
    j.Step("stopped");
    // The band signal's axis: shown to the block's own peak (0.707 Pa); "Auto Scale" gives the
    // block three times its peak as headroom, as the first block of a run gets. (The top label
    // read is the highest one drawn: the axis' end or the tick below it.)
    const double peakPa = kRmsMv / 200.0 * std::sqrt(2.0);
    const auto axisTopWithin = [&](double range) {
        const std::optional<double> top = TimeAxisTop(j);
        return top && *top <= range + 0.01 && *top >= 0.75 * range;
    };
    EXPECT_TRUE(axisTopWithin(peakPa)) << j.ScreenSummary();
    if (Layout() == 2) ASSERT_TRUE(j.PressKey(L"Auto Scale"));
    else j.Key(VK_F2);
    EXPECT_TRUE(j.WaitFor([&] { return axisTopWithin(3.0 * peakPa); }, 20s, "the axis scaled out by Auto Scale"));
    j.Step("auto scale");

    write_text(signal_file(j), sine_on_first_channel(kHz, kWeakRmsMv));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"mPa"); }, 60s, "the weak band signal's axis in millipascals"))
        << j.ScreenSummary();
    const std::vector<std::string> weak = ultrasound_misreadings(j, kWeakRmsMv / 200.0, 0.001);
    j.Step("weak sine");
    EXPECT_TRUE(weak.empty()) << ::testing::PrintToString(weak) << "\n" << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "the ultrasound module stopped again"));

    // The settings: a maximum of 100 dB typed on its row ends the level's scale there.
    EXPECT_EQ(LevelScaleTop(j).value_or(-1.0), 120.0) << j.ScreenSummary();
    if (Layout() == 2) ASSERT_TRUE(j.PressKey(L"Ultrasound Settings"));
    else j.Key(VK_F7);
    const std::wstring maxRow = Layout() == 2 ? L"Scale - maximum" : L"Scale - maximum:";
    ASSERT_TRUE(j.WaitFor([&] { return text_beside(j, maxRow) == L"120"; }, 20s, "the ultrasound settings"));
    ASSERT_TRUE(j.Settled(20s));
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.Settled(20s));
    j.Type(L"100");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return text_beside(j, maxRow) == L"100"; }, 20s, "the typed maximum in its row"));
    j.Step("scale maximum typed");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(maxRow) && j.ShowsKey(L"START"); }, 20s, "the settings saved"));
    EXPECT_TRUE(j.WaitFor([&] { return LevelScaleTop(j) == 100.0; }, 20s, "the level's scale to 100 dB")) << j.ScreenSummary();
    j.Step("scale to 100 dB");

    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Bump Test"); }, 20s, "the launcher"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyListening, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
