// One-step sampling-rate conversion of a block by whole factors of 2 and 3,
// on the channel chains' decimators and interpolators.
#pragma once

#include <memory>
#include <vector>

#include "dsp/chains/filter_stages.h"
#include "dsp/chains/stage.h"

class RateConverter {
public:
    RateConverter() = default;
    RateConverter(const RateConverter&) = delete;
    RateConverter& operator=(const RateConverter&) = delete;

    // The input is `count` samples at rateIn, read from `samples` at every
    // Step. False when rateOut cannot be reached by factors of 2 and 3.
    bool Init(int rateIn, int rateOut, const double* samples, int count);
    // The input is the stage's output; the target is the request's rate.
    bool Init(const SignalAnalysis::Stage& stage, const ChannelRequest& request);
    // Runs the decimator, then the interpolator, whichever exist.
    void Step();
    // A copy of the converted block (empty before a successful Init).
    std::vector<double> Result() const;
    const SignalAnalysis::Stage* ResultStage() const { return result_; }

private:
    struct InputStage : SignalAnalysis::Stage {};
    bool Build(const ChannelRequest& request);

    std::unique_ptr<InputStage> input_;
    std::unique_ptr<SignalAnalysis::DecimatorCache> decimator_;
    std::unique_ptr<SignalAnalysis::InterpolatorCache> interpolator_;
    const SignalAnalysis::Stage* result_ = nullptr;
};
