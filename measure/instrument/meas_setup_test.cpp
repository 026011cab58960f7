#include "measure/instrument/meas_setup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fields the fill writes, under the definitions' names.
struct Conditions {
    std::uint8_t type_fixed = 0;
    std::int32_t mode = 0;
    std::int32_t units_system = 0;
    std::vector<const k2210::Sensor*> ac_sensors;
    std::vector<const k2210::DcSensor*> dc_inputs;
    std::vector<const k2210::TachoSensor*> board_speeds;
    std::uint8_t ac_per_board = 4, dc_per_board = 4, recording_flag = 1, paired_channels = 1;
    k2210::NumberFormat number_format;
    k2210::FrequencyUnit frequency_display_unit, speed_display_unit;
    std::uint8_t zero_as_number = 0, reserved = 0, offers_user_value = 1;
    float vfd_highpass_default = 500.0f;
    std::uint32_t memory_samples = 0;
    std::int32_t sample_bytes = 0;
    std::int32_t board_count = 1;
    k2210::Unit configured_frequency_unit, acc_threshold_unit, vel_threshold_unit;
};

}  // namespace

TEST(MeasSetup, FilledFromTheBoardTableAndTheSettings) {
    Instrument table;
    table.InitCnt(1, 2);  // two boards, one measured at a time
    table.InitChannelsCnt(4, 4);
    InstrumentGlobals globals = instrument_globals();
    const InstrumentGlobals saved = instrument_globals();
    globals.unitsType = 1;
    globals.precisionParams = 5;
    globals.smallNumVisible = false;
    globals.bearMedianMaskHalfSizeHz = 250.0;
    instrument_globals().speedUnit = 14;      // RPM
    instrument_globals().frequencyUnit = 24;  // CPM

    const auto octave = fill_meas_setup<Conditions>(table, globals, true);
    const auto plain = fill_meas_setup<Conditions>(table, globals, false);
    EXPECT_EQ(octave->mode, 3);
    EXPECT_EQ(plain->mode, 4);
    EXPECT_EQ(plain->units_system, 1);
    ASSERT_EQ(plain->ac_sensors.size(), 8u);
    EXPECT_EQ(plain->ac_sensors[5], &table.boards[1].measPlace.sensors[1]);
    EXPECT_EQ(plain->dc_inputs.size(), static_cast<std::size_t>(table.DcInputCount()));
    EXPECT_EQ(plain->board_speeds.size(), static_cast<std::size_t>(table.TachoInputCount()));
    EXPECT_EQ(plain->paired_channels, 0);
    EXPECT_EQ(plain->number_format.digits, 5);
    EXPECT_FALSE(plain->number_format.exponentBelowMilli);
    EXPECT_DOUBLE_EQ(plain->speed_display_unit.factor, 60.0);
    ASSERT_NE(plain->frequency_display_unit.name, nullptr);
    EXPECT_EQ(std::wstring(plain->frequency_display_unit.name->GetString()), L"CPM");
    EXPECT_EQ(plain->frequency_display_unit.name, octave->frequency_display_unit.name);  // one lasting text
    EXPECT_EQ(plain->vfd_highpass_default, 250.0f);
    EXPECT_EQ(plain->memory_samples, 4194304u);
    EXPECT_EQ(plain->sample_bytes, 8);
    EXPECT_EQ(plain->board_count, 1);  // the group count
    EXPECT_TRUE(plain->configured_frequency_unit.Is(24, k2210::kPrefixNone));
    EXPECT_TRUE(plain->acc_threshold_unit.Is(8, k2210::kPrefixNone));
    EXPECT_TRUE(plain->vel_threshold_unit.Is(6, k2210::kPrefixNone));  // ips
    instrument_globals() = saved;
}
