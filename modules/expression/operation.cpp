#include "modules/expression/operation.h"

#include <cmath>
#include <limits>

#include "modules/expression/expr_node.h"
#include "modules/expression/lepton_exception.h"
#include "modules/expression/number_text.h"

namespace Lepton {

using Op = Operation;
using Nodes = std::vector<ExprNode>;

namespace {

ExprNode constant(double value) { return make_node(std::make_unique<Op::Constant>(value)); }
ExprNode add_constant(double value, const ExprNode& x) { return make_node(std::make_unique<Op::AddConstant>(value), x); }
ExprNode multiply_constant(double value, const ExprNode& x) {
    return make_node(std::make_unique<Op::MultiplyConstant>(value), x);
}
ExprNode power_constant(double value, const ExprNode& x) {
    return make_node(std::make_unique<Op::PowerConstant>(value), x);
}
[[noreturn]] void not_differentiable() { throw Exception("differentiate not implemented"); }

}  // namespace

UserFunction::~UserFunction() = default;
Operation::~Operation() = default;

// ---- Constant, Variable

std::string Op::Constant::nameText() const { return number_text::format_general(constValue); }

ExprNode Op::Constant::derive(const Nodes&, const Nodes&, const std::string&) const { return constant(0.0); }

bool Op::Constant::operator!=(const Operation& other) const {
    const auto* o = dynamic_cast<const Constant*>(&other);
    return o == nullptr || !(o->constValue == constValue);
}

double Op::Variable::compute(const double*, const VariableMap& variables) const {
    const auto it = variables.find(varName);
    if (it == variables.end()) throw Exception("No value specified for variable " + varName);
    return it->second;
}

ExprNode Op::Variable::derive(const Nodes&, const Nodes&, const std::string& variable) const {
    return constant(varName == variable ? 1.0 : 0.0);
}

bool Op::Variable::operator!=(const Operation& other) const {
    const auto* o = dynamic_cast<const Variable*>(&other);
    return o == nullptr || o->varName != varName;
}

// ---- Custom

Op::Custom::Custom(const std::string& name, UserFunction* function)
    : funcName(name), userFunction(function),
      derivativeOrders(static_cast<std::size_t>(function->argumentCount()), 0) {}

Op::Custom::Custom(const Custom& base, int derivIndex)
    : funcName(base.funcName), userFunction(base.userFunction->duplicate()), isDerivativeForm(true),
      derivativeOrders(base.derivativeOrders) {
    ++derivativeOrders.at(static_cast<std::size_t>(derivIndex));
}

Operation* Op::Custom::duplicate() const {
    auto* copy = new Custom(funcName, userFunction->duplicate());
    copy->isDerivativeForm = isDerivativeForm;
    copy->derivativeOrders = derivativeOrders;
    return copy;
}

double Op::Custom::compute(const double* args, const VariableMap&) const {
    return isDerivativeForm ? userFunction->computeDerivative(args, derivativeOrders.data())
                            : userFunction->compute(args);
}

ExprNode Op::Custom::derive(const Nodes& children, const Nodes& childDerivs, const std::string&) const {
    if (argumentCount() == 0) return constant(0.0);
    ExprNode sum;
    for (int i = 0; i < argumentCount(); ++i) {
        const ExprNode term = make_node<Multiply>(make_node(std::make_unique<Custom>(*this, i), children),
                                                  childDerivs[static_cast<std::size_t>(i)]);
        sum = i == 0 ? term : make_node<Add>(sum, term);
    }
    return sum;
}

bool Op::Custom::operator!=(const Operation& other) const {
    const auto* o = dynamic_cast<const Custom*>(&other);
    return o == nullptr || o->funcName != funcName || o->isDerivativeForm != isDerivativeForm ||
           o->derivativeOrders != derivativeOrders;
}

// ---- the constant-carrying forms

std::string Op::AddConstant::nameText() const { return number_text::format_general(constValue) + "+"; }
ExprNode Op::AddConstant::derive(const Nodes&, const Nodes& childDerivs, const std::string&) const {
    return childDerivs[0];
}
bool Op::AddConstant::operator!=(const Operation& other) const {
    const auto* o = dynamic_cast<const AddConstant*>(&other);
    return o == nullptr || !(o->constValue == constValue);
}

std::string Op::MultiplyConstant::nameText() const { return number_text::format_general(constValue) + "*"; }
ExprNode Op::MultiplyConstant::derive(const Nodes&, const Nodes& childDerivs, const std::string&) const {
    return multiply_constant(constValue, childDerivs[0]);
}
bool Op::MultiplyConstant::operator!=(const Operation& other) const {
    const auto* o = dynamic_cast<const MultiplyConstant*>(&other);
    return o == nullptr || !(o->constValue == constValue);
}

// A NaN or a value outside the 32-bit range is no integer exponent: the
// truncation would be undefined there.
Op::PowerConstant::PowerConstant(double value) : constValue(value) {
    if (value >= -2147483648.0 && value < 2147483648.0) {
        intExponent = static_cast<std::int32_t>(value);
        isIntegerExponent = static_cast<double>(intExponent) == value;
    }
}

std::string Op::PowerConstant::nameText() const { return "^" + number_text::format_general(constValue); }

double Op::PowerConstant::compute(const double* args, const VariableMap&) const {
    if (!isIntegerExponent) return std::pow(args[0], constValue);
    // The magnitude as an unsigned 64-bit number: -2147483648 has one too.
    std::uint64_t n = intExponent < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(intExponent))
                                      : static_cast<std::uint64_t>(intExponent);
    double base = intExponent < 0 ? 1.0 / args[0] : args[0];
    double result = 1.0;
    while (n != 0) {
        if ((n & 1u) != 0) result *= base;
        n >>= 1;
        base *= base;
    }
    return result;
}

ExprNode Op::PowerConstant::derive(const Nodes& children, const Nodes& childDerivs, const std::string&) const {
    return make_node<Multiply>(multiply_constant(constValue, power_constant(constValue - 1.0, children[0])),
                               childDerivs[0]);
}

bool Op::PowerConstant::operator!=(const Operation& other) const {
    const auto* o = dynamic_cast<const PowerConstant*>(&other);
    return o == nullptr || !(o->constValue == constValue);
}

// ---- operators

double Op::Add::compute(const double* a, const VariableMap&) const { return a[0] + a[1]; }
ExprNode Op::Add::derive(const Nodes&, const Nodes& d, const std::string&) const { return make_node<Add>(d[0], d[1]); }

double Op::Subtract::compute(const double* a, const VariableMap&) const { return a[0] - a[1]; }
ExprNode Op::Subtract::derive(const Nodes&, const Nodes& d, const std::string&) const {
    return make_node<Subtract>(d[0], d[1]);
}

double Op::Multiply::compute(const double* a, const VariableMap&) const { return a[0] * a[1]; }
ExprNode Op::Multiply::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Add>(make_node<Multiply>(c[0], d[1]), make_node<Multiply>(c[1], d[0]));
}

double Op::Divide::compute(const double* a, const VariableMap&) const { return a[0] / a[1]; }
ExprNode Op::Divide::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Divide>(make_node<Subtract>(make_node<Multiply>(c[1], d[0]), make_node<Multiply>(c[0], d[1])),
                             make_node<Square>(c[1]));
}

double Op::Power::compute(const double* a, const VariableMap&) const { return std::pow(a[0], a[1]); }
ExprNode Op::Power::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Add>(
        make_node<Multiply>(make_node<Multiply>(c[1], make_node<Power>(c[0], add_constant(-1.0, c[1]))), d[0]),
        make_node<Multiply>(make_node<Multiply>(make_node<Log>(c[0]), make_node<Power>(c[0], c[1])), d[1]));
}

double Op::PriorPower::compute(const double* a, const VariableMap&) const { return std::pow(a[0], a[1]); }
ExprNode Op::PriorPower::derive(const Nodes&, const Nodes&, const std::string&) const { not_differentiable(); }

double Op::Root::compute(const double* a, const VariableMap&) const { return std::pow(a[1], 1.0 / a[0]); }
ExprNode Op::Root::derive(const Nodes&, const Nodes&, const std::string&) const { not_differentiable(); }

double Op::Negate::compute(const double* a, const VariableMap&) const { return -a[0]; }
ExprNode Op::Negate::derive(const Nodes&, const Nodes& d, const std::string&) const { return make_node<Negate>(d[0]); }

// ---- functions of one argument

double Op::Sqrt::compute(const double* a, const VariableMap&) const { return std::sqrt(a[0]); }
ExprNode Op::Sqrt::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(multiply_constant(0.5, make_node<Reciprocal>(make_node<Sqrt>(c[0]))), d[0]);
}

double Op::Exp::compute(const double* a, const VariableMap&) const { return std::exp(a[0]); }
ExprNode Op::Exp::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Exp>(c[0]), d[0]);
}

double Op::Log::compute(const double* a, const VariableMap&) const { return std::log(a[0]); }
ExprNode Op::Log::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Reciprocal>(c[0]), d[0]);
}

double Op::Sin::compute(const double* a, const VariableMap&) const { return std::sin(a[0]); }
ExprNode Op::Sin::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Cos>(c[0]), d[0]);
}

double Op::Cos::compute(const double* a, const VariableMap&) const { return std::cos(a[0]); }
ExprNode Op::Cos::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Negate>(make_node<Sin>(c[0])), d[0]);
}

double Op::Sec::compute(const double* a, const VariableMap&) const { return 1.0 / std::cos(a[0]); }
ExprNode Op::Sec::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Multiply>(make_node<Sec>(c[0]), make_node<Tan>(c[0])), d[0]);
}

double Op::Csc::compute(const double* a, const VariableMap&) const { return 1.0 / std::sin(a[0]); }
ExprNode Op::Csc::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Negate>(make_node<Multiply>(make_node<Csc>(c[0]), make_node<Cot>(c[0]))),
                               d[0]);
}

double Op::Tan::compute(const double* a, const VariableMap&) const { return std::tan(a[0]); }
ExprNode Op::Tan::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Square>(make_node<Sec>(c[0])), d[0]);
}

double Op::Cot::compute(const double* a, const VariableMap&) const { return 1.0 / std::tan(a[0]); }
ExprNode Op::Cot::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Negate>(make_node<Square>(make_node<Csc>(c[0]))), d[0]);
}

namespace {
// 1 / sqrt(1 - x^2), the common factor of the arc sine and arc cosine derivatives.
ExprNode inverse_root_of_one_minus_square(const ExprNode& x) {
    return make_node<Op::Reciprocal>(make_node<Op::Sqrt>(make_node<Op::Subtract>(constant(1.0), make_node<Op::Square>(x))));
}
}  // namespace

double Op::Asin::compute(const double* a, const VariableMap&) const { return std::asin(a[0]); }
ExprNode Op::Asin::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(inverse_root_of_one_minus_square(c[0]), d[0]);
}

double Op::Acos::compute(const double* a, const VariableMap&) const { return std::acos(a[0]); }
ExprNode Op::Acos::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Negate>(inverse_root_of_one_minus_square(c[0])), d[0]);
}

double Op::Atan::compute(const double* a, const VariableMap&) const { return std::atan(a[0]); }
ExprNode Op::Atan::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Reciprocal>(add_constant(1.0, make_node<Square>(c[0]))), d[0]);
}

double Op::Sinh::compute(const double* a, const VariableMap&) const { return std::sinh(a[0]); }
ExprNode Op::Sinh::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Cosh>(c[0]), d[0]);
}

double Op::Cosh::compute(const double* a, const VariableMap&) const { return std::cosh(a[0]); }
ExprNode Op::Cosh::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Sinh>(c[0]), d[0]);
}

double Op::Tanh::compute(const double* a, const VariableMap&) const { return std::tanh(a[0]); }
ExprNode Op::Tanh::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Subtract>(constant(1.0), make_node<Square>(make_node<Tanh>(c[0]))), d[0]);
}

namespace {
// 2 / sqrt(pi), the factor of the error function's derivative.
const double kErfFactor = 2.0 / std::sqrt(3.141592653589793);
}  // namespace

double Op::Erf::compute(const double* a, const VariableMap&) const { return std::erf(a[0]); }
ExprNode Op::Erf::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(
        make_node<Multiply>(constant(kErfFactor), make_node<Exp>(make_node<Negate>(make_node<Square>(c[0])))), d[0]);
}

double Op::Erfc::compute(const double* a, const VariableMap&) const { return std::erfc(a[0]); }
ExprNode Op::Erfc::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(
        make_node<Multiply>(constant(-kErfFactor), make_node<Exp>(make_node<Negate>(make_node<Square>(c[0])))), d[0]);
}

double Op::Step::compute(const double* a, const VariableMap&) const { return a[0] >= 0.0 ? 1.0 : 0.0; }
ExprNode Op::Step::derive(const Nodes&, const Nodes&, const std::string&) const { return constant(0.0); }

double Op::Delta::compute(const double* a, const VariableMap&) const { return a[0] == 0.0 ? 1.0 : 0.0; }
ExprNode Op::Delta::derive(const Nodes&, const Nodes&, const std::string&) const { return constant(0.0); }

double Op::Square::compute(const double* a, const VariableMap&) const { return a[0] * a[0]; }
ExprNode Op::Square::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(multiply_constant(2.0, c[0]), d[0]);
}

double Op::Cube::compute(const double* a, const VariableMap&) const { return a[0] * (a[0] * a[0]); }
ExprNode Op::Cube::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(multiply_constant(3.0, make_node<Square>(c[0])), d[0]);
}

double Op::Reciprocal::compute(const double* a, const VariableMap&) const { return 1.0 / a[0]; }
ExprNode Op::Reciprocal::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(make_node<Negate>(make_node<Reciprocal>(make_node<Square>(c[0]))), d[0]);
}

// ---- functions of two arguments: the first wins ties and NaNs

double Op::Min::compute(const double* a, const VariableMap&) const { return a[0] > a[1] ? a[1] : a[0]; }
ExprNode Op::Min::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Subtract>(
        make_node<Multiply>(d[1], make_node<Step>(make_node<Subtract>(c[0], c[1]))),
        make_node<Multiply>(d[0], add_constant(-1.0, make_node<Step>(make_node<Subtract>(c[0], c[1])))));
}

double Op::Max::compute(const double* a, const VariableMap&) const { return a[1] > a[0] ? a[1] : a[0]; }
ExprNode Op::Max::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Subtract>(
        make_node<Multiply>(d[0], make_node<Step>(make_node<Subtract>(c[0], c[1]))),
        make_node<Multiply>(d[1], add_constant(-1.0, make_node<Step>(make_node<Subtract>(c[0], c[1])))));
}

double Op::Abs::compute(const double* a, const VariableMap&) const { return std::fabs(a[0]); }
ExprNode Op::Abs::derive(const Nodes& c, const Nodes& d, const std::string&) const {
    return make_node<Multiply>(d[0], add_constant(-1.0, multiply_constant(2.0, make_node<Step>(c[0]))));
}

// ---- the calculators' additions: no derivatives

double Op::Log10::compute(const double* a, const VariableMap&) const { return std::log10(a[0]); }
ExprNode Op::Log10::derive(const Nodes&, const Nodes&, const std::string&) const { not_differentiable(); }

double Op::Ln::compute(const double* a, const VariableMap&) const { return std::log(a[0]); }
ExprNode Op::Ln::derive(const Nodes&, const Nodes&, const std::string&) const { not_differentiable(); }

double Op::Cbrt::compute(const double* a, const VariableMap&) const { return std::pow(a[0], 1.0 / 3.0); }
ExprNode Op::Cbrt::derive(const Nodes&, const Nodes&, const std::string&) const { not_differentiable(); }

}  // namespace Lepton
