#include "core/units/unit_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "core/io/stream.h"

using namespace k2210;

namespace {

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

std::string keys(const std::vector<Unit>& list) {
    std::string s;
    for (const Unit& u : list) s += (s.empty() ? "" : ",") + u.ToKey();
    return s;
}

}  // namespace

TEST(UnitValue, ConversionWithAndWithoutDiameter) {
    const UnitValue mm100(100.0, units::Mm);
    // 1500 RPM on a 100 mm shaft: pi x 0.1 m x 25 Hz (python3: 7.853981633974483 m/s).
    const UnitValue speed = UnitValue(1500.0, units::RPM).ConvertToWithDiameter(units::MPerS, mm100);
    EXPECT_NEAR(speed.GetValue(), 7.853981633974483, 1e-12);
    EXPECT_EQ(speed.GetUnit(), units::MPerS);
    const UnitValue back = speed.ConvertToWithDiameter(units::RPM, mm100);
    EXPECT_NEAR(back.GetValue(), 1500.0, 1e-9);
    EXPECT_EQ(back.GetUnit(), units::RPM);

    EXPECT_EQ(error_of([&] { UnitValue(1500.0, units::RPM).ConvertToWithDiameter(units::MPerS, UnitValue(0, units::Mm)); }),
              "undefined diameter");
    EXPECT_EQ(error_of([&] { UnitValue(1500.0, units::RPM).ConvertToWithDiameter(units::MPerS, UnitValue(100, Unit())); }),
              "undefined diameter");
    // A direct conversion never looks at the diameter.
    const UnitValue ips = UnitValue(5.0, units::MmPerS).ConvertToWithDiameter(units::Ips, UnitValue());
    EXPECT_NEAR(ips.GetValue(), 5.0 / 25.4, 1e-12);
    // Neither a speed nor a frequency: the last attempt's error.
    EXPECT_EQ(error_of([&] { UnitValue(5.0, units::DegC).ConvertToWithDiameter(units::MPerS, mm100); }),
              "unit conversion error");

    EXPECT_NEAR(UnitValue(5.0, units::DegC).ConvertTo(units::K).GetValue(), 278.15, 1e-12);
    EXPECT_EQ(error_of([] { UnitValue(5.0, units::DegC).ConvertTo(units::MPerS); }), "unit conversion error");
}

TEST(UnitValue, ComparisonAndQueries) {
    EXPECT_FALSE(UnitValue(0.0, units::Mm).IsAbove(0.0));
    EXPECT_FALSE(UnitValue(5.0, Unit()).IsAbove(0.0));
    EXPECT_TRUE(UnitValue(5.0, units::Mm).IsAbove(0.0));
    EXPECT_EQ(UnitValue(std::nan(""), units::Hz), UnitValue(std::nan(""), units::Hz));
    EXPECT_NE(UnitValue(std::nan(""), units::Hz), UnitValue(1.0, units::Hz));
    EXPECT_NE(UnitValue(1.0, units::Hz), UnitValue(1.0, units::RPM));
    EXPECT_EQ(UnitValue(2.5, units::MmPerS).ToText(3), CString(L"2.5 mm/s"));
    EXPECT_EQ(UnitValue(2.5, Unit()).ToText(3), CString(L"2.5 "));
}

TEST(UnitValue, StoredAndJsonForms) {
    UnitValue v(-12.5, units::KPa);
    std::vector<std::uint8_t> bytes;
    StreamMem out;
    out.AttachVector(&bytes);
    ASSERT_TRUE(v.Write(out));
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[0], 48);
    EXPECT_EQ(bytes[12], 36);  // the nested unit block

    UnitValue back;
    StreamMem in;
    in.AttachVector(&bytes);
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back, v);

    bytes[0] = 12;  // value only
    in.AttachVector(&bytes);
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.GetValue(), -12.5);
    EXPECT_TRUE(back.GetUnit().IsEmpty());
    EXPECT_EQ(in.GetPosition(), 12);

    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 8);
    cut[0] = 48;
    in.AttachVector(&cut);
    EXPECT_FALSE(back.Load(in));
    EXPECT_EQ(in.error, StructSizeError);

    Json::Value j;
    v.ToJson(j);
    EXPECT_EQ(j["value"].asDouble(), -12.5);
    EXPECT_EQ(j["unit"]["id"].asInt(), 20);
    UnitValue fromJson(1.0, units::Hz);
    fromJson.FromJson(j);
    EXPECT_EQ(fromJson, v);
    Json::Value inf;
    inf["value"] = "-Infinity";
    fromJson.FromJson(inf);
    EXPECT_EQ(fromJson.GetValue(), -HUGE_VAL);
    EXPECT_EQ(fromJson.GetUnit(), units::KPa);
}

TEST(UnitLists, OfferingOrderAndPrefixes) {
    struct Case {
        std::int32_t quantity, system;
        const char* keys;
    } cases[] = {
        {2, 0, "nm,\xB5m,mm,cm,dm,m,km"},
        {2, 1, "in,mil,ft,yd,mi"},
        {2, 2, "nm,\xB5m,mm,cm,dm,m,km,in,mil,ft,yd,mi"},
        {8, 2, "ct,kt,mg,cg,dg,g,Dg,hg,kg,t,oz,lb,st,sh tn,long tn"},
        {7, 1, "Hz,RPM,RPS,CPM,CPS"},
        {18, 2, ""},
        {99, 2, ""},
    };
    for (const Case& c : cases) {
        std::vector<Unit> list;
        list_units(list, c.quantity, c.system);
        EXPECT_EQ(keys(list), c.keys) << c.quantity << "/" << c.system;
    }
    std::vector<Unit> velocity;
    list_units(velocity, 3, 0);
    EXPECT_EQ(keys(velocity), "mm/s,m/s,m/h,km/h,m/min,km/min");

    std::vector<Unit> appended = {units::Hz};
    list_units(appended, 23, 2);
    EXPECT_EQ(keys(appended), "Hz,nT,\xB5T,mT,T");
}

TEST(UnitLists, FilterBySystem) {
    const std::vector<Unit> in = {units::Mm, units::In, units::G, Unit(500, 4), units::Mil};
    std::vector<Unit> metric, all;
    filter_units_by_system(metric, in, SystemMetric);
    EXPECT_EQ(keys(metric), "mm,g");
    filter_units_by_system(all, in, SystemBoth);
    EXPECT_EQ(all.size(), in.size());
}
