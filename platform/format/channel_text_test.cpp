#include "platform/format/channel_text.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "core/defs/definition_builders.h"
#include "platform/format/channel_description.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_test_util.h"
#include "platform/format/sensor_text.h"

namespace {

using format_testing::FormatTest;

class ChannelTextTest : public FormatTest {};

TEST_F(ChannelTextTest, NumbersAndLabelsWithOneBoard) {
    format_settings::set_board_counts(1, 1);
    EXPECT_EQ(format_channel_name(2).str(), L"AC 3");
    EXPECT_EQ(format_ac_channel_label(2, 0).str(), L"AC3");
    EXPECT_EQ(format_ac_channel_id(2, 0).str(), L"3");
    const std::uint8_t ch0 = 0;
    EXPECT_EQ(format_channel_number(&ch0, 2).str(), L"01");
    EXPECT_EQ(format_channel_number(nullptr, 2).str(), L"???");
    EXPECT_EQ(format_board_channel_number(&ch0, 2), format_channel_number(&ch0, 2));
    const int off = -1, two = 2;
    EXPECT_EQ(format_channel_or_off(&off).str(), L"off");
    EXPECT_EQ(format_channel_or_off(&two).str(), L"3");
}

TEST_F(ChannelTextTest, NumbersAndLabelsWithSeveralBoardsAndAnOffset) {
    format_settings::set_board_counts(2, 2);
    format_settings::set_modul_offset(1);
    EXPECT_EQ(format_channel_name(5).str(), L"AC C10");
    EXPECT_EQ(format_ac_channel_label(1, 1).str(), L"AC C10");
    EXPECT_EQ(format_ac_channel_id(1, 1).str(), L"C10");
    const std::uint8_t ch0 = 0;
    EXPECT_EQ(format_channel_number_by_type(&ch0, 18, 1).str(), L"9");
    EXPECT_EQ(format_channel_number_by_type(&ch0, 6, 1).str(), L"2");
    EXPECT_EQ(format_channel_number_by_type(&ch0, 1, 1).str(), L"5");
    EXPECT_EQ(format_channel_number_by_type(&ch0, 15, 1).str(), L"5");
    EXPECT_EQ(format_channel_number_by_type(&ch0, 26, 1).str(), L"???");
    const std::uint16_t board = 1;
    EXPECT_EQ(format_board_letter(&board).str(), L"C");
}

TEST_F(ChannelTextTest, DcLabelsCountTheDcBoards) {
    // Two boards in one group: the DC labels carry a letter only when DC and
    // tacho inputs are multiplexed over the boards.
    format_settings::set_board_counts(2, 1);
    EXPECT_EQ(format_dc_channel_label(1, 1).str(), L"DC2");
    EXPECT_EQ(format_dc_channel_name(5).str(), L"DC 6");
    format_settings::set_dc_and_tacho_multiplexed(true);
    EXPECT_EQ(format_dc_channel_label(1, 1).str(), L"DC B6");
    EXPECT_EQ(format_dc_channel_id(1, 1).str(), L"B6");
    EXPECT_EQ(format_dc_channel_name(5).str(), L"DC B6");
    const std::uint8_t undef = 255, three = 3;
    EXPECT_EQ(format_dc_gap_channel(&undef).str(), L"undef");
    EXPECT_EQ(format_dc_gap_channel(&three).str(), L"4");
}

TEST_F(ChannelTextTest, ChannelRangesAndCaptions) {
    k2210::DataCellTypeParam orbit = k2210::make_definition(3);
    orbit.params.orbit.channel = 0;
    orbit.params.orbit.channel2 = 2;
    EXPECT_EQ(format_channel_range(orbit, 2, L" - ").str(), L"01 - 03");
    EXPECT_EQ(format_channel_range(k2210::make_definition(25), 2, L";").str(), L"");
    EXPECT_EQ(format_channel1_caption(orbit).str(), L"Channel A");
    EXPECT_EQ(format_channel2_caption(orbit).str(), L"Channel B");

    k2210::DataCellTypeParam spectrum = k2210::make_definition(4);
    EXPECT_EQ(format_channel1_caption(spectrum).str(), L"Channel");
    spectrum.params.spec.full = true;
    EXPECT_EQ(format_channel1_caption(spectrum).str(), L"Channel A");
    EXPECT_EQ(format_channel1_caption(k2210::make_definition(11)).str(), L"Input");
    EXPECT_EQ(format_channel2_caption(k2210::make_definition(11)).str(), L"Output");
    const k2210::DataCellTypeParam mcsa = k2210::make_definition(32);
    EXPECT_EQ(format_channel1_caption(mcsa).str(), L"Phase 1");
    EXPECT_EQ(format_channel3_caption(mcsa).str(), L"Phase 3");
    CString kept(L"kept");
    format_channel3_caption_into(kept, orbit);
    EXPECT_EQ(kept.str(), L"kept");
    // A density definition is captioned by its base type.
    EXPECT_EQ(format_channel1_caption(k2210::make_definition(34, 3)).str(), L"Channel A");
}

TEST_F(ChannelTextTest, ALanguageFileShowsInTheNextCaption) {
    const k2210::DataCellTypeParam orbit = k2210::make_definition(3);
    LoadLanguage(L"[MeasDlg]\r\nChannelA=Kanal A\r\n\r\n");
    EXPECT_EQ(format_channel1_caption(orbit).str(), L"Kanal A");
}

TEST_F(ChannelTextTest, SensorTexts) {
    k2210::Sensor wired;
    wired.sensitivity = 100.0f;
    wired.unit = k2210::units::G;
    wired.icp = 1;
    wired.angle = FLT_MAX;
    EXPECT_EQ(format_sensor_summary(wired).str(), L"100 mV / g, ICP on");
    wired.angle = 45.0f;
    wired.icp = 0;
    EXPECT_EQ(format_sensor_summary(wired).str(), L"100 mV / g, ICP off, 45\u00B0");

    k2210::Sensor internal;
    internal.sourceType = k2210::SourceWireless;
    internal.sourceSn = 0;
    internal.sourceChannel = 1;
    EXPECT_EQ(format_sensor_summary(internal).str(), L"wireless, undefined serial number, Y");
    k2210::Sensor other = internal;
    other.sourceSn = 4711;
    EXPECT_EQ(format_sensor_summary(internal, &other).str(), L"wireless, 4711, Y");

    k2210::DcSensor dc;
    dc.sensitivity = 8.0f;
    dc.offset = -2.5f;
    dc.unit = k2210::units::Mm;
    EXPECT_EQ(format_dc_sensor_summary(dc).str(), L"8 mV / mm, -2.5 mV");

    EXPECT_EQ(format_sensitivity_label(static_cast<const k2210::Unit*>(nullptr)).str(), L"Sensitivity [mV / -]");
    EXPECT_EQ(format_sensitivity_label(&k2210::units::MmPerS).str(), L"Sensitivity [mV / mm/s]");
    EXPECT_EQ(format_dc_sensitivity_label(static_cast<const wchar_t*>(nullptr)).str(), L"Sensitivity [mV / -]");
    format_settings::set_dc_input_in_ma(true);
    EXPECT_EQ(format_dc_sensitivity_label(L"bar").str(), L"Sensitivity [mA / bar]");
    EXPECT_EQ(format_dc_sensitivity_label(&k2210::units::Bar).str(), L"Sensitivity [mA / bar]");

    EXPECT_EQ(format_angle(400.0f).str(), L"undef");
    EXPECT_EQ(format_angle(-360.0f).str(), L"-360");
    EXPECT_EQ(format_angle(static_cast<const float*>(nullptr)).str(), L"???");
    EXPECT_EQ(format_position_label().str(), L"Position [\u00B0]");
    EXPECT_EQ(format_rotation_mark(true).str(), L"\u1D2C\u1D3F");
    const bool against = true, with = false;
    EXPECT_EQ(format_rotation_direction(&against).str(), L"against rotation (\u00B0\u1D2C\u1D3F)");
    EXPECT_EQ(format_rotation_direction(&with).str(), L"with rotation (\u00B0\u1D42\u1D3F)");
    EXPECT_EQ(format_axis_letter(2).str(), L"X");
}

TEST_F(ChannelTextTest, PointAndInputDescriptions) {
    EXPECT_EQ(format_point_channel_label("Pump", 4).str(), L"Pump triax Y");
    EXPECT_EQ(format_point_channel_label("Pump triax", 4).str(), L"Pump triax Y");
    EXPECT_EQ(format_point_channel_label("Fan", 1).str(), L"Fan A");
    EXPECT_EQ(format_point_channel_label("Fan", 0).str(), L"Fan");
    EXPECT_EQ(format_point_channel_label("Fan", 6).str(), L"Fan");
    EXPECT_EQ(format_point_channel_label("", 3).str(), L"");
    EXPECT_EQ(format_point_channel_label(nullptr, 3).str(), L"");
    EXPECT_EQ(format_point_channel_label_or_undef("", 3).str(), L"undef");
    EXPECT_EQ(triax_prefix(L"TRIAX 1").str(), L"");
    EXPECT_EQ(format_with_note(L"a", L"b").str(), L"a (b)");

    k2210::TachoSensor tacho;
    tacho.trigThreshold = 2.5f;
    tacho.trigEdge = 0;
    tacho.minSpeedHz = 1.0;
    tacho.pulsesPerRotation = 1.0;
    EXPECT_EQ(format_tacho_summary(tacho).str(), L"th: 2.5, edge: rising, min speed: 1, ppr: 1");
    tacho.trigEdge = 2;
    tacho.pulsesPerRotation = 60.0;
    EXPECT_EQ(format_tacho_summary(tacho).str(), L"th: 2.5, edge: ???, min speed: 1, ppr: 60");

    k2210::TriggerSettings trigger;
    trigger.trig = 4;
    const int mode = 1;
    EXPECT_EQ(format_trigger_summary(&trigger, &mode).str(), L"tacho, retrig");
    EXPECT_EQ(format_trigger_summary(nullptr, nullptr).str(), L"???, ???");

    format_settings::set_board_counts(1, 1);
    EXPECT_EQ(format_external_input_name(0).str(), L"Tacho / External 1");
    format_settings::set_board_counts(2, 1);
    format_settings::set_dc_and_tacho_multiplexed(true);
    EXPECT_EQ(format_external_input_name(1).str(), L"Tacho / External B");
}

}  // namespace
