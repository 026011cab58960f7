// simplify() and derive() of a parsed expression: constant folding, the
// rewriting rules of one simplifying pass, and differentiation bottom-up.
#include <cmath>
#include <limits>

#include "modules/expression/parsed_expression.h"

namespace Lepton {
namespace {

using Op = Operation;
using Code = Operation::Code;
using VariableMap = std::map<std::string, double>;

ExprNode constant(double value) { return make_node(std::make_unique<Op::Constant>(value)); }
ExprNode add_constant(double value, ExprNode x) {
    return make_node(std::make_unique<Op::AddConstant>(value), std::move(x));
}
ExprNode multiply_constant(double value, ExprNode x) {
    return make_node(std::make_unique<Op::MultiplyConstant>(value), std::move(x));
}
ExprNode power_constant(double value, ExprNode x) {
    return make_node(std::make_unique<Op::PowerConstant>(value), std::move(x));
}

ExprNode rebuilt(const ExprNode& node, std::vector<ExprNode>&& children) {
    return make_node(std::unique_ptr<Operation>(node.getOp().duplicate()), std::move(children));
}

Code code_of(const ExprNode& node) { return node.getOp().opCode(); }

// The value of a Constant node; NaN for every other node (so a NaN constant
// counts as no number in the rules).
double constant_value(const ExprNode& node) {
    if (code_of(node) == Op::OpConstant) return static_cast<const Op::Constant&>(node.getOp()).getValue();
    return std::numeric_limits<double>::quiet_NaN();
}

// The constValue of a constant-carrying node (AddConstant, MultiplyConstant).
double carried_value(const ExprNode& node) {
    switch (code_of(node)) {
        case Op::OpMultiplyConstant: return static_cast<const Op::MultiplyConstant&>(node.getOp()).getValue();
        case Op::OpAddConstant: return static_cast<const Op::AddConstant&>(node.getOp()).getValue();
        case Op::OpPowerConstant: return static_cast<const Op::PowerConstant&>(node.getOp()).getValue();
        default: return constant_value(node);
    }
}

bool is_number(double v) { return !std::isnan(v); }

ExprNode pre_evaluate(const ExprNode& node, const VariableMap& variables) {
    if (code_of(node) == Op::OpVariable) {
        const auto it = variables.find(static_cast<const Op::Variable&>(node.getOp()).getName());
        if (it != variables.end()) return constant(it->second);
        return node;
    }
    std::vector<ExprNode> children;
    children.reserve(node.getArgs().size());
    for (const ExprNode& c : node.getArgs()) children.push_back(pre_evaluate(c, variables));
    return rebuilt(node, std::move(children));
}

ExprNode fold_constants(const ExprNode& node) {
    std::vector<ExprNode> children;
    children.reserve(node.getArgs().size());
    bool allConstant = true;
    for (const ExprNode& c : node.getArgs()) {
        children.push_back(fold_constants(c));
        if (code_of(children.back()) != Op::OpConstant) allConstant = false;
    }
    ExprNode result = rebuilt(node, std::move(children));
    if (code_of(node) != Op::OpVariable && allConstant)
        return constant(ParsedExpression::evaluate(result, VariableMap()));
    return result;
}

// One node's rule, its children already simplified; `unchanged` when none applies.
ExprNode apply_rules(const ExprNode& node, std::vector<ExprNode>& c) {
    const Code code = code_of(node);
    const double k0 = c.empty() ? std::numeric_limits<double>::quiet_NaN() : constant_value(c[0]);
    const double k1 = c.size() < 2 ? std::numeric_limits<double>::quiet_NaN() : constant_value(c[1]);
    auto is = [&](std::size_t i, Code want) { return code_of(c[i]) == want; };
    switch (code) {
        case Op::OpAdd:
            if (k0 == 0.0) return std::move(c[1]);
            if (k1 == 0.0) return std::move(c[0]);
            if (is_number(k0)) return add_constant(k0, c[1]);
            if (is_number(k1)) return add_constant(k1, c[0]);
            if (is(1, Op::OpNegate)) return make_node<Op::Subtract>(std::move(c[0]), take_child(c[1], 0));
            if (is(0, Op::OpNegate)) return make_node<Op::Subtract>(std::move(c[1]), take_child(c[0], 0));
            break;
        case Op::OpSubtract:
            if (c[0] == c[1]) return constant(0.0);
            if (k0 == 0.0) return make_node<Op::Negate>(std::move(c[1]));
            if (k1 == 0.0) return std::move(c[0]);
            if (is_number(k1)) return add_constant(-k1, c[0]);
            if (is(1, Op::OpNegate)) return make_node<Op::Add>(std::move(c[0]), take_child(c[1], 0));
            break;
        case Op::OpMultiply:
            if (k0 == 0.0 || k1 == 0.0) return constant(0.0);
            if (k0 == 1.0) return std::move(c[1]);
            if (k1 == 1.0) return std::move(c[0]);
            if (is(0, Op::OpConstant)) {
                if (is(1, Op::OpMultiplyConstant)) return multiply_constant(k0 * carried_value(c[1]), take_child(c[1], 0));
                return multiply_constant(k0, c[1]);
            }
            if (is(1, Op::OpConstant)) {
                if (is(0, Op::OpMultiplyConstant)) return multiply_constant(k1 * carried_value(c[0]), take_child(c[0], 0));
                return multiply_constant(k1, c[0]);
            }
            if (is(0, Op::OpNegate) && is(1, Op::OpNegate))
                return make_node<Op::Multiply>(take_child(c[0], 0), take_child(c[1], 0));
            if (is(0, Op::OpNegate) && is(1, Op::OpMultiplyConstant))
                return make_node<Op::Multiply>(take_child(c[0], 0),
                                               multiply_constant(-carried_value(c[1]), take_child(c[1], 0)));
            if (is(1, Op::OpNegate) && is(0, Op::OpMultiplyConstant))
                return make_node<Op::Multiply>(multiply_constant(-carried_value(c[0]), take_child(c[0], 0)),
                                               take_child(c[1], 0));
            if (is(0, Op::OpNegate)) return make_node<Op::Negate>(make_node<Op::Multiply>(take_child(c[0], 0), std::move(c[1])));
            if (is(1, Op::OpNegate)) return make_node<Op::Negate>(make_node<Op::Multiply>(std::move(c[0]), take_child(c[1], 0)));
            if (is(1, Op::OpReciprocal)) return make_node<Op::Divide>(std::move(c[0]), take_child(c[1], 0));
            if (is(0, Op::OpReciprocal)) return make_node<Op::Divide>(std::move(c[1]), take_child(c[0], 0));
            if (c[0] == c[1]) return make_node<Op::Square>(std::move(c[0]));
            if (is(0, Op::OpSquare) && c[0].getArgs()[0] == c[1]) return make_node<Op::Cube>(std::move(c[1]));
            if (is(1, Op::OpSquare) && c[1].getArgs()[0] == c[0]) return make_node<Op::Cube>(std::move(c[0]));
            break;
        case Op::OpDivide:
            if (c[0] == c[1]) return constant(1.0);
            if (k0 == 0.0) return constant(0.0);
            if (k0 == 1.0) return make_node<Op::Reciprocal>(std::move(c[1]));
            if (k1 == 1.0) return std::move(c[0]);
            if (is(1, Op::OpConstant)) {
                if (is(0, Op::OpMultiplyConstant)) return multiply_constant(carried_value(c[0]) / k1, take_child(c[0], 0));
                return multiply_constant(1.0 / k1, c[0]);
            }
            if (is(0, Op::OpNegate) && is(1, Op::OpNegate))
                return make_node<Op::Divide>(take_child(c[0], 0), take_child(c[1], 0));
            if (is(1, Op::OpNegate) && is(0, Op::OpMultiplyConstant))
                return make_node<Op::Divide>(multiply_constant(-carried_value(c[0]), take_child(c[0], 0)),
                                             take_child(c[1], 0));
            if (is(0, Op::OpNegate)) return make_node<Op::Negate>(make_node<Op::Divide>(take_child(c[0], 0), std::move(c[1])));
            if (is(1, Op::OpNegate)) return make_node<Op::Negate>(make_node<Op::Divide>(std::move(c[0]), take_child(c[1], 0)));
            if (is(1, Op::OpReciprocal)) return make_node<Op::Multiply>(std::move(c[0]), take_child(c[1], 0));
            break;
        case Op::OpPower:
        case Op::OpPriorPower:
            if (k0 == 0.0) return constant(0.0);
            if (k0 == 1.0) return constant(1.0);
            if (k1 == 0.0) return constant(1.0);
            if (k1 == 1.0) return std::move(c[0]);
            if (k1 == -1.0) return make_node<Op::Reciprocal>(std::move(c[0]));
            if (k1 == 2.0) return make_node<Op::Square>(std::move(c[0]));
            if (k1 == 3.0) return make_node<Op::Cube>(std::move(c[0]));
            if (k1 == 0.5) return make_node<Op::Sqrt>(std::move(c[0]));
            if (is_number(k1)) return power_constant(k1, c[0]);
            break;
        case Op::OpRoot:
            if (k1 == 0.0) return constant(0.0);
            if (k1 == 1.0) return constant(1.0);
            break;
        case Op::OpNegate:
            if (is(0, Op::OpMultiplyConstant)) return multiply_constant(-carried_value(c[0]), take_child(c[0], 0));
            if (is(0, Op::OpConstant)) return constant(-k0);
            if (is(0, Op::OpNegate)) return take_child(c[0], 0);
            break;
        case Op::OpMultiplyConstant: {
            const double v = carried_value(node);
            if (is(0, Op::OpMultiplyConstant)) return multiply_constant(v * carried_value(c[0]), take_child(c[0], 0));
            if (is(0, Op::OpConstant)) return constant(v * k0);
            if (is(0, Op::OpNegate)) return multiply_constant(-v, take_child(c[0], 0));
            break;
        }
        default: break;
    }
    return rebuilt(node, std::move(c));
}

ExprNode simplify_pass(const ExprNode& node) {
    std::vector<ExprNode> children;
    children.reserve(node.getArgs().size());
    for (const ExprNode& c : node.getArgs()) children.push_back(simplify_pass(c));
    return apply_rules(node, children);
}

// Tree equality as for ExprNode, except that two NaN constants (and two
// constant-carrying operations of one kind with NaN values) count as equal:
// the end test of the simplifying passes, which would otherwise never see a
// tree holding a NaN (sqrt(-1) folded) as unchanged.
bool same_tree(const ExprNode& a, const ExprNode& b) {
    if (a.getHeight() != b.getHeight()) return false;
    const Code code = code_of(a);
    const bool carriesValue = code == Op::OpConstant || code == Op::OpAddConstant ||
                              code == Op::OpMultiplyConstant || code == Op::OpPowerConstant;
    const bool bothNaN = carriesValue && code_of(b) == code && std::isnan(carried_value(a)) &&
                         std::isnan(carried_value(b));
    if (!bothNaN && b.getOp() != a.getOp()) return false;
    const auto& x = a.getArgs();
    const auto& y = b.getArgs();
    if (x.size() != y.size()) return false;
    if (a.getOp().isCommutative() && x.size() == 2)
        return (same_tree(x[0], y[0]) && same_tree(x[1], y[1])) || (same_tree(x[0], y[1]) && same_tree(x[1], y[0]));
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!same_tree(x[i], y[i])) return false;
    return true;
}

ExprNode derivative(const ExprNode& node, const std::string& variable) {
    std::vector<ExprNode> childDerivs;
    childDerivs.reserve(node.getArgs().size());
    for (const ExprNode& c : node.getArgs()) childDerivs.push_back(derivative(c, variable));
    return node.getOp().derive(node.getArgs(), childDerivs, variable);
}

}  // namespace

namespace optimiser_detail {

ExprNode optimise(const ExprNode& node) {
    ExprNode tree = fold_constants(node);
    while (true) {
        ExprNode next = simplify_pass(tree);
        if (same_tree(next, tree)) return next;
        tree = std::move(next);
    }
}

}  // namespace optimiser_detail

ParsedExpression ParsedExpression::simplify() const { return ParsedExpression(optimiser_detail::optimise(getRoot())); }

ParsedExpression ParsedExpression::simplify(const std::map<std::string, double>& variables) const {
    return ParsedExpression(optimiser_detail::optimise(pre_evaluate(getRoot(), variables)));
}

ParsedExpression ParsedExpression::derive(const std::string& variable) const {
    return ParsedExpression(derivative(getRoot(), variable));
}

}  // namespace Lepton
