// One formula evaluated repeatedly in the engine's three forms: the tree (an
// argument array per node), the stack program (one stack per run) and the
// compiled formula (no allocation, shared subtrees computed once).
//
// What it measures, with its goal and the figures measured so far:
// one formula of the expression engine evaluated as a tree, as a stack program and as a compiled
// formula (the compiled form allocates nothing per evaluation)
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "modules/expression/formula_parser.h"

namespace {

const char* const kFormula = "sin(x)*cos(y) + sin(x)/(1+y^2) - sqrt(abs(x*y)) + exp(-x^2) + max(x, y)";

void BM_ExpressionTree(benchmark::State& state) {
    const Lepton::ParsedExpression e = Lepton::FormulaParser().parseText(kFormula);
    std::map<std::string, double> at = {{"x", 0.3}, {"y", 1.2}};
    for (auto _ : state) {
        at["x"] += 1e-9;
        benchmark::DoNotOptimize(e.compute(at));
    }
}
BENCHMARK(BM_ExpressionTree);

void BM_ExpressionStackProgram(benchmark::State& state) {
    const Lepton::StackProgram p = Lepton::FormulaParser().parseText(kFormula).toStackProgram();
    std::map<std::string, double> at = {{"x", 0.3}, {"y", 1.2}};
    for (auto _ : state) {
        at["x"] += 1e-9;
        benchmark::DoNotOptimize(p.compute(at));
    }
}
BENCHMARK(BM_ExpressionStackProgram);

void BM_ExpressionCompiled(benchmark::State& state) {
    Lepton::CompiledFormula f = Lepton::FormulaParser().parseText(kFormula).compile();
    double& x = f.getVariableReference("x");
    f.getVariableReference("y") = 1.2;
    x = 0.3;
    for (auto _ : state) {
        x += 1e-9;
        benchmark::DoNotOptimize(f.compute());
    }
}
BENCHMARK(BM_ExpressionCompiled);

}  // namespace
