#include "project/extras/ex_param.h"

#include <gtest/gtest.h>

#include "platform/localisation/text_catalogue.h"

using namespace k2210;
using namespace k2210::Ex;

namespace {

class ExParam : public ::testing::Test {
protected:
    void SetUp() override { text_catalogue().RegisterSections(); }
};

template <class F>
CString error_of(F f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message;
    } catch (const Warning&) {
        return CString(L"<warning>");
    }
    return CString(L"<none>");
}

TEST_F(ExParam, AbsentKeyShowsTheDefaultsText) {
    ParamLimitsType type;
    const Json::Value obj(Json::objectValue);
    EXPECT_TRUE(type.Get(obj).isNull());
    EXPECT_EQ(type.ToText(type.Get(obj)), key_label("none"));
    EXPECT_EQ(type.GetLabel(), CString(L"Type"));
    ASSERT_EQ(type.GetOptions().size(), 4u);
    EXPECT_EQ(type.GetOptions()[2], Json::Value("iso10816"));
    EXPECT_EQ(key_label("some_unknown_key"), CString(L"some_unknown_key"));
}

TEST_F(ExParam, RefusedValuesLeaveTheObjectUnchanged) {
    ParamLimVal value;
    Json::Value obj(Json::objectValue);
    obj["lim_vals"] = 2.0;
    const Json::Value before = obj;
    EXPECT_EQ(error_of([&] { value.Set(obj, Json::Value("abc")); }), key_label("invalid_value"));
    EXPECT_EQ(error_of([&] { value.Set(obj, Json::Value()); }), key_label("null_value"));
    EXPECT_EQ(obj, before);

    value.SetValidInterval(1.0f, 5.0f, CString(L"out"));
    EXPECT_EQ(error_of([&] { value.Set(obj, Json::Value(1.0)); }), CString(L"out"));
    EXPECT_EQ(error_of([&] { value.Set(obj, Json::Value(5.0)); }), CString(L"out"));
    EXPECT_EQ(error_of([&] { value.Set(obj, Json::Value(1.5)); }), CString(L"<none>"));
    EXPECT_EQ(obj["lim_vals"].asDouble(), 1.5);
    EXPECT_TRUE(value.IsValid(Json::Value("Infinity")) == false);  // read as +inf, outside (1, 5)
}

TEST_F(ExParam, WarningKeepsTheStoredValue) {
    ParamLimitsType type;
    type.SetWarningValues({"iso10816"}, CString(L"careful"));
    Json::Value obj(Json::objectValue);
    EXPECT_EQ(error_of([&] { type.Set(obj, Json::Value("iso10816")); }), CString(L"<warning>"));
    EXPECT_EQ(obj["type"], Json::Value("iso10816"));
    type.SetValidValues({"none", "user"}, key_label("invalid_value"));
    EXPECT_FALSE(type.IsValid(Json::Value("tarvel")));
    EXPECT_TRUE(type.IsValid(Json::Value("user")));
    EXPECT_EQ(type.GetString(obj), "iso10816");
}

TEST_F(ExParam, InArrayKeysLabelsAndPadding) {
    auto inner = std::make_shared<ParamLimVal>();
    ParamInArray third(inner, 2);
    EXPECT_EQ(third.GetKey(), "lim_vals 3");
    EXPECT_EQ(third.GetLabel(), CString(L"Limit Value 3"));
    Json::Value obj(Json::objectValue);
    EXPECT_TRUE(third.Get(obj).isNull());
    third.Set(obj, Json::Value(4.5));
    ASSERT_TRUE(obj["lim_vals"].isArray());
    ASSERT_EQ(obj["lim_vals"].size(), 3u);
    EXPECT_TRUE(obj["lim_vals"][0].isNull());
    EXPECT_EQ(third.Get(obj).asDouble(), 4.5);
    EXPECT_TRUE(ParamInArray(inner, 7).Get(obj).isNull());
}

TEST_F(ExParam, EqualityAndTypedText) {
    ParamMachineGroup group;
    EXPECT_TRUE(group.Equal(Json::Value(2), Json::Value(2.0)));
    EXPECT_FALSE(group.Equal(Json::Value(2), Json::Value(2.5)));
    EXPECT_EQ(group.FromText(L"12abc"), Json::Value(12u));
    // Nothing to read, a negative count or a number out of range is refused, not stored as 0.
    EXPECT_THROW(group.FromText(L"x"), Error);
    EXPECT_THROW(group.FromText(L" -5"), Error);
    EXPECT_THROW(group.FromText(L""), Error);
    EXPECT_EQ(group.FromText(L"  7"), Json::Value(7u));
    EXPECT_EQ(group.ToText(Json::Value(3)), CString(L"3"));
    EXPECT_EQ(group.ToText(Json::Value("bad")), CString(L"1"));  // the default

    ParamTarvelLimitsCoef coef;
    EXPECT_TRUE(coef.manualEntry);
    Json::Value obj(Json::objectValue);
    obj["coef"] = 2.5;
    EXPECT_THROW(coef.SetFromText(obj, L"x"), Error);
    EXPECT_THROW(coef.SetFromText(obj, L"1e99"), Error);
    EXPECT_EQ(obj["coef"].asDouble(), 2.5);  // the refused text leaves the value
    coef.SetFromText(obj, L"0.5");
    EXPECT_EQ(obj["coef"].asDouble(), 0.5);
    EXPECT_EQ(coef.ToText(Json::Value(1.5)), CString(L"1.5"));

    ParamMachineFoundation foundation;
    foundation.SetFromText(obj, L"Bühne");
    EXPECT_EQ(obj["mach_fnd"].asString(), "B\xC3\xBChne");
    EXPECT_EQ(foundation.ToText(Json::Value("flexible")), CString(L"flexible"));
}

TEST_F(ExParam, UnitParameter) {
    ParamLimUnit unit;
    EXPECT_EQ(unit.GetLabel(), key_label("lim_unit"));
    const Json::Value def = unit.GetDefault();
    Unit read;
    ASSERT_TRUE(ValueTraits<Unit>::Read(def, read));
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_TRUE(ValueTraits<Unit>::Read(Json::Value("nonsense"), read));  // a unit always reads
    const Json::Value typed = unit.FromText(L"rolls");
    ASSERT_TRUE(ValueTraits<Unit>::Read(typed, read));
    EXPECT_TRUE(read.IsUser());
    EXPECT_EQ(unit.ToText(typed), CString(L"rolls"));
    EXPECT_TRUE(unit.Equal(ValueTraits<Unit>::Write(units::MmPerS), ValueTraits<Unit>::Write(units::MmPerS)));
    EXPECT_FALSE(unit.Equal(ValueTraits<Unit>::Write(units::MmPerS), ValueTraits<Unit>::Write(units::MPerS)));
    EXPECT_EQ(unit.ToText(ValueTraits<Unit>::Write(units::MmPerS)), CString(L"mm/s"));
}

TEST_F(ExParam, ActionOnUserEntryHandsOverTheText) {
    std::wstring seen;
    ActionOnUserEntry add("add_limit", [&](Json::Value& obj, const std::wstring& text) {
        seen = text;
        obj["touched"] = true;
    });
    EXPECT_TRUE(add.manualEntry);
    EXPECT_EQ(add.GetLabel(), CString(L"Add Limit Value"));
    Json::Value obj(Json::objectValue);
    add.SetFromText(obj, L"4.5");
    EXPECT_EQ(seen, L"4.5");
    EXPECT_TRUE(obj["touched"].asBool());
    EXPECT_TRUE(add.GetOptions().empty());
    EXPECT_TRUE(add.ToText(obj).IsEmpty());
}

TEST(ExHelpers, JsonAndTextHelpers) {
    EXPECT_EQ(uint_to_text(4294967295u), "4294967295");
    Json::Value obj(Json::objectValue);
    json_set_indexed_member(obj, 12, Json::Value("x"));
    EXPECT_EQ(json_indexed_member(obj, 12), Json::Value("x"));
    EXPECT_TRUE(json_indexed_member(obj, 13).isNull());
    EXPECT_TRUE(json_get(Json::Value(5), "a").isNull());
    EXPECT_EQ(utf8_to_wide("\xC3\xA9"), L"\u00e9");
    EXPECT_EQ(utf8_to_wide("\xE9t\xE9"), std::wstring(L"\u00e9t\u00e9"));  // not UTF-8: byte by byte
    EXPECT_EQ(wide_to_utf8_text(std::wstring(1, static_cast<wchar_t>(0xD800))), "???");
    EXPECT_EQ(wide_to_utf8_text(L"ok"), "ok");
}

}  // namespace
