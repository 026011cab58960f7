#include "modules/expression/formula_parser.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

namespace Lepton {
namespace {

std::string print(const ParsedExpression& e) {
    std::ostringstream out;
    out << e;
    return out.str();
}

double value_of(const std::string& text, const std::map<std::string, double>& variables = {}) {
    return FormulaParser().parseText(text).compute(variables);
}

TEST(FormulaParser, PrecedenceAndAssociativityTable) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2^3^2", 64}, {"2^3>2", 512}, {"2>3^2", 64}, {"-2^2", -4}, {"2--3", 5}, {"-2*3", -6}, {"2*-3", -6},
        {"1 \t+\n 2", 3}, {"8/4/2", 1}, {"2-3-4", -5}, {"min(3, 1)", 1}, {"max(3,1)", 3}, {"1.5e-3*2", 0.003},
        {".5+2.", 2.5}, {"1E", 1}, {"2E+", 2}, {".", 0}, {"1e5.5", 1e5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(value_of(c.text), c.value) << c.text;
    EXPECT_NEAR(value_of("3@8"), 2.0, 1e-15);
    EXPECT_NEAR(value_of("3@8>2"), 4.0, 1e-14);
    EXPECT_EQ(value_of("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(value_of("x*y; y=2*z; z=3", {{"x", 1.5}}), 9.0);
}

TEST(FormulaParser, ErrorsCarryTheirClassAndFullText) {
    enum Kind { Uncomplete, Critical, Plain };
    const struct {
        const char* text;
        Kind kind;
        const char* message;
    } cases[] = {
        {"", Uncomplete, "Parse error: unexpected end of expression"},
        {"2+", Uncomplete, "Parse error: unexpected end of expression"},
        {"(2", Uncomplete, "Parse error: unbalanced parentheses"},
        {"sin(2", Uncomplete, "Parse error: unbalanced parentheses"},
        {"(2 3", Uncomplete, "Parse error: unbalanced parentheses"},
        {"foo(1", Uncomplete, "Parse error: unbalanced parentheses"},
        {"2)", Critical, "Parse error: unexpected text at end of expression: )"},
        {"*2", Critical, "Parse error: unexpected token: *"},
        {"()", Critical, "Parse error: unexpected token: )"},
        {"sin()", Critical, "Parse error: unexpected token: )"},
        {"2x", Critical, "Parse error: unexpected text at end of expression: x"},
        {"1 2", Critical, "Parse error: unexpected text at end of expression: 2"},
        {"min(1)", Plain, "Parse error: wrong number of arguments to function: min"},
        {"acot(1)", Plain, "Parse error: unknown function: acot"},
        {"x; 3", Plain, "Parse error: subexpression does not specify a name"},
        {"x; =3", Plain, "Parse error: subexpression does not specify a name"},
        {"x; y=3 4", Plain, "Parse error: unexpected text at end of subexpression: 4"},
    };
    for (const auto& c : cases) {
        try {
            FormulaParser().parseText(c.text);
            ADD_FAILURE() << "no error for \"" << c.text << "\"";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
            const bool uncomplete = dynamic_cast<const ExceptionUncomplete*>(&e) != nullptr;
            const bool critical = dynamic_cast<const ExceptionCritical*>(&e) != nullptr;
            EXPECT_EQ(uncomplete, c.kind == Uncomplete) << c.text;
            EXPECT_EQ(critical, c.kind == Critical) << c.text;
        }
    }
}

TEST(FormulaParser, PrintsTheTreeForm) {
    FormulaParser p;
    EXPECT_EQ(print(p.parseText("-x^2")), "-((x)^(2))");
    EXPECT_EQ(print(p.parseText("2*(3+x)")), "(2)*((3)+(x))");
    EXPECT_EQ(print(p.parseText("min(a, sin(b))")), "min(a, sin(b))");
    EXPECT_EQ(print(p.parseText("3.14159265+1e-7")), "(3.14159)+(1e-07)");
}

TEST(FormulaParser, Tokens) {
    const auto t = FormulaParser::splitTokens("sin_o(1.2.3) + $PI*x1,1E-5");
    std::string joined;
    for (const auto& k : t) joined += k.chars + "|" + std::to_string(k.kind) + " ";
    EXPECT_EQ(joined, "sin_o(|3 1.2|0 .3|0 )|5 +|1 $PI|2 *|1 x1|2 ,|6 1E-5|0 ");
    EXPECT_EQ(FormulaParser::tokenAt("  \t x", 0).chars, "  \t ");
    EXPECT_EQ(FormulaParser::stripBlanks(" \r\n a b \f"), "a b");
    EXPECT_EQ(FormulaParser::stripBlanks("   "), "");
    EXPECT_TRUE(FormulaParser::splitTokens("").empty());
}

TEST(FormulaParser, TextServices) {
    std::string s = "sin(2*(3";
    FormulaParser::closeOpenParens(s);
    EXPECT_EQ(s, "sin(2*(3))");
    s = ")(";
    FormulaParser::closeOpenParens(s);
    EXPECT_EQ(s, ")(");
    EXPECT_TRUE(FormulaParser::isDigitOrPoint('.'));
    EXPECT_TRUE(FormulaParser::isDigitOrPoint('7'));
    EXPECT_FALSE(FormulaParser::isDigitOrPoint('e'));
    s = "2sin(x)+3 cos(1)";
    FormulaParser::insertImplicitProducts(s);
    EXPECT_EQ(s, "2*sin(x)+3*cos(1)");
    EXPECT_EQ(FormulaParser::joinTokenTexts(FormulaParser::splitTokens("1 + 2")), "1+2");
}

// A decimal comma in the stream locale: the engine's own reading and printing
// of numbers does not follow it.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Numbers read and print by the "C" rules even when the process uses a
// locale with a decimal comma.
TEST(FormulaParser, NumbersIgnoreTheProcessLocale) {
    const std::locale oldGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    const std::string old = std::setlocale(LC_ALL, nullptr);
    const char* set = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "cs_CZ.UTF-8"})
        if ((set = std::setlocale(LC_ALL, name)) != nullptr) break;
    const double v = value_of("1.5+0.25");
    const std::string printed = print(FormulaParser().parseText("2.5*x"));
    std::setlocale(LC_ALL, old.c_str());
    std::locale::global(oldGlobal);
    EXPECT_EQ(v, 1.75);
    EXPECT_EQ(printed, "(2.5)*(x)");
}

// Nesting beyond the limit is refused before the stack could overflow.
TEST(FormulaParser, TooDeepFormulasAreRefused) {
    constexpr int kLimit = FormulaParser::kMaxDepth;
    const std::size_t n = static_cast<std::size_t>(kLimit);
    auto expect_too_deep = [](const std::string& text) {
        try {
            FormulaParser().parseText(text);
            ADD_FAILURE() << "accepted a formula of " << text.size() << " characters";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Parse error: expression too deep");
            EXPECT_EQ(typeid(e), typeid(Exception));
        }
    };
    expect_too_deep(std::string(100000, '('));
    expect_too_deep(std::string(n + 1, '(') + "1" + std::string(n + 1, ')'));
    expect_too_deep(std::string(n + 1, '-') + "1");
    std::string chain = "1";
    for (int i = 0; i < kLimit + 1; ++i) chain += "+1";
    expect_too_deep(chain);
    expect_too_deep("sin(x); x=" + std::string(n, '-') + "1");

    // At the limit everything works: evaluation, copies, printing, optimising.
    EXPECT_EQ(value_of(std::string(n, '(') + "1" + std::string(n, ')')), 1.0);
    EXPECT_EQ(value_of(std::string(n, '-') + "2"), 2.0);
    std::string sum = "x";
    for (int i = 0; i < kLimit; ++i) sum += "+x";
    const ParsedExpression e = FormulaParser().parseText(sum);
    EXPECT_EQ(e.getRoot().getHeight(), kLimit);
    const ParsedExpression copy = e;
    EXPECT_EQ(copy.compute({{"x", 1.0}}), kLimit + 1.0);
    EXPECT_EQ(e.simplify().compute({{"x", 2.0}}), 2.0 * (kLimit + 1));
    EXPECT_EQ(e.derive("x").compute({{"x", 2.0}}), kLimit + 1.0);
    EXPECT_EQ(e.compile().stepCount(), kLimit);
    EXPECT_EQ(e.toStackProgram().compute({{"x", 1.0}}), kLimit + 1.0);

    // Quotients give the deepest derivatives, three levels for each one.
    std::string quotients = "x";
    for (int i = 0; i < 100; ++i) quotients += "/x";
    const ParsedExpression d = FormulaParser().parseText(quotients).derive("x");
    EXPECT_GE(d.getRoot().getHeight(), 300);
    EXPECT_NEAR(d.compute({{"x", 1.0}}), -99.0, 1e-9);
    EXPECT_NEAR(d.simplify().compute({{"x", 1.0}}), -99.0, 1e-9);
}

// Trees built by hand stop at the height every walk can take.
TEST(ExprNode, HeightLimit) {
    ExprNode node(new Operation::Variable("x"));
    for (int i = 0; i < ExprNode::kMaxHeight; ++i) node = ExprNode(new Operation::Negate(), std::move(node));
    EXPECT_EQ(node.getHeight(), ExprNode::kMaxHeight);
    auto* op = new Operation::Negate();
    try {
        ExprNode higher(op, node);
        ADD_FAILURE() << "a tree above the limit";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Parse error: expression too deep");
    }
    delete op;  // refused: it stays the caller's
    const ParsedExpression e(node);
    EXPECT_EQ(e.compute({{"x", 3.0}}), 3.0);
    std::ostringstream out;
    out << e;
    EXPECT_EQ(out.str().size(), 1 + 3 * static_cast<std::size_t>(ExprNode::kMaxHeight));
    EXPECT_EQ(e.simplify().getRoot().getHeight(), 0);
    EXPECT_EQ(e.toStackProgram().compute({{"x", 3.0}}), 3.0);
    EXPECT_TRUE(ParsedExpression(e).getRoot() == node);
    // Differentiating walks the whole height too (a chain whose derivative stays small).
    ExprNode shifted(new Operation::Variable("x"));
    for (int i = 0; i < ExprNode::kMaxHeight; ++i) shifted = ExprNode(new Operation::AddConstant(1), std::move(shifted));
    EXPECT_EQ(ParsedExpression(shifted).derive("x").compute(), 1.0);
}

}  // namespace
}  // namespace Lepton
