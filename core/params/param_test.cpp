#include "core/params/param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/io/stream.h"
#include "core/params/limits.h"
#include "core/params/typed_params.h"

namespace k2210 {
namespace {

// A float parameter allowing 1..100 with default 10; "corrected" is
// configurable so the failing-correction path can be shown.
class TestFloat : public ParamDstUFloatTempl<float> {
public:
    explicit TestFloat(float* d) : ParamDstUFloatTempl<float>(d, NumberFormat{}) {}
    CString GetName() const override { return L"Lines"; }
    float GetDefault() const override { return defaultValue; }
    void Check(const float& v) const override {
        ++checks;
        if (!(v >= 1.0f)) throw Exceptions::MustBeGreaterOrEq(this, L"1");
        if (!(v <= 100.0f)) throw Exceptions::MustBeLessOrEq(this, L"100");
    }
    VariableList GetAllowedValues() const override { return {}; }
    float defaultValue = 10.0f;
    mutable int checks = 0;
};

struct Calls {
    std::vector<std::pair<float, float>> validated, listened;
};

TEST(ParamSet, SameValueRunsNoCheckAndNoHook) {
    float field = 500.0f;  // stored value is itself invalid
    TestFloat p(&field);
    Calls calls;
    p.AddValidator([&](const float& n, const float& o) { calls.validated.emplace_back(n, o); return true; });
    p.AddListener([&](const float& n, const float& o) { calls.listened.emplace_back(n, o); return true; });
    p.Set(500.0f);
    EXPECT_EQ(p.checks, 0);
    EXPECT_TRUE(calls.validated.empty());
    EXPECT_TRUE(calls.listened.empty());
}

TEST(ParamSet, TableOfOutcomes) {
    struct Case {
        float start, value;
        bool validatorAccepts;
        float expected;
        bool throws;
        size_t listenerCalls;
    };
    const Case cases[] = {
        {10, 20, true, 20, false, 1},   // accepted: stored, listeners get (new, old)
        {10, 20, false, 10, false, 0},  // a validator refuses: old value stays, returns normally
        {10, 200, true, 10, true, 0},   // refused by Check: old value stays, exception
        {10, NAN, true, 10, true, 0},   // a NaN never passes the range check
    };
    for (const Case& c : cases) {
        float field = c.start;
        TestFloat p(&field);
        Calls calls;
        p.AddValidator([&](const float& n, const float& o) { calls.validated.emplace_back(n, o); return c.validatorAccepts; });
        p.AddListener([&](const float& n, const float& o) { calls.listened.emplace_back(n, o); return false; });
        bool threw = false;
        try {
            p.Set(c.value);
        } catch (const Exceptions::Exception&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.value;
        EXPECT_EQ(field, c.expected) << c.value;
        ASSERT_EQ(calls.listened.size(), c.listenerCalls);
        if (c.listenerCalls) {
            EXPECT_EQ(calls.listened[0].first, c.value);
            EXPECT_EQ(calls.listened[0].second, c.start);
        }
    }
}

TEST(ParamSet, ValidatorRefusalAlsoStopsSetValueAndSetFromText) {
    float field = 10.0f;
    TestFloat p(&field);
    p.AddValidator([](const float&, const float&) { return false; });
    EXPECT_NO_THROW(p.SetValue(VariableTemplate<float>(20.0f)));
    EXPECT_NO_THROW(p.SetFromText(L"30"));
    EXPECT_EQ(field, 10.0f);
}

TEST(ParamValidate, InvalidValueTakesDefaultAndListenersSeeIt) {
    float field = 500.0f;
    TestFloat p(&field);
    std::vector<std::pair<float, float>> heard;
    p.AddListener([&](const float& n, const float& o) { heard.emplace_back(n, o); return true; });
    p.Validate();
    EXPECT_EQ(field, 10.0f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(10.0f, 500.0f));
}

TEST(ParamValidate, InvalidDefaultLeavesValueAndDoesNotThrow) {
    float field = 500.0f;
    TestFloat p(&field);
    p.defaultValue = 0.0f;
    EXPECT_NO_THROW(p.Validate());
    EXPECT_EQ(field, 500.0f);
    EXPECT_THROW(p.CheckOwn(), Exceptions::MustBeLessOrEq);
}

TEST(ParamItems, WrongTypeAndUserItems) {
    float field = 10.0f;
    TestFloat p(&field);
    VariableTemplate<double> asDouble(10.0);
    VariableUser user;
    EXPECT_THROW(p.ToText(asDouble), Exceptions::IncompatibleValue);
    EXPECT_THROW(p.SetValue(asDouble), Exceptions::IncompatibleValue);
    EXPECT_THROW(p.CheckValue(asDouble), Exceptions::IncompatibleValue);
    EXPECT_FALSE(p.IsValid(asDouble));
    EXPECT_FALSE(p.Equals(asDouble));
    EXPECT_TRUE(p.IsValid(user));  // follows AcceptsUserValue
    EXPECT_FALSE(p.Equals(user));
    EXPECT_FALSE(p.IsCurrent(user));
    EXPECT_EQ(p.ToText(user), CString(L"user"));
    EXPECT_TRUE(p.IsCurrent(VariableTemplate<float>(10.0f)));
    EXPECT_FALSE(p.IsValid(VariableTemplate<float>(0.5f)));
}

TEST(ParamText, NumbersAndRefusedTexts) {
    float field = 10.0f;
    TestFloat p(&field);
    p.SetFromText(L"12 Hz");
    EXPECT_EQ(field, 12.0f);
    p.SetFromText(L" 7");
    EXPECT_EQ(field, 7.0f);
    for (const wchar_t* bad : {L"abc", L"", L"1e60"}) {
        try {
            p.SetFromText(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const Exceptions::InvalidText& e) {
            EXPECT_EQ(e.GetMessage(), CString(L"Lines: invalid text"));
        }
    }
    EXPECT_EQ(field, 7.0f);
}

TEST(ParamMessages, FollowTheCatalogueAndKinds) {
    float field = 1.0f;
    TestFloat p(&field);
    Exceptions::InvalidText e(&p);
    EXPECT_TRUE(e.IsError());
    EXPECT_FALSE(Exceptions::Text(L"shortened", 0).IsError());
    EXPECT_EQ(Exceptions::MustBeGreater(&p, L"0").GetMessage(), CString(L"Lines: must be greater than 0"));
    auto& texts = param_message_texts();
    ASSERT_TRUE(texts.SetText(L"InvalidText", L"neplatny text"));
    EXPECT_EQ(e.GetMessage(), CString(L"Lines: neplatny text"));
    texts.ResetDefaults();
    EXPECT_EQ(e.GetMessage(), CString(L"Lines: invalid text"));
}

// Minimal bool and unit parameters for the raw moves.
class TestOnOff : public ParamDstBoolOnOff {
public:
    using ParamDstBoolOnOff::ParamDstBoolOnOff;
    CString GetName() const override { return L"Trigger"; }
    bool GetDefault() const override { return false; }
};

class TestUnit : public ParamDstTemplate<Unit> {
public:
    using ParamDstTemplate<Unit>::ParamDstTemplate;
    CString GetName() const override { return L"Unit"; }
    Unit GetDefault() const override { return units::MmPerS; }
    CString ValueToText(const Unit& u) const override { return u.ToCString(); }
    Unit TextToValue(const CString&) const override { throw Exceptions::InvalidText(this); }
    void Check(const Unit&) const override { throw Exceptions::InvalidValue(this); }
    VariableList GetAllowedValues() const override { return {}; }
};

TEST(ParamRaw, WidthsAndNoChecksOnRead) {
    bool flag = true;
    Unit unit = units::G;
    TestOnOff b(&flag);
    TestUnit u(&unit);
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    ASSERT_TRUE(s.AttachVector(&bytes));
    ASSERT_TRUE(b.Write(s));
    EXPECT_EQ(bytes.size(), 1u);
    ASSERT_TRUE(u.Write(s));
    EXPECT_EQ(bytes.size(), 37u);
    flag = false;
    unit = units::Pa;
    s.Rewind();
    EXPECT_TRUE(b.Read(s));
    EXPECT_TRUE(u.Read(s));  // Check would refuse every unit: Read does not ask it
    EXPECT_TRUE(flag);
    EXPECT_EQ(unit, units::G);
}

TEST(ParamBool, OnOffAndYesNoTexts) {
    bool flag = false;
    TestOnOff p(&flag);
    auto list = p.GetAllowedValues();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(p.IsCurrent(*list[1]));
    EXPECT_EQ(p.ToText(*list[0]), CString(L"on"));
    // Bound texts must outlive the test: the binding is process-wide.
    static CString translatedOn;
    translatedOn = L"zap";
    param_texts::On().Bind(translatedOn);
    EXPECT_EQ(p.ToText(*list[0]), CString(L"zap"));
    p.SetValue(*list[0]);
    EXPECT_EQ(p.GetValueKey(), CString(L"on"));  // settings text never follows the language
    p.SetFromText(L"off");
    EXPECT_FALSE(flag);
    p.SetFromText(L"zap");
    EXPECT_TRUE(flag);
    p.SetFromText(L"no");
    EXPECT_FALSE(flag);
    EXPECT_THROW(p.SetFromText(L"maybe"), Exceptions::InvalidText);
    static CString en;
    en = L"on";
    param_texts::On().Bind(en);

    class YesNo : public ParamDstBoolYesNo {
    public:
        using ParamDstBoolYesNo::ParamDstBoolYesNo;
        CString GetName() const override { return L"Q"; }
        bool GetDefault() const override { return true; }
    } q(&flag);
    q.SetFromText(L"yes");
    EXPECT_TRUE(flag);
    q.SetFromText(L"false");
    EXPECT_FALSE(flag);
    q.SetFromText(L"on");
    q.SetFromText(L"off");
    EXPECT_FALSE(flag);
}

enum class Colour : std::int32_t { Red = 0, Green = 1, Blue = 2 };

class TestEnum : public ParamDstEnum<Colour> {
public:
    using ParamDstEnum<Colour>::ParamDstEnum;
    CString GetName() const override { return L"Colour"; }
    Colour GetDefault() const override { return Colour::Green; }
    const std::vector<Colour>& GetEnumValues() const override {
        static const std::vector<Colour> v{Colour::Red, Colour::Green};
        return v;
    }
    const std::vector<const TranslatableText*>& GetEnumTexts() const override {
        static TranslatableText red(L"red"), green(L"green"), blue(L"blue");
        static const std::vector<const TranslatableText*> t{&red, &green, &blue};
        return t;
    }
};

TEST(ParamEnum, UnknownValueShowsUndefListsItselfAndIsCorrected) {
    Colour c = static_cast<Colour>(7);
    TestEnum p(&c);
    EXPECT_EQ(p.GetValueText(), CString(L"undef"));
    auto list = p.GetAllowedValues();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(p.IsCurrent(*list[2]));
    EXPECT_THROW(p.CheckOwn(), Exceptions::InvalidValue);
    p.Validate();
    EXPECT_EQ(c, Colour::Green);
}

TEST(ParamEnum, TextsAndSettingsKeys) {
    Colour c = Colour::Red;
    TestEnum p(&c);
    EXPECT_EQ(p.GetValueKey(), CString(L"0"));
    p.SetFromKey(L"1");
    EXPECT_EQ(c, Colour::Green);
    EXPECT_THROW(p.SetFromText(L"blue"), Exceptions::InvalidValue);  // a text, but not an allowed value
    EXPECT_THROW(p.SetFromText(L"pink"), Exceptions::InvalidText);
    for (const wchar_t* bad : {L"x", L"-1", L"99999999999"})
        EXPECT_THROW(p.SetFromKey(bad), Exceptions::InvalidText) << bad;
    EXPECT_EQ(c, Colour::Green);
}

class TestFreqInt : public ParamDstFreqTempl<int> {
public:
    using ParamDstFreqTempl<int>::ParamDstFreqTempl;
    CString GetName() const override { return L"F"; }
    int GetDefault() const override { return 0; }
    void Check(const int&) const override {}
    VariableList GetAllowedValues() const override { return {}; }
};

TEST(ParamFrequency, FactorAndUnitName) {
    int hz = 50;
    CString rpm(L"RPM");
    TestFreqInt p(&hz, NumberFormat{}, FrequencyUnit{60.0, &rpm, 0});
    EXPECT_EQ(p.GetValueText(), CString(L"3000"));
    EXPECT_EQ(p.GetUnitText(), CString(L"RPM"));
    p.SetFromText(L"1000");
    EXPECT_EQ(hz, 16);
    TestFreqInt q(&hz, NumberFormat{}, FrequencyUnit{0.5, nullptr, 0});
    EXPECT_EQ(q.GetUnitText(), CString(L"???"));
    q.SetFromText(L"10");
    EXPECT_EQ(hz, 20);
}

TEST(ParamNumbers, FormatsAndIntegerTexts) {
    float value = 0.0123f;
    TestFloat p(&value);
    p.numberFormat = NumberFormat{3, false, false, true};
    EXPECT_EQ(p.GetValueText(), CString(L"0.0123"));
    p.numberFormat.keepDigitsBelowTenth = false;
    EXPECT_EQ(p.GetValueText(), CString(L"0.012"));
    EXPECT_EQ(p.ValueToText(12345.0f), CString(L"12345"));

    class Shown : public ParamDstValueWithUnitTempl<float> {
    public:
        using ParamDstValueWithUnitTempl<float>::ParamDstValueWithUnitTempl;
        CString GetName() const override { return L"T"; }
        float GetDefault() const override { return 0; }
        void Check(const float&) const override {}
        VariableList GetAllowedValues() const override { return {}; }
    };
    float celsius = 100.0f;
    Shown f(&celsius, NumberFormat{}, 1.8f, 32.0f, L"F");
    EXPECT_EQ(f.GetValueText(), CString(L"212"));
    EXPECT_EQ(f.GetUnitText(), CString(L"F"));
    f.SetFromText(L"50");
    EXPECT_FLOAT_EQ(celsius, 10.0f);

    class Count : public ParamDstUInt32Common {
    public:
        using ParamDstUInt32Common::ParamDstUInt32Common;
        CString GetName() const override { return L"N"; }
        unsigned GetDefault() const override { return 1; }
        void Check(const unsigned&) const override {}
        VariableList GetAllowedValues() const override { return {}; }
    };
    unsigned n = 5;
    Count c(&n);
    EXPECT_EQ(c.GetInputKind(), 4);
    c.SetFromText(L"4294967295");
    EXPECT_EQ(n, 4294967295u);
    for (const wchar_t* bad : {L"-1", L"4294967296", L"n"}) EXPECT_THROW(c.SetFromText(bad), Exceptions::InvalidText);
}

TEST(ParamNumbers, BoundChecksRefuseNaN) {
    float value = 1.0f;
    TestFloat p(&value);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(check_greater(p, nan, 0.0f), Exceptions::MustBeGreater);
    EXPECT_THROW(check_greater_or_eq(p, nan, 0.0f), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(check_less(p, nan, 0.0f), Exceptions::MustBeLess);
    EXPECT_THROW(check_less_or_eq(p, nan, 0.0f), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(check_not_eq(p, nan, 0.0f), Exceptions::MustBeNotEq);
    EXPECT_NO_THROW(check_less(p, 1.0f, 2.0f));
    try {
        check_greater(p, 0.0f, 0.0f);
        ADD_FAILURE();
    } catch (const Exceptions::MustBeGreater& e) {
        EXPECT_EQ(e.GetMessage(), CString(L"Lines: must be greater than 0"));
    }
}

TEST(ParamChoices, ListsAndUnions) {
    std::vector<int> none;
    auto only = MakeChoiceList(none.begin(), none.end(), true);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_TRUE(only[0]->IsUser());
    std::vector<unsigned> counts{64, 128, 256};
    auto rev = MakeChoiceList(counts.rbegin(), counts.rend(), false);
    ASSERT_EQ(rev.size(), 3u);
    EXPECT_EQ(dynamic_cast<VariableTemplate<unsigned>&>(*rev[0]).value, 256u);
    EXPECT_EQ(UnionOf(std::vector<int>{1, 2}, std::vector<int>{2, 3, 3}), (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(UnionOf(std::vector<int>{1}, std::vector<int>{2}, std::vector<int>{1, 2, 4}), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(VariableTimeUnit(0).ToText(), CString(L"minutes"));
    EXPECT_EQ(VariableTimeUnit(9).ToText(), CString(L"user"));
}

TEST(ParamDuration, ComputedWideWithoutWrapping) {
    EXPECT_EQ(param_text_to_duration_seconds(L"1:30", nullptr), 5400u);
    EXPECT_EQ(param_text_to_duration_seconds(L"0:0:10", nullptr), 10u);
    EXPECT_EQ(param_text_to_duration_seconds(L"2", nullptr), 7200u);
    EXPECT_EQ(param_text_to_duration_seconds(L"1:2:3:x", nullptr), 3723u);
    // 1193047 h is 4294969200 s: just above 32 bits, would wrap to 1904 in 32.
    EXPECT_EQ(param_text_to_duration_seconds(L"1193047", nullptr), 4294969200ull);
    EXPECT_EQ(param_text_to_duration_seconds(L"4294967295:0", nullptr), 4294967295ull * 3600);
    for (const wchar_t* bad : {L"1:x", L"4294967296", L"", L"1::5", L"-1:0"})
        EXPECT_THROW(param_text_to_duration_seconds(bad, nullptr), Exceptions::InvalidText) << bad;
}

TEST(Bounds, RulesAndNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(StrongMin<double>(0.0).Test(0.0), 1);
    EXPECT_EQ(StrongMin<double>(0.0).Test(std::numeric_limits<double>::denorm_min()), 0);
    EXPECT_EQ(WeakMin<double>(0.0).Test(0.0), 0);
    EXPECT_EQ(StrongMax<double>(360.0).Test(360.0), 3);
    EXPECT_EQ(WeakMax<double>(360.0).Test(360.0), 0);
    EXPECT_EQ(WeakMax<double>(360.0).Test(360.0000001), 4);
    EXPECT_EQ(StrongMin<double>(0).Test(nan), 1);
    EXPECT_EQ(WeakMin<double>(0).Test(nan), 2);
    EXPECT_EQ(StrongMax<double>(0).Test(nan), 3);
    EXPECT_EQ(WeakMax<double>(0).Test(nan), 4);
    EXPECT_EQ(test_bounds(make_angle_limits(), 400.0), 4);
    EXPECT_EQ(test_bounds(make_angle_limits(), -360.0), 0);
}

TEST(Bounds, UnitFactories) {
    auto rpm = make_value_limits_from_unit(units::RPM);
    ASSERT_EQ(rpm.size(), 2u);
    EXPECT_DOUBLE_EQ(rpm[1]->bound, 300000.0);
    auto kg = make_value_limits_from_unit2(units::Kg);
    EXPECT_DOUBLE_EQ(kg[1]->bound, 1000.0);
    auto none = make_value_limits_from_unit(units::Pa);  // not a frequency: the plain number
    EXPECT_DOUBLE_EQ(none[1]->bound, 5000.0);
    auto limit = make_limit_value<unsigned short>(1, 7);
    EXPECT_EQ(dynamic_cast<LimitValueTempl<unsigned short>&>(*limit).value, 7);
}

}  // namespace
}  // namespace k2210
