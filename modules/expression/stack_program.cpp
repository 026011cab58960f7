#include "modules/expression/stack_program.h"

#include <algorithm>

#include "modules/expression/parsed_expression.h"

namespace Lepton {
namespace {

// Children from the last to the first, then the node: a two-argument step
// finds its first argument on top of the stack and its second just below.
void emit(const ExprNode& node, std::vector<std::unique_ptr<Operation>>& steps) {
    const auto& children = node.getArgs();
    for (auto it = children.rbegin(); it != children.rend(); ++it) emit(*it, steps);
    steps.emplace_back(node.getOp().duplicate());
}

}  // namespace

StackProgram::StackProgram(const ParsedExpression& expression) {
    emit(expression.getRoot(), steps);
    std::int32_t depth = 0;
    for (const auto& op : steps) {
        depth += 1 - op->argumentCount();
        maxDepth = std::max(maxDepth, depth);
    }
}

StackProgram::StackProgram(const StackProgram& other) : maxDepth(other.maxDepth) {
    steps.reserve(other.steps.size());
    for (const auto& op : other.steps) steps.emplace_back(op->duplicate());
}

StackProgram& StackProgram::operator=(const StackProgram& other) {
    if (this == &other) return *this;
    StackProgram copy(other);
    steps = std::move(copy.steps);
    maxDepth = copy.maxDepth;
    return *this;
}

StackProgram::~StackProgram() = default;

double StackProgram::compute() const { return compute(std::map<std::string, double>()); }

double StackProgram::compute(const std::map<std::string, double>& variables) const {
    const int stackSize = maxDepth;
    std::vector<double> stack(static_cast<std::size_t>(stackSize) + 1, 0.0);
    int position = stackSize;
    for (const auto& op : steps) {
        const double value = op->compute(&stack[static_cast<std::size_t>(position)], variables);
        position += op->argumentCount() - 1;
        stack[static_cast<std::size_t>(position)] = value;
    }
    return stack[static_cast<std::size_t>(stackSize - 1)];
}

}  // namespace Lepton
