// Every enumeration formatter of the option, choice and code tables: each
// listed value gives its English default, a null pointer and an unlisted
// value "???", and the returning and in-place forms give the same characters.
#include "platform/format/option_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/format/choice_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_test_util.h"
#include "platform/format/numeric_text.h"

namespace {

using format_testing::FormatTest;

struct EnumTable {
    const char* name;
    // Both forms over a pointer to the value (null for the null case).
    std::function<CString(const int*)> returning;
    std::function<void(CString&, const int*)> into;
    std::vector<std::pair<int, std::wstring>> values;
    std::vector<int> unlisted;
    bool hasNull = true;
};

// Adapters for the formatters whose code is not an int.
template <class T, class R, class I>
EnumTable typed(const char* name, R r, I i, std::vector<std::pair<int, std::wstring>> values, std::vector<int> unlisted) {
    auto conv = [](const int* p, T& v) -> const T* {
        if (p == nullptr) return nullptr;
        v = static_cast<T>(*p);
        return &v;
    };
    return {name,
            [r, conv](const int* p) { T v{}; return r(conv(p, v)); },
            [i, conv](CString& s, const int* p) { T v{}; i(s, conv(p, v)); },
            std::move(values), std::move(unlisted)};
}

#define K2_INT_TABLE(f, values, unlisted) EnumTable{#f, [](const int* p) { return f(p); }, [](CString& s, const int* p) { f##_into(s, p); }, values, unlisted}

std::vector<EnumTable> tables() {
    using V = std::vector<std::pair<int, std::wstring>>;
    using U = std::vector<int>;
    std::vector<EnumTable> t = {
        // Option texts.
        K2_INT_TABLE(format_averaging_type, (V{{0, L"linear"}, {1, L"peak hold"}, {2, L"exponential"}}), (U{3, -1})),
        K2_INT_TABLE(format_value_averaging, (V{{0, L"linear"}, {1, L"maximum"}, {2, L"minimum"}, {3, L"median"}}), (U{4})),
        K2_INT_TABLE(format_window_type, (V{{0, L"hanning"}, {1, L"rectangular"}, {2, L"transient"}, {3, L"exponential"}, {4, L"flat top"}}), (U{5})),
        K2_INT_TABLE(format_octave_resolution, (V{{0, L"1/1"}, {1, L"1/3"}, {2, L"1/12"}, {3, L"1/24"}}), (U{4})),
        K2_INT_TABLE(format_frequency_weighting, (V{{0, L"none"}, {1, L"A"}, {2, L"B"}, {3, L"C"}, {4, L"D"}}), (U{5})),
        K2_INT_TABLE(format_trigger_source, (V{{0, L"freerun"}, {1, L"external"}, {2, L"manual"}, {3, L"amplitude"}, {4, L"tacho"}, {5, L"manual sequential"}}), (U{6})),
        K2_INT_TABLE(format_trigger_mode, (V{{0, L"single"}, {1, L"retrig"}, {2, L"asap"}, {3, L"time"}, {4, L"speed"}, {5, L"manual"}, {6, L"synchronized"}, {7, L"time or speed"}}), (U{8})),
        K2_INT_TABLE(format_analyzer_trigger_mode, (V{{0, L"single"}, {1, L"retrig"}}), (U{2})),
        K2_INT_TABLE(format_runup_mode, (V{{0, L"asap"}, {1, L"manual"}, {2, L"speed"}, {3, L"time"}, {4, L"time or speed"}, {5, L"asap all"}}), (U{6})),
        K2_INT_TABLE(format_record_trigger, (V{{0, L"freerun"}, {1, L"external"}, {2, L"amplitude"}}), (U{3})),
        K2_INT_TABLE(format_rec_play_speed, (V{{0, L"fast"}, {1, L"real time"}}), (U{2})),
        K2_INT_TABLE(format_rec_analysis_start, (V{{0, L"continue"}, {1, L"begin"}, {2, L"again"}, {3, L"ask"}}), (U{4})),
        K2_INT_TABLE(format_route_start_button, (V{{0, L"start"}, {1, L"start next"}}), (U{2})),
        K2_INT_TABLE(format_units_system, (V{{0, L"metric"}, {1, L"imperial"}, {2, L"both"}}), (U{3})),
        K2_INT_TABLE(format_cursor_type, (V{{0, L"single"}, {1, L"harmonic"}, {2, L"sideband"}, {3, L"delta"}}), (U{4})),
        K2_INT_TABLE(format_time_cursor_type, (V{{0, L"single"}, {1, L"periodic"}, {2, L"delta"}}), (U{3})),
        K2_INT_TABLE(format_scale_mode, (V{{0, L"max"}, {1, L"auto"}, {2, L"user"}}), (U{3})),
        K2_INT_TABLE(format_spectrum_view, (V{{0, L"amplitude"}, {1, L"cascade"}, {2, L"spectrograph"}, {3, L"phase"}}), (U{4})),
        K2_INT_TABLE(format_complex_spectrum_view, (V{{0, L"amplitude"}, {1, L"time"}, {2, L"phase"}}), (U{3})),
        K2_INT_TABLE(format_time_view, (V{{0, L"linear"}, {1, L"circular"}}), (U{2})),
        K2_INT_TABLE(format_orbit_kind, (V{{0, L"orbit"}, {1, L"orders"}}), (U{2})),
        K2_INT_TABLE(format_phase_shift_view, (V{{0, L"linear"}, {1, L"polar"}}), (U{2})),
        K2_INT_TABLE(format_aps_view, (V{{0, L"single"}, {1, L"aps_t"}, {2, L"ap_s"}, {3, L"ad_s"}, {4, L"polar"}, {5, L"trend3D_t"}}), (U{6})),
        K2_INT_TABLE(format_fresp_view, (V{{0, L"ampl,phase"}, {1, L"real,imag"}, {2, L"nyquist"}, {3, L"amplitude"}, {4, L"phase"}, {5, L"coherence"}, {6, L"time"}, {7, L"amplitudes"}}), (U{8})),
        K2_INT_TABLE(format_octave_range, (V{{0, L"16-16000"}, {8, L"1-63"}, {5, L"1-500"}}), (U{9, -1})),
        K2_INT_TABLE(format_display_kind, (V{{0, L"value"}, {1, L"trend"}}), (U{2})),
        // Code texts.
        K2_INT_TABLE(format_spectrum_colors, (V{{0, L"colored"}, {1, L"black and white"}}), (U{2})),
        K2_INT_TABLE(format_global_cursor_type, (V{{0, L"linear"}, {1, L"maxs"}}), (U{2})),
        K2_INT_TABLE(format_date_pattern, (V{{0, L"dd.mm.yyyy"}, {1, L"yyyy/mm/dd"}, {2, L"mm/dd/yyyy"}}), (U{3})),
        K2_INT_TABLE(format_detect_kind, (V{{0, L"RMS"}, {1, L"True 0-P"}, {2, L"True P-P"}, {3, L"Crest"}, {4, L"Kurtosis"}, {5, L"AVG"}, {6, L"Scaled 0-P"}, {7, L"Scaled P-P"}}), (U{8})),
        K2_INT_TABLE(format_trigger_edge, (V{{0, L"rising"}, {1, L"falling"}}), (U{2})),
        K2_INT_TABLE(format_generation_label, (V{{0, L"Old (QM7 I)"}, {1, L"Old (QM7 II)"}, {2, L"New (QM8)"}}), (U{3})),
        K2_INT_TABLE(format_spectrum_kind, (V{{0, L"amplitude spectrum"}, {1, L"power spectrum"}, {2, L"amplitude spectral density"}, {3, L"power spectral density"}, {4, L"energy spectral density"}}), (U{5})),
        K2_INT_TABLE(format_frf_result_type, (V{{0, L"H1"}, {1, L"H2"}, {2, L"H3"}, {3, L"PAS"}}), (U{4})),
        K2_INT_TABLE(format_enum3, (V{{0, L"continuous"}, {1, L"discrete"}}), (U{2})),
        K2_INT_TABLE(format_graph_lines3, (V{{0, L"continuous"}, {1, L"discrete"}, {2, L"both"}}), (U{3})),
        K2_INT_TABLE(format_axis_scale, (V{{0, L"lin"}, {1, L"log"}, {2, L"dB"}}), (U{3})),
        K2_INT_TABLE(format_int_value, (V{{-4, L"-4"}, {12, L"12"}}), (U{})),
        K2_INT_TABLE(format_count_or_default, (V{{0, L"default"}, {7, L"7"}}), (U{-1})),
        K2_INT_TABLE(format_frf_view_text, (V{{0, L"default"}, {1, L"accelerance [g / N]"}, {2, L"mobility [mm/s / N]"}, {3, L"compliance [\u00B5m / N]"}, {4, L"dynamic mass [N / g]"}, {5, L"mechanical impedance [N / mm/s]"}, {6, L"dynamic stiffness [N / \u00B5m]"}}), (U{7, -1})),
        // Choice texts.
        K2_INT_TABLE(format_no_only, (V{{0, L"no"}}), (U{1})),
        K2_INT_TABLE(format_amplitude_frequency, (V{{0, L"amplitude"}, {1, L"frequency"}}), (U{2})),
        K2_INT_TABLE(format_detection_rms_peak, (V{{0, L"RMS"}, {1, L"PEAK"}}), (U{2})),
        K2_INT_TABLE(format_length_or_undef, (V{{0, L"undef"}, {-3, L"-3"}, {12, L"12"}}), (U{})),
        K2_INT_TABLE(format_int_or_null, (V{{0, L"0"}, {-7, L"-7"}}), (U{})),
        K2_INT_TABLE(format_time_unit, (V{{0, L"days"}, {1, L"hours"}, {2, L"minutes"}}), (U{3})),
        K2_INT_TABLE(format_trend_time_axis, (V{{0, L"relative"}, {1, L"real time"}}), (U{2})),
        K2_INT_TABLE(format_z_axis, (V{{0, L"time"}, {1, L"speed"}, {2, L"regular"}}), (U{3})),
        K2_INT_TABLE(format_z_order, (V{{0, L"first in front"}, {1, L"last in front"}}), (U{2})),
        K2_INT_TABLE(format_octave_decade, (V{{2, L"octave"}, {10, L"decade"}, {5, L"5"}}), (U{})),
        K2_INT_TABLE(format_look_direction, (V{{0, L"right"}, {1, L"left"}}), (U{2})),
        K2_INT_TABLE(format_rotation_sense, (V{{0, L"CW"}, {1, L"CCW"}, {2, L"undef"}}), (U{3})),
        K2_INT_TABLE(format_balancer_meas_mode, (V{{0, L"online meter"}, {1, L"single"}}), (U{2})),
        K2_INT_TABLE(format_rotor_image, (V{{0, L"intermediate rotor"}, {2, L"intermediate rotor"}, {1, L"overhung rotor"}, {6, L"overhung rotor"}, {3, L"2 outside rotors"}, {4, L"undef"}, {5, L"undef"}}), (U{7, -1})),
        K2_INT_TABLE(format_buffer_error, (V{{0, L"No Error"}, {1, L"Unknown Data Type"}, {2, L"Invalid meas setting"}, {3, L"Invalid channels setting"}, {4, L"Invalid sensor setting"}, {5, L"Invalid sensor position"}, {6, L"Invalid trigger setting"}, {7, L"Improper frequency ranges"}, {8, L"More than one channel used or improper frequency ranges"}, {9, L"Signal source error"}, {10, L"Undefined sensor serial number"}, {11, L"Unsupported sensor type"}, {12, L"Unknown Error"}, {40, L"Unknown Error"}}), (U{-1})),
    };
    using P = std::vector<std::pair<int, std::wstring>>;
    t.push_back(typed<bool>("format_on_off", [](const bool* p) { return format_on_off(p); }, format_on_off_into, P{{1, L"on"}, {0, L"off"}}, {}));
    t.push_back(typed<bool>("format_bool_pair2", [](const bool* p) { return format_bool_pair2(p); }, format_bool_pair2_into, P{{1, L"on"}, {0, L"off"}}, {}));
    t.push_back(typed<bool>("format_bool_pair", [](const bool* p) { return format_bool_pair(p); }, format_bool_pair_into, P{{1, L"yes"}, {0, L"no"}}, {}));
    t.push_back(typed<bool>("format_yes_no", format_yes_no, format_yes_no_into, P{{1, L"yes"}, {0, L"no"}}, {}));
    t.push_back(typed<bool>("format_scale_fixed", format_scale_fixed, format_scale_fixed_into, P{{0, L"auto"}, {1, L"user"}}, {}));
    t.push_back(typed<std::uint8_t>("format_foundation", format_foundation, format_foundation_into, P{{0, L"rigid"}, {1, L"flexible"}}, {2}));
    t.push_back(typed<std::uint8_t>("format_iso_group", format_iso_group, format_iso_group_into, P{{0, L"undef"}, {1, L"1"}, {2, L"2"}, {3, L"3"}, {4, L"4"}}, {5}));
    t.push_back(typed<std::uint8_t>("format_plane1_components", format_plane1_components, format_plane1_components_into, P{{0, L"as plane 1"}, {1, L"not used"}, {2, L"not used"}, {3, L"3"}}, {}));
    t.push_back(typed<std::uint8_t>("format_plane_components", format_plane_components, format_plane_components_into, P{{0, L"not used"}, {2, L"not used"}, {3, L"3"}}, {}));
    t.push_back(typed<std::uint8_t>("format_bearing_type", format_bearing_type, format_bearing_type_into, P{{0, L"database"}, {1, L"user"}, {2, L"undef"}}, {3}));
    t.push_back(typed<std::uint8_t>("format_count_or_off", [](const std::uint8_t* p) { return format_count_or_off(p); },
                                    [](CString& s, const std::uint8_t* p) { format_count_or_off_into(s, p); }, P{{0, L"off"}, {1, L"off"}, {2, L"2"}}, {}));
    t.push_back(typed<unsigned int>("format_count_or_off (unsigned)", [](const unsigned int* p) { return format_count_or_off(p); },
                                    [](CString& s, const unsigned int* p) { format_count_or_off_into(s, p); }, P{{1, L"off"}, {300, L"300"}}, {}));
    return t;
}

// Forms that exist only as returning functions (no in-place form).
struct ReturningTable {
    const char* name;
    std::function<CString(const int*)> f;
    std::vector<std::pair<int, std::wstring>> values;
    std::vector<int> unlisted;
};

class EnumTextTest : public FormatTest {};

TEST_F(EnumTextTest, EveryListedValueGivesItsEnglishText) {
    for (const EnumTable& t : tables()) {
        SCOPED_TRACE(t.name);
        for (const auto& [value, text] : t.values) {
            EXPECT_EQ(t.returning(&value).str(), text) << value;
            CString into(L"old");
            t.into(into, &value);
            EXPECT_EQ(into.str(), text) << value;
        }
        for (int value : t.unlisted) {
            EXPECT_EQ(t.returning(&value), L"???") << value;
            CString into(L"old");
            t.into(into, &value);
            EXPECT_EQ(into, L"???") << value;
        }
        if (t.hasNull) {
            EXPECT_EQ(t.returning(nullptr), L"???");
            CString into(L"old");
            t.into(into, nullptr);
            EXPECT_EQ(into, L"???");
        }
    }
}

TEST_F(EnumTextTest, ReturningOnlyFormsFollowTheirTables) {
    auto u8 = [](CString (*f)(const std::uint8_t*)) {
        return [f](const int* p) {
            if (p == nullptr) return f(nullptr);
            const auto v = static_cast<std::uint8_t>(*p);
            return f(&v);
        };
    };
    const ReturningTable tables[] = {
        {"format_sampling_mode", format_sampling_mode, {{0, L"standard"}, {1, L"fast"}}, {2}},
        {"format_axis_unit_kind", format_axis_unit_kind, {{0, L"time unit"}, {1, L"degrees"}}, {2}},
        {"format_sensor_link", [](const int* p) { return format_sensor_link(p); }, {{0, L"wired"}, {1, L"wireless"}}, {2}},
        {"format_bearing_race", u8(format_bearing_race), {{1, L"outer"}, {0, L"inner"}, {2, L"inner"}}, {}},
        {"format_balance_mass_mode", u8(format_balance_mass_mode), {{0, L"add (mount)"}, {1, L"remove (drill)"}, {2, L"sliding blocks"}}, {3}},
        {"format_phase_range", [](const int* p) { return format_phase_range(p); }, {{0, L"-180\u00B0;180\u00B0"}, {1, L"0\u00B0;360\u00B0"}}, {2}},
    };
    for (const ReturningTable& t : tables) {
        SCOPED_TRACE(t.name);
        for (const auto& [value, text] : t.values) EXPECT_EQ(t.f(&value).str(), text) << value;
        for (int value : t.unlisted) EXPECT_EQ(t.f(&value), L"???") << value;
        EXPECT_EQ(t.f(nullptr), L"???");
    }
}

TEST_F(EnumTextTest, ByValueFormsHaveNoNullCase) {
    EXPECT_EQ(format_norm_symbol(0), L"L2");
    EXPECT_EQ(format_norm_symbol(1), L"L\u221E");
    EXPECT_EQ(format_norm_name(1), L"Linf");
    EXPECT_EQ(format_norm_name(5), L"L?");
    EXPECT_EQ(format_one_two(2), L"2");
    EXPECT_EQ(format_one_two(3), L"???");
    EXPECT_EQ(format_subtype_name(0), L"GENERAL");
    EXPECT_EQ(format_subtype_name(15), L"OVERALL SPECTRUM");
    EXPECT_EQ(format_subtype_name(16), L"???");
    EXPECT_EQ(format_sensor_link(1), L"wireless");
    EXPECT_EQ(format_text_colour(RGB(0, 0, 0)), L"black");
    EXPECT_EQ(format_text_colour(RGB(255, 255, 255)), L"white");
    EXPECT_EQ(format_text_colour(RGB(255, 255, 254)), L"???");
}

TEST_F(EnumTextTest, FormsWithAFurtherArgument) {
    const int values[] = {0, 1, 2, 3, 7};
    // Time synchro allowed: 3 has its own word; without it 3 reads as linear.
    EXPECT_EQ(format_averaging_type_sync(&values[3], true), L"time synchro");
    EXPECT_EQ(format_averaging_type_sync(&values[3], false), L"linear");
    EXPECT_EQ(format_averaging_type_sync(&values[2], false), L"exponential");
    EXPECT_EQ(format_averaging_type_sync(&values[4], true), L"???");
    EXPECT_EQ(format_averaging_type_sync(&values[4], false), L"???");
    EXPECT_EQ(format_averaging_type_sync(nullptr, false), L"???");

    EXPECT_EQ(format_orbit_view(16, &values[0]), L"center line");
    EXPECT_EQ(format_orbit_view(3, &values[0]), L"orbit");
    EXPECT_EQ(format_orbit_view(3, &values[2]), L"XY");
    EXPECT_EQ(format_orbit_view(3, &values[3]), L"???");

    EXPECT_EQ(format_color_scheme(&values[2], L"Mine"), L"Mine");
    EXPECT_EQ(format_color_scheme(&values[3], L"Mine"), L"???");
    EXPECT_EQ(format_color_scheme(&values[1], L"Mine"), L"white");

    // A cursor component always has a word.
    const std::uint8_t comp[] = {0, 1, 2, 5};
    EXPECT_EQ(format_cursor_component(1, &comp[3]), L"real");
    EXPECT_EQ(format_cursor_component(1, &comp[1]), L"imag");
    EXPECT_EQ(format_cursor_component(0, &comp[1]), L"phase");
    EXPECT_EQ(format_cursor_component(0, &comp[0]), L"amplitude");
    EXPECT_EQ(format_cursor_component(1, &comp[2]), L"coherence");
    EXPECT_EQ(format_cursor_axis(1, &comp[1]), L"B");
    EXPECT_EQ(format_cursor_axis(0, &comp[3]), L"X");
    EXPECT_EQ(format_cursor_axis(0, nullptr), L"???");
}

TEST_F(EnumTextTest, ALanguageChangeShowsInTheNextText) {
    const int hanning = 0;
    EXPECT_EQ(format_window_type(&hanning), L"hanning");
    LoadLanguage(L"[MeasDlg]\r\nWinHanning=Hann\r\n\r\n[TrigDlg]\r\nTrigmodeSingle=jednou\r\n\r\n");
    EXPECT_EQ(format_window_type(&hanning), L"Hann");
    const int six = 6;
    EXPECT_EQ(format_trigger_mode(&hanning), L"jednou");
    // The fixed text is not localised.
    EXPECT_EQ(format_trigger_mode(&six), L"synchronized");
}

}  // namespace
