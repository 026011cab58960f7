// ScienCalculatorLayer: the scientific calculator page, the standard page with
// a larger key grid: the memory keys MS, MR, MC beside the memory line, the
// powers, roots, logarithms and trigonometric functions, parentheses, pi and
// Euler's number, the exponent and the angle-mode key (DEG, RAD, GRAD).
#pragma once

#include <deque>
#include <string>

#include "modules/calculator/std_calculator_layer.h"

class ScienCalculatorLayer : public StdCalculatorLayer {
public:
    ScienCalculatorLayer();

    float BuildKeys() override;

    PadKey* angleKey = nullptr;
    FtionVoid<ScienCalculatorLayer> ftAngleMode, ftExponent;

private:
    // Steps the angle mode; only the key's label changes.
    void CycleAngleMode();
    void AppendExponent();
    // A command that appends a token, or a function's name and "(".
    Ftion* TokenCommand(const std::string& token, bool operand, bool implicitMultiply);
    Ftion* FunctionCommand(const std::string& name);

    std::deque<Ftion> commands_;  // stable addresses for the keys
};
