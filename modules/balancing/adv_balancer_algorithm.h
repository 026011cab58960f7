// The advanced balancer's solver: influence coefficients from the trial runs,
// the least-squares correction by a singular value decomposition, a random
// min-max refinement when there are more points than planes, residuals and
// tolerance spreads. It solves a copy of the project on its own worker and
// posts 0x8026 (started) and 0x8027 (finished) to the window.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>

#include <Eigen/Dense>

#include "host/win_types.h"
#include "modules/balancing/adv_balancer_project.h"
#include "platform/threads/task.h"

class CWnd;

namespace balancing {

inline constexpr UINT kMsgSolveStarted = 0x8026;
inline constexpr UINT kMsgSolveFinished = 0x8027;

class AdvBalancerAlgorithm {
public:
    using TickSource = std::function<DWORD()>;

    // The window gets the two notices; it may be null.
    explicit AdvBalancerAlgorithm(CWnd* window);
    ~AdvBalancerAlgorithm();
    AdvBalancerAlgorithm(const AdvBalancerAlgorithm&) = delete;
    AdvBalancerAlgorithm& operator=(const AdvBalancerAlgorithm&) = delete;

    // On the user-interface thread. Ends a previous worker, checks the runs
    // (the flags go to `project`) and starts a solve of a copy. False when
    // the project was refused or no worker could be started (then the
    // project's error word is 0x80000000).
    bool Start(AdvBalancerProject& project, unsigned run);
    void Stop();
    // False once the worker has finished (it marks itself before the finished notice).
    bool IsRunning() const { return worker_.ShouldRun(); }
    AdvBalancerProject& GetProject() { return project_; }
    unsigned GetResultRun() const { return resultRun_; }

    Eigen::VectorXcd GetRunVector(unsigned run) const;
    Eigen::VectorXcd Residual(const Eigen::VectorXcd& x) const;
    Eigen::VectorXcd SearchMinMax(const Eigen::VectorXcd& x);
    Eigen::VectorXd ToleranceSpread(const Eigen::VectorXcd& x, float percent);

    // The millisecond clock of the min-max search's time limit (tests set their own).
    void SetTickSource(TickSource ticks) { ticks_ = std::move(ticks); }
    static constexpr DWORD kMinMaxTimeLimitMs = 5000;
    static constexpr std::uint32_t kIterations = 10000;

    // The worker's body and the computation; public for tests that solve on their own thread.
    void Run();
    void Solve();

private:
    double Score(const Eigen::VectorXcd& w) const;

    AdvBalancerProject project_;
    std::uint32_t points_ = 0;   // S, rows of A
    std::uint32_t planes_ = 0;   // P, columns of A
    unsigned requestedRun_ = 0;
    unsigned resultRun_ = 0;
    CWnd* window_ = nullptr;
    Eigen::MatrixXcd A_;
    Eigen::VectorXcd b_;
    TickSource ticks_;
    Task worker_;
};

// The complex form of a polar pair (degrees) and back (angle in [0, 360)).
std::complex<double> polar_to_complex(double magnitude, double degrees);
PolarValue complex_to_polar(std::complex<double> z);

}  // namespace balancing
