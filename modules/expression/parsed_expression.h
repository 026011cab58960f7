// A formula as a tree: evaluation with named variables, renaming, the text
// form, and the optimised, differentiated, flattened and compiled forms.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "modules/expression/compiled_formula.h"
#include "modules/expression/expr_node.h"
#include "modules/expression/lepton_exception.h"
#include "modules/expression/stack_program.h"

namespace Lepton {

class ParsedExpression {
public:
    // Uninitialised: every service that needs the tree refuses it.
    ParsedExpression();
    explicit ParsedExpression(const ExprNode& rootNode);

    const ExprNode& getRoot() const;
    double compute() const;
    double compute(const std::map<std::string, double>& variables) const;
    ParsedExpression withRenamedVariables(const std::map<std::string, std::string>& replacements) const;

    ParsedExpression simplify() const;
    // The same after replacing every variable in `variables` by its value.
    ParsedExpression simplify(const std::map<std::string, double>& variables) const;
    // The derivative by `variable`, not simplified.
    ParsedExpression derive(const std::string& variable) const;
    StackProgram toStackProgram() const;
    CompiledFormula compile() const;

    // Evaluates one node (and its subtree) with these variables.
    static double evaluate(const ExprNode& node, const std::map<std::string, double>& variables);

private:
    ExprNode root;
};

std::ostream& operator<<(std::ostream& out, const ParsedExpression& expression);

namespace optimiser_detail {
// The optimisation of simplify() without variables: constant subtrees folded
// once, then simplifying passes until one changes nothing.
ExprNode optimise(const ExprNode& node);
}  // namespace optimiser_detail

}  // namespace Lepton
