#include "core/records/cell_names.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/records/cell_record.h"
#include "testsupport/systemtime_builder.h"

namespace k2210 {
namespace {

CellRecord measurement_cell(std::uint32_t id) {
    CellRecord c;
    MakeDefaultMeasCell(c);
    c.id = id;
    return c;
}

TEST(CellNames, KindsAndPrefix) {
    CellRecord c;
    c.id = 7;
    EXPECT_EQ(c.GetDisplayNameA(), "007_root");
    c.id = 1234;
    c.payload.kind = Machine;
    EXPECT_EQ(c.GetDisplayNameA(), "1234_machine");
    c.payload.kind = MeasPlace;
    c.id = 12;
    EXPECT_EQ(c.GetDisplayNameA(), "012_measplace");
    c.payload.kind = 9;
    EXPECT_EQ(c.GetDisplayNameA(), "");
}

TEST(CellNames, MeasurementParts) {
    CellRecord c = measurement_cell(5);
    DataCellTypeParam& d = c.payload.measurement.definition;
    d.type = DataTypeStat;
    d.params.stat = StatParams{};
    d.params.stat.channel = 1;
    d.params.stat.fmin = 10;
    d.params.stat.fmax = 1000;
    d.params.stat.samples = 2048;
    EXPECT_EQ(c.GetDisplayNameA(), "005_stat_ch:2_B:10-1000_NS:2048_mm/s");
    d.params.stat.trigger = true;
    EXPECT_EQ(c.GetDisplayNameA(), "005_stat_ch:2_B:10-1000_R:2048_mm/s");

    d.type = 4;
    d.ResetParamBlock(4);
    d.params.spec.channel = 0;
    d.params.spec.fmin = 2.5f;
    d.params.spec.fmax = 400;
    d.params.spec.lines = 800;
    d.params.spec.unit = units::Um;  // the micro sign becomes u
    EXPECT_EQ(c.GetDisplayNameA(), "005_spec_ch:1_B:2.5-400_L:800_um");

    d.type = 10;
    d.ResetParamBlock(10);
    d.params.aps.unit = units::Degree;  // the degree sign becomes o
    d.params.aps.channel = 3;
    EXPECT_EQ(c.GetDisplayNameA(), "005_aps_ch:4_o");
    d.params.aps.frequency = 50;
    EXPECT_EQ(c.GetDisplayNameA(), "005_aps_ch:4_f:50");

    d.type = 25;
    EXPECT_EQ(c.GetDisplayNameA(), "005_record");
    d.type = 26;
    EXPECT_EQ(c.GetDisplayNameA(), "005_");
}

TEST(CellNames, WrapperOverBaseTypeHasOnePrefix) {
    CellRecord c = measurement_cell(42);
    DataCellTypeParam& d = c.payload.measurement.definition;
    d.type = 34;
    d.base_type = DataTypeStat;
    d.ResetParamBlock(DataTypeStat);
    d.duration = 600;
    d.density_interval = 2;
    d.bands_per_interval = 5;
    EXPECT_EQ(c.GetDisplayNameA(), "042_density_d:600sec_i:2_bpi:5_stat_ch:1_B:10-1000_NS:4096_mm/s");
    char base[64];
    EXPECT_EQ(CellDisplayName(c, base, sizeof base, false), std::strlen("stat_ch:1_B:10-1000_NS:4096_mm/s"));
    EXPECT_STREQ(base, "stat_ch:1_B:10-1000_NS:4096_mm/s");

    d.type = 35;
    EXPECT_EQ(c.GetDisplayNameA(), "042_minmax_d:600sec_stat_ch:1_B:10-1000_NS:4096_mm/s");
    d.base_type = 34;
    EXPECT_EQ(c.GetDisplayNameA(), "042_minmax_d:600sec_");
}

TEST(CellNames, BufferLimits) {
    CellRecord c = measurement_cell(1);
    char small[8];
    EXPECT_EQ(CellDisplayName(c, small, sizeof small, true), 7u);
    EXPECT_STREQ(small, "001_sta");
    EXPECT_EQ(CellDisplayName(c, small, 0, true), 0u);
    EXPECT_EQ(CellDisplayName(c, nullptr, 10, true), 0u);

    c.payload.measurement.definition.type = 34;  // a name longer than 49 characters
    c.RefreshName(65001);
    EXPECT_EQ(std::strlen(c.name), 49u);
    EXPECT_EQ(std::string(c.name), c.GetDisplayNameA().substr(0, 49));
    EXPECT_EQ(c.nameCodePage, 65001u);
}

FILETIME sample_time() {
    return testsupport::make_filetime(2021, 3, 4, 5, 6, 7, 89);
}

TEST(CellNames, TimeStampAndPaths) {
    const FILETIME t = sample_time();
    EXPECT_EQ(TimeStampName(t), L"2021_03_04_05_06_07_089");
    EXPECT_EQ(ImagePath(L"/p", 3, t), L"/p/images/Images_00003/2021_03_04_05_06_07_089");
    EXPECT_EQ(RecordPath(L"/p", 12, t), L"/p/records/Records_00012/2021_03_04_05_06_07_089");
    struct Case {
        std::wstring got, expected;
    };
    const Case cases[] = {
        {ProjectBordersDir(L"/p"), L"/p/borders"},
        {ProjectDataDir(L"/p"), L"/p/data"},
        {DataFileInDataDir(L"/p", 7), L"/p/data/Data_00007.bin"},
        {DataFileIn(L"/d", 123456), L"/d/Data_123456.bin"},
        {ProjectImagesDir(L"/p"), L"/p/images"},
        {ImageDir(L"/p", 1), L"/p/images/Images_00001"},
        {ProjectNoticesDir(L"/p"), L"/p/notices"},
        {NoticesFileInNoticesDir(L"/p", 2), L"/p/notices/Notices_00002.txt"},
        {NoticesFileIn(L"/d", 2), L"/d/Notices_00002.txt"},
        {ProjectRecordsDir(L"/p"), L"/p/records"},
        {RecordsDir(L"/p", 4), L"/p/records/Records_00004"},
        {RecordsDirIn(L"/d", 4), L"/d/Records_00004"},
        {ProjectRefDir(L"/p"), L"/p/ref"},
        {RefFileInRefDir(L"/p", 5), L"/p/ref/Ref_00005.bin"},
        {RefFileIn(L"/d", 5), L"/d/Ref_00005.bin"},
        {RefFileIn(L"", 5), L"Ref_00005.bin"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
}  // namespace k2210
