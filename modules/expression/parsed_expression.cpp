#include "modules/expression/parsed_expression.h"

#include <vector>

namespace Lepton {
namespace {

const char* const kUninitialised = "Illegal call to an initialized ParsedExpression";

ExprNode renamed(const ExprNode& node, const std::map<std::string, std::string>& replacements) {
    if (node.getOp().opCode() == Operation::OpVariable) {
        const auto& name = static_cast<const Operation::Variable&>(node.getOp()).getName();
        const auto it = replacements.find(name);
        if (it != replacements.end()) return make_node(std::make_unique<Operation::Variable>(it->second));
    }
    std::vector<ExprNode> children;
    children.reserve(node.getArgs().size());
    for (const ExprNode& c : node.getArgs()) children.push_back(renamed(c, replacements));
    return make_node(std::unique_ptr<Operation>(node.getOp().duplicate()), std::move(children));
}

}  // namespace

ParsedExpression::ParsedExpression() = default;
ParsedExpression::ParsedExpression(const ExprNode& rootNode) : root(rootNode) {}

const ExprNode& ParsedExpression::getRoot() const {
    if (!root.hasOp()) throw Exception(kUninitialised);
    return root;
}

double ParsedExpression::compute() const { return compute(std::map<std::string, double>()); }

double ParsedExpression::compute(const std::map<std::string, double>& variables) const {
    return evaluate(getRoot(), variables);
}

double ParsedExpression::evaluate(const ExprNode& node, const std::map<std::string, double>& variables) {
    const auto& children = node.getArgs();
    const std::size_t n = children.size();
    // A leaf's operation receives one element too.
    double few[4] = {0.0, 0.0, 0.0, 0.0};
    std::vector<double> many;
    double* values = few;
    if (n > 4) {
        many.assign(n, 0.0);
        values = many.data();
    }
    for (std::size_t i = 0; i < n; ++i) values[i] = evaluate(children[i], variables);
    return node.getOp().compute(values, variables);
}

ParsedExpression ParsedExpression::withRenamedVariables(const std::map<std::string, std::string>& replacements) const {
    return ParsedExpression(renamed(getRoot(), replacements));
}

StackProgram ParsedExpression::toStackProgram() const { return StackProgram(*this); }

CompiledFormula ParsedExpression::compile() const { return CompiledFormula(*this); }

std::ostream& operator<<(std::ostream& out, const ParsedExpression& expression) {
    return out << expression.getRoot();
}

}  // namespace Lepton
