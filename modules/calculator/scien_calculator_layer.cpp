#include "modules/calculator/scien_calculator_layer.h"

#include <algorithm>

ScienCalculatorLayer::ScienCalculatorLayer() {
    ftAngleMode.Set(this, &ScienCalculatorLayer::CycleAngleMode);
    ftExponent.Set(this, &ScienCalculatorLayer::AppendExponent);
}

Ftion* ScienCalculatorLayer::TokenCommand(const std::string& token, bool operand, bool implicitMultiply) {
    return &commands_.emplace_back([this, token, operand, implicitMultiply] {
        Append(token, operand, implicitMultiply);
        return true;
    });
}

Ftion* ScienCalculatorLayer::FunctionCommand(const std::string& name) {
    return &commands_.emplace_back([this, name] {
        expression.AppendFunction(name);
        Refresh();
        return true;
    });
}

void ScienCalculatorLayer::CycleAngleMode() {
    expression.CycleAngleMode();
    if (!angleKey) return;
    angleKey->text = expression.GetAngleModeText();
    RepaintKey(static_cast<int>(std::find(keys.begin(), keys.end(), angleKey) - keys.begin()));
}

void ScienCalculatorLayer::AppendExponent() {
    expression.AppendExponent();
    Refresh();
}

float ScienCalculatorLayer::BuildKeys() {
    commands_.clear();
    LayoutGrid grid(SplitEvenly(100, 0, 0, 9), SplitEvenly(100, 0, 0, 8));
    GridRect cell = grid.GetCellRect(0, 2);
    msKey = AddKey(L"MS", cell, &ftMemoryStore, kMemoryStyle);
    grid.NextCell(cell);
    mrKey = AddKey(L"MR", cell, &ftMemoryRecall, kMemoryStyle);
    grid.NextCell(cell);
    mcKey = AddKey(L"MC", cell, &ftMemoryClear, kMemoryStyle);

    struct KeyDef {
        const wchar_t* label;
        Ftion* command;
        int style;
    };
    const KeyDef defs[] = {
        // row 3
        {L"x\u00B2", TokenCommand(">(2)", false, false), kFunctionStyle},
        {L"x\u00B3", TokenCommand(">(3)", false, false), kFunctionStyle},
        {L"^", TokenCommand("^", false, false), kFunctionStyle},
        {L"10\u02E3", TokenCommand("10^", true, true), kFunctionStyle},
        {L"e\u02E3", FunctionCommand("exp"), kFunctionStyle},
        {L"ANS", &ftAnswer, kOperatorStyle},
        {L"C", &ftClear, kOperatorStyle},
        {L"\u232B", &ftBackspace, kOperatorStyle},
        {L"/", &ftDivide, kOperatorStyle},
        // row 4
        {L"\u221A", FunctionCommand("sqrt"), kFunctionStyle},
        {L"\u00B3\u221A", FunctionCommand("cbrt"), kFunctionStyle},
        {L"\u02E3\u221A", TokenCommand("@", false, false), kFunctionStyle},
        {L"log", FunctionCommand("log10"), kFunctionStyle},
        {L"ln", FunctionCommand("ln"), kFunctionStyle},
        {L"7", &ftDigits[7], kDigitStyle},
        {L"8", &ftDigits[8], kDigitStyle},
        {L"9", &ftDigits[9], kDigitStyle},
        {L"*", &ftMultiply, kOperatorStyle},
        // row 5
        {L"sin", FunctionCommand("sin"), kFunctionStyle},
        {L"cos", FunctionCommand("cos"), kFunctionStyle},
        {L"tan", FunctionCommand("tan"), kFunctionStyle},
        {L"cot", FunctionCommand("cot"), kFunctionStyle},
        {L"(", TokenCommand("(", true, true), kFunctionStyle},
        {L"4", &ftDigits[4], kDigitStyle},
        {L"5", &ftDigits[5], kDigitStyle},
        {L"6", &ftDigits[6], kDigitStyle},
        {L"+", &ftPlus, kOperatorStyle},
        // row 6
        {L"sin\u207B\u00B9", FunctionCommand("asin"), kFunctionStyle},
        {L"cos\u207B\u00B9", FunctionCommand("acos"), kFunctionStyle},
        {L"tan\u207B\u00B9", FunctionCommand("atan"), kFunctionStyle},
        {L"cot\u207B\u00B9", FunctionCommand("acot"), kFunctionStyle},
        {L")", TokenCommand(")", true, false), kFunctionStyle},
        {L"1", &ftDigits[1], kDigitStyle},
        {L"2", &ftDigits[2], kDigitStyle},
        {L"3", &ftDigits[3], kDigitStyle},
        {L"-", &ftMinus, kOperatorStyle},
        // row 7; the angle key's label is the expression's mode
        {nullptr, &ftAngleMode, kFunctionStyle},
        {L"\u03C0", TokenCommand("$PI", true, true), kFunctionStyle},
        {L"e", TokenCommand("$EUL", true, true), kFunctionStyle},
        {L"x\u207B\u00B9", TokenCommand(">(-1)", false, false), kFunctionStyle},
        {L"E", &ftExponent, kFunctionStyle},
        {L"\u00B1", &ftSign, kOperatorStyle},
        {L"0", &ftDigits[0], kDigitStyle},
        {L".", &ftPoint, kOperatorStyle},
        {L"=", &ftEvaluate, kOperatorStyle},
    };
    grid.NextRow(0, 1, cell);
    for (std::size_t i = 0; i < std::size(defs); ++i) {
        if (i > 0) grid.NextCell(cell);
        if (defs[i].label == nullptr)
            angleKey = AddKey(expression.GetAngleModeText(), cell, defs[i].command, defs[i].style);
        else
            AddKey(defs[i].label, cell, defs[i].command, defs[i].style);
    }

    // The memory line: columns 3 to 8 over the lower half of row 2.
    const std::vector<float>& columns = grid.columns();
    const std::vector<float>& rows = grid.rows();
    const std::vector<float> halves = SplitRange(rows[2], rows[3], 2);
    if (CreateDisplay(memoryDisplay)) Place(&memoryDisplay, GridRect{columns[3], halves[1], columns[9], halves[2]});
    RefreshMemory();
    return rows[2];
}
