#include "platform/format/validation_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/format/format_test_util.h"
#include "platform/format/option_text.h"
#include "platform/localisation/text_sections.h"

namespace {

using format_testing::FormatTest;
namespace u = k2210::units;

class ValidationTextTest : public FormatTest {};

TEST_F(ValidationTextTest, LimitMessages) {
    CString s(L"old");
    format_must_be_less(s, L"Gain", L"12", L"10");
    EXPECT_EQ(s.str(), L"Gain: must be less than 10");
    format_must_be_greater(s, L"Gain", L"1", L"2");
    EXPECT_EQ(s.str(), L"Gain: must be greater than 2");
    format_must_be_greater_or_eq(s, L"Gain", nullptr, L"2");
    EXPECT_EQ(s.str(), L"Gain: must be greater or equal to 2");
    format_must_be_less_or_eq(s, L"Gain", nullptr, L"2");
    EXPECT_EQ(s.str(), L"Gain: must be less or equal to 2");
    format_must_be_less(s, L"Gain", L"12", L"");
    EXPECT_EQ(s.str(), L"");
    s = L"old";
    format_must_be_less(s, nullptr, L"12", L"10");
    EXPECT_EQ(s.str(), L"");
    format_invalid_value(s, L"Gain", L"x");
    EXPECT_EQ(s.str(), L"Gain: invalid value");
    format_invalid_value(s, L"", L"x");
    EXPECT_EQ(s.str(), L"");
}

TEST_F(ValidationTextTest, UnitAndPositionMessages) {
    EXPECT_EQ(format_sensor_positions_error(45.9f, 135.2f).str(),
              L"Positions of sensors A = 45\u00B0 and B = 135\u00B0 do not enable orbit graph.");
    // Angles no int holds do not leave the int range.
    EXPECT_FALSE(format_sensor_positions_error(std::numeric_limits<float>::quiet_NaN(), 3e38f).IsEmpty());
    const int spectrum = 4;
    EXPECT_EQ(format_inadmissible_unit(&spectrum, &u::Pa).str(), L"spectrum in Pa is not available");
    EXPECT_EQ(format_unrelated_units(&spectrum, &u::MmPerS, &u::V, 0).str(),
              L"spectrum in mm/s is not available for sensor unit (V-ch1)");
    EXPECT_EQ(format_inadmissible_unit(nullptr, nullptr).str(), L"??? in ??? is not available");
}

TEST_F(ValidationTextTest, TranslatedPatternsThatLostTheirConversionsFallBackToEnglish) {
    const int spectrum = 4;
    // A language file with broken patterns: the loader refuses them already...
    LoadLanguage(
        L"[Messages]\r\nInAdmissibleUnit=%d in %d\r\n\r\n"
        L"[TrigDlg]\r\nRunupSpeed=%s [%s]\r\n\r\n");
    EXPECT_EQ(format_inadmissible_unit(&spectrum, &u::Pa).str(), L"spectrum in Pa is not available");
    format_settings::set_speed_unit_id(14);
    EXPECT_EQ(caption_runup_speed_change().str(), L"Speed Change[RPM]");
    // ...and a text that reached the catalogue another way is checked at the call.
    k2210::messages_texts().InAdmissibleUnit = L"%d in %d";
    k2210::trig_dlg_texts().RunupSpeed = L"%s [%s]";
    k2210::messages_texts().SensorPositionsError = L"A=%s B=%s";
    k2210::messages_texts().UnrelatedUnits = L"%s %s %s %s";
    EXPECT_EQ(format_inadmissible_unit(&spectrum, &u::Pa).str(), L"spectrum in Pa is not available");
    EXPECT_EQ(caption_runup_speed_change().str(), L"Speed Change[RPM]");
    EXPECT_EQ(format_sensor_positions_error(1.0f, 2.0f).str(),
              L"Positions of sensors A = 1\u00B0 and B = 2\u00B0 do not enable orbit graph.");
    EXPECT_EQ(format_unrelated_units(&spectrum, &u::MmPerS, &u::V, 1).str(),
              L"spectrum in mm/s is not available for sensor unit (V-ch2)");
    // A translation with the same conversions is used.
    k2210::messages_texts().InAdmissibleUnit = L"%s v %s nelze";
    EXPECT_EQ(format_inadmissible_unit(&spectrum, &u::Pa).str(), L"spectrum v Pa nelze");
}

TEST_F(ValidationTextTest, TextLists) {
    const std::vector<CString> three = {L"a", L"b", L"c"};
    const std::vector<CString> none;
    EXPECT_EQ(format_line_list(&three).str(), L"a\nb\nc");
    EXPECT_EQ(format_line_list(&none).str(), L"");
    EXPECT_EQ(format_line_list(nullptr).str(), L"???");
    CString s(L"old");
    format_tab_list(s, &three);
    EXPECT_EQ(s.str(), L"\ta\n\tb\n\tc\n");
    format_tab_list(s, nullptr);
    EXPECT_EQ(s.str(), L"???");
    CString t;
    append_space_if_not_empty(t);
    EXPECT_EQ(t.str(), L"");
    t = L"x";
    append_space_if_not_empty(t);
    EXPECT_EQ(t.str(), L"x ");
}

}  // namespace
