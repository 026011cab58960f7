#include "platform/format/frequency_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/format/format_test_util.h"

namespace {

using format_testing::FormatTest;
namespace u = k2210::units;

class FrequencyTextTest : public FormatTest {
protected:
    static std::wstring Scale(double x) {
        CString s;
        format_scale_value(s, x);
        return s.str();
    }
    static std::wstring Significant(double x, int n) {
        CString s;
        round_significant_text(s, x, n);
        return s.str();
    }
};

TEST_F(FrequencyTextTest, FrequencyUnitChangesShowInTheNextText) {
    const int hz25 = 25;
    format_settings::set_frequency_unit_id(14);  // RPM
    EXPECT_EQ(format_band_frequency(12.5, false).str(), L"750");
    EXPECT_EQ(format_int_frequency(&hz25).str(), L"1500");
    const float f = 12.5f;
    EXPECT_EQ(format_frequency_with_unit(&f).str(), L"750RPM");
    EXPECT_EQ(format_frequency_with_unit(nullptr).str(), L"???RPM");
    EXPECT_EQ(format_frequency_value_0(&f).str(), L"750");
    format_settings::set_frequency_unit_id(13);  // Hz
    EXPECT_EQ(format_int_frequency(&hz25).str(), L"25");
    EXPECT_EQ(format_frequency_value_0(&f).str(), L"12.50");
    EXPECT_EQ(format_frequency_with_unit(&f).str(), L"12.5Hz");
    // A configured unit that is no frequency unit counts as hertz.
    format_settings::set_frequency_unit_id(5);
    EXPECT_EQ(format_band_frequency(12.5, false).str(), L"12.5");
}

TEST_F(FrequencyTextTest, BandLimits) {
    EXPECT_EQ(format_band_frequency(0.0, false).str(), L"none");
    EXPECT_EQ(format_band_frequency(0.0, true).str(), L"0");
    EXPECT_EQ(format_band_frequency(100.0, false).str(), L"100");
    EXPECT_EQ(format_band_frequency_or_fmax(0.0, false).str(), L"by fmax");
    EXPECT_EQ(format_band_frequency(static_cast<const float*>(nullptr), true).str(), L"???");
    EXPECT_EQ(format_band_frequency_or_fmax(static_cast<const float*>(nullptr), true).str(), L"???");
    EXPECT_EQ(format_band_fmax_label(4).str(), L"Range [Hz]");
    EXPECT_EQ(format_band_fmax_label(13).str(), L"DEMOD fmax [Hz]");
    EXPECT_EQ(format_band_fmax_label(1).str(), L"Band fmax [Hz]");
    EXPECT_EQ(format_band_fmin_label(12).str(), L"DEMOD fmin [Hz]");
    EXPECT_EQ(format_band_fmin_label(2).str(), L"Band fmin [Hz]");
    EXPECT_EQ(format_frequency_value(1234.6, 3, true).str(), L"1235");
}

TEST_F(FrequencyTextTest, SignificantDigitsAndScaleValues) {
    EXPECT_EQ(Significant(123.4, 3), L"123");
    EXPECT_EQ(Significant(0.0123, 3), L"0.0123");
    EXPECT_EQ(Significant(0, 3), L"0");
    EXPECT_EQ(Significant(-0.000000004, 3), L"-0");
    EXPECT_EQ(Scale(567), L"570");
    EXPECT_EQ(Scale(-567), L"-567");
    EXPECT_EQ(Scale(0.567), L"0.567");
    EXPECT_EQ(Scale(1234), L"1230");
    // No value a 32-bit integer cannot hold is converted: subnormals, huge
    // digit counts and non-finite values print without a sanitizer report.
    EXPECT_EQ(Significant(4.9e-324, 3), L"0");
    EXPECT_EQ(Significant(-4.9e-324, 3), L"0");
    EXPECT_EQ(Significant(123.456, 12), L"123.456");
    EXPECT_EQ(Significant(std::numeric_limits<double>::infinity(), 3), L"inf");
    EXPECT_EQ(Significant(std::numeric_limits<double>::quiet_NaN(), 3).find(L"nan") != std::wstring::npos, true);
    EXPECT_FALSE(Significant(DBL_MAX, 3).empty());
}

TEST_F(FrequencyTextTest, ScaleValueSeries) {
    CString s;
    format_scale_value_series(s, 3.2, 3);  // R10 member 3.15
    EXPECT_EQ(s.str(), L"3.1500");
    format_scale_value_series(s, 567, 2);
    EXPECT_EQ(s.str(), L"570");
}

TEST_F(FrequencyTextTest, BandCentresReadTheirNominalValues) {
    // Octave bands halve from 16 kHz; odd bands per octave read the preferred numbers.
    std::vector<std::wstring> octave;
    for (double f = 16000.0; f > 10.0; f /= 2.0) octave.insert(octave.begin(), FormatBandCentre(f, 1).str());
    EXPECT_EQ(octave, (std::vector<std::wstring>{L"16", L"31.5", L"63", L"125", L"250", L"500", L"1000", L"2000",
                                                 L"4000", L"8000", L"16000"}));
    std::vector<std::wstring> third;
    for (int k = 0; k <= 5; ++k) third.push_back(FormatBandCentre(1000.0 * std::pow(2.0, k / 3.0), 3).str());
    EXPECT_EQ(third, (std::vector<std::wstring>{L"1000", L"1250", L"1600", L"2000", L"2500", L"3150"}));
    // Even counts: three significant digits, two from 5 up.
    EXPECT_EQ(FormatBandCentre(1059.46, 12).str(), L"1060");
    EXPECT_EQ(FormatBandCentre(561.23, 12).str(), L"560");
    EXPECT_EQ(FormatBandCentre(DBL_MAX, 3).str(), L"-");
}

TEST_F(FrequencyTextTest, DecimalsByUnit) {
    EXPECT_EQ(format_value_by_unit(1.23456, u::Mm).str(), L"1.235");
    EXPECT_EQ(format_value_by_unit(1.23456, u::Um).str(), L"1.2");
    EXPECT_EQ(format_value_by_unit(1.23456, u::RPM).str(), L"1");
    EXPECT_EQ(format_value_by_unit(1.23456, u::G).str(), L"1.23");
    EXPECT_EQ(format_value_by_unit(1.23456, u::Kg).str(), L"1.235");
    EXPECT_EQ(format_value_by_unit(DBL_MAX, u::Mm).str(), L"-");
    format_settings::set_phase_range(1);
    EXPECT_EQ(format_value_by_unit(-90, u::Degree).str(), L"+270.0");
    // Any other unit: "precision graph" digits, untrimmed.
    EXPECT_EQ(format_value_by_unit(2.0, u::V).str(), L"2.00");
}

}  // namespace
