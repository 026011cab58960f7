// For tests and pictures: an Animation whose directions move as sines of
// their own amplitude and frequency, counting the calls its base makes.
#pragma once

#include <cmath>
#include <map>
#include <numbers>

#include "modules/shape/animation.h"

namespace animation_testing {

struct SineMotion {
    double amplitude = 0.0;
    double frequency = 0.0;  // Hz
    double phase = 0.0;      // radians
};

class SineAnimation : public Animation {
public:
    double Value(std::int32_t direction, double& time) override {
        ++valueCalls;
        if (snap > 0.0) time = std::round(time / snap) * snap;
        const auto it = motion.find(direction);
        if (it == motion.end()) return 0.0;
        const SineMotion& m = it->second;
        return m.amplitude * std::sin(2.0 * std::numbers::pi * m.frequency * time + m.phase);
    }
    double MaxAmplitude(std::int32_t direction) override {
        if (const auto r = reportedMax.find(direction); r != reportedMax.end()) return r->second;
        const auto it = motion.find(direction);
        return it == motion.end() ? 0.0 : std::fabs(it->second.amplitude);
    }
    void ClearData() override {
        ++clearCalls;
        verticesAtClear = Model().vertices.size();
    }
    void DataChanged() override {
        ++changedCalls;
        verticesAtChange = Model().vertices.size();
    }

    std::map<std::int32_t, SineMotion> motion;
    // A largest value that a source claims in place of the true one.
    std::map<std::int32_t, double> reportedMax;
    double snap = 0.0;  // a time grid Value snaps to (0: none)
    int valueCalls = 0, clearCalls = 0, changedCalls = 0;
    std::size_t verticesAtClear = 0, verticesAtChange = 0;
};

}  // namespace animation_testing
