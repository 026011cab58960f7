// The engine against an independent evaluation: a Python script draws random
// formulas over every operator and function and evaluates them with `math`
// (values) or differentiates them with sympy (derivatives). Skipped where no
// python3 with the needed modules is installed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/expression/formula_parser.h"
#include "testsupport/source_dir.h"

namespace Lepton {
namespace {

struct Sample {
    std::string formula;
    double x = 0;
    double y = 0;
    double value = 0;
};

// Debian's python (with numpy and sympy) where it is; else the first on PATH.
std::string python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::filesystem::path script() {
    return testsupport::source_dir() / "modules/expression/testdata/random_formulas.py";
}

// Runs the script; its exit status in `status` (-1 when it could not start).
std::vector<Sample> draw(const std::string& mode, int count, int seed, int& status) {
    std::vector<Sample> samples;
    const std::string command =
        python() + " '" + script().string() + "' " + mode + " " + std::to_string(count) + " " + std::to_string(seed);
    std::FILE* p = ::popen(command.c_str(), "r");
    status = -1;
    if (p == nullptr) return samples;
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    const int rc = ::pclose(p);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Sample s;
        std::string x, y, v;
        if (!std::getline(fields, s.formula, '\t') || !std::getline(fields, x, '\t') || !std::getline(fields, y, '\t') ||
            !std::getline(fields, v, '\t'))
            continue;
        s.x = std::strtod(x.c_str(), nullptr);
        s.y = std::strtod(y.c_str(), nullptr);
        s.value = std::strtod(v.c_str(), nullptr);
        samples.push_back(s);
    }
    return samples;
}

bool close(double got, double want, double relative) {
    if (got == want) return true;
    return std::fabs(got - want) <= relative * std::fabs(want);
}

class RandomFormulas : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system((python() + " -c 'import math' >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(std::filesystem::exists(script())) << script();
    }
};

// 10 000 formulas: the tree agrees with Python's math, and the simplified
// tree, the stack program and the compiled formula agree with the tree.
TEST_F(RandomFormulas, AllFormsAgreeWithMath) {
    int status = 0;
    const std::vector<Sample> samples = draw("values", 10000, 4111, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(samples.size(), 10000u);
    FormulaParser parser;
    int failures = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.formula + " at x=" + std::to_string(s.x) + " y=" + std::to_string(s.y));
        const std::map<std::string, double> at = {{"x", s.x}, {"y", s.y}};
        const ParsedExpression e = parser.parseText(s.formula);
        const double tree = e.compute(at);
        const double simplified = e.simplify().compute(at);
        const double program = e.toStackProgram().compute(at);
        CompiledFormula compiled = e.compile();
        for (const std::string& name : compiled.variableList()) compiled.getVariableReference(name) = at.at(name);
        const double fast = compiled.compute();
        const bool ok = close(tree, s.value, 1e-12) && close(simplified, tree, 1e-12) && program == tree &&
                        close(fast, tree, 1e-12);
        if (!ok && ++failures <= 5) {
            ADD_FAILURE() << "math " << s.value << " tree " << tree << " simplified " << simplified << " program "
                          << program << " compiled " << fast;
        }
    }
    EXPECT_EQ(failures, 0);
}

// The derivatives of differentiable formulas agree with sympy's.
TEST_F(RandomFormulas, DerivativesAgreeWithSympy) {
    int status = 0;
    const std::vector<Sample> samples = draw("derivatives", 1000, 4112, status);
    if (status == 3) GTEST_SKIP() << "python3-sympy is not installed";
    ASSERT_EQ(status, 0);
    ASSERT_EQ(samples.size(), 1000u);
    FormulaParser parser;
    int failures = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.formula + " at x=" + std::to_string(s.x) + " y=" + std::to_string(s.y));
        const double d = parser.parseText(s.formula).derive("x").compute({{"x", s.x}, {"y", s.y}});
        // Where the terms cancel to zero the rounding of the terms remains.
        const bool ok = close(d, s.value, 1e-9) || std::fabs(d - s.value) <= 1e-12;
        if (!ok && ++failures <= 5) ADD_FAILURE() << "sympy " << s.value << " derive " << d;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace Lepton
