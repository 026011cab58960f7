#include "modules/expression/formula_parser.h"

#include <cstring>

#include "modules/expression/number_text.h"

namespace Lepton {
namespace {

using Op = Operation;

const char* const kOperators = "+-*/^@>";
const int kPrecedence[] = {0, 0, 1, 1, 3, 3, 5};
// Every operator associates to the left, the power operator too.
const bool kLeftAssociative[] = {true, true, true, true, true, true, true};
// A prefix minus binds between the multiplicative and the power levels.
const int kNegateLevel = 2;

const char* const kTooDeep = "Parse error: expression too deep";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_operator(char c) { return c != '\0' && std::strchr(kOperators, c) != nullptr; }

void check_height(const ExprNode& node) {
    if (node.getHeight() > FormulaParser::kMaxDepth) throw Exception(kTooDeep);
}

// Counts one level of nesting for as long as it lives.
class NestingLevel {
public:
    explicit NestingLevel(int& nesting) : nesting_(nesting) {
        if (++nesting_ > FormulaParser::kMaxDepth + 1) {
            --nesting_;
            throw Exception(kTooDeep);
        }
    }
    ~NestingLevel() { --nesting_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& nesting_;
};

}  // namespace

FormulaParser::FormulaParser() {
    functionCodes = {
        {"sqrt", Op::OpSqrt}, {"exp", Op::OpExp}, {"log", Op::OpLog}, {"sin", Op::OpSin}, {"cos", Op::OpCos},
        {"sec", Op::OpSec}, {"csc", Op::OpCsc}, {"tan", Op::OpTan}, {"cot", Op::OpCot}, {"asin", Op::OpAsin},
        {"acos", Op::OpAcos}, {"atan", Op::OpAtan}, {"sinh", Op::OpSinh}, {"cosh", Op::OpCosh},
        {"tanh", Op::OpTanh}, {"erf", Op::OpErf}, {"erfc", Op::OpErfc}, {"step", Op::OpStep},
        {"delta", Op::OpDelta}, {"square", Op::OpSquare}, {"cube", Op::OpCube}, {"recip", Op::OpReciprocal},
        {"min", Op::OpMin}, {"max", Op::OpMax}, {"abs", Op::OpAbs},
        {"sin_r", Op::OpSinr}, {"cos_r", Op::OpCosr}, {"tan_r", Op::OpTanr}, {"cot_r", Op::OpCotr},
        {"asin_r", Op::OpASinr}, {"acos_r", Op::OpACosr}, {"atan_r", Op::OpATanr}, {"acot_r", Op::OpACotr},
        {"sin_o", Op::OpSino}, {"cos_o", Op::OpCoso}, {"tan_o", Op::OpTano}, {"cot_o", Op::OpCoto},
        {"asin_o", Op::OpASino}, {"acos_o", Op::OpACoso}, {"atan_o", Op::OpATano}, {"acot_o", Op::OpACoto},
        {"sin_g", Op::OpSing}, {"cos_g", Op::OpCosg}, {"tan_g", Op::OpTang}, {"cot_g", Op::OpCotg},
        {"asin_g", Op::OpASing}, {"acos_g", Op::OpACosg}, {"atan_g", Op::OpATang}, {"acot_g", Op::OpACotg},
        {"log10", Op::OpLog10}, {"ln", Op::OpLn}, {"cbrt", Op::OpCbrt},
    };
}

FormulaToken FormulaParser::tokenAt(const std::string& text, std::string::size_type start) {
    const char c = text[start];
    if (c == '(') return FormulaToken("(", FormulaToken::OpenToken);
    if (c == ')') return FormulaToken(")", FormulaToken::CloseToken);
    if (c == ',') return FormulaToken(",", FormulaToken::CommaToken);
    if (is_operator(c)) return FormulaToken(std::string(1, c), FormulaToken::OperatorToken);
    if (is_blank(c)) {
        std::string::size_type end = start + 1;
        while (end < text.size() && is_blank(text[end])) ++end;
        return FormulaToken(text.substr(start, end - start), FormulaToken::BlankToken);
    }
    if (c == '.' || is_digit(c)) {
        bool hasPoint = c == '.';
        bool hasExponent = false;
        std::string::size_type i = start + 1;
        while (i < text.size()) {
            const char d = text[i];
            if (is_digit(d)) {
                ++i;
            } else if (d == '.' && !hasPoint) {
                hasPoint = true;
                ++i;
            } else if ((d == 'e' || d == 'E') && !hasExponent) {
                hasExponent = true;
                ++i;
                if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
            } else {
                break;
            }
        }
        return FormulaToken(text.substr(start, i - start), FormulaToken::NumberToken);
    }
    for (std::string::size_type i = start; i < text.size(); ++i) {
        const char d = text[i];
        if (d == '(') return FormulaToken(text.substr(start, i - start + 1), FormulaToken::FunctionToken);
        if (is_operator(d) || d == ',' || d == ')' || is_blank(d))
            return FormulaToken(text.substr(start, i - start), FormulaToken::NameToken);
    }
    return FormulaToken(text.substr(start), FormulaToken::NameToken);
}

std::vector<FormulaToken> FormulaParser::splitTokens(const std::string& text) {
    std::vector<FormulaToken> tokens;
    std::string::size_type i = 0;
    while (i < text.size()) {
        FormulaToken token = tokenAt(text, i);
        i += token.chars.size();
        if (token.kind != FormulaToken::BlankToken) tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string FormulaParser::stripBlanks(const std::string& text) {
    std::string::size_type begin = 0;
    std::string::size_type end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

ParsedExpression FormulaParser::parseText(const std::string& text) { return parseText(text, CustomFunctions()); }

ParsedExpression FormulaParser::parseText(const std::string& text, const CustomFunctions& customFunctions) {
    nesting = 0;
    std::string main = text;
    std::vector<std::string> definitions;
    for (std::string::size_type at = main.rfind(';'); at != std::string::npos; at = main.rfind(';')) {
        const std::string part = stripBlanks(main.substr(at + 1));
        if (!part.empty()) definitions.push_back(part);
        main.resize(at);
    }
    Subexpressions subexpressions;
    for (const std::string& definition : definitions) {
        const auto equals = definition.find('=');
        if (equals == std::string::npos) throw Exception("Parse error: subexpression does not specify a name");
        const std::string name = stripBlanks(definition.substr(0, equals));
        if (name.empty()) throw Exception("Parse error: subexpression does not specify a name");
        const std::vector<FormulaToken> tokens = splitTokens(definition.substr(equals + 1));
        int position = 0;
        ExprNode tree = parseLevel(tokens, position, customFunctions, subexpressions, 0);
        if (position < static_cast<int>(tokens.size()))
            throw Exception("Parse error: unexpected text at end of subexpression: " +
                            tokens[static_cast<std::size_t>(position)].chars);
        subexpressions[name] = std::move(tree);
    }
    const std::vector<FormulaToken> tokens = splitTokens(main);
    int position = 0;
    ExprNode tree = parseLevel(tokens, position, customFunctions, subexpressions, 0);
    if (position < static_cast<int>(tokens.size()))
        throw ExceptionCritical("Parse error: unexpected text at end of expression: " +
                                tokens[static_cast<std::size_t>(position)].chars);
    return ParsedExpression(tree);
}

ExprNode FormulaParser::parseLevel(const std::vector<FormulaToken>& tokens, int& position,
                                   const CustomFunctions& customFunctions, const Subexpressions& subexpressions,
                                   int precedence) {
    const NestingLevel level(nesting);
    const int count = static_cast<int>(tokens.size());
    if (position >= count) throw ExceptionUncomplete("Parse error: unexpected end of expression");
    auto at = [&](int i) -> const FormulaToken& { return tokens[static_cast<std::size_t>(i)]; };

    ExprNode result;
    const FormulaToken& token = at(position);
    switch (token.kind) {
        case FormulaToken::NumberToken:
            result = make_node(std::make_unique<Op::Constant>(number_text::read_leading_number(token.chars)));
            ++position;
            break;
        case FormulaToken::NameToken: {
            const auto sub = subexpressions.find(token.chars);
            result = sub != subexpressions.end() ? sub->second
                                                 : make_node(std::make_unique<Op::Variable>(token.chars));
            ++position;
            break;
        }
        case FormulaToken::OpenToken:
            ++position;
            result = parseLevel(tokens, position, customFunctions, subexpressions, 0);
            if (position >= count || at(position).kind != FormulaToken::CloseToken)
                throw ExceptionUncomplete("Parse error: unbalanced parentheses");
            ++position;
            break;
        case FormulaToken::FunctionToken: {
            ++position;
            std::vector<ExprNode> args;
            args.push_back(parseLevel(tokens, position, customFunctions, subexpressions, 0));
            while (position < count && at(position).kind == FormulaToken::CommaToken) {
                ++position;
                args.push_back(parseLevel(tokens, position, customFunctions, subexpressions, 0));
            }
            if (position >= count || at(position).kind != FormulaToken::CloseToken)
                throw ExceptionUncomplete("Parse error: unbalanced parentheses");
            ++position;
            result = make_node(std::unique_ptr<Operation>(makeFunctionOp(token.chars, customFunctions)), std::move(args));
            break;
        }
        default:
            if (token.kind == FormulaToken::OperatorToken && token.chars == "-") {
                ++position;
                result = make_node<Op::Negate>(
                    parseLevel(tokens, position, customFunctions, subexpressions, kNegateLevel));
                break;
            }
            throw ExceptionCritical("Parse error: unexpected token: " + token.chars);
    }
    check_height(result);

    while (position < count && at(position).kind == FormulaToken::OperatorToken) {
        const auto index = static_cast<std::size_t>(std::strchr(kOperators, at(position).chars[0]) - kOperators);
        const int p = kPrecedence[index];
        if (p < precedence) break;
        const std::string opText = at(position).chars;
        ++position;
        ExprNode right = parseLevel(tokens, position, customFunctions, subexpressions,
                                    kLeftAssociative[index] ? p + 1 : p);
        result = make_node(std::unique_ptr<Operation>(makeOperatorOp(opText)), std::move(result), std::move(right));
        check_height(result);
    }
    return result;
}

Operation* FormulaParser::makeFunctionOp(const std::string& functionToken, const CustomFunctions& customFunctions) const {
    const std::string name = functionToken.substr(0, functionToken.size() - 1);
    const auto custom = customFunctions.find(name);
    if (custom != customFunctions.end()) return new Op::Custom(name, custom->second->duplicate());
    const auto found = functionCodes.find(name);
    if (found == functionCodes.end()) throw Exception("Parse error: unknown function: " + name);
    switch (found->second) {
        case Op::OpSqrt: return new Op::Sqrt();
        case Op::OpExp: return new Op::Exp();
        case Op::OpLog: return new Op::Log();
        case Op::OpSin: return new Op::Sin();
        case Op::OpCos: return new Op::Cos();
        case Op::OpSec: return new Op::Sec();
        case Op::OpCsc: return new Op::Csc();
        case Op::OpTan: return new Op::Tan();
        case Op::OpCot: return new Op::Cot();
        case Op::OpAsin: return new Op::Asin();
        case Op::OpAcos: return new Op::Acos();
        case Op::OpAtan: return new Op::Atan();
        case Op::OpSinh: return new Op::Sinh();
        case Op::OpCosh: return new Op::Cosh();
        case Op::OpTanh: return new Op::Tanh();
        case Op::OpErf: return new Op::Erf();
        case Op::OpErfc: return new Op::Erfc();
        case Op::OpStep: return new Op::Step();
        case Op::OpDelta: return new Op::Delta();
        case Op::OpSquare: return new Op::Square();
        case Op::OpCube: return new Op::Cube();
        case Op::OpReciprocal: return new Op::Reciprocal();
        case Op::OpMin: return new Op::Min();
        case Op::OpMax: return new Op::Max();
        case Op::OpAbs: return new Op::Abs();
        case Op::OpSinr: return new Op::Sin_r();
        case Op::OpCosr: return new Op::Cos_r();
        case Op::OpTanr: return new Op::Tan_r();
        case Op::OpCotr: return new Op::Cot_r();
        case Op::OpASinr: return new Op::ASin_r();
        case Op::OpACosr: return new Op::ACos_r();
        case Op::OpATanr: return new Op::ATan_r();
        case Op::OpACotr: return new Op::ACot_r();
        case Op::OpSino: return new Op::Sin_o();
        case Op::OpCoso: return new Op::Cos_o();
        case Op::OpTano: return new Op::Tan_o();
        case Op::OpCoto: return new Op::Cot_o();
        case Op::OpASino: return new Op::ASin_o();
        case Op::OpACoso: return new Op::ACos_o();
        case Op::OpATano: return new Op::ATan_o();
        case Op::OpACoto: return new Op::ACot_o();
        case Op::OpSing: return new Op::Sin_g();
        case Op::OpCosg: return new Op::Cos_g();
        case Op::OpTang: return new Op::Tan_g();
        case Op::OpCotg: return new Op::Cot_g();
        case Op::OpASing: return new Op::ASin_g();
        case Op::OpACosg: return new Op::ACos_g();
        case Op::OpATang: return new Op::ATan_g();
        case Op::OpACotg: return new Op::ACot_g();
        case Op::OpLog10: return new Op::Log10();
        case Op::OpLn: return new Op::Ln();
        case Op::OpCbrt: return new Op::Cbrt();
        default: throw Exception("Parse error: unknown function");
    }
}

Operation* FormulaParser::makeOperatorOp(const std::string& operatorToken) {
    if (operatorToken.size() != 1 || !is_operator(operatorToken[0])) throw Exception("Parse error: unknown operator");
    switch (operatorToken[0]) {
        case '+': return new Op::Add();
        case '-': return new Op::Subtract();
        case '*': return new Op::Multiply();
        case '/': return new Op::Divide();
        case '^': return new Op::Power();
        case '@': return new Op::Root();
        default: return new Op::PriorPower();
    }
}

void FormulaParser::closeOpenParens(std::string& text) {
    long open = 0;
    for (const char c : text) {
        if (c == '(') ++open;
        if (c == ')') --open;
    }
    if (open > 0) text.append(static_cast<std::size_t>(open), ')');
}

bool FormulaParser::isDigitOrPoint(char c) { return c == '.' || is_digit(c); }

std::string FormulaParser::joinTokenTexts(const std::vector<FormulaToken>& tokens) {
    std::string text;
    for (const FormulaToken& t : tokens) text += t.chars;
    return text;
}

void FormulaParser::insertImplicitProducts(std::string& text) {
    std::vector<FormulaToken> tokens = splitTokens(text);
    for (std::size_t i = tokens.size(); i-- > 1;) {
        if (tokens[i].kind == FormulaToken::FunctionToken && tokens[i - 1].kind == FormulaToken::NumberToken)
            tokens.insert(tokens.begin() + static_cast<long>(i), FormulaToken("*", FormulaToken::OperatorToken));
    }
    text = joinTokenTexts(tokens);
}

}  // namespace Lepton
