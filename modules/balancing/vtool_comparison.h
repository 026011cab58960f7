// Developer harness: compares the solver's min-max solution with the results
// of another multi-plane balancing program fed the same inputs, keeps running
// counts and the worst cases, and rewrites a statistics file after each
// comparison ("vtools_<points>x<planes>.txt" in the folder "vtools").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "modules/balancing/adv_balancer_project.h"

namespace balancing {

// The other program, as the harness sees it: its input boxes in sending
// order, two output boxes per plane (mass, then angle) and one residual box
// per point. A program that is not there has no boxes.
class ExternalBalancer {
public:
    virtual ~ExternalBalancer() = default;
    virtual std::size_t InputCount() const = 0;
    virtual void SetInput(std::size_t index, const std::string& text) = 0;
    virtual std::size_t OutputCount() const = 0;
    virtual std::string GetOutput(std::size_t index) const = 0;
    virtual std::size_t ResidualCount() const = 0;
    virtual std::string GetResidual(std::size_t index) const = 0;
};

struct VtoolCase {
    std::vector<std::string> inputs;
    std::vector<double> externalWeights;
    std::vector<double> ownWeights;
    std::vector<PolarValue> externalResiduals;
    std::vector<PolarValue> ownResiduals;
    std::vector<double> error1;
    std::vector<double> error2;
    double maxError1 = 0.0;
    double maxError2 = 0.0;
    double residualError = 0.0;
};

class VtoolComparison {
public:
    static constexpr std::size_t kWorstCases = 100;
    // A box text is read as at most this many characters.
    static constexpr std::size_t kBoxTextLimit = 31;

    // `other` may be null (no program: every operation does nothing); the
    // statistics go to `dataFolder`\vtools.
    VtoolComparison(int points, int planes, ExternalBalancer* other, std::wstring dataFolder);

    void SendInput(const CString& text);
    void ResetCase();
    // Own correction weights (one per plane) and residuals (one per point).
    void Compare(const std::vector<PolarValue>& weights, const std::vector<PolarValue>& residuals);

    int GetTested() const { return tested_; }
    const std::vector<VtoolCase>& GetWorstCases() const { return worst_; }
    const VtoolCase& GetCurrentCase() const { return current_; }
    // The fourteen counters, in file order (error 1 above 1/5/10, error 2
    // above 1/5/10, residual error above 0/5/10/25, at or below 0/-5/-10/-25).
    const int* GetCounters() const { return counters_; }
    std::wstring GetStatisticsPath() const;

private:
    void WriteStatistics() const;
    static double ParseBoxText(std::string text);

    int points_ = 0;
    int planes_ = 0;
    ExternalBalancer* other_ = nullptr;
    std::wstring dataFolder_;
    int nextBox_ = 0;
    std::vector<VtoolCase> worst_;
    VtoolCase current_;
    int tested_ = 0;
    int counters_[14] = {};
};

}  // namespace balancing
