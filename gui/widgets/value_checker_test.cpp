#include "gui/widgets/value_checker.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "platform/format/number_format.h"

namespace {

TEST(TextToInt, ReadsTheLeadingNumberAndIgnoresTheRest) {
    const struct {
        const wchar_t* text;
        int value;
    } cases[] = {{L"42", 42}, {L"  -7", -7}, {L"12ab", 12}, {L"+3", 3}, {L"1e3", 1}, {L"\t5 mm", 5},
                 {L"2147483647", INT_MAX}, {L"-2147483648", INT_MIN}, {L"007", 7}};
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << std::wstring(c.text).size();
}

TEST(TextToInt, TextWithoutANumberThrowsTheStreamFailure) {
    for (const wchar_t* text : {L"", L"   ", L"abc", L"x12", L"-", L"2147483648", L"-2147483649", L"99999999999"}) {
        try {
            TextToInt(text);
            ADD_FAILURE() << "no throw for " << std::wstring(text).size() << " characters";
        } catch (const std::ios_base::failure& e) {
            EXPECT_STREQ(e.what(), "ios_base::failbit set");
        }
    }
}

TEST(IntToText, WritesTheDecimalText) {
    EXPECT_EQ(IntToText(0), L"0");
    EXPECT_EQ(IntToText(-42), L"-42");
    EXPECT_EQ(IntToText(INT_MIN), L"-2147483648");
    EXPECT_EQ(TextToInt(IntToText(123456)), 123456);
}

// Records its calls and its end; refuses values above its limit.
class Recording : public ValueChecker<double> {
public:
    Recording(double limit, std::vector<int>& log, int id, int& deleted)
        : limit_(limit), log_(log), id_(id), deleted_(deleted) {}
    ~Recording() override { ++deleted_; }
    void Check(double value) override {
        log_.push_back(id_);
        if (value > limit_) throw ValueCheckerException(L"too large");
    }

private:
    double limit_;
    std::vector<int>& log_;
    int id_;
    int& deleted_;
};

TEST(ValueCheckerCompound, RunsInOrderStopsAtTheFirstRefusalAndOwnsItsCheckers) {
    std::vector<int> log;
    int deleted = 0;
    {
        ValueCheckerCompound<double> all;
        EXPECT_TRUE(all.IsEmpty());
        EXPECT_NO_THROW(all.Check(1e300));  // nothing to refuse it
        all.Add(new Recording(100, log, 1, deleted));
        all.Add(static_cast<ValueChecker<double>*>(nullptr));
        all.Add(std::make_unique<Recording>(10, log, 2, deleted));
        EXPECT_EQ(all.GetCount(), 2);
        all.Check(5);
        EXPECT_EQ(log, (std::vector<int>{1, 2}));
        log.clear();
        try {
            all.Check(150);
            ADD_FAILURE();
        } catch (const ValueCheckerException& e) {
            EXPECT_EQ(e.GetMessage(), L"too large");
            EXPECT_STREQ(e.what(), "too large");
        }
        EXPECT_EQ(log, (std::vector<int>{1}));  // the second is never asked
        EXPECT_THROW(all.Check(50), ValueCheckerException);
        EXPECT_EQ(log, (std::vector<int>{1, 1, 2}));
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(TextToDouble, ReadsTheLeadingNumberAndThrowsWithoutOne) {
    const struct {
        const wchar_t* text;
        double value;
    } cases[] = {{L"2.5", 2.5}, {L"  -7.25", -7.25}, {L"12ab", 12}, {L"2.5 mm", 2.5}, {L"1e3", 1000}, {L"\t.5", 0.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToDouble(c.text), c.value) << std::wstring(c.text).size();
    for (const wchar_t* text : {L"", L"  ", L"abc", L"x1.5", L"-"}) {
        try {
            TextToDouble(text);
            ADD_FAILURE() << "no throw for " << std::wstring(text).size() << " characters";
        } catch (const std::ios_base::failure& e) {
            EXPECT_STREQ(e.what(), "ios_base::failbit set");
        }
    }
}

// The message of a refusal, empty when the value is accepted.
template <class T>
CString refusal(ValueChecker<T>& checker, T value) {
    try {
        checker.Check(value);
    } catch (const ValueCheckerException& e) {
        return e.GetMessage();
    }
    return CString();
}

TEST(ValueCheckerLimit, ExclusiveLimitsRefuseTheLimitItselfAndNaNWithTheLimitInTheMessage) {
    std::unique_ptr<ValueCheckerLowLimitExcl<double>> low(MakeLowLimitCheckerDouble(0.0, L""));
    EXPECT_EQ(refusal(*low, 1e-300), L"");
    EXPECT_EQ(refusal(*low, 0.0), L"must be greater than 0");
    EXPECT_EQ(refusal(*low, -2.0), L"must be greater than 0");
    EXPECT_EQ(refusal(*low, std::nan("")), L"must be greater than 0");
    low->limit = 1234.5678;  // three significant digits in the message
    EXPECT_EQ(refusal(*low, 10.0), L"must be greater than " + format_value(1234.5678, 3, true, true, true, false));
    low->limitText = L"the pitch";  // a text stands in for the number
    EXPECT_EQ(refusal(*low, 10.0), L"must be greater than the pitch");

    ValueCheckerHighLimitExcl<double> high(39.04, L"");
    EXPECT_EQ(refusal(high, 39.0), L"");
    EXPECT_EQ(refusal(high, 39.04), L"must be less than 39");
    EXPECT_EQ(refusal(high, std::nan("")), L"must be less than 39");

    std::unique_ptr<ValueCheckerLowLimitExcl<int>> teeth(MakeLowLimitCheckerInt(2, L""));
    EXPECT_EQ(refusal(*teeth, 3), L"");
    EXPECT_EQ(refusal(*teeth, 2), L"must be greater than 2");
    ValueCheckerLowLimitExcl<int> named(-5, L"\"A\"");
    EXPECT_EQ(refusal(named, -5), L"must be greater than \"A\"");
}

TEST(ValueCheckerException, CarriesItsMessageInUtf8ForWhat) {
    const ValueCheckerException e(L"muss gr\u00F6\u00DFer sein");
    EXPECT_EQ(e.GetMessage(), L"muss gr\u00F6\u00DFer sein");
    EXPECT_EQ(std::string(e.what()), "muss gr\xC3\xB6\xC3\x9F" "er sein");
}

}  // namespace
