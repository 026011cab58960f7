#include "modules/calculator/units_layer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/json/json_helpers.h"
#include "core/units/unit_conversion.h"
#include "gui/framework/ui_theme.h"
#include "modules/calculator/calculator_page_test_util.h"

namespace {

using namespace calculator_testing;
namespace u = k2210::units;

class UnitsPage : public PageTest {
protected:
    UnitsLayer& OpenUnits() { return Open(std::make_unique<UnitsLayer>(P("units"))); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(N(name), std::ios::binary) << text; }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(UnitsPage, WithoutAFileItOpensOnDisplacementAndConvertsMicronsIntoMils) {
    BoxWatch watch;
    UnitsLayer& page = OpenUnits();
    EXPECT_EQ(page.title.text, L"Units Converter");
    EXPECT_EQ(page.quantity.text, L"Displacement / Length");
    EXPECT_EQ(page.fromLabel.text, L"From");
    EXPECT_EQ(page.to[0].display.text, L"To");
    EXPECT_EQ(page.to[1].display.text, L"");
    EXPECT_EQ(page.from.unit.value, u::Um);
    EXPECT_EQ(page.from.unit.text, L"\u00B5m");
    EXPECT_EQ(page.to[0].unit.value, u::Mil);
    EXPECT_EQ(page.to[0].unit.text, L"mil");
    for (int k = 1; k < UnitsLayer::kToCount; ++k) EXPECT_TRUE(page.to[k].unit.value.IsEmpty()) << k;
    EXPECT_EQ(page.swap[0].text, L"\u21C4");
    EXPECT_EQ(page.from.number.GetEditText(), L"From [\u00B5m]");
    for (const k2210::UnitQuantity q : UnitsLayer::kQuantities) {  // every quantity offered has its name
        const CString name = page.quantity.valueText(q);
        EXPECT_TRUE(name != L"???" && name != L"-") << static_cast<int>(q);
    }
    EXPECT_EQ(page.quantity.valueText(k2210::QuantityUnbalance), L"Unbalance");

    Type(page.from.number, L"25.4");
    EXPECT_EQ(page.to[0].number.text, L"1");
    // In metres a number as a calculator shows it, not "25.4e-06".
    page.to[1].SetUnit(u::M);
    Type(page.from.number, L"25.4");
    EXPECT_EQ(page.to[1].number.text, L"0.0000254");
    page.to[1].SetUnit(u::Empty);
    page.to[1].Clear();
    EXPECT_EQ(Drawn(page.to[0].number), std::make_pair(std::wstring(L"1"), theme::calcDark));
    EXPECT_EQ(Drawn(page.quantity).first, L"Displacement / Length");
    for (int k = 1; k < UnitsLayer::kToCount; ++k) EXPECT_EQ(page.to[k].number.text, L"") << k;
    EXPECT_TRUE(watch.boxes.empty() && errors.empty());
}

TEST_F(UnitsPage, TheUnitsChosenAreRememberedInTheFileAndComeBackOnReopening) {
    BoxWatch watch;
    {
        UnitsLayer& page = OpenUnits();
        Type(page.from.number, L"3");
        Pick(page.quantity, 1);  // Velocity: every field empties
        EXPECT_EQ(page.quantity.text, L"Velocity");
        EXPECT_EQ(page.from.unit.value, u::MmPerS);
        EXPECT_EQ(page.to[0].unit.value, u::Ips);
        EXPECT_EQ(page.from.number.text, L"");
        page.swap[0].Click();  // Velocity now counts from ips into mm/s
        Close();
    }
    ASSERT_TRUE(std::filesystem::exists(N("units")));
    EXPECT_FALSE(std::filesystem::exists(N("units.new")));
    const std::string written = Read(N("units"));  // in ascending quantity order
    EXPECT_LT(written.find("\"2\""), written.find("\"3\""));
    EXPECT_LT(written.find("\"9\""), written.find("\"10\""));
    EXPECT_EQ(written.substr(0, 7), "{\r\n\t\"2\"");

    // An independent reader of the file.
    if (std::system("python3 -c 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string command =
        "python3 -c 'import json,sys; m=json.load(open(sys.argv[1])); "
        "f=lambda x: \"%d.%d\" % (x[\"id\"], x[\"prefix\"]); "
        "print(\" \".join(k + \":\" + f(m[k][\"from\"]) + \">\" + \",\".join(f(t) for t in m[k][\"to\"]) "
        "for k in (\"2\", \"3\", \"20\")), len(m))' '" +
        N("units").string() + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[1024];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ASSERT_EQ(::pclose(p), 0) << out;
    // Displacement µm/mil, velocity swapped, a quantity never shown as it was by default; 18 records.
    EXPECT_EQ(out, "2:2.6>4.4,0.4,0.4,0.4,0.4,0.4 3:6.4>5.5,0.4,0.4,0.4,0.4,0.4 20:99.4>103.4 18\n");

    UnitsLayer& page = OpenUnits();
    EXPECT_EQ(page.from.unit.value, u::Um);
    Pick(page.quantity, 1);
    EXPECT_EQ(page.from.unit.value, u::Ips);
    EXPECT_EQ(page.to[0].unit.value, u::MmPerS);
    EXPECT_TRUE(watch.boxes.empty() && errors.empty());
}

TEST_F(UnitsPage, ToFieldsConvertBackAndSwappingReinterpretsTheTypedNumber) {
    BoxWatch watch;
    UnitsLayer& page = OpenUnits();
    const k2210::Unit second = u::Mm;
    page.to[1].SetUnit(second);
    Type(page.to[0].number, L"2");  // 2 mil: From and the other To fields follow
    EXPECT_NEAR(Number(page.from.number), 50.8, 1e-9);
    EXPECT_NEAR(Number(page.to[1].number), k2210::convert_value(50.8, &u::Um, &second), 1e-6);
    EXPECT_EQ(page.to[0].number.text, L"2");
    EXPECT_EQ(page.to[2].number.text, L"");  // switched off by the empty unit

    page.swap[0].Click();  // From in mil, To 0 in µm: 50.8 now counts in mil
    EXPECT_EQ(page.from.unit.value, u::Mil);
    EXPECT_EQ(page.to[0].unit.value, u::Um);
    EXPECT_NEAR(Number(page.from.number), 50.8, 1e-9);
    EXPECT_NEAR(Number(page.to[0].number), 50.8 * 25.4, 1e-6);

    const int downs = static_cast<int>(page.unitsWithEmpty.size()) - 1 - page.to[0].unit.IndexOf(u::Um);
    Pick(page.to[0].unit, downs);  // the last row: the empty unit
    EXPECT_TRUE(page.to[0].unit.value.IsEmpty());
    EXPECT_EQ(page.to[0].number.text, L"");  // cleared by the conversion that followed
    EXPECT_EQ(page.to[0].number.GetEditText(), L"To");
    EXPECT_TRUE(watch.boxes.empty() && errors.empty());
}

// A To field switched off has no unit to give the From field: its swap button changes nothing,
// where an exchange would leave From without a unit and every To field showing its number as it stands.
TEST_F(UnitsPage, SwappingWithASwitchedOffToFieldChangesNothing) {
    BoxWatch watch;
    UnitsLayer& page = OpenUnits();
    Type(page.from.number, L"25.4");
    ASSERT_TRUE(page.to[1].unit.value.IsEmpty());
    page.swap[1].Click();
    EXPECT_EQ(page.from.unit.value, u::Um);
    EXPECT_TRUE(page.to[1].unit.value.IsEmpty());
    EXPECT_EQ(page.from.number.text, L"25.4");
    EXPECT_EQ(page.to[0].number.text, L"1");
    EXPECT_EQ(Drawn(page.to[0].number).first, L"1");
    EXPECT_EQ(page.to[1].number.text, L"");
    Close();
    Json::Value root;
    std::string messages;
    ASSERT_EQ(k2210::read_json_file(messages, P("units"), root, true), 0) << messages;
    EXPECT_EQ(root["2"]["from"]["id"].asInt(), u::Um.id);  // remembered with its unit
    EXPECT_TRUE(watch.boxes.empty() && errors.empty());
}

TEST_F(UnitsPage, AFileThatDoesNotParseIsReportedAndTheDefaultsStay) {
    Write("units", "{ \"2\": { \"from\": ");
    BoxWatch watch;
    UnitsLayer& page = OpenUnits();
    ht::run_until_idle();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].caption, L"Units Converter: Error while reading units");
    EXPECT_NE(errors[0].text.Find(L"Syntax error"), -1) << host::to_utf8(errors[0].text.str());
    EXPECT_EQ(page.from.unit.value, u::Um);
    EXPECT_EQ(page.to[0].unit.value, u::Mil);
}

TEST_F(UnitsPage, TheFileFillsSixToFieldsAndHostileUnitsBecomeEmpty) {
    Write("units",
          "{\"2\": {\"from\": {\"id\": 3, \"prefix\": 4}, \"to\": [{\"id\": 2, \"prefix\": 5}, {\"id\": 999, \"prefix\": 4},"
          " {\"id\": 2, \"prefix\": 3}, {\"id\": 4, \"prefix\": 4}, {\"id\": 2, \"prefix\": 77}, {\"id\": 36, \"prefix\": 4},"
          " {\"id\": 39, \"prefix\": 4}, {\"id\": 40, \"prefix\": 4}]},"
          " \"x\": {\"from\": 5}, \"3\": {\"from\": {\"id\": 37, \"prefix\": 4}}}");
    BoxWatch watch;
    {
        UnitsLayer& page = OpenUnits();
        EXPECT_EQ(page.from.unit.value, u::In);
        EXPECT_EQ(page.to[0].unit.value, u::Mm);
        EXPECT_TRUE(page.to[1].unit.value.IsEmpty());
        EXPECT_EQ(page.to[2].unit.value, k2210::Unit(2, 3));
        EXPECT_TRUE(page.to[4].unit.value.IsEmpty());
        EXPECT_EQ(page.to[5].unit.value, k2210::Unit(36, 4));
        Close();
    }
    EXPECT_TRUE(watch.boxes.empty() && errors.empty());
    Json::Value root;
    std::string messages;
    ASSERT_EQ(k2210::read_json_file(messages, P("units"), root, true), 0) << messages;
    EXPECT_EQ(root["2"]["to"].size(), 6u);  // exactly the six To fields once shown and left
    EXPECT_EQ(root["2"]["to"][5]["id"].asInt(), 36);
}

// The From field always counts in a unit of its quantity: a remembered From unit that is empty or
// of another quantity (a damaged file, a quantity never shown) gives way to the quantity's default
// From unit, or to its first unit when it has no default.
TEST_F(UnitsPage, AFromUnitTheQuantityDoesNotHaveGivesWayToItsDefault) {
    Write("units", "{\"2\": {\"from\": {\"id\": 0, \"prefix\": 4}, \"to\": [{\"id\": 4, \"prefix\": 4}]},"
                   " \"3\": {\"from\": {\"id\": 13, \"prefix\": 4}}}");
    BoxWatch watch;
    UnitsLayer& page = OpenUnits();
    EXPECT_EQ(page.from.unit.value, u::Um);
    EXPECT_EQ(page.from.number.GetEditText(), L"From [\u00B5m]");
    Type(page.from.number, L"25.4");
    EXPECT_EQ(page.to[0].number.text, L"1");  // 25.4 \u00B5m in mil
    Pick(page.quantity, 1);                   // Velocity, remembered in Hz
    EXPECT_EQ(page.from.unit.value, u::MmPerS);
    const int unbalance = static_cast<int>(std::size(UnitsLayer::kQuantities)) - 1;
    Pick(page.quantity, unbalance - 1);       // Unbalance: no default record
    EXPECT_EQ(page.quantity.value, k2210::QuantityUnbalance);
    ASSERT_FALSE(page.units.empty());
    EXPECT_EQ(page.from.unit.value, page.units.front());
    EXPECT_FALSE(page.from.unit.text.IsEmpty());
    EXPECT_TRUE(watch.boxes.empty() && errors.empty());
}

TEST_F(UnitsPage, AFailedWriteKeepsThePreviousFileAndIsReported) {
    Write("units", "{\"2\": {\"from\": {\"id\": 2, \"prefix\": 5}, \"to\": [{\"id\": 3, \"prefix\": 4}]}}\n");
    const std::string before = Read(N("units"));
    std::filesystem::create_directories(N("units.new"));  // the write beside the file cannot be made
    BoxWatch watch;
    {
        UnitsLayer& page = OpenUnits();
        EXPECT_EQ(page.from.unit.value, u::Mm);
        page.swap[0].Click();
        Close();
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].caption, L"Units Converter: Error while writing units");
    EXPECT_EQ(Read(N("units")), before);
}

}  // namespace
