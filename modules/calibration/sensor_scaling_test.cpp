#include "modules/calibration/sensor_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "testsupport/temp_dir_test.h"

namespace {

KpSensorSettings sensor(const wchar_t* unit, double sensitivity = 1.0, const std::wstring& file = L"") {
    KpSensorSettings s;
    s.unit = unit;
    s.sensitivity = sensitivity;
    s.file = CString(file);
    return s;
}

class SensitivitiesFile : public testsupport::TempDirTest {
protected:
    // The relation for a sensor in mV measured in mV, with the given file.
    KpSensorRelation Relate(const std::string& content) {
        Put("sens.txt", content);
        return KpSensorRelation(sensor(L"mV", 1.0, P(L"sens.txt")), L"mV", 0, 0);
    }
};

}  // namespace

TEST(KpUnits, Relations) {
    struct Case {
        const wchar_t* from;
        const wchar_t* to;
        bool ok;
        double factor;
        std::int32_t order;
    };
    const Case cases[] = {
        {L"mV", L"mV", true, 1.0, 0},         {L" mV ", L"mV", true, 1.0, 0},
        {L"g", L"m/s2", true, 9.81, 0},       {L"m/s2", L"mm/s", true, 1000.0, 1},
        {L"mm/s", L"m/s2", true, 0.001, -1},  {L"mV", L"V", true, 0.001, 0},
        {L"\u00B5m", L"um", true, 1.0, 0},    {L"in/s", L"mil", true, 1000.0, 1},
        {L"V", L"g", false, 1.0, 0},          {L"m/s2", L"V", false, 1.0, 0},
        {L"MV", L"V", false, 1.0, 0},         {L"???", L"V", false, 1.0, 0},
    };
    for (const auto& c : cases) {
        double factor = -1;
        std::int32_t order = -9;
        EXPECT_EQ(relate_units(c.from, c.to, factor, order), c.ok) << c.from << " " << c.to;
        EXPECT_NEAR(factor, c.factor, c.factor * 1e-12) << c.from << " " << c.to;
        EXPECT_EQ(order, c.order) << c.from << " " << c.to;
    }
}

TEST(KpUnits, IntegrationGain) {
    const double w = 2 * std::numbers::pi * 10;
    EXPECT_EQ(integration_gain(0, 10), 1.0);
    EXPECT_DOUBLE_EQ(integration_gain(1, 10), 1 / w);
    EXPECT_DOUBLE_EQ(integration_gain(2, 10), 1 / (w * w));
    EXPECT_DOUBLE_EQ(integration_gain(-1, 10), w);
}

TEST(KpSensorRelationTest, SingleSensitivity) {
    const KpSensorRelation r(sensor(L"mV", 100.0), L"m/s2", 0, 0);
    // mV to m/s2 is no relation of the table.
    EXPECT_EQ(r.error, L"Error unit relation");
    EXPECT_EQ(r.factor, 1.0);
    EXPECT_EQ(r.order, 0);

    const KpSensorRelation g(sensor(L"g", 2.0), L"m/s2", 0, 0);
    EXPECT_TRUE(g.error.IsEmpty());
    EXPECT_DOUBLE_EQ(g.factor, 9.81 / 2.0);
    EXPECT_FALSE(g.from_table);
    EXPECT_EQ(g.frequency_key, 0.1);

    const KpSensorRelation v(sensor(L"m/s2"), L"mm/s", 0, 0);
    EXPECT_DOUBLE_EQ(v.factor, 1000.0);
    EXPECT_EQ(v.order, 1);
}

TEST(KpSensorRelationTest, ZeroOrNonFiniteSensitivityIsAnError) {
    for (double bad : {0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::denorm_min()}) {
        const KpSensorRelation r(sensor(L"g", bad), L"m/s2", 0, 0);
        EXPECT_EQ(r.error, L"Error invalid sensitivity") << bad;
        EXPECT_DOUBLE_EQ(r.factor, 9.81) << bad;  // the unit factor, never an infinite one
    }
}

TEST_F(SensitivitiesFile, NearestFrequencyGivesTheSensitivity) {
    for (const char* text : {"10;0;100;\n1000;0;98;\n", "10;0;100;\r\n1000;0;98;\r\n", " 10 ;  0 x; 100 ;"}) {
        const KpSensorRelation r = Relate(text);
        EXPECT_TRUE(r.error.IsEmpty()) << r.error.str();
        EXPECT_EQ(r.sensitivity, 100.0);
        EXPECT_TRUE(r.from_table);
        EXPECT_EQ(r.frequency_key, 10.0);
        EXPECT_DOUBLE_EQ(r.factor, 0.01);
        EXPECT_EQ(r.loaded_file, P(L"sens.txt"));
    }
}

TEST_F(SensitivitiesFile, LaterLineReplacesAndTiesTakeTheLowerKey) {
    EXPECT_EQ(Relate("10;0;100;\n10;0;105;\n").sensitivity, 105.0);
    // Amplitude key 0 lies as near to -1 as to 1: the first in ascending order wins.
    const KpSensorRelation r = Relate("5;1;50;\n5;-1;40;\n");
    EXPECT_EQ(r.amplitude_key, -1.0);
    EXPECT_EQ(r.sensitivity, 40.0);
}

TEST_F(SensitivitiesFile, Failures) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"10;0;100", L"Error format sensitivities (line 1)"},
        {"10;0;100;\n\n20;0;100;\n", L"Error format sensitivities (line 2)"},
        {"10;0;100;\n10;x;100;\n", L"Error format sensitivities (line 2)"},
        {"10;0;100\r\n", L"Error format sensitivities (line 1)"},
        {"", L"Error no sensitivities"},
    };
    for (const auto& [text, error] : cases) {
        const KpSensorRelation r = Relate(text);
        EXPECT_EQ(r.error, error) << text;
        EXPECT_DOUBLE_EQ(r.factor, 1.0) << text;  // the unit factor without a sensitivity
        EXPECT_FALSE(r.from_table) << text;
    }
    // A line without end is refused, not collected.
    EXPECT_EQ(Relate(std::string(70000, ' ') + "10;0;100;\n").error, L"Error format sensitivities (line 1)");
    // A table value of 0 has no factor either.
    EXPECT_EQ(Relate("10;0;0;\n").error, L"Error invalid sensitivity");

    const KpSensorRelation missing(sensor(L"mV", 1.0, P(L"none.txt")), L"mV", 0, 0);
    EXPECT_EQ(missing.error.Left(24), L"Error open sensitivities");
    EXPECT_GT(missing.error.GetLength(), 25);  // the system's message follows
}

TEST_F(SensitivitiesFile, AFileIsReadAgainOnlyWhenItsNameChanges) {
    KpSensorRelation r = Relate("10;0;100;\n");
    Put("sens.txt", "10;0;50;\n");
    r.Compute(sensor(L"mV", 1.0, P(L"sens.txt")), L"mV", 0, 0);
    EXPECT_EQ(r.sensitivity, 100.0);  // the table already holds this file
    r.Compute(sensor(L"mV", 3.0), L"mV", 0, 0);
    EXPECT_TRUE(r.loaded_file.IsEmpty());
    r.Compute(sensor(L"mV", 1.0, P(L"sens.txt")), L"mV", 0, 0);
    EXPECT_EQ(r.sensitivity, 50.0);
}
