// A formula compiled for repeated evaluation: the optimised tree as a list of
// steps over a flat workspace, each distinct subtree computed once, variables
// set in place through references. compute() allocates nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "modules/expression/operation.h"

namespace Lepton {

class ExprNode;
class ParsedExpression;

class CompiledFormula {
public:
    explicit CompiledFormula(const ParsedExpression& expression);
    // A copy has the steps; its workspace starts at zero (variables unset).
    CompiledFormula(const CompiledFormula& other);
    CompiledFormula& operator=(const CompiledFormula& other);
    ~CompiledFormula();

    const std::set<std::string>& variableList() const { return variableSet; }
    // The workspace slot of a variable: write its value there before compute().
    double& getVariableReference(const std::string& name);
    double compute() const;

    int stepCount() const { return static_cast<int>(stepOps.size()); }
    const Operation& stepAt(int index) const { return *stepOps.at(static_cast<std::size_t>(index)); }

private:
    // Compiles `node`; `done` holds the subtrees compiled so far with their slots.
    int compileNode(const ExprNode& node, std::vector<std::pair<ExprNode, int>>& done);

    std::vector<std::vector<std::int32_t>> argSlots;
    std::vector<std::int32_t> targetSlot;
    std::vector<std::unique_ptr<Operation>> stepOps;
    std::map<std::string, std::int32_t> variableSlots;
    std::set<std::string> variableSet;
    mutable std::vector<double> slots;
    mutable std::vector<double> gatherBuffer;
    const std::map<std::string, double> noVariables;
};

}  // namespace Lepton
