// Mutated formula texts: the parser and every service on what it accepts
// either work or raise the engine's own error; nothing crashes or overruns.
// K2_FUZZ_SECONDS sets the time (a minute for a long run).
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "modules/expression/formula_parser.h"

namespace Lepton {
namespace {

TEST(FormulaParserFuzz, MutatedFormulas) {
    const char* seeds[] = {
        "2^3^2+sin_o(30)*cos_g(100)-tan_r(1)",
        "x*y; y=2*z; z=3",
        "min(x, max(y, 2.5e-3))/(1-abs(-x))",
        "3@8>2 - --x + recip(square(cube(y)))",
        "((((1+2)*3)/4)^0.5)>(2)",
        "log10(ln(exp(1E2)))+cbrt(8)+acot_o(-1)+step(x)*delta(y)",
        "sqrt(-1)*x + 0/0 + 1e400 - .5 + 2. + 1E",
        "erf(x) + erfc(y) + sinh(x)*cosh(y)/tanh(2) + sec(x) + csc(y) + cot(x)",
    };
    std::vector<k2210::fuzzing::Bytes> inputs;
    for (const char* s : seeds) inputs.emplace_back(s, s + std::char_traits<char>::length(s));
    const std::map<std::string, double> at = {{"x", 0.75}, {"y", -1.5}, {"z", 2.0}};
    long accepted = 0;
    const long runs = k2210::fuzzing::run_mutations(inputs, [&](const k2210::fuzzing::Bytes& b) {
        const std::string text(b.begin(), b.end());
        try {
            FormulaParser parser;
            const ParsedExpression e = parser.parseText(text);
            ++accepted;
            std::ostringstream out;
            out << e;
            try { e.compute(at); } catch (const Exception&) {}
            try { e.toStackProgram().compute(at); } catch (const Exception&) {}
            try { e.derive("x").simplify(); } catch (const Exception&) {}
            const ParsedExpression s = e.simplify();
            CompiledFormula c = e.compile();
            for (const std::string& name : c.variableList()) c.getVariableReference(name) = 1.0;
            c.compute();
        } catch (const Exception&) {
        } catch (const std::exception& other) {
            ADD_FAILURE() << "foreign error \"" << other.what() << "\" for: " << text;
            return false;
        }
        return true;
    });
    EXPECT_GT(runs, 0);
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace Lepton
