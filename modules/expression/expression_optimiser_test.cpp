#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>

#include <gtest/gtest.h>

#include "modules/expression/formula_parser.h"

// Counts allocations while a test asks for it: compiled evaluation must make none.
namespace {
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_countAllocations.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Every plain form is replaced together, so that no block made by the
// library's own operator is freed by ours (the sanitizers check the pairs).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_countAllocations.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace Lepton {
namespace {

using Op = Operation;

std::string print(const ParsedExpression& e) {
    std::ostringstream out;
    out << e;
    return out.str();
}

ParsedExpression parse(const std::string& text) { return FormulaParser().parseText(text); }

TEST(ExpressionOptimiser, SimplifiedForms) {
    const struct {
        const char* text;
        const char* simplified;
    } cases[] = {
        {"x*1+0", "x"}, {"2*(3*x)", "6*(x)"}, {"x/4", "0.25*(x)"}, {"x^2", "square(x)"}, {"x^0.5", "sqrt(x)"},
        {"x^2.5", "(x)^2.5"}, {"x-x", "0"}, {"x*x", "square(x)"}, {"x*x*x", "cube(x)"}, {"--x", "x"},
        {"x>3", "cube(x)"}, {"x^-1", "recip(x)"}, {"0^x", "0"}, {"x@0", "0"}, {"1/x", "recip(x)"},
        {"x+-y", "(x)-(y)"}, {"-x+y", "(y)-(x)"}, {"x--y", "(x)+(y)"}, {"x-3", "-3+(x)"}, {"-x*-y", "(x)*(y)"},
        {"x*recip(y)", "(x)/(y)"}, {"-(2*x)", "-2*(x)"}, {"(2*x)/4", "0.5*(x)"}, {"x/x", "1"},
        {"-x/y", "-((x)/(y))"}, {"2+3*4", "14"}, {"sin(0)+x", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(print(parse(c.text).simplify()), c.simplified) << c.text;
    EXPECT_EQ(print(parse("x*y+1").simplify({{"x", 2}})), "1+(2*(y))");
    const ExprNode six = parse("2*(3*x)").simplify().getRoot();
    EXPECT_EQ(six.getOp().opCode(), Op::OpMultiplyConstant);
    EXPECT_EQ(six.getArgs()[0].getOp().opCode(), Op::OpVariable);
    // The input stays as it was.
    const ParsedExpression e = parse("x*1");
    e.simplify();
    EXPECT_EQ(print(e), "(x)*(1)");
}

// A NaN constant never equals itself; the passes still end.
TEST(ExpressionOptimiser, SimplifyEndsOnNaNConstants) {
    EXPECT_TRUE(std::isnan(parse("sqrt(-1)*x").simplify().compute({{"x", 1}})));
    EXPECT_NE(print(parse("sqrt(-1)*x").simplify()).find("nan*(x)"), std::string::npos);
    EXPECT_TRUE(std::isnan(parse("0/0+x*(0/0)").simplify().compute({{"x", 1}})));
    EXPECT_TRUE(std::isnan(parse("sqrt(-1)*x").compile().compute()));
}

TEST(ExpressionOptimiser, RenameVariables) {
    EXPECT_EQ(print(parse("x+y").withRenamedVariables({{"x", "y"}, {"y", "z"}})), "(y)+(z)");
    EXPECT_EQ(print(parse("sin(a)*b").withRenamedVariables({{"a", "q"}})), "(sin(q))*(b)");
}

TEST(ExpressionOptimiser, UninitialisedExpressionRefusesEveryService) {
    const ParsedExpression e;
    const std::string text = "Illegal call to an initialized ParsedExpression";
    auto expect = [&](const std::function<void()>& f) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const Exception& x) {
            EXPECT_EQ(x.what(), text);
        }
    };
    expect([&] { e.compute(); });
    expect([&] { e.getRoot(); });
    expect([&] { e.simplify(); });
    expect([&] { e.derive("x"); });
    expect([&] { e.toStackProgram(); });
    expect([&] { e.compile(); });
    expect([&] { e.withRenamedVariables({}); });
    expect([&] {
        std::ostringstream out;
        out << e;
    });
    std::unique_ptr<Operation> op(new Op::Add());
    try {
        ExprNode bad(op.get(), ExprNode(new Op::Constant(1)));
        ADD_FAILURE();
    } catch (const Exception& x) {
        EXPECT_STREQ(x.what(), "Parse error: wrong number of arguments to function: +");
    }
}

TEST(StackProgram, PostfixOrderAndDepth) {
    const StackProgram p = parse("a-b").toStackProgram();
    ASSERT_EQ(p.stepCount(), 3);
    EXPECT_EQ(p.stepAt(0).nameText(), "b");
    EXPECT_EQ(p.stepAt(1).nameText(), "a");
    EXPECT_EQ(p.stepAt(2).opCode(), Op::OpSubtract);
    EXPECT_EQ(p.getMaxDepth(), 2);
    EXPECT_EQ(p.compute({{"a", 5}, {"b", 3}}), 2.0);
    const StackProgram one = parse("7").toStackProgram();
    EXPECT_EQ(one.getMaxDepth(), 1);
    EXPECT_EQ(one.compute(), 7.0);
    StackProgram copy = one;
    copy = p;
    copy = copy;
    EXPECT_EQ(copy.compute({{"a", 1}, {"b", 3}}), -2.0);
    EXPECT_THROW(p.compute(), Exception);
}

TEST(CompiledFormula, SharedSubtreesAndVariables) {
    CompiledFormula f = parse("sin(x)+sin(x)").compile();
    int sines = 0;
    for (int i = 0; i < f.stepCount(); ++i) sines += f.stepAt(i).opCode() == Op::OpSin;
    EXPECT_EQ(sines, 1);
    f.getVariableReference("x") = 0.5;
    EXPECT_DOUBLE_EQ(f.compute(), 2 * std::sin(0.5));

    CompiledFormula g = parse("x*y").compile();
    EXPECT_EQ(g.variableList(), (std::set<std::string>{"x", "y"}));
    g.getVariableReference("x") = 3;
    g.getVariableReference("y") = 4;
    EXPECT_EQ(g.compute(), 12.0);
    try {
        g.getVariableReference("z");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "getVariableReference: Unknown variable 'z'");
    }
    CompiledFormula copy = g;
    EXPECT_EQ(copy.compute(), 0.0);  // its variables start at zero
    copy.getVariableReference("x") = 2;
    copy.getVariableReference("y") = 5;
    EXPECT_EQ(copy.compute(), 10.0);
    EXPECT_EQ(g.compute(), 12.0);
    // Arguments that are not side by side go through the gathering buffer.
    CompiledFormula h = parse("min(y, x) - max(x, 2)").compile();
    h.getVariableReference("x") = 3;
    h.getVariableReference("y") = 1;
    EXPECT_EQ(h.compute(), 1.0 - 3.0);
    CompiledFormula k = parse("7").compile();
    EXPECT_EQ(k.compute(), 7.0);
    k = h;
    EXPECT_EQ(k.compute(), 0.0 - 2.0);
}

TEST(CompiledFormula, ComputeAllocatesNothing) {
    CompiledFormula f = parse("min(y, x) + sin(x)*cos(y)/sqrt(x+y) - x^2.5 + erf(x)").compile();
    f.getVariableReference("x") = 1.25;
    f.getVariableReference("y") = 0.5;
    const double expected = f.compute();
    g_allocations = 0;
    g_countAllocations = true;
    double sum = 0;
    for (int i = 0; i < 100; ++i) sum += f.compute();
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_DOUBLE_EQ(sum, 100 * expected);
}

}  // namespace
}  // namespace Lepton
