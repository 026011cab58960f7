// Test helpers of the advanced balancer: synthetic rotors and the Python checker.
#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <json/json.h>

#include "host/time.h"
#include "modules/balancing/adv_balancer_algorithm.h"
#include "modules/balancing/adv_balancer_project.h"
#include "testsupport/source_dir.h"
#include "testsupport/wait_until.h"

namespace balancing::adv_balancer_testing {

inline RunReading reading(double amplitude, double phase, double speed = 25.0) {
    RunReading r;
    r.amplitude = amplitude;
    r.phase = phase;
    r.speed = speed;
    return r;
}

// A rotor with influence matrix A (S x P) and initial vibration V0; fills runs
// 0..P (trial weights of the given masses at `trialAngle`) as the trial
// handling of the project says, and `extra` correction runs after them.
struct SyntheticRotor {
    std::vector<std::vector<std::complex<double>>> A;  // [point][plane]
    std::vector<std::complex<double>> v0;

    void Fill(AdvBalancerProject& p, double trialMass, double trialAngle) const {
        const unsigned P = p.GetPlaneCount(), S = p.GetPointCount();
        std::vector<std::complex<double>> mounted(P, 0.0);
        for (unsigned j = 0; j < P; ++j) p.SetTrialWeightAt(j, trialMass + j, trialAngle + 30.0 * j);
        auto store = [&](unsigned run) {
            for (unsigned i = 0; i < S; ++i) {
                std::complex<double> v = v0[i];
                for (unsigned j = 0; j < P; ++j) v += A[i][j] * mounted[j];
                const PolarValue pv = complex_to_polar(v);
                p.SetReading(run, i, reading(pv.magnitude, pv.angle));
            }
        };
        store(0);
        for (unsigned j = 0; j < P; ++j) {
            const PolarValue t = p.GetTrialWeightAt(j);
            mounted[j] = polar_to_complex(t.magnitude, t.angle);
            store(j + 1);
            if (!p.IsTrialOnLater(j)) mounted[j] = 0.0;
        }
    }
};

// Waits for the solver's worker to finish (bounded, for a broken solver).
inline bool wait_solved(AdvBalancerAlgorithm& a) {
    return testsupport::wait_until([&] { return !a.IsRunning(); }, 60.0, std::chrono::milliseconds(1));
}

inline std::filesystem::path checker() {
    return testsupport::source_dir() / "modules/balancing/testdata/adv_balancer_check.py";
}

// Debian's python (with numpy and scipy) where it is; else the first on PATH.
inline std::string python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline bool python_with(const char* modules) {
    const std::string command = python() + " -c 'import " + modules + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline Json::Value run_checker(const std::string& args) {
    const std::string command = python() + " '" + checker().string() + "' " + args;
    std::FILE* p = ::popen(command.c_str(), "r");
    std::string text;
    if (p != nullptr) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        EXPECT_EQ(::pclose(p), 0) << text;
    }
    Json::Value j;
    EXPECT_TRUE(Json::Reader().parse(text, j)) << text;
    return j;
}

}  // namespace balancing::adv_balancer_testing
