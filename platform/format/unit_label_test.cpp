#include "platform/format/unit_label.h"

#include <gtest/gtest.h>

#include "platform/format/format_test_util.h"
#include "platform/format/unit_symbols.h"

namespace {

using format_testing::FormatTest;
namespace u = k2210::units;

k2210::Unit user_unit(const wchar_t* text) {
    k2210::Unit unit;
    unit.SetUser(text);
    return unit;
}

class UnitLabelTest : public FormatTest {};

TEST_F(UnitLabelTest, UnitSymbols) {
    EXPECT_EQ(format_unit_name(&u::MmPerS).str(), L"mm/s");
    EXPECT_EQ(format_unit_name(&u::Empty).str(), L"-");
    EXPECT_EQ(format_unit_name(static_cast<const k2210::Unit*>(nullptr)).str(), L"???");
    const k2210::Unit digits = user_unit(L"2x");
    EXPECT_EQ(format_unit_name(&digits).str(), L" 2x");
    const k2210::Unit own = user_unit(L"pcs");
    EXPECT_EQ(format_unit_name(&own).str(), L"pcs");
    const int hz = 13, beyond = 118;
    EXPECT_EQ(format_unit_symbol_by_id(&hz).str(), L"Hz");
    EXPECT_EQ(format_unit_symbol_by_id(&beyond).str(), L"");
    EXPECT_EQ(format_unit_symbol_by_id(nullptr).str(), L"???");
}

TEST_F(UnitLabelTest, LongNamesAndDescriptions) {
    EXPECT_EQ(format_unit_long_name(&u::Kg).str(), L"kilogram");
    EXPECT_EQ(format_unit_long_name(&u::Mm).str(), L"milimeter");
    EXPECT_EQ(format_unit_long_name(&u::Empty).str(), L"");
    const k2210::Unit own = user_unit(L"pcs");
    EXPECT_EQ(format_unit_long_name(&own).str(), L"pcs");
    const k2210::Unit badPrefix{2, 13}, badId{118, 4};
    EXPECT_EQ(format_unit_long_name(&badPrefix).str(), L"???meter");
    EXPECT_EQ(format_unit_long_name(&badId).str(), L"???");
    EXPECT_EQ(format_unit_long_name(nullptr).str(), L"???");
    // Powers written with "^" become superscripts.
    LoadLanguage(L"[Common]\r\nmeters per second squared=m per s^2 (m^3)\r\n\r\n");
    EXPECT_EQ(format_unit_long_name(&u::MPerS2).str(), L"m per s\u00B2 (m\u00B3)");

    EXPECT_EQ(format_unit_description(&u::G).str(), L"g");
    EXPECT_EQ(format_unit_description(&u::M).str(), L"meter [m]");
    EXPECT_EQ(format_unit_description(u::M).str(), L"meter [m]");
    EXPECT_EQ(format_unit_db_reference(nullptr).str(), L"");
}

TEST_F(UnitLabelTest, AxisLabels) {
    const k2210::Unit ms2 = u::MPerS2;
    const k2210::SignalUnitAmpl rmsDb(ms2, 3, k2210::AxeDb, 1e-6);
    EXPECT_EQ(format_db_unit_label(rmsDb).str(), L"dB (m/s\u00B2 RMS / 1e-06)");
    const k2210::SignalUnitAmpl peak(ms2, 1, k2210::AxeLin, 1.0);
    EXPECT_EQ(format_db_unit_label(peak).str(), L"m/s\u00B2 0-P");
    const k2210::SignalUnitFrf frf(u::N, u::G, k2210::AxeDb);
    EXPECT_EQ(format_db_unit_label(frf).str(), L"dB (g / N)");
    const k2210::SignalUnitCommon plain(u::Hz);
    EXPECT_EQ(format_db_unit_label(plain).str(), L"Hz");
}

TEST_F(UnitLabelTest, QuantityLabels) {
    const int dbScale = 2, seven = 7, peakToPeak = 2;
    EXPECT_EQ(format_quantity_label(nullptr, nullptr, &dbScale, false, false, true, nullptr).str(), L"dB");
    EXPECT_EQ(format_quantity_label(&u::MmPerS, nullptr, nullptr, false, true, true, nullptr).str(), L"dB (mm/s / 1e-06)");
    EXPECT_EQ(format_quantity_label(&u::MmPerS, nullptr, nullptr, true, true, true, nullptr).str(), L"");
    EXPECT_EQ(format_quantity_label(nullptr, &seven, nullptr, false, false, false, L"x").str(), L"");
    format_settings::set_default_detector(0);
    EXPECT_EQ(format_quantity_label(&u::MmPerS, &seven, nullptr, false, false, false, nullptr).str(), L"mm/s RMS");
    EXPECT_EQ(format_quantity_label(&u::MmPerS, &peakToPeak, nullptr, false, false, false, L"Vel").str(), L"Vel P-P");
    EXPECT_EQ(format_quantity_label(&u::MmPerS, nullptr, nullptr, false, false, false, nullptr).str(), L"mm/s");

    // Value axes: dB with the unit's reference, the detection after the unit, or the unit; hidden without one.
    const int rms = 3, instrumentDefault = 0;
    auto axis = [](const k2210::Unit* unit, const int* detection, int scale, AxisLabelOptions o = {}) {
        CString t = L"old";
        build_axis_label(t, unit, detection, scale, o);
        return t.str();
    };
    EXPECT_EQ(axis(&u::MmPerS, nullptr, 2), L"dB (mm/s / 1e-06)");
    EXPECT_EQ(axis(&u::MmPerS, &rms, 2), L"dB (mm/s / 1e-06)");
    EXPECT_EQ(axis(&u::MmPerS, &rms, 0), L"mm/s RMS");
    EXPECT_EQ(axis(&u::MmPerS, &instrumentDefault, 1), L"mm/s RMS");
    EXPECT_EQ(axis(&u::MmPerS, nullptr, 0), L"mm/s");
    EXPECT_EQ(axis(nullptr, &rms, 2), L"");
    // A ratio has no unit; a cepstrum no detection; "unit only" the symbol on any scale.
    EXPECT_EQ(axis(&u::MmPerS, &rms, 0, {.peakValueKind = true}), L"");
    EXPECT_EQ(axis(&u::MmPerS, &rms, 0, {.cepstrum = true}), L"mm/s");
    EXPECT_EQ(axis(&u::MmPerS, &rms, 2, {.cepstrum = true}), L"dB");
    EXPECT_EQ(axis(&u::MmPerS, &rms, 2, {.unitOnly = true}), L"mm/s");

    const int kurtosis = 4;
    EXPECT_EQ(format_unit_detection_label(&u::G, &kurtosis, nullptr).str(), L"g Kurtosis");
    EXPECT_EQ(format_unit_detection_label(nullptr, &kurtosis, L"x").str(), L"");
    EXPECT_EQ(format_unit_detection_label(&u::G, nullptr, L"Acc").str(), L"Acc");
}

TEST_F(UnitLabelTest, DetectorsFollowTheDefault) {
    const int zero = 0, four = 4;
    EXPECT_EQ(format_detector(&zero).str(), L"RMS");
    format_settings::set_default_detector(1);
    EXPECT_EQ(format_detector(&zero).str(), L"0-P");
    EXPECT_EQ(format_detector(2).str(), L"P-P");
    EXPECT_EQ(format_detector(&four).str(), L"???");
    EXPECT_EQ(format_detector(nullptr).str(), L"???");
}

TEST_F(UnitLabelTest, QuantityNamesAndRatios) {
    const int codes[] = {0, 2, 15, 18, 21, 22, -1};
    const wchar_t* names[] = {L"-", L"Displacement / Length", L"", L"Volumetric flow", L"???", L"Unbalance", L"???"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(format_quantity_name(&codes[i]).str(), names[i]) << codes[i];
    const int two = 2;
    EXPECT_EQ(format_value_ratio(&two, false).str(), L"speed / 2");
    EXPECT_EQ(format_value_ratio(&two, true).str(), L"frequency / 2");
    EXPECT_EQ(format_value_ratio(static_cast<const int*>(nullptr), true).str(), L"???");
    EXPECT_EQ(format_value_ratio(L"x", false).str(), L"speed / x");
    CString caption;
    format_caption_with_unit_into(caption, L"Level", nullptr);
    EXPECT_EQ(caption.str(), L"Level [-]");
    format_caption_with_unit_into(caption, L"Level", &u::Pa);
    EXPECT_EQ(caption.str(), L"Level [Pa]");
}

}  // namespace
