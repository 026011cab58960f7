#include "platform/format/enum_text.h"

#include <gtest/gtest.h>

#include "platform/format/choice_text.h"
#include "platform/format/format_test_util.h"

namespace {

using format_testing::FormatTest;

class CodeTextTest : public FormatTest {};

TEST_F(CodeTextTest, StatusWords) {
    EXPECT_EQ(format_channel_status_text(0).str(), L"");
    EXPECT_EQ(format_channel_status_text(0x81).str(), L"overload");
    EXPECT_EQ(format_channel_status_text(0x84).str(), L"ICP error");
    EXPECT_EQ(format_channel_status_text(0x180).str(), L"High speed");
    EXPECT_EQ(format_channel_status_text(0x80).str(), L"Low speed");
    EXPECT_EQ(format_channel_status_text(0x5000).str(), L"Line frequency error");
    EXPECT_EQ(format_channel_status_text(0x4000).str(), L"Unstable line frequency");
    EXPECT_EQ(format_channel_status_text(0xE00).str(), L"Unstable amplitude");
    EXPECT_EQ(format_channel_status_text(0x800).str(), L"Unstable speed");
    EXPECT_EQ(format_channel_status_text(0x2000).str(), L"???");

    EXPECT_EQ(format_speed_status(0x81).str(), L"");
    EXPECT_EQ(format_speed_status(0x104).str(), L"High speed");
    EXPECT_EQ(format_speed_status(0x24).str(), L"ICP error");
    EXPECT_EQ(format_speed_status(0x10).str(), L"overload");
    EXPECT_EQ(format_speed_status(0x200).str(), L"");

    k2210::RecordHeader header;
    header.SetStatus(0x80);
    header.SetSpeed(12.0);
    EXPECT_EQ(format_reading_status(&header).str(), L"Low speed");
    header.SetSpeed(0.0);
    EXPECT_EQ(format_reading_status(&header).str(), L"No speed");
    header.SetStatus(0x2);
    EXPECT_EQ(format_reading_status(&header).str(), L"overload");
    EXPECT_EQ(format_reading_status(nullptr).str(), L"???");
}

TEST_F(CodeTextTest, IsoClassesAndDeviceErrors) {
    const std::uint8_t classes[] = {0x02, 0x42, 0x05, 0x00};
    EXPECT_EQ(format_iso_class(&classes[0]).str(), L"Group2, Rigid");
    EXPECT_EQ(format_iso_class(&classes[1]).str(), L"Group2, Flexible");
    EXPECT_EQ(format_iso_class(&classes[2]).str(), L"not used");
    EXPECT_EQ(format_iso_class(&classes[3]).str(), L"not used");
    EXPECT_EQ(format_iso_class(nullptr).str(), L"???");

    EXPECT_EQ(format_device_error_text(4).str(), L"Setup Error");
    EXPECT_EQ(format_device_error_text(17).str(), L"Device Initialisation (1)");
    EXPECT_EQ(format_device_error_text(3).str(), L"Device Initialisation (2)");
    EXPECT_EQ(format_device_error_text(19).str(), L"Memory Error");
    EXPECT_EQ(format_device_error_text(25).str(), L"Unknown Error");
}

TEST_F(CodeTextTest, DataTypeNames) {
    const struct {
        int code;
        const wchar_t* name;
    } cases[] = {{1, L"overall"},           {7, L"VORN time"},        {13, L"g-demod spectrum"},
                 {49, L"g-demod spectrum"}, {48, L"VORN spectrum"},   {50, L"VORN overall"},
                 {51, L"VORN g-demod overall"}, {54, L"vfd bearing spectrum"}, {35, L"min/max"},
                 {5, L"???"},               {8, L"???"},              {26, L"???"},
                 {40, L"???"},              {55, L"???"},             {0, L"???"}};
    for (const auto& c : cases) EXPECT_EQ(format_data_type_name(&c.code).str(), c.name) << c.code;
    EXPECT_EQ(format_data_type_name(nullptr).str(), L"???");
}

TEST_F(CodeTextTest, FrfViewsFollowTheUnitsType) {
    const int mobility = 2, compliance = 3;
    EXPECT_EQ(format_frf_view_text(&mobility).str(), L"mobility [mm/s / N]");
    format_settings::set_units_type(1);
    EXPECT_EQ(format_frf_view_text(&mobility).str(), L"mobility [ips / N]");
    EXPECT_EQ(format_frf_view_text(&compliance).str(), L"compliance [mil / N]");
}

TEST_F(CodeTextTest, SmallTexts) {
    EXPECT_EQ(format_notice_marker(true).str(), L"(N)");
    EXPECT_EQ(format_notice_marker(false).str(), L"");
    EXPECT_EQ(format_bool_pair3(true).str(), L"\u00B0\u1D2C\u1D3F");
    EXPECT_EQ(format_bool_pair3(false).str(), L"\u00B0\u1D42\u1D3F");
    EXPECT_EQ(format_phase_mark_ascii(true).str(), L"\u00B0wr");
    EXPECT_EQ(format_phase_mark_ascii(false).str(), L"\u00B0ar");
    EXPECT_EQ(format_display_turnoff(0).str(), L"never");
    EXPECT_EQ(format_display_turnoff(5).str(), L"5");
    EXPECT_EQ(format_over_limit(2.5, L"mm/s").str(), L"over 2.5mm/s");
    EXPECT_EQ(format_over_limit(0.0, L"mm/s").str(), L"");
    EXPECT_EQ(format_over_limit(2.5, nullptr).str(), L"");
    EXPECT_EQ(format_reference_unit(&k2210::units::Empty).str(), L"same as meas");
    EXPECT_EQ(format_reference_unit(&k2210::units::G).str(), L"g");
    EXPECT_EQ(format_reference_unit(nullptr).str(), L"???");
    EXPECT_EQ(format_decimals_3_ptr(nullptr).str(), L"???");
    const float v = 2.50f;
    EXPECT_EQ(format_decimals_3_ptr(&v).str(), L"2.5");
    const int axis = 0;
    CString s;
    format_sensor_axis_into(s, &axis);
    EXPECT_EQ(s.str(), L"Z");
    format_sensor_axis_into(s, nullptr);
    EXPECT_EQ(s.str(), L"???");
    EXPECT_EQ(format_trigger_edge_label().str(), L"Trig Edge");
    EXPECT_EQ(format_dc_gap_channel_label().str(), L"DC gap channel");
    EXPECT_EQ(format_icp_label().str(), L"ICP");
    EXPECT_EQ(format_foundation_label().str(), L"Foundation");
    EXPECT_EQ(format_iso_group_label().str(), L"Group");
}

TEST_F(CodeTextTest, RecordStateTexts) {
    k2210::BearingGeometry bearing;
    bearing.SetNone();
    EXPECT_EQ(format_bearing_name(&bearing).str(), L"undef");
    bearing.source = k2210::BearingByGeometry;
    bearing.data.SetType(L"6205");
    EXPECT_EQ(format_bearing_name(&bearing).str(), L"user");
    bearing.source = k2210::BearingByType;
    EXPECT_EQ(format_bearing_name(&bearing).str(), L"6205");
    // All numeric geometry zero: no bearing, whatever the stored source.
    bearing.data.Nb = bearing.data.Bd = bearing.data.Pd = bearing.data.Ca = 0.0;
    bearing.data.FTF = bearing.data.BSF = bearing.data.BPFO = bearing.data.BPFI = 0.0;
    EXPECT_EQ(format_bearing_name(&bearing).str(), L"undef");
    EXPECT_EQ(format_bearing_name(nullptr).str(), L"???");

    k2210::MeasTypeEntry entry;
    entry.name = "M\xC3\xA9sure";
    EXPECT_EQ(format_record_name(&entry).str(), L"M\u00E9sure");
    entry.definition.subtype = 3;
    EXPECT_EQ(format_record_name(&entry).str(), L"BEARING RMS");
    entry.definition.subtype = 16;
    EXPECT_EQ(format_record_name(&entry).str(), L"???");
    EXPECT_EQ(format_record_name(nullptr).str(), L"???");
}

}  // namespace
