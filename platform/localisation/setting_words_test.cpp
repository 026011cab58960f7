#include "platform/localisation/setting_words.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "platform/localisation/text_sections.h"

namespace k2210 {
namespace {

// One word function over its values: the expected word for each value, then
// "???" for the values just outside and for null.
struct WordCase {
    const char* name;
    std::function<CString(const int*)> word;
    std::vector<const wchar_t*> words;  // by value from 0
};

TEST(SettingWords, EachValueGivesItsWordAndOthersGiveUnknown) {
    const CString own = L"my scheme";
    const WordCase cases[] = {
        {"rec play speed", format_rec_play_speed, {L"fast", L"real time"}},
        {"rec analysis start", format_rec_analysis_start, {L"continue", L"begin", L"again", L"ask"}},
        {"wav encoding", wav_encoding_text_of, {L"PCM 24 bit", L"PCM 16 bit"}},
        {"cursor type", format_cursor_type, {L"linear", L"maximums"}},
        {"colour scheme", [&](const int* v) { return format_color_scheme(v, own); }, {L"black", L"white", L"my scheme"}},
        {"route start", format_route_start_button, {L"START", L"START NEXT"}},
        {"units", format_units_system, {L"metric", L"imperial", L"both"}},
        {"generation", format_generation_label, {L"old (QM7 I)", L"old (QM7 II)", L"new (QM8)"}},
        {"look", format_look_direction, {L"right", L"left"}},
        {"rotation", format_rotation_sense, {L"CW", L"CCW", L"undef"}},
        {"meas mode", format_balancer_meas_mode, {L"online meter", L"single"}},
        {"rotor image", format_rotor_image,
         {L"intermediate rotor", L"overhung rotor", L"intermediate rotor", L"2 outside rotors", L"undef", L"undef",
          L"overhung rotor"}},
    };
    for (const WordCase& c : cases) {
        for (int v = 0; v < static_cast<int>(c.words.size()); ++v)
            EXPECT_EQ(c.word(&v), CString(c.words[static_cast<std::size_t>(v)])) << c.name << " " << v;
        for (int v : {-1, static_cast<int>(c.words.size()), INT_MAX})
            EXPECT_EQ(c.word(&v), L"???") << c.name << " " << v;
        EXPECT_EQ(c.word(nullptr), L"???") << c.name;
    }
    EXPECT_EQ(wav_encoding_text(1), L"PCM 16 bit");
    EXPECT_EQ(wav_encoding_text(2), L"???");
}

TEST(SettingWords, NumbersColoursAndSwitches) {
    EXPECT_EQ(format_display_turnoff(0), L"never");
    EXPECT_EQ(format_display_turnoff(15), L"15");
    EXPECT_EQ(format_display_turnoff(-3), L"-3");

    EXPECT_EQ(format_text_colour(RGB(0, 0, 0)), L"black");
    EXPECT_EQ(format_text_colour(RGB(255, 255, 255)), L"white");
    EXPECT_EQ(format_text_colour(RGB(255, 255, 254)), L"???");
    EXPECT_EQ(format_text_colour(RGB(1, 0, 0)), L"???");

    const struct {
        BYTE value;
        const wchar_t* plane1;
        const wchar_t* race;
        const wchar_t* bearing;
        const wchar_t* countOrOff;
    } bytes[] = {
        {0, L"as plane 1", L"inner", L"database", L"off"},
        {1, L"not used", L"outer", L"user", L"off"},
        {2, L"not used", L"inner", L"undef", L"2"},
        {3, L"3", L"inner", L"???", L"3"},
        {255, L"255", L"inner", L"???", L"255"},
    };
    for (const auto& b : bytes) {
        EXPECT_EQ(format_plane1_components(&b.value), b.plane1) << int(b.value);
        EXPECT_EQ(format_bearing_race(&b.value), b.race) << int(b.value);
        EXPECT_EQ(format_bearing_type(&b.value), b.bearing) << int(b.value);
        EXPECT_EQ(format_count_or_off(&b.value), b.countOrOff) << int(b.value);
    }
    const BYTE* noByte = nullptr;
    for (auto f : {format_plane1_components, format_bearing_race, format_bearing_type}) EXPECT_EQ(f(noByte), L"???");
    EXPECT_EQ(format_count_or_off(noByte), L"???");
    const unsigned wide = 70000;
    EXPECT_EQ(format_count_or_off(&wide), L"70000");

    const bool yes = true, no = false;
    EXPECT_EQ(format_yes_no(&yes), L"yes");
    EXPECT_EQ(format_yes_no(&no), L"no");
    EXPECT_EQ(format_yes_no(nullptr), L"???");

    const int minusOne = -1, zero = 0, five = 5;
    EXPECT_EQ(format_count_or_default(&minusOne), L"???");
    EXPECT_EQ(format_count_or_default(&zero), L"default");
    EXPECT_EQ(format_count_or_default(&five), L"5");
    EXPECT_EQ(format_count_or_default(nullptr), L"???");
}

TEST(SettingWords, ALoadedTranslationShowsAtTheNextCall) {
    const int one = 1;
    global_dlg_texts().UnitsImperial = L"imperi\u00e1ln\u00ed";
    pelto_dlg_texts().UseTachoYes = L"ano";
    const bool yes = true;
    EXPECT_EQ(format_units_system(&one), L"imperi\u00e1ln\u00ed");
    EXPECT_EQ(format_yes_no(&yes), L"ano");
    global_dlg_texts().ResetDefaults();
    pelto_dlg_texts().ResetDefaults();
    EXPECT_EQ(format_units_system(&one), L"imperial");
}

}  // namespace
}  // namespace k2210
