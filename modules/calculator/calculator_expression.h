// The model behind the input line of the standard and scientific calculator
// pages: keeps the formula as keyed (engine syntax), accepts a key's token
// only while the text can still become a valid formula, evaluates in the
// chosen angle mode, keeps the last answer and one memory value, and makes the
// texts the display shows.
#pragma once

#include <string>

#include "host/cstring.h"

class CalculatorExpression {
public:
    CalculatorExpression();

    // Appends `token` when the text stays a possibly valid formula. `operand`:
    // the token may begin an expression; `implicitMultiply`: a "*" goes before
    // it when the text ends in a value.
    void AppendToken(const std::string& token, bool operand, bool implicitMultiply);
    // The function's name and its "(".
    void AppendFunction(const std::string& name);
    // "E" after a number, else "1E".
    void AppendExponent();
    void Evaluate();
    void Clear();
    void Backspace();
    void MemoryStore();
    void MemoryRecall();
    void MemoryClear();
    // Degrees, radians, grads, and round again.
    void CycleAngleMode();

    CString GetAngleModeText() const;
    CString GetHeaderText() const;
    CString GetDisplayText() const;
    CString GetMemoryText() const;
    bool IsEmpty() const { return text.empty(); }
    bool HasResult() const { return !result.IsEmpty(); }
    bool HasMemory() const { return hasMemory; }

    int GetAngleMode() const { return angleMode; }
    // The formula as keyed, in engine syntax.
    const std::string& GetText() const { return text; }

private:
    // The text with every trigonometric name given the angle mode's suffix.
    std::string WithAngleSuffixes(const std::string& formula) const;
    static CString DisplayForm(const std::string& formula);

    int angleMode = 0;  // 0 degrees, 1 radians, 2 grads
    std::string text;
    CString result;
    double answer = 0.0;
    double memory = 0.0;
    bool hasMemory = false;
};
