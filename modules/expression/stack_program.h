// A formula flattened into postfix order and run on a value stack.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/expression/operation.h"

namespace Lepton {

class ParsedExpression;

class StackProgram {
public:
    explicit StackProgram(const ParsedExpression& expression);
    StackProgram(const StackProgram& other);
    StackProgram& operator=(const StackProgram& other);
    ~StackProgram();

    int stepCount() const { return static_cast<int>(steps.size()); }
    const Operation& stepAt(int index) const { return *steps.at(static_cast<std::size_t>(index)); }
    // The most values on the stack at any point of a run.
    int getMaxDepth() const { return maxDepth; }
    double compute() const;
    double compute(const std::map<std::string, double>& variables) const;

private:
    std::vector<std::unique_ptr<Operation>> steps;
    std::int32_t maxDepth = 0;
};

}  // namespace Lepton
