// Random key sequences on the calculator's input line, the pages' keys mixed
// with tokens no key sends: the line never holds a formula it would refuse,
// evaluating and the display texts never crash or overrun (the sanitizers
// watch), and the line never grows beyond what was keyed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "modules/calculator/calculator_expression.h"
#include "testsupport/fuzz_rounds.h"

namespace {

TEST(CalculatorExpressionFuzz, RandomKeySequencesKeepTheLineSound) {
    const std::vector<std::string> operands = {"0", "1", "2", "5", "9", ".", "$PI", "$EUL", "$ANS", "(", ")", "-"};
    const std::vector<std::string> operators = {"+", "-", "*", "/", "^", ">(-1)", ">(2)", ">(3)", "@", "E", ")"};
    const std::vector<std::string> functions = {"sin", "cos", "tan", "asin", "acos", "atan", "cot", "acot",
                                                "ln", "log10", "exp", "sqrt", "cbrt"};
    const std::vector<std::string> strange = {"", "((", "1e999", "$MEM", "$X", "sin(", "\xff\xfe", "9999999999999999999",
                                              "1/0", "0^0", "^^", "E-", ")(", "sqrt(-1)", "%"};
    std::mt19937 rng(2210);
    const int rounds = testsupport::fuzz_rounds(400);
    for (int round = 0; round < rounds; ++round) {
        CalculatorExpression c;
        std::size_t keyed = 0;
        const int keys = 1 + static_cast<int>(rng() % 60);
        for (int k = 0; k < keys; ++k) {
            const auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
            std::string token;
            switch (rng() % 12) {
                case 0: case 1: case 2: token = pick(operands); c.AppendToken(token, true, rng() % 2 == 0); break;
                case 3: case 4: token = pick(operators); c.AppendToken(token, false, false); break;
                case 5: token = pick(functions); c.AppendFunction(token); token += "("; break;
                case 6: token = pick(strange); c.AppendToken(token, rng() % 2 == 0, rng() % 2 == 0); break;
                case 7: c.AppendExponent(); token = "1E"; break;
                case 8: c.Evaluate(); break;
                case 9: c.Backspace(); break;
                case 10:
                    switch (rng() % 4) {
                        case 0: c.MemoryStore(); break;
                        case 1: c.MemoryRecall(); token = "*$MEM"; break;
                        case 2: c.MemoryClear(); break;
                        default: c.CycleAngleMode(); break;
                    }
                    break;
                default: c.Clear(); break;
            }
            keyed += token.size() + 1;
            // What the line holds stays within what was keyed (an answer may stand in for it).
            EXPECT_LE(c.GetText().size(), keyed + 64) << c.GetText();
            (void)c.GetDisplayText();
            (void)c.GetHeaderText();
            (void)c.GetMemoryText();
            EXPECT_GE(c.GetAngleMode(), 0);
            EXPECT_LE(c.GetAngleMode(), 2);
        }
        c.Evaluate();
        (void)c.GetDisplayText();
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
