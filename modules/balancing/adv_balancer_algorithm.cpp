#include "modules/balancing/adv_balancer_algorithm.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <numbers>

#include <Eigen/SVD>

#include "core/units/angle_wrap.h"
#include "host/time.h"
#include "host/ui/wnd.h"
#include "modules/balancing/direction_generator.h"

namespace balancing {

std::complex<double> polar_to_complex(double magnitude, double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    return {magnitude * std::cos(r), magnitude * std::sin(r)};
}

PolarValue complex_to_polar(std::complex<double> z) {
    PolarValue v;
    v.magnitude = std::hypot(z.real(), z.imag());
    v.angle = k2210::normalize_angle_360(std::atan2(z.imag(), z.real()) * 180.0 / std::numbers::pi);
    return v;
}

AdvBalancerAlgorithm::AdvBalancerAlgorithm(CWnd* window) : window_(window), ticks_([] { return GetTickCount(); }) {}

AdvBalancerAlgorithm::~AdvBalancerAlgorithm() { worker_.Stop(Task::kDestructorTimeoutMs); }

void AdvBalancerAlgorithm::Stop() { worker_.Stop(INFINITE); }

bool AdvBalancerAlgorithm::Start(AdvBalancerProject& project, unsigned run) {
    worker_.Stop(INFINITE);
    requestedRun_ = run;
    resultRun_ = std::max(run, project.GetPlaneCount());
    if (!project.HasAllAmplitudes(resultRun_) || !project.HasAllAmplitudes(run) || !project.HasRun(run) ||
        !project.HasRun(resultRun_)) {
        project.CheckRun(run, true);
        return false;
    }
    project.CheckRuns(resultRun_);
    if (project.HasErrors()) return false;
    project_ = project;
    points_ = project_.GetPointCount();
    planes_ = project_.GetPlaneCount();
    if (!worker_.Start([this] { Run(); })) {
        // No worker: the caller must not wait for a finished notice.
        project.SetErrorFlags(kFlagCalculation);
        return false;
    }
    return true;
}

void AdvBalancerAlgorithm::Run() {
    if (window_ != nullptr && worker_.ShouldRun()) window_->PostMessage(kMsgSolveStarted, 0, 0);
    try {
        Solve();
    } catch (...) {
        project_.SetErrorFlags(kFlagCalculation);
    }
    // The worker marks itself finished before the notice, so that the taker
    // finds IsRunning false; a stopped solve posts nothing.
    const bool finished = worker_.ShouldRun();
    worker_.RequestStop();
    if (window_ != nullptr && finished) window_->PostMessage(kMsgSolveFinished, 0, 0);
}

Eigen::VectorXcd AdvBalancerAlgorithm::GetRunVector(unsigned run) const {
    Eigen::VectorXcd v(points_);
    for (unsigned i = 0; i < points_; ++i) {
        const RunReading r = project_.GetRawReading(run, i);
        v(i) = polar_to_complex(r.amplitude, r.phase);
    }
    return v;
}

Eigen::VectorXcd AdvBalancerAlgorithm::Residual(const Eigen::VectorXcd& x) const { return A_ * x - b_; }

double AdvBalancerAlgorithm::Score(const Eigen::VectorXcd& w) const {
    const Eigen::VectorXcd r = Residual(w);
    return r.size() == 0 ? 0.0 : r.cwiseAbs().maxCoeff();
}

void AdvBalancerAlgorithm::Solve() {
    const unsigned n = resultRun_;
    const unsigned P = planes_;
    Eigen::VectorXcd R = GetRunVector(0);
    b_ = -R;
    if (static_cast<std::uint64_t>(points_) * P > static_cast<std::uint64_t>(INT_MAX)) throw std::bad_alloc();
    A_.resize(points_, P);
    for (unsigned j = 0; j < P; ++j) {
        const unsigned k = j + 1;
        const PolarValue trial = project_.GetTrialWeightAt(j);
        const std::complex<double> T = polar_to_complex(trial.magnitude, trial.angle);
        const Eigen::VectorXcd V = GetRunVector(k);
        A_.col(j) = (V - R) / T;
        if (project_.IsTrialOnLater(j)) R = V;
        if (project_.IsTrialKept(j)) b_ = -V;
    }
    if (n != P) b_ = -GetRunVector(n);
    // Undefined values that slipped past the checks must not reach the decomposition.
    if (!A_.allFinite() || !b_.allFinite()) {
        project_.SetErrorFlags(kFlagCalculation);
        return;
    }

    if (!worker_.ShouldRun()) return;
    Eigen::BDCSVD<Eigen::MatrixXcd> svd(A_, Eigen::ComputeThinU | Eigen::ComputeThinV);
    std::vector<Eigen::VectorXcd> solutions{svd.solve(b_)};

    if (!worker_.ShouldRun()) return;
    const bool overdetermined = P < points_;
    if (overdetermined) solutions.push_back(SearchMinMax(solutions[0]));

    if (!worker_.ShouldRun()) return;
    std::vector<AdvBalancerProject::Weights> weights;
    for (const Eigen::VectorXcd& x : solutions) {
        AdvBalancerProject::Weights w;
        for (Eigen::Index j = 0; j < x.size(); ++j) w.push_back(complex_to_polar(x(j)));
        weights.push_back(std::move(w));
    }

    if (!worker_.ShouldRun()) return;
    std::vector<std::vector<PolarValue>> residuals;
    if (overdetermined) {
        for (const Eigen::VectorXcd& x : solutions) {
            const Eigen::VectorXcd r = Residual(x);
            std::vector<PolarValue> row;
            for (Eigen::Index i = 0; i < r.size(); ++i) row.push_back(complex_to_polar(r(i)));
            residuals.push_back(std::move(row));
        }
    }

    if (!worker_.ShouldRun()) return;
    std::vector<BandSet> bands;
    for (const Eigen::VectorXcd& x : solutions) {
        BandSet set;
        for (const float level : {5.0f, 10.0f, 20.0f}) {
            ToleranceBand band;
            band.level = level;
            const Eigen::VectorXd spread = ToleranceSpread(x, level);
            band.values.assign(spread.data(), spread.data() + spread.size());
            set.bands.push_back(std::move(band));
        }
        bands.push_back(std::move(set));
    }

    if (!worker_.ShouldRun()) return;
    project_.SetRunSolution(n, weights, residuals, bands);
}

Eigen::VectorXcd AdvBalancerAlgorithm::SearchMinMax(const Eigen::VectorXcd& x) {
    DirectionGeneratorRandom generator(x.size(), kIterations);
    Eigen::VectorXcd best = x;
    double bestScore = Score(x);
    double step = x.size() == 0 ? 0.0 : 0.5 * x.cwiseAbs().maxCoeff();
    const DWORD start = ticks_();
    while (worker_.ShouldRun()) {
        if (step < 0.001) break;
        if (static_cast<DWORD>(ticks_() - start) >= kMinMaxTimeLimitMs) break;
        std::uint32_t counter = 1;
        for (;;) {
            const Eigen::VectorXcd candidate = best + step * generator.Generate();
            const double score = Score(candidate);
            if (score < bestScore) {
                best = candidate;
                bestScore = score;
                break;
            }
            if (++counter > kIterations) {
                step /= 5.0;
                break;
            }
        }
    }
    return best;
}

Eigen::VectorXd AdvBalancerAlgorithm::ToleranceSpread(const Eigen::VectorXcd& x, float percent) {
    DirectionGeneratorRandom generator(x.size(), kIterations);
    const Eigen::VectorXd tolerance = x.cwiseAbs() * static_cast<double>(percent) / 100.0;
    Eigen::VectorXd out = Eigen::VectorXd::Zero(points_);
    while (worker_.ShouldRun()) {
        if (!generator.Next()) break;
        const Eigen::VectorXcd d = generator.Generate();
        const Eigen::VectorXcd c = x + tolerance.cast<std::complex<double>>().cwiseProduct(d);
        out = out.cwiseMax(Residual(c).cwiseAbs());
    }
    return out;
}

}  // namespace balancing
