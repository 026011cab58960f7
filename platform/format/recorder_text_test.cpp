#include "platform/format/recorder_text.h"

#include <gtest/gtest.h>

#include "platform/format/format_test_util.h"

namespace {

using format_testing::FormatTest;
using k2210::ParamIssue;

class RecorderTextTest : public FormatTest {};

TEST_F(RecorderTextTest, LabelsAndValues) {
    EXPECT_EQ(format_record_item_label(104).str(), L"Sampling Freq [Hz]");
    EXPECT_EQ(format_record_item_label(110).str(), L"Time [minutes]");
    EXPECT_EQ(format_record_item_label(105).str(), L"???");
    k2210::raw::RecordSettings settings;
    settings.recordLength = 0.0f;
    settings.startOfRecord = 2;
    settings.trigLevel = 0.5f;
    settings.trigChannel = 0;
    settings.pretrigger = 1.5f;
    EXPECT_EQ(format_record_item_value(&settings, 110).str(), L"manually stopped");
    EXPECT_EQ(format_record_item_value(&settings, 111).str(), L"amplitude");
    EXPECT_EQ(format_record_item_value(&settings, 112).str(), L"0.5");
    EXPECT_EQ(format_record_item_value(&settings, 114).str(), L"1.5");
    EXPECT_EQ(format_record_item_value(&settings, 105).str(), L"???");
    EXPECT_EQ(format_record_item_value(nullptr, 110).str(), L"???");
    format_settings::set_modul_offset(1);
    EXPECT_EQ(format_record_item_value(&settings, 113).str(), L"5");

    k2210::raw::RecordFormat format;
    format.rate = 65536;
    EXPECT_EQ(format_record_sampling_value(&format, 104).str(), L"65536");
    format_settings::set_frequency_unit_id(14);
    EXPECT_EQ(format_record_sampling_value(&format, 104).str(), L"3932160");
    EXPECT_EQ(format_record_sampling_value(&format, 110).str(), L"???");
}

TEST_F(RecorderTextTest, LimitsAndProblems) {
    EXPECT_EQ(format_record_item_min(110).str(), L"manually stopped");
    EXPECT_EQ(format_record_item_min(114).str(), L"0");
    const float zero = 0.0f, ten = 10.0f;
    EXPECT_EQ(format_record_item_max(114, &zero).str(), L"manually stopped");
    EXPECT_EQ(format_record_item_max(114, &ten).str(), L"10");
    EXPECT_EQ(format_record_item_max(114, nullptr).str(), L"???");

    EXPECT_EQ(format_record_problem(ParamIssue(2, 110)).str(), L"Time [minutes]: must be greater than manually stopped");
    EXPECT_EQ(format_record_problem(ParamIssue(3, 112)).str(), L"Ampl Trig Level: must be less than ???");
    EXPECT_EQ(format_record_problem(ParamIssue(4, 114, k2210::make_limit_value(3, 10.0f))).str(),
              L"Pretrig[minutes]: must be less or equal to 10");
    EXPECT_EQ(format_record_problem(ParamIssue(6, 114, 110)).str(), L"Pretrig[minutes]: must be less than Time [minutes]");
    EXPECT_EQ(format_record_problem(ParamIssue(10, 112)).str(), L"Ampl Trig Level: invalid value");
    EXPECT_EQ(format_record_problem(ParamIssue(9, 112)).str(), L"Ampl Trig Level: must be greater or equal to 0");
    EXPECT_EQ(format_record_problem(ParamIssue(7, 112)).str(), L"");
    CString kept(L"kept");
    format_record_problem_into(kept, ParamIssue(7, 112));
    EXPECT_EQ(kept.str(), L"kept");
    EXPECT_EQ(format_record_problem_short(ParamIssue(1, 110)).str(), L"Time [minutes]: invalid value");
    EXPECT_EQ(format_record_problem_short(ParamIssue(2, 110)).str(), L"");
    format_record_problem_short_into(kept, ParamIssue(2, 110));
    EXPECT_EQ(kept.str(), L"kept");
}

}  // namespace
