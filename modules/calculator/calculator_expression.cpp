#include "modules/calculator/calculator_expression.h"

#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "modules/expression/formula_parser.h"
#include "modules/expression/number_text.h"
#include "platform/localisation/text_sections.h"

namespace {

using Lepton::FormulaParser;
using Lepton::FormulaToken;

// Results, the continued answer and the memory line: ten significant digits.
std::string format_value(double value) { return Lepton::number_text::format_general(value, 10); }

CString wide(const std::string& ascii) { return CString(std::wstring(ascii.begin(), ascii.end())); }

// Engine names and their symbols on the display, replaced in this order.
const std::vector<std::pair<std::wstring, std::wstring>>& display_symbols() {
    static const std::wstring inverse = {wchar_t(0x207B), wchar_t(0x00B9)};
    static const std::vector<std::pair<std::wstring, std::wstring>> table = {
        {L"$EUL", L"e"},
        {L"$PI", std::wstring(1, wchar_t(0x03C0))},
        {L"$ANS", L"ANS"},
        {L"$MEM", L"M"},
        {L"sqrt", std::wstring(1, wchar_t(0x221A))},
        {L"cbrt", std::wstring{wchar_t(0x00B3), wchar_t(0x221A)}},
        {L"@", std::wstring{wchar_t(0x02E3), wchar_t(0x221A)}},
        {L">(-1)", inverse},
        {L">(2)", std::wstring(1, wchar_t(0x00B2))},
        {L">(3)", std::wstring(1, wchar_t(0x00B3))},
        {L"asin", L"sin" + inverse},
        {L"acos", L"cos" + inverse},
        {L"atan", L"tan" + inverse},
        {L"acot", L"cot" + inverse},
        {L"log10", L"log"},
    };
    return table;
}

void replace_all(std::string& s, const std::string& from, const std::string& to) {
    for (std::string::size_type at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

CalculatorExpression::CalculatorExpression() = default;

std::string CalculatorExpression::WithAngleSuffixes(const std::string& formula) const {
    static const char* const kSuffix[] = {"_o", "_r", "_g"};
    if (angleMode < 0 || angleMode > 2) return formula;
    std::string s = formula;
    for (const char* name : {"sin", "cos", "tan", "cot"}) replace_all(s, name, std::string(name) + kSuffix[angleMode]);
    return s;
}

void CalculatorExpression::AppendToken(const std::string& token, bool operand, bool implicitMultiply) {
    if (HasResult()) {
        text = operand ? std::string() : format_value(answer);
        result.Empty();
    }
    if (text.empty() && !operand && token != "-") return;
    if (implicitMultiply) {
        const std::vector<FormulaToken> tokens = FormulaParser::splitTokens(text);
        if (!tokens.empty()) {
            const auto kind = tokens.back().kind;
            if (kind == FormulaToken::NumberToken || kind == FormulaToken::NameToken || kind == FormulaToken::CloseToken)
                text += "*";
        }
    }
    const std::string candidate = text + token;
    try {
        FormulaParser parser;
        parser.parseText(WithAngleSuffixes(candidate));
    } catch (const Lepton::ExceptionCritical&) {
        return;  // no continuation can make this a formula
    } catch (const std::exception&) {
        // Unfinished, or wrong in a way further keys may still mend.
    }
    text = candidate;
}

void CalculatorExpression::AppendFunction(const std::string& name) { AppendToken(name + "(", true, true); }

void CalculatorExpression::AppendExponent() {
    if (!text.empty() && FormulaParser::isDigitOrPoint(text.back()))
        AppendToken("E", true, false);
    else
        AppendToken("1E", true, true);
}

void CalculatorExpression::Evaluate() {
    if (text.empty()) return;
    FormulaParser::closeOpenParens(text);
    const std::map<std::string, double> variables = {
        {"$PI", 3.141592653589793}, {"$EUL", 2.718281828459045}, {"$ANS", answer}, {"$MEM", memory}};
    try {
        FormulaParser parser;
        const double value = parser.parseText(WithAngleSuffixes(text)).compute(variables);
        answer = value;
        result = wide(format_value(value));
    } catch (const std::exception&) {
        result = k2210::messages_texts().Error;
    }
}

void CalculatorExpression::Clear() {
    text.clear();
    result.Empty();
}

void CalculatorExpression::Backspace() {
    if (HasResult()) return;
    std::vector<FormulaToken> tokens = FormulaParser::splitTokens(text);
    if (tokens.empty()) {
        text.clear();
    } else if (tokens.back().kind == FormulaToken::NumberToken) {
        text.pop_back();
    } else {
        tokens.pop_back();
        text = FormulaParser::joinTokenTexts(tokens);
    }
}

void CalculatorExpression::MemoryStore() {
    if (!HasResult()) return;
    memory = answer;
    hasMemory = true;
}

void CalculatorExpression::MemoryRecall() {
    if (hasMemory) AppendToken("$MEM", true, true);
}

void CalculatorExpression::MemoryClear() {
    hasMemory = false;
    memory = 0.0;
}

void CalculatorExpression::CycleAngleMode() { angleMode = angleMode == 0 ? 1 : angleMode == 1 ? 2 : 0; }

CString CalculatorExpression::GetAngleModeText() const {
    switch (angleMode) {
        case 0: return L"DEG";
        case 1: return L"RAD";
        case 2: return L"GRAD";
        default: return CString();
    }
}

CString CalculatorExpression::DisplayForm(const std::string& formula) {
    CString s = wide(formula);
    for (const auto& [from, to] : display_symbols()) s.Replace(from.c_str(), to.c_str());
    return s;
}

CString CalculatorExpression::GetHeaderText() const {
    if (!HasResult()) return CString();
    return DisplayForm(text) + L"=";
}

CString CalculatorExpression::GetDisplayText() const { return HasResult() ? result : DisplayForm(text); }

CString CalculatorExpression::GetMemoryText() const {
    if (!hasMemory) return CString();
    return CString(L"M = ") + wide(format_value(memory));
}
