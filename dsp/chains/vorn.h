// The Vorn demodulation branch (a decaying peak envelope with its own
// decimation and filters on the demodulation path) and the min/max decimator.
#pragma once

#include <memory>
#include <vector>

#include "dsp/chains/filter_stages.h"

namespace SignalAnalysis {

class VornBranch : public Stage {
public:
    // Time constant of the envelope's decay: 4.7 ms.
    static constexpr double kDecayRate = 212.7659574468085;

    bool Init(const ModuleContext* context, Stage* in);
    // The stage on the demodulation path for the request; null when the
    // channel differs or the Vorn rate cannot be reached.
    Stage* GetSignal(const ChannelRequest& request);
    void Step();
    double SettlingTime() const;

    double Decay() const { return decay_; }
    const std::vector<std::shared_ptr<IirStage>>& Highpasses() const { return highpasses_; }
    const std::vector<std::shared_ptr<IirStage>>& Lowpasses() const { return lowpasses_; }

private:
    const ModuleContext* context_ = nullptr;
    double state_ = 0.0;
    double decay_ = 0.0;
    DecimatorCache decimators_;
    std::vector<std::shared_ptr<IirStage>> highpasses_;
    std::vector<std::shared_ptr<IirStage>> lowpasses_;
};

class VornProcessor : public Stage {
public:
    bool Init(Stage* in, int k);
    void Step();
    int Divider() const { return divider_; }

private:
    int divider_ = 1;
    int windowLength_ = 2;
    int counter_ = 0;
    double min_ = 0, max_ = 0;
    int minPos_ = 0, maxPos_ = 0;
    double last_[2] = {0, 0};
};

}  // namespace SignalAnalysis
