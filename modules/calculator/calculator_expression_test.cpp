#include "modules/calculator/calculator_expression.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The pages' keys and the tokens they send.
struct Keys {
    CalculatorExpression& c;
    Keys& digits(const std::string& s) {
        for (char ch : s) c.AppendToken(std::string(1, ch), true, false);
        return *this;
    }
    Keys& op(const std::string& token) {  // plus, minus, times, divide, power, root, square...
        c.AppendToken(token, false, false);
        return *this;
    }
    Keys& sign() { c.AppendToken("-", true, false); return *this; }
    Keys& open() { c.AppendToken("(", true, true); return *this; }
    Keys& close() { c.AppendToken(")", true, false); return *this; }
    Keys& fn(const std::string& name) { c.AppendFunction(name); return *this; }
    Keys& name(const std::string& token) { c.AppendToken(token, true, true); return *this; }
    Keys& equals() { c.Evaluate(); return *this; }
};

std::wstring W(const CString& s) { return std::wstring(s.GetString()); }

TEST(CalculatorExpression, EvaluatesAndContinuesFromTheAnswer) {
    CalculatorExpression c;
    Keys k{c};
    k.digits("2").op("+").digits("3").equals();
    EXPECT_TRUE(c.HasResult());
    EXPECT_EQ(W(c.GetDisplayText()), L"5");
    EXPECT_EQ(W(c.GetHeaderText()), L"2+3=");
    k.op("+");
    EXPECT_FALSE(c.HasResult());
    EXPECT_EQ(c.GetText(), "5+");
    EXPECT_EQ(W(c.GetHeaderText()), L"");
    k.digits("1").equals().digits("4");
    EXPECT_EQ(c.GetText(), "4");  // a digit starts a new formula
    // Pressing equals again reuses the new answer.
    c.Clear();
    k.name("$ANS").op("+").digits("1").equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"7");
    k.equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"8");
    c.Clear();
    k.equals();
    EXPECT_FALSE(c.HasResult());
}

TEST(CalculatorExpression, AngleModes) {
    CalculatorExpression c;
    Keys k{c};
    EXPECT_EQ(W(c.GetAngleModeText()), L"DEG");
    k.digits("2").fn("sin").digits("30").equals();
    EXPECT_EQ(c.GetText(), "2*sin(30)");
    EXPECT_EQ(W(c.GetDisplayText()), L"1");
    c.CycleAngleMode();
    EXPECT_EQ(W(c.GetAngleModeText()), L"RAD");
    k.equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"-1.976063248");
    c.CycleAngleMode();
    EXPECT_EQ(W(c.GetAngleModeText()), L"GRAD");
    c.Clear();
    k.fn("acos").digits("0").equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"100");
    c.CycleAngleMode();
    EXPECT_EQ(c.GetAngleMode(), 0);
    k.equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"90");
}

TEST(CalculatorExpression, AcceptsOnlyPossiblyValidFormulas) {
    CalculatorExpression c;
    Keys k{c};
    k.op("+").op("*").op("^");
    EXPECT_TRUE(c.IsEmpty());  // only minus starts a line among the operators
    k.op("-");
    EXPECT_EQ(c.GetText(), "-");
    c.Clear();
    k.digits("2").op("*").op("+");
    EXPECT_EQ(c.GetText(), "2*");
    c.Clear();
    k.digits("2").op("+").op("-");
    EXPECT_EQ(c.GetText(), "2+-");
    c.Clear();
    k.digits("2").close();
    EXPECT_EQ(c.GetText(), "2");
    k.open();
    EXPECT_EQ(c.GetText(), "2*(");
    k.digits("1").close().digits("5");
    EXPECT_EQ(c.GetText(), "2*(1)");  // no number right after ")"
    k.name("$PI");
    EXPECT_EQ(c.GetText(), "2*(1)*$PI");
    // The implicit "*" stays even when the token after it is refused.
    c.Clear();
    k.digits("3");
    c.AppendToken(")", true, true);
    EXPECT_EQ(c.GetText(), "3*");
}

TEST(CalculatorExpression, PowersRootsAndNumberFormat) {
    CalculatorExpression c;
    Keys k{c};
    k.digits("3").op(">(2)");
    EXPECT_EQ(W(c.GetDisplayText()), L"3\u00B2");
    k.equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"9");
    c.Clear();
    k.digits("2").op("^").digits("3").op(">(2)").equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"512");
    c.Clear();
    k.digits("3").op("@").digits("8").equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"2");
    const struct {
        const char* formula;
        const wchar_t* shown;
    } formats[] = {{"0.1+0.2", L"0.3"}, {"1/3", L"0.3333333333"}, {"2^30", L"1073741824"},
                   {"2^40", L"1.099511628e+12"}, {"1/0", L"inf"}, {"0.00001234", L"1.234e-05"}};
    for (const auto& f : formats) {
        c.Clear();
        for (char ch : std::string(f.formula)) {
            const bool operand = std::string("0123456789.").find(ch) != std::string::npos;
            c.AppendToken(std::string(1, ch), operand, false);
        }
        c.Evaluate();
        EXPECT_EQ(W(c.GetDisplayText()), f.shown) << f.formula;
    }
    c.Clear();
    k.digits("2").op("^").digits("40").equals().op("+");
    EXPECT_EQ(c.GetText(), "1.099511628e+12+");
}

TEST(CalculatorExpression, Memory) {
    CalculatorExpression c;
    Keys k{c};
    k.digits("7");
    c.MemoryStore();
    EXPECT_FALSE(c.HasMemory());
    c.MemoryRecall();
    EXPECT_EQ(c.GetText(), "7");
    k.equals();
    c.MemoryStore();
    EXPECT_TRUE(c.HasMemory());
    EXPECT_EQ(W(c.GetMemoryText()), L"M = 7");
    c.Clear();
    k.digits("2");
    c.MemoryRecall();
    EXPECT_EQ(c.GetText(), "2*$MEM");
    EXPECT_EQ(W(c.GetDisplayText()), L"2*M");
    k.equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"14");
    c.MemoryClear();
    EXPECT_FALSE(c.HasMemory());
    EXPECT_EQ(W(c.GetMemoryText()), L"");
}

TEST(CalculatorExpression, Backspace) {
    CalculatorExpression c;
    Keys k{c};
    k.digits("12").op("+").fn("sin");
    EXPECT_EQ(c.GetText(), "12+sin(");
    c.Backspace();
    EXPECT_EQ(c.GetText(), "12+");
    c.Backspace();
    EXPECT_EQ(c.GetText(), "12");
    c.Backspace();
    EXPECT_EQ(c.GetText(), "1");
    c.Backspace();
    c.Backspace();
    EXPECT_TRUE(c.IsEmpty());
    k.digits("1").equals();
    c.Backspace();  // not while a result is on display
    EXPECT_EQ(c.GetText(), "1");
    EXPECT_TRUE(c.HasResult());
}

TEST(CalculatorExpression, ExponentKeyAndErrors) {
    CalculatorExpression c;
    Keys k{c};
    k.digits("2");
    c.AppendExponent();
    k.digits("3");
    EXPECT_EQ(c.GetText(), "2E3");
    k.equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"2000");
    // Right after a result the exponent key leaves the lone name E: an error,
    // and the last good answer stays.
    c.AppendExponent();
    EXPECT_EQ(c.GetText(), "E");
    k.equals();
    EXPECT_EQ(W(c.GetDisplayText()), L"Error");
    k.op("+");
    EXPECT_EQ(c.GetText(), "2000+");
    c.Clear();
    k.open();
    c.AppendExponent();
    EXPECT_EQ(c.GetText(), "(1E");
    k.digits("2").equals();
    EXPECT_EQ(c.GetText(), "(1E2)");
    EXPECT_EQ(W(c.GetDisplayText()), L"100");
}

TEST(CalculatorExpression, DisplayForm) {
    CalculatorExpression c;
    Keys k{c};
    k.fn("sqrt").digits("2").close().op("+").name("$PI").op("*").fn("asin").digits("1").close().op(">(-1)");
    k.op("-").fn("cbrt").digits("8").close().op("@").name("$EUL").op("+").fn("log10").name("$ANS").close();
    EXPECT_EQ(c.GetText(), "sqrt(2)+$PI*asin(1)>(-1)-cbrt(8)@$EUL+log10($ANS)");
    EXPECT_EQ(W(c.GetDisplayText()),
              L"\u221A(2)+\u03C0*sin\u207B\u00B9(1)\u207B\u00B9-\u00B3\u221A(8)\u02E3\u221Ae+log(ANS)");
}

}  // namespace
