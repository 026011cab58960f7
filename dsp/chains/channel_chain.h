// The stage tree of one module channel: built on demand from the channel's
// raw block, shared between equal requests, stepped once per block.
#pragma once

#include <memory>
#include <vector>

#include "dsp/chains/filter_stages.h"
#include "dsp/chains/vorn.h"
#include "dsp/chains/zoom_mixer.h"

namespace SignalAnalysis {

class ChannelChain {
public:
    ChannelChain() = default;
    ~ChannelChain() { Clear(); }
    ChannelChain(const ChannelChain&) = delete;
    ChannelChain& operator=(const ChannelChain&) = delete;

    // Forgets every stage; the root is the channel's raw block `input` of
    // `blockLength` samples at `moduleRate`. The context must outlive the chain.
    void Init(const ModuleContext* context, int moduleRate, int channel, double* input, int blockLength);
    // The output stage for the request; null when the channel differs or the
    // rate cannot be reached by factors of 2 and 3. Coefficient-file failures
    // throw std::runtime_error.
    Stage* GetSignal(const ChannelRequest& request);
    // The in-phase and quadrature outputs of the zoom band: the root decimated
    // to the request's rate, mixed at the zoom centre (one mixer per stage and
    // centre), each part decimated to the zoom length. False when the channel
    // differs, the request has no zoom or a rate cannot be reached.
    bool GetZoom(const ChannelRequest& request, Stage** outI, Stage** outQ);
    void Step();
    // Step in three parts: the rate converters, then the high-passes and the
    // low-passes (Highpasses(), Lowpasses(); IirStage::ApplyAll, as a hub
    // runs its chains' filters side by side), then the rest.
    void StepConverters();
    void StepRest();
    // The hub steps its chains' converters in two parts: the decimators of
    // all chains side by side (DecimatorCache::StepAll on DecimatorsToStep()),
    // then each chain's interpolators.
    DecimatorCache* DecimatorsToStep() { return &decimators_; }
    void StepInterpolators();
    double SettlingTime() const;
    void Clear();

    Stage& Root() { return root_; }
    int Channel() const { return root_.window.channel; }
    int Rate() const { return root_.window.fsc; }
    const DecimatorCache& Decimators() const { return decimators_; }
    const std::vector<std::unique_ptr<InterpolatorCache>>& Interpolators() const { return interpolators_; }
    const std::vector<std::shared_ptr<IirStage>>& Highpasses() const { return highpasses_; }
    const std::vector<std::shared_ptr<IirStage>>& Lowpasses() const { return lowpasses_; }
    const std::vector<std::shared_ptr<VornProcessor>>& MinMax() const { return minmax_; }
    const std::vector<std::shared_ptr<VornBranch>>& Branches() const { return branches_; }
    const std::vector<std::shared_ptr<ZoomMixer>>& Zooms() const { return zooms_; }

    // The chain's input: a stage over the module's array of the channel.
    class RootStage : public Stage {
    public:
        void Bind(double* data, int n) {
            buffer = data;
            length = n;
            capacity = n;
            ready = data != nullptr;
        }
    };

private:
    Stage* AddHighpass(Stage* current, const ChannelRequest& request);

    const ModuleContext* context_ = nullptr;
    RootStage root_;
    DecimatorCache decimators_;
    std::vector<std::unique_ptr<InterpolatorCache>> interpolators_;
    std::vector<std::shared_ptr<IirStage>> highpasses_;
    std::vector<std::shared_ptr<IirStage>> lowpasses_;
    std::vector<std::shared_ptr<VornProcessor>> minmax_;
    std::vector<std::shared_ptr<VornBranch>> branches_;
    std::vector<std::shared_ptr<ZoomMixer>> zooms_;
};

}  // namespace SignalAnalysis
