#include "modules/expression/compiled_formula.h"

#include <algorithm>

#include "modules/expression/parsed_expression.h"

namespace Lepton {

CompiledFormula::CompiledFormula(const ParsedExpression& expression) {
    const ExprNode optimised = optimiser_detail::optimise(expression.getRoot());
    std::vector<std::pair<ExprNode, int>> done;
    compileNode(optimised, done);
}

int CompiledFormula::compileNode(const ExprNode& node, std::vector<std::pair<ExprNode, int>>& done) {
    for (const auto& [tree, slot] : done)
        if (tree == node) return slot;
    std::vector<std::int32_t> childSlots;
    childSlots.reserve(node.getArgs().size());
    for (const ExprNode& child : node.getArgs()) childSlots.push_back(compileNode(child, done));
    const auto slot = static_cast<std::int32_t>(slots.size());
    if (node.getOp().opCode() == Operation::OpVariable) {
        const auto& name = static_cast<const Operation::Variable&>(node.getOp()).getName();
        variableSlots[name] = slot;
        variableSet.insert(name);
    } else {
        bool consecutive = true;
        for (std::size_t i = 1; i < childSlots.size(); ++i)
            if (childSlots[i] != childSlots[i - 1] + 1) consecutive = false;
        if (childSlots.empty()) {
            argSlots.push_back({0});
        } else if (consecutive) {
            argSlots.push_back({childSlots[0]});
        } else {
            argSlots.push_back(childSlots);
            if (gatherBuffer.size() < childSlots.size()) gatherBuffer.resize(childSlots.size(), 0.0);
        }
        targetSlot.push_back(slot);
        stepOps.emplace_back(node.getOp().duplicate());
    }
    done.emplace_back(node, slot);
    slots.push_back(0.0);
    return slot;
}

CompiledFormula::CompiledFormula(const CompiledFormula& other)
    : argSlots(other.argSlots), targetSlot(other.targetSlot), variableSlots(other.variableSlots),
      variableSet(other.variableSet), slots(other.slots.size(), 0.0), gatherBuffer(other.gatherBuffer.size(), 0.0) {
    stepOps.reserve(other.stepOps.size());
    for (const auto& op : other.stepOps) stepOps.emplace_back(op->duplicate());
}

CompiledFormula& CompiledFormula::operator=(const CompiledFormula& other) {
    if (this == &other) return *this;
    std::vector<std::unique_ptr<Operation>> ops;
    ops.reserve(other.stepOps.size());
    for (const auto& op : other.stepOps) ops.emplace_back(op->duplicate());
    stepOps = std::move(ops);
    argSlots = other.argSlots;
    targetSlot = other.targetSlot;
    variableSlots = other.variableSlots;
    variableSet = other.variableSet;
    // The values that fit stay; new slots start at zero.
    slots.resize(other.slots.size(), 0.0);
    gatherBuffer.resize(other.gatherBuffer.size(), 0.0);
    return *this;
}

CompiledFormula::~CompiledFormula() = default;

double& CompiledFormula::getVariableReference(const std::string& name) {
    const auto it = variableSlots.find(name);
    if (it == variableSlots.end()) throw Exception("getVariableReference: Unknown variable '" + name + "'");
    return slots[static_cast<std::size_t>(it->second)];
}

double CompiledFormula::compute() const {
    for (std::size_t step = 0; step < stepOps.size(); ++step) {
        const auto& args = argSlots[step];
        const double* values;
        if (args.size() == 1) {
            values = &slots[static_cast<std::size_t>(args[0])];
        } else {
            for (std::size_t i = 0; i < args.size(); ++i) gatherBuffer[i] = slots[static_cast<std::size_t>(args[i])];
            values = gatherBuffer.data();
        }
        slots[static_cast<std::size_t>(targetSlot[step])] = stepOps[step]->compute(values, noVariables);
    }
    return slots.back();
}

}  // namespace Lepton
