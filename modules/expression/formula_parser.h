// Formula text (bytes) to an expression tree, by precedence climbing over
// seven left-associative operators, a prefix minus, parentheses, function
// calls, variables, numbers and named subexpressions ("x*y; y=2*z; z=3").
// Its three error kinds tell an unfinished formula from a wrong one.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "modules/expression/parsed_expression.h"

namespace Lepton {

struct FormulaToken {
    enum Kind { NumberToken, OperatorToken, NameToken, FunctionToken, OpenToken, CloseToken, CommaToken, BlankToken };
    FormulaToken(const std::string& chars, Kind kind) : chars(chars), kind(kind) {}
    std::string chars;
    Kind kind;
};

class FormulaParser {
public:
    using CustomFunctions = std::map<std::string, UserFunction*>;
    using Subexpressions = std::map<std::string, ExprNode>;

    // Levels of nesting (parentheses, prefix minus, function arguments,
    // operands) and of the tree a formula may have. Far more than a typed
    // formula needs; kept low because every level is several frames of the
    // parser's recursion, which the thread checker's allocation records
    // multiply (1 000 levels cost it over 20 GB, 200 about 1 GB in a debug build).
    static constexpr int kMaxDepth = 200;

    FormulaParser();

    ParsedExpression parseText(const std::string& text);
    // The parser only clones the functions; the caller keeps them.
    ParsedExpression parseText(const std::string& text, const CustomFunctions& customFunctions);

    // Tokens with the blanks dropped.
    static std::vector<FormulaToken> splitTokens(const std::string& text);
    static FormulaToken tokenAt(const std::string& text, std::string::size_type start);
    static std::string stripBlanks(const std::string& text);

    ExprNode parseLevel(const std::vector<FormulaToken>& tokens, int& position, const CustomFunctions& customFunctions,
                        const Subexpressions& subexpressions, int precedence);
    // New operations the caller owns.
    Operation* makeFunctionOp(const std::string& functionToken, const CustomFunctions& customFunctions) const;
    static Operation* makeOperatorOp(const std::string& operatorToken);

    // Appends one ")" for each "(" left open.
    static void closeOpenParens(std::string& text);
    static bool isDigitOrPoint(char c);
    static std::string joinTokenTexts(const std::vector<FormulaToken>& tokens);
    // Puts "*" between a number and a function that follows it ("2sin(" -> "2*sin(").
    static void insertImplicitProducts(std::string& text);

private:
    std::map<std::string, Operation::Code> functionCodes;
    int nesting = 0;
};

}  // namespace Lepton
