#include "platform/format/meas_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/defs/definition_builders.h"
#include "platform/format/format_test_util.h"

namespace {

using format_testing::FormatTest;
using k2210::DataCellTypeParam;

struct NameCase {
    int type;
    std::function<void(DataCellTypeParam&)> set;  // the fields the name shows
    const wchar_t* expected;
    int baseType = 1;
};

DataCellTypeParam build(const NameCase& c) {
    DataCellTypeParam d = k2210::make_definition(c.type, c.baseType);
    if (c.set) c.set(d);
    return d;
}

void band(float& fmin, float& fmax, float lo, float hi) {
    fmin = lo;
    fmax = hi;
}

class MeasNameTest : public FormatTest {};

TEST_F(MeasNameTest, OneDefinitionOfEveryDataType) {
    const NameCase cases[] = {
        {1, [](DataCellTypeParam& d) { band(d.params.stat.fmin, d.params.stat.fmax, 10, 1000); d.params.stat.samples = 4096; },
         L"RMS ch:1 B:10-1000Hz FS:4096Hz NS:4096"},
        {2, [](DataCellTypeParam& d) { band(d.params.time.fmin, d.params.time.fmax, 10, 1000); d.params.time.samples = 2048; },
         L"time ch:1 B:10-1000Hz FS:4096Hz NS:2048"},
        {3, [](DataCellTypeParam& d) { band(d.params.orbit.fmin, d.params.orbit.fmax, 0, 1000); d.params.orbit.channel2 = 1; },
         L"orbit ch:1;2 B:0-1000Hz FS:4096Hz NS:4096"},
        {4, [](DataCellTypeParam& d) { band(d.params.spec.fmin, d.params.spec.fmax, 10, 1600); d.params.spec.lines = 1600; },
         L"spectrum ch:1 R:10-1600Hz L:1600"},
        {5, [](DataCellTypeParam& d) { band(d.params.spec2.fmin, d.params.spec2.fmax, 10, 6400); d.params.spec2.lines = 1600; },
         L"spectrum ch:1;2 R:10-6400Hz L:1600"},
        {6, nullptr, L"speed"},
        {7, [](DataCellTypeParam& d) { d.params.vorn.fmin = 500; d.params.vorn.fs = 1024; d.params.vorn.samples = 4096; },
         L"vorn time ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {8, [](DataCellTypeParam& d) { d.params.vorn2.fs = 2048; d.params.vorn2.samples = 4096; d.params.vorn2.channel2 = 3; },
         L"vorn ch:1;4 FS:2048Hz NS:4096"},
        {9, [](DataCellTypeParam& d) { d.params.orda.orders.halfOrder = 0; d.params.orda.orders.highestOrder = 10; },
         L"orders ch:1 1-10"},
        {10, [](DataCellTypeParam& d) { d.params.aps.frequency = 0.0; d.params.aps.order = 2.5f; d.params.aps.sampling = 0; },
         L"2.5x amp+phase ch:1"},
        {11, [](DataCellTypeParam& d) { d.params.fresp.channel2 = 1; d.params.fresp.fmax = 800; d.params.fresp.lines = 800; },
         L"frf ch:1->2 R:800Hz L:800"},
        {12, [](DataCellTypeParam& d) {
             d.params.estat.detect = 0;
             d.params.estat.component = 0;
             band(d.params.estat.env_fmin, d.params.estat.env_fmax, 500, 25600);
             d.params.estat.samples = 4096;
         },
         L"g-demod RMS AC+DC ch:1 B:500-25600Hz NS:4096"},
        {13, [](DataCellTypeParam& d) { d.params.espec.fmax = 1600; d.params.espec.lines = 800; },
         L"g-demod spectrum ch:1 R:1600Hz L:800"},
        {14, [](DataCellTypeParam& d) { band(d.params.etime.env_fmin, d.params.etime.env_fmax, 500, 25600); d.params.etime.samples = 8192; },
         L"g-demod time ch:1 B:500-25600Hz NS:8192"},
        {15, nullptr, L"dc ch:1"},
        {16, [](DataCellTypeParam& d) { d.params.centerline.channel2 = 1; }, L"center line ch:1;2"},
        {17, [](DataCellTypeParam& d) { band(d.params.smax.fmin, d.params.smax.fmax, 0, 1000); d.params.smax.channel2 = 1; },
         L"Smax ch:1;2 B:0-1000Hz FS:4096Hz NS:4096"},
        {18, [](DataCellTypeParam& d) { d.params.binary.channel = 2; }, L"binary input ch:3"},
        {19, [](DataCellTypeParam& d) { d.params.octave.octresolution = 1; d.params.octave.octrange = 0; },
         L"oct 1/3 R:16-16000Hz ch:1"},
        {20, nullptr, L"L ch:1"},
        {21, nullptr, L"Leq ch:1"},
        {22, [](DataCellTypeParam& d) { band(d.params.ceps.fmin, d.params.ceps.fmax, 10, 1600); d.params.ceps.lines = 1600; },
         L"cepstrum ch:1 R:10-1600Hz L:1600"},
        {23, nullptr, L"pelto ch:1"},
        {24, [](DataCellTypeParam& d) {
             d.params.phase_shift.frequency = 50.0;
             d.params.phase_shift.sampling = 1;
             d.params.phase_shift.channel2 = 1;
         },
         L"phase shift ch:1;2 f:50Hz fast"},
        {25, nullptr, L"record"},
        {26, nullptr, L"ir temperature"},
        {27, nullptr, L"ultrasound"},
        {28, [](DataCellTypeParam& d) { d.params.forbit.orders.halfOrder = 1; d.params.forbit.orders.highestOrder = 5; d.params.forbit.channel2 = 1; },
         L"filtered orbit ch:1;2 1/2, 1-5"},
        {29, [](DataCellTypeParam& d) { d.params.ord_spec.full = false; d.params.ord_spec.lines = 400; },
         L"order spectrum ch:1 L:400"},
        {30, nullptr, L"IR camera"},
        {31, nullptr, L"image"},
        {32, [](DataCellTypeParam& d) {
             d.params.mcsa.three_phase = true;
             d.params.mcsa.channel2 = 1;
             d.params.mcsa.channel3 = 2;
         },
         L"mcsa ch:1;2;3"},
        {33, [](DataCellTypeParam& d) { band(d.params.smax.fmin, d.params.smax.fmax, 10, 1000); d.params.smax.channel2 = 1; },
         L"complex Smax ch:1;2 B:10-1000Hz FS:4096Hz NS:4096"},
        {34, [](DataCellTypeParam& d) { band(d.params.time.fmin, d.params.time.fmax, 10, 1000); d.params.time.samples = 4096; },
         L"density - time ch:1 B:10-1000Hz FS:4096Hz NS:4096", 2},
        {35, [](DataCellTypeParam& d) { band(d.params.spec.fmin, d.params.spec.fmax, 10, 1600); d.params.spec.lines = 1600; },
         L"min/max - spectrum ch:1 R:10-1600Hz L:1600", 4},
        {47, [](DataCellTypeParam& d) { d.params.etime.env_fmin = 500; d.params.etime.env_fmax = 1024; d.params.etime.samples = 4096; },
         L"vorn g-demod time ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {48, [](DataCellTypeParam& d) { d.params.vorn_spec.fmin = 0; d.params.vorn_spec.fs = 1024; d.params.vorn_spec.lines = 1600; },
         L"vorn spectrum ch:1 Bmin:none FS:1024Hz L:1600"},
        {49, [](DataCellTypeParam& d) { d.params.vorn_spec.fmin = 500; d.params.vorn_spec.fs = 512; d.params.vorn_spec.lines = 400; },
         L"vorn g-demod spectrum ch:1 Bmin:500Hz FS:512Hz L:400"},
        {50, [](DataCellTypeParam& d) { d.params.vorn_stat.detect = 1; d.params.vorn_stat.fmin = 500; d.params.vorn_stat.fs = 1024; d.params.vorn_stat.samples = 4096; },
         L"vorn True 0-P ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {51, [](DataCellTypeParam& d) { d.params.vorn_stat.detect = 0; d.params.vorn_stat.fmin = 500; d.params.vorn_stat.fs = 1024; d.params.vorn_stat.samples = 4096; },
         L"vorn g-demod RMS ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {52, [](DataCellTypeParam& d) { d.params.talon.direction = 1; }, L"Talon point ch:1 axial"},
        {53, [](DataCellTypeParam& d) { band(d.params.vfd_bearing.fmin, d.params.vfd_bearing.fmax, 500, 25600); },
         L"vfd bearing ch:1 B:500-25600Hz FS:65536Hz"},
        {54, [](DataCellTypeParam& d) {
             band(d.params.spec.fmin, d.params.spec.fmax, 500, 1600);
             d.params.spec.truezoom = false;
             d.params.spec.lines = 1600;
         },
         L"vfd bearing spectrum ch:1 B:500-1600Hz FS:4096Hz L:1600"},
    };
    for (const NameCase& c : cases) {
        const DataCellTypeParam d = build(c);
        EXPECT_EQ(format_measurement_name(d, true, false).str(), c.expected) << c.type;
        CString into(L"old");
        format_measurement_name_into(into, d, true, false);
        EXPECT_EQ(into.str(), c.expected) << c.type;
    }
    for (int type = 36; type <= 46; ++type) EXPECT_EQ(format_measurement_name(build({type, nullptr, L""}), true, false).str(), L"???");
    EXPECT_EQ(format_measurement_name(build({0, nullptr, L""}), true, false).str(), L"???");
    EXPECT_EQ(format_measurement_name(build({55, nullptr, L""}), true, false).str(), L"???");
}

TEST_F(MeasNameTest, ZoomedAndFullSpectra) {
    DataCellTypeParam d = k2210::make_spectrum_definition(1600, 1600.0f);
    d.params.spec.fmin = 10;
    d.params.spec.truezoom = true;
    d.params.spec.fcenter = 6400;
    // One line a hertz: the band of 1600 lines is centred on 6400 Hz.
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"spectrum ch:1 R:5600-7200Hz L:1600");
    d.params.spec.full = true;
    d.params.spec.channel2 = 2;
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"full spectrum ch:1;3 R:10-1600Hz L:1600");
}

TEST_F(MeasNameTest, BandTokens) {
    DataCellTypeParam d = k2210::make_overall_definition(0);
    band(d.params.stat.fmin, d.params.stat.fmax, 0, 0);
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"RMS ch:1 B:none FS:noneHz NS:4096");
    d.params.stat.fmin = 10;
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"RMS ch:1 Bmin:10Hz FS:noneHz NS:4096");
    // A speed-controlled measurement counts triggers, not samples.
    band(d.params.stat.fmin, d.params.stat.fmax, 10, 1000);
    d.params.stat.trigger = true;
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"RMS ch:1 B:10-1000Hz FS:4096Hz R:4096");
}

TEST_F(MeasNameTest, CouplingModeWithoutTextKeepsItsBlank) {
    DataCellTypeParam d = k2210::make_definition(12);
    d.params.estat.detect = 0;
    d.params.estat.component = 3;
    band(d.params.estat.env_fmin, d.params.estat.env_fmax, 500, 25600);
    d.params.estat.samples = 4096;
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"g-demod RMS  ch:1 B:500-25600Hz NS:4096");
    // Without the coupling field (a peak value) there is no separator either.
    d.params.estat.detect = 1;
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"g-demod True 0-P ch:1 B:500-25600Hz NS:4096");
}

TEST_F(MeasNameTest, ModulOffsetShiftsChannels) {
    format_settings::set_modul_offset(1);
    EXPECT_EQ(format_measurement_name(k2210::make_definition(15), true, false).str(), L"dc ch:5");
    EXPECT_EQ(format_measurement_name(k2210::make_definition(18), true, false).str(), L"binary input ch:9");
}

TEST_F(MeasNameTest, DensityNameIsCutWholeAt49Characters) {
    DataCellTypeParam d = k2210::make_definition(34, 2);
    band(d.params.time.fmin, d.params.time.fmax, 10, 1000);
    d.params.time.samples = 1048576;
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"density - time ch:1 B:10-1000Hz FS:4096Hz NS:1048576");
    const CString cut = format_measurement_name(d, true, true);
    EXPECT_EQ(cut.str(), L"density - time ch:1 B:10-1000Hz FS:4096Hz NS:1048");
    EXPECT_EQ(cut.GetLength(), 49);
    // A wrapper whose base type is again a wrapper has no inner name (and no endless nesting).
    d.base_type = 34;
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"density - ???");
}

TEST_F(MeasNameTest, FixedFrequencyAndManualEntry) {
    DataCellTypeParam d = k2210::make_definition(10);
    d.params.aps.frequency = 12.5;
    format_settings::set_frequency_unit_id(14);  // RPM
    EXPECT_EQ(format_measurement_name(d, true, false).str(), L"amp+phase ch:1 f:750RPM");
    DataCellTypeParam manual = k2210::make_overall_definition(0);
    manual.subtype = k2210::kSubtypeManualEntry;
    EXPECT_EQ(format_measurement_name(manual, true, false).str(), L"Manual Entry");
}

TEST_F(MeasNameTest, FrequencyUnitApplies) {
    format_settings::set_frequency_unit_id(14);  // RPM
    EXPECT_EQ(format_measurement_name(k2210::make_overall_definition(0), true, false),
              L"RMS ch:1 B:600-60000RPM FS:245760RPM NS:4096");
}

}  // namespace
