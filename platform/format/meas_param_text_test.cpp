#include "platform/format/meas_param_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/defs/definition_builders.h"
#include "platform/format/format_test_util.h"

namespace {

using format_testing::FormatTest;
using k2210::DataCellTypeParam;
using k2210::ParamIssue;

class MeasParamTextTest : public FormatTest {
protected:
    k2210::MeasLimits limits;
};

TEST_F(MeasParamTextTest, Labels) {
    const DataCellTypeParam overall = k2210::make_overall_definition(0);
    const struct {
        int id;
        const wchar_t* label;
    } cases[] = {{1, L"Type"},          {5, L"Detect Type"},   {7, L"Channel"},           {8, L"Channel B"},
                 {11, L"Band fmin [Hz]"}, {14, L"Band fmin [Hz]"}, {15, L"Band fmax [Hz]"}, {17, L"Range [Hz]"},
                 {20, L"Vorn Sampling [Hz]"}, {21, L"Samples"}, {35, L"Shift [ms]"},      {36, L"Length [ms]"},
                 {46, L"Time [seconds]"}, {47, L"Frequency"},  {53, L"Line Frequency [Hz]"}, {54, L"Speed Frequency [Hz]"},
                 {55, L"3 Phases"},      {61, L"Bands per Interval"}, {62, L"Sampling Freq [Hz]"},
                 {4, L"???"},            {10, L"???"},         {24, L"???"},              {50, L"???"},
                 {63, L"???"}};
    for (const auto& c : cases) EXPECT_EQ(format_meas_param_label(c.id, overall).str(), c.label) << c.id;

    DataCellTypeParam triggered = overall;
    triggered.params.stat.trigger = true;
    EXPECT_EQ(format_meas_param_label(21, triggered).str(), L"Number of Triggers");
    EXPECT_EQ(format_meas_param_label(15, k2210::make_definition(13)).str(), L"DEMOD fmax [Hz]");
    DataCellTypeParam aps = k2210::make_definition(10);
    aps.params.aps.frequency = 50.0;
    EXPECT_EQ(format_meas_param_label(47, aps).str(), L"Frequency [Hz]");

    CString kept(L"kept");
    format_meas_param_label_into(kept, 9, overall);
    EXPECT_EQ(kept.str(), L"kept");
    format_meas_param_label_into(kept, 49, overall);
    EXPECT_EQ(kept.str(), L"kept");
    // A density definition is captioned by its base type.
    EXPECT_EQ(format_meas_param_label(7, k2210::make_definition(34, 3)).str(), L"Channel A");
    EXPECT_EQ(format_meas_param_label(9, k2210::make_definition(32)).str(), L"Phase 3");

    DataCellTypeParam density = k2210::make_definition(34, 4);
    density.duration = 90;  // not whole minutes, below the second limit
    format_settings::set_duration_caption_limits(60, 3600);
    EXPECT_EQ(format_meas_param_label(3, density).str(), L"Duration [hh:mm:ss]");
    density.duration = 120;
    EXPECT_EQ(format_meas_param_label(3, density).str(), L"Duration [hh:mm]");
    density.density_interval = 10;
    EXPECT_EQ(format_meas_param_label(61, density).str(), L"Bands per Decade");
}

TEST_F(MeasParamTextTest, Values) {
    DataCellTypeParam overall = k2210::make_overall_definition(0);
    overall.params.stat.channel = 2;
    overall.params.stat.fmin = 0;
    EXPECT_EQ(format_meas_param_value(1, overall, false).str(), L"overall");
    EXPECT_EQ(format_meas_param_value(2, overall, false).str(), L"???");
    EXPECT_EQ(format_meas_param_value(5, overall, false).str(), L"RMS");
    EXPECT_EQ(format_meas_param_value(11, overall, false).str(), L"none");
    EXPECT_EQ(format_meas_param_value(11, overall, true).str(), L"0");
    EXPECT_EQ(format_meas_param_value(22, overall, false).str(), L"???");  // no lines
    overall.params.stat.avgnum = 1;
    EXPECT_EQ(format_meas_param_value(26, overall, false).str(), L"off");
    overall.params.stat.avgnum = 8;
    EXPECT_EQ(format_meas_param_value(26, overall, false).str(), L"8");
    EXPECT_EQ(format_meas_param_value(28, overall, false).str(), L"mm/s");
    EXPECT_EQ(format_meas_param_value(40, overall, false).str(), L"off");
    format_settings::set_modul_offset(1);
    EXPECT_EQ(format_meas_param_value(7, overall, false).str(), L"7");
    DataCellTypeParam binary = k2210::make_definition(18);
    binary.params.binary.channel = 2;
    EXPECT_EQ(format_meas_param_value(7, binary, false).str(), L"11");
    format_settings::set_modul_offset(0);

    DataCellTypeParam spectrum = k2210::make_spectrum_definition(1600, 1600.0f);
    spectrum.params.spec.truezoom = true;
    spectrum.params.spec.fcenter = 800.0f;  // the band starts at 0
    EXPECT_EQ(format_meas_param_value(19, spectrum, false).str(), L"0");
    EXPECT_EQ(format_meas_param_value(18, spectrum, false).str(), L"yes");
    spectrum.params.spec.window.type = 1;
    EXPECT_EQ(format_meas_param_value(34, spectrum, false).str(), L"rectangular");
    EXPECT_EQ(format_meas_param_value(36, spectrum, false).str(), L"100");

    DataCellTypeParam mcsa = k2210::make_definition(32);
    mcsa.params.mcsa.word_a = 2;
    mcsa.params.mcsa.word_b = 0;
    mcsa.params.mcsa.value_a = -1.0f;
    mcsa.params.mcsa.value_b = 25.0f;
    EXPECT_EQ(format_meas_param_value(51, mcsa, false).str(), L"4");
    EXPECT_EQ(format_meas_param_value(52, mcsa, false).str(), L"undef");
    EXPECT_EQ(format_meas_param_value(53, mcsa, false).str(), L"detect");
    EXPECT_EQ(format_meas_param_value(54, mcsa, false).str(), L"25");

    DataCellTypeParam pelto = k2210::make_definition(23);
    pelto.params.pelto.vel_multiplier = 1.5f;
    pelto.params.pelto.acc_multiplier = 2.0f;
    EXPECT_EQ(format_meas_param_value(58, pelto, false).str(), L"1.5");
    EXPECT_EQ(format_meas_param_value(59, pelto, false).str(), L"2");

    DataCellTypeParam aps = k2210::make_definition(10);
    aps.params.aps.frequency = 0.0;
    EXPECT_EQ(format_meas_param_value(47, aps, false).str(), L"speed");
    EXPECT_EQ(format_meas_param_value(49, aps, false).str(), L"???");
    EXPECT_EQ(format_meas_param_value(60, aps, false).str(), L"???");
}

TEST_F(MeasParamTextTest, LimitTexts) {
    const DataCellTypeParam spectrum = k2210::make_definition(4);
    format_settings::set_modul_offset(2);
    EXPECT_EQ(format_meas_param_max(7, spectrum, &limits).str(), L"12");
    EXPECT_EQ(format_meas_param_max(8, k2210::make_definition(18), &limits).str(), L"24");
    EXPECT_EQ(format_meas_param_min(7, spectrum, &limits).str(), L"???");
    format_settings::set_modul_offset(0);
    EXPECT_EQ(format_meas_param_max(7, k2210::make_definition(6), &limits).str(), L"???");

    const DataCellTypeParam overall = k2210::make_overall_definition(0);
    EXPECT_EQ(format_meas_param_min(11, overall, &limits).str(), L"1");
    EXPECT_EQ(format_meas_param_max(11, overall, &limits).str(), L"12800");
    EXPECT_EQ(format_meas_param_min(15, overall, &limits).str(), L"25");
    EXPECT_EQ(format_meas_param_min(3, overall, &limits).str(), L"00:00:01");
    EXPECT_EQ(format_meas_param_max(3, overall, &limits).str(), L"1000:00");
    EXPECT_EQ(format_meas_param_max(21, overall, &limits).str(), L"16");
    EXPECT_EQ(format_meas_param_max(27, spectrum, &limits).str(), L"100%");
    EXPECT_EQ(format_meas_param_max(31, overall, &limits).str(), L"6400");
    EXPECT_EQ(format_meas_param_min(47, overall, &limits).str(), L"0.1");
    EXPECT_EQ(format_meas_param_max(51, overall, &limits).str(), L"200");
    EXPECT_EQ(format_meas_param_min(52, overall, &limits).str(), L"undef");
    EXPECT_EQ(format_meas_param_max(53, overall, &limits).str(), L"1000");
    EXPECT_EQ(format_meas_param_max(56, overall, &limits).str(), L"10");
    EXPECT_EQ(format_meas_param_max(17, k2210::make_definition(13), &limits).str(), L"???");
    EXPECT_EQ(format_meas_param_max(13, k2210::make_definition(13), &limits).str(), L"12800");
    EXPECT_EQ(format_meas_param_min(11, k2210::make_definition(53), &limits).str(), L"500");  // bearing edges
    EXPECT_EQ(format_meas_param_max(11, k2210::make_definition(54), &limits).str(), L"25600");
    EXPECT_EQ(format_meas_param_max(12, k2210::make_definition(7), &limits).str(), L"12800");
    EXPECT_EQ(format_meas_param_min(12, overall, &limits).str(), L"???");
    EXPECT_EQ(format_meas_param_max(22, overall, &limits).str(), L"???");
    EXPECT_EQ(format_meas_param_max(11, overall, nullptr).str(), L"???");
    format_settings::set_frequency_unit_id(14);
    EXPECT_EQ(format_meas_param_max(11, overall, &limits).str(), L"768000");
}

TEST_F(MeasParamTextTest, Problems) {
    DataCellTypeParam spectrum = k2210::make_spectrum_definition(1600, 1600.0f);
    EXPECT_EQ(format_meas_param_problem(ParamIssue(1, 22), spectrum, &limits).str(), L"Lines: invalid value");
    EXPECT_EQ(format_meas_param_problem(ParamIssue(4, 27), spectrum, &limits).str(),
              L"Overlap: must be less or equal to 100%");
    EXPECT_EQ(format_meas_param_problem(ParamIssue(5, 11), spectrum, &limits).str(),
              L"Band fmin [Hz]: must be greater or equal to 1");
    EXPECT_EQ(format_meas_param_problem(ParamIssue(6, 11, 15), spectrum, &limits).str(),
              L"Band fmin [Hz] must be less than Range [Hz]");
    EXPECT_EQ(format_meas_param_problem(ParamIssue(8, 58), k2210::make_definition(23), &limits).str(),
              L"Vel Limits Multiplier: must be greater than 0");
    // Kind 12 names the second parameter first.
    EXPECT_EQ(format_meas_param_problem(ParamIssue(12, 30, 22), k2210::make_definition(29), &limits).str(),
              L"Lines must be greater or equal to 4 * Orders");
    // A problem of a parameter without a caption prints nothing.
    EXPECT_EQ(format_meas_param_problem(ParamIssue(1, 49), spectrum, &limits).str(), L"");
    CString kept(L"kept");
    format_meas_param_problem_into(kept, ParamIssue(7, 7, 8), spectrum, &limits);
    EXPECT_EQ(kept.str(), L"kept");

    std::vector<CString> texts = {L"first"};
    format_meas_param_problems({ParamIssue(1, 22), ParamIssue(1, 49)}, spectrum, &limits, texts);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].str(), L"Lines: invalid value");
    EXPECT_EQ(texts[2].str(), L"");
}

TEST_F(MeasParamTextTest, MotorCurrentFrequencies) {
    const float zero = 0.0f, line = 50.0f;
    EXPECT_EQ(format_line_frequency(&zero).str(), L"detect");
    EXPECT_EQ(format_speed_frequency(&zero).str(), L"tacho");
    EXPECT_EQ(format_line_frequency(nullptr).str(), L"???");
    format_settings::set_speed_unit_id(14);
    EXPECT_EQ(format_speed_frequency(&line).str(), L"3000");
    EXPECT_EQ(format_line_frequency(&line).str(), L"50");
}

}  // namespace
