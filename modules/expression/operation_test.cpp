#include "modules/expression/operation.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "modules/expression/formula_parser.h"

namespace Lepton {
namespace {

using Op = Operation;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

double call(const Operation& op, double a, double b = 0.0) {
    const double args[2] = {a, b};
    return op.compute(args, {});
}

double value_of(const std::string& text) { return FormulaParser().parseText(text).compute(); }

std::string print(const ExprNode& n) {
    std::ostringstream out;
    out << n;
    return out.str();
}

std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Every function name of the parser makes the operation of the same name and
// id; the ids are those the optimiser and the compiled forms test.
TEST(Operation, NamesIdsAndArity) {
    const struct {
        const char* name;
        Op::Code code;
        int id;
    } functions[] = {
        {"sqrt", Op::OpSqrt, 11}, {"exp", Op::OpExp, 12}, {"log", Op::OpLog, 13}, {"sin", Op::OpSin, 14},
        {"cos", Op::OpCos, 15}, {"sec", Op::OpSec, 16}, {"csc", Op::OpCsc, 17}, {"tan", Op::OpTan, 18},
        {"cot", Op::OpCot, 19}, {"asin", Op::OpAsin, 20}, {"acos", Op::OpAcos, 21}, {"atan", Op::OpAtan, 22},
        {"sinh", Op::OpSinh, 23}, {"cosh", Op::OpCosh, 24}, {"tanh", Op::OpTanh, 25}, {"erf", Op::OpErf, 26},
        {"erfc", Op::OpErfc, 27}, {"step", Op::OpStep, 28}, {"delta", Op::OpDelta, 29}, {"square", Op::OpSquare, 30},
        {"cube", Op::OpCube, 31}, {"recip", Op::OpReciprocal, 32}, {"min", Op::OpMin, 36}, {"max", Op::OpMax, 37},
        {"abs", Op::OpAbs, 38}, {"sin_r", Op::OpSinr, 39}, {"acot_r", Op::OpACotr, 46}, {"sin_o", Op::OpSino, 47},
        {"acot_o", Op::OpACoto, 54}, {"sin_g", Op::OpSing, 55}, {"acot_g", Op::OpACotg, 62},
        {"log10", Op::OpLog10, 63}, {"ln", Op::OpLn, 64}, {"cbrt", Op::OpCbrt, 65},
    };
    FormulaParser parser;
    for (const auto& f : functions) {
        std::unique_ptr<Operation> op(parser.makeFunctionOp(std::string(f.name) + "(", {}));
        EXPECT_EQ(op->opCode(), f.code) << f.name;
        EXPECT_EQ(static_cast<int>(op->opCode()), f.id) << f.name;
        EXPECT_EQ(op->nameText(), f.name);
        EXPECT_EQ(op->argumentCount(), f.code == Op::OpMin || f.code == Op::OpMax ? 2 : 1) << f.name;
        EXPECT_FALSE(op->isInfix());
        std::unique_ptr<Operation> copy(op->duplicate());
        EXPECT_TRUE(*copy == *op);
    }
    const char* operators = "+-*/^@>";
    const int ids[] = {3, 4, 5, 6, 7, 9, 8};
    for (int i = 0; i < 7; ++i) {
        std::unique_ptr<Operation> op(FormulaParser::makeOperatorOp(std::string(1, operators[i])));
        EXPECT_EQ(static_cast<int>(op->opCode()), ids[i]);
        EXPECT_TRUE(op->isInfix());
        EXPECT_EQ(op->isCommutative(), operators[i] == '+' || operators[i] == '*');
    }
    EXPECT_EQ(message_of([] { delete FormulaParser::makeOperatorOp("%"); }), "Parse error: unknown operator");
    EXPECT_EQ(static_cast<int>(Op::OpPowerConstant), 35);
    EXPECT_EQ(static_cast<int>(Op::OpACosg), 60);
}

TEST(Operation, ValuesAtTheEdges) {
    EXPECT_DOUBLE_EQ(call(Op::Root(), 2, 9), 3.0);
    EXPECT_EQ(call(Op::Root(), 0, 2), kInf);
    EXPECT_EQ(call(Op::PriorPower(), 2, 10), 1024.0);
    EXPECT_NEAR(call(Op::Cbrt(), 8), 2.0, 1e-15);
    EXPECT_TRUE(std::isnan(call(Op::Cbrt(), -8)));
    EXPECT_EQ(call(Op::Step(), 0.0), 1.0);
    EXPECT_EQ(call(Op::Step(), -0.0), 1.0);
    EXPECT_EQ(call(Op::Step(), kNaN), 0.0);
    EXPECT_EQ(call(Op::Delta(), -0.0), 1.0);
    EXPECT_EQ(call(Op::Delta(), kNaN), 0.0);
    EXPECT_TRUE(std::isnan(call(Op::Min(), kNaN, 1.0)));
    EXPECT_EQ(call(Op::Min(), 1.0, kNaN), 1.0);
    EXPECT_EQ(call(Op::Max(), 1.0, kNaN), 1.0);
    EXPECT_TRUE(std::signbit(call(Op::Min(), -0.0, 0.0)));
    EXPECT_FALSE(std::signbit(call(Op::Max(), 0.0, -0.0)));
    EXPECT_FALSE(std::signbit(call(Op::Abs(), -0.0)));
    EXPECT_EQ(call(Op::Log10(), 0.0), -kInf);
    EXPECT_EQ(call(Op::Reciprocal(), 0.0), kInf);
    EXPECT_EQ(call(Op::Constant(2.5), 7.0), 2.5);
    EXPECT_EQ(call(Op::AddConstant(2), 3), 5.0);
    EXPECT_EQ(call(Op::MultiplyConstant(2), 3), 6.0);
    EXPECT_EQ(message_of([] { call(Op::Variable("x"), 0); }), "No value specified for variable x");
}

TEST(Operation, PowerConstantIntegerPath) {
    EXPECT_TRUE(Op::PowerConstant(2.0).hasIntegerExponent());
    EXPECT_FALSE(Op::PowerConstant(2.5).hasIntegerExponent());
    EXPECT_EQ(call(Op::PowerConstant(-3), 2), 0.125);
    EXPECT_EQ(call(Op::PowerConstant(0), kNaN), 1.0);
    EXPECT_EQ(call(Op::PowerConstant(0), 0), 1.0);
    EXPECT_EQ(call(Op::PowerConstant(-1), 0), kInf);
    EXPECT_EQ(call(Op::PowerConstant(10), 2), 1024.0);
    EXPECT_DOUBLE_EQ(call(Op::PowerConstant(2.5), 4), 32.0);
    // Values outside the 32-bit range and NaN take the library path.
    for (double v : {kNaN, 2147483648.0, -2147483649.0, 1e300, kInf, -kInf}) {
        const Op::PowerConstant p(v);
        EXPECT_FALSE(p.hasIntegerExponent()) << v;
        if (!std::isnan(v)) {
            EXPECT_EQ(call(p, 1.0000001), std::pow(1.0000001, v)) << v;
        }
    }
    const Op::PowerConstant largest(2147483647.0);
    EXPECT_TRUE(largest.hasIntegerExponent());
    EXPECT_EQ(call(largest, 1.0), 1.0);
    // -2^31 takes the integer path with magnitude 2^31 and ends.
    const Op::PowerConstant lowest(-2147483648.0);
    EXPECT_TRUE(lowest.hasIntegerExponent());
    EXPECT_EQ(lowest.getIntExponent(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(call(lowest, 1.0), 1.0);
    EXPECT_EQ(call(lowest, -1.0), 1.0);
    EXPECT_EQ(call(lowest, 2.0), 0.0);
    EXPECT_EQ(call(lowest, 0.5), kInf);
}

TEST(Operation, NameTexts) {
    EXPECT_EQ(Op::Constant(0.5).nameText(), "0.5");
    EXPECT_EQ(Op::Constant(3.14159265).nameText(), "3.14159");
    EXPECT_EQ(Op::Constant(2).nameText(), "2");
    EXPECT_EQ(Op::Constant(-1).nameText(), "-1");
    EXPECT_EQ(Op::Constant(1234567).nameText(), "1.23457e+06");
    EXPECT_EQ(Op::Constant(0.0001).nameText(), "0.0001");
    EXPECT_EQ(Op::Constant(kInf).nameText(), "inf");
    EXPECT_EQ(print(ExprNode(new Op::AddConstant(2), ExprNode(new Op::Variable("x")))), "2+(x)");
    EXPECT_EQ(print(ExprNode(new Op::MultiplyConstant(3), ExprNode(new Op::Variable("x")))), "3*(x)");
    EXPECT_EQ(print(ExprNode(new Op::PowerConstant(2), ExprNode(new Op::Variable("x")))), "(x)^2");
}

TEST(Operation, Comparison) {
    EXPECT_TRUE(Op::Constant(0.1) == Op::Constant(0.1));
    EXPECT_TRUE(Op::Constant(0.0) == Op::Constant(-0.0));
    EXPECT_TRUE(Op::Constant(kNaN) != Op::Constant(kNaN));
    EXPECT_TRUE(Op::Constant(1) != Op::AddConstant(1));
    EXPECT_TRUE(Op::PowerConstant(2) == Op::PowerConstant(2));
    EXPECT_TRUE(Op::Variable("x") != Op::Variable("X"));
    EXPECT_TRUE(Op::Power() != Op::PriorPower());
    FormulaParser p;
    EXPECT_TRUE(p.parseText("x+y").getRoot() == p.parseText("y+x").getRoot());
    EXPECT_TRUE(p.parseText("x*y").getRoot() == p.parseText("y*x").getRoot());
    EXPECT_TRUE(p.parseText("x-y").getRoot() != p.parseText("y-x").getRoot());
    EXPECT_TRUE(p.parseText("x+y+z").getRoot() != p.parseText("z+x+y").getRoot());
    EXPECT_TRUE(p.parseText("0/0").simplify().getRoot() != p.parseText("0/0").simplify().getRoot());
}

// A user function: f(a, b) = a * b^2 with its partial derivatives.
class ProductSquare : public UserFunction {
public:
    int argumentCount() const override { return 2; }
    double compute(const double* a) const override { return a[0] * a[1] * a[1]; }
    double computeDerivative(const double* a, const std::int32_t* orders) const override {
        if (orders[0] == 1 && orders[1] == 0) return a[1] * a[1];
        if (orders[0] == 0 && orders[1] == 1) return 2 * a[0] * a[1];
        return kNaN;
    }
    UserFunction* duplicate() const override { return new ProductSquare(); }
};

TEST(Operation, CustomFunctions) {
    ProductSquare f;
    FormulaParser parser;
    const ParsedExpression e = parser.parseText("f(x, 3) + f(2, x)", {{"f", &f}});
    EXPECT_DOUBLE_EQ(e.compute({{"x", 2}}), 18 + 8);
    // d/dx = 9 + 2*2*x
    EXPECT_DOUBLE_EQ(e.derive("x").compute({{"x", 2}}), 9 + 8);
    const Op::Custom c("f", f.duplicate());
    const Op::Custom dc(c, 1);
    EXPECT_TRUE(dc.isDerivative());
    EXPECT_EQ(dc.getDerivOrder(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(c != dc);
    std::unique_ptr<Operation> copy(dc.duplicate());
    EXPECT_TRUE(*copy == dc);
    EXPECT_EQ(call(*copy, 2, 3), 12.0);
    // Optimising calls a custom function with constant arguments once.
    EXPECT_EQ(parser.parseText("f(1, 2)*x", {{"f", &f}}).simplify().getRoot().getOp().opCode(), Op::OpMultiplyConstant);
}

TEST(Operation, Derivatives) {
    FormulaParser p;
    std::ostringstream out;
    out << p.parseText("x*y").derive("x");
    EXPECT_EQ(out.str(), "((x)*(0))+((y)*(1))");
    for (const char* text : {"ln(x)", "2@x", "x>2", "log10(x)", "cbrt(x)", "sin(x)+sin_o(x)", "acot_g(x)", "1+x*ln(2)"})
        EXPECT_EQ(message_of([&] { p.parseText(text).derive("x"); }), "differentiate not implemented") << text;
    const struct {
        const char* text;
        double x;
        double derivative;
    } cases[] = {
        {"x^3", 2, 12}, {"sqrt(x)", 4, 0.25}, {"exp(2*x)", 0, 2}, {"log(x)", 4, 0.25}, {"sin(x)", 0, 1},
        {"cos(x)", 0, 0}, {"tan(x)", 0, 1}, {"atan(x)", 1, 0.5}, {"asin(x)", 0, 1}, {"acos(x)", 0, -1},
        {"sinh(x)", 0, 1}, {"cosh(x)", 0, 0}, {"tanh(x)", 0, 1}, {"erf(x)", 0, 1.1283791670955126},
        {"erfc(x)", 0, -1.1283791670955126}, {"step(x)", 1, 0}, {"delta(x)", 1, 0}, {"square(x)", 3, 6},
        {"cube(x)", 2, 12}, {"recip(x)", 2, -0.25}, {"min(x, 2*x)", 1, 1}, {"min(x, 2*x)", -1, 2},
        {"max(x, 2*x)", 1, 2}, {"abs(x)", -3, -1}, {"abs(x)", 3, 1}, {"-x/2", 1, -0.5}, {"2^x", 0, std::log(2.0)},
        {"sec(x)", 0, 0}, {"csc(x)", 1.5707963267948966, 0}, {"cot(x)", 1.5707963267948966, -1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(p.parseText(c.text).derive("x").compute({{"x", c.x}}), c.derivative, 1e-12) << c.text;
}

// The angle-mode family, bit for bit.
TEST(AngleOperations, ExactValues) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"sin_o(180)", 0.0}, {"tan_o(180)", 0.0}, {"cos_o(90)", 0.0}, {"cos_g(100)", 0.0}, {"tan_g(200)", 0.0},
        {"sin_r(3.141592653589793)", 0.0}, {"sin_o(-180)", 0.0}, {"sin_o(30)", 0.49999999999999994},
        {"cos_o(60)", 0.5000000000000001}, {"cot_o(90)", 0.0}, {"cot_o(0)", kInf}, {"cot_r(0)", kInf},
        {"cot_g(0)", kInf}, {"cot_g(200)", kInf}, {"asin_o(1)", 90}, {"acot_o(0)", 90}, {"asin_g(1)", 100},
        {"acot_g(0)", 100}, {"acot_r(0)", 1.5707963267948966}, {"acot_o(1)", 45}, {"acot_o(-1)", 135},
        {"acos_o(1)", 0}, {"asin_r(1e-13)", 0}, {"atan_g(1)", 50}, {"acos_g(0)", 100},
    };
    for (const auto& c : cases) {
        const double v = value_of(c.text);
        EXPECT_EQ(v, c.value) << c.text;
        if (c.value == 0.0) {
            EXPECT_FALSE(std::signbit(v)) << c.text << " is -0";
        }
    }
    EXPECT_NEAR(value_of("tan_o(90)"), 1.633123935319537e16, 1e3);
    EXPECT_NEAR(value_of("cot_g(100)"), -1.608122649676637e-16, 1e-28);
    EXPECT_TRUE(std::isnan(value_of("asin_g(2)")));
    EXPECT_TRUE(std::isnan(value_of("acos_o(-1.5)")));
}

}  // namespace
}  // namespace Lepton
