// Sample-rate converters (filter + down-sampler, up-sampler + filter), their
// caches that share converters between requests, and the coefficient-file IIR
// filter stages with their optional integration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dsp/biquad_cascade.h"
#include "dsp/chains/stage.h"
#include "dsp/fir_decimator.h"
#include "dsp/ipp_wrappers.h"

namespace SignalAnalysis {

// What the chains need of their module: the integration constants of the
// high-pass stages and the folder of the coefficient files (empty: the
// installation's "QM7coef" folder). plainKernels builds the stages on the
// plain reference kernels (every input filtered, then thinned; the IIR
// sections pass by pass), which the tests compare the fast road with.
struct ModuleContext {
    float singleIntegration = 1.0f;
    float doubleIntegration = 1.0f;
    std::wstring coefFolder;
    bool plainKernels = false;
};

// The coefficient file `name` of the context's folder.
std::wstring coef_file_path(const ModuleContext& context, const wchar_t* name);

// Rate ratio a / b as factors of 3 (first) and 2; false for b = 0, a not a
// multiple of b, or any other prime in the ratio.
bool split_rate_ratio(int a, int b, std::vector<int>& factors);

class FirStage : public Stage {
public:
    // Copies the input's window, limits the low-pass edge to what the rate
    // after a change by k can carry, loads the 2:1 (k = 2) or 3:1 filter and
    // adds its delay.
    bool Init(Stage* in, int k);
    void Step();

private:
    FirFilter fir_;
};

class DownSampleStage : public Stage {
public:
    bool Init(Stage* in, int k);
    void Step();

private:
    int factor_ = 1;
    int phase_ = 0;
};

class UpSampleStage : public Stage {
public:
    bool Init(Stage* in, int k);
    void Step();

private:
    int factor_ = 1;
    int phase_ = 0;
};

// The 2:1 or 3:1 low-pass and down-sampler in one stage: only the kept
// outputs are computed (the same samples as a FirStage then a DownSampleStage).
class DecimatingFirStage : public Stage {
public:
    bool Init(Stage* in, int k);
    void Step();
    // Steps the stages, those with inputs of the same length side by side
    // (FirDecimator::ProcessLanes); each gives what its Step gives.
    static void StepAll(const std::vector<DecimatingFirStage*>& stages);

private:
    FirDecimator fir_;
};

class FilterDecimator {
public:
    // plain: the reference road, every input filtered, then thinned.
    bool Init(Stage* in, int k, bool plain = false);
    void Step();
    Stage* Input() const { return plain_ ? fir_.input : fast_.input; }
    int Factor() const { return factor_; }
    Stage* Output() { return plain_ ? static_cast<Stage*>(&down_) : &fast_; }
    // The fast road's stage; null on the plain road.
    DecimatingFirStage* Fast() { return plain_ ? nullptr : &fast_; }
    bool ready = false;

private:
    int factor_ = 0;
    bool plain_ = false;
    FirStage fir_;
    DownSampleStage down_;
    DecimatingFirStage fast_;
};

class FilterInterpolator {
public:
    bool Init(Stage* in, int k);
    void Step();
    Stage* Input() const { return up_.input; }
    int Factor() const { return factor_; }
    Stage* Output() { return &fir_; }
    bool ready = false;

private:
    int factor_ = 0;
    UpSampleStage up_;
    FirStage fir_;
};

class DecimatorCache {
public:
    // plain: new converters use the plain reference road.
    void Reset(Stage* root, bool plain = false) {
        root_ = root;
        plain_ = plain;
        list_.clear();
    }
    Stage* Root() const { return root_; }
    // The stage with the request's rate (its Vorn rate on the demodulation
    // path); null when the ratio is not made of 2s and 3s (nothing is added).
    Stage* Build(const ChannelRequest& request);
    Stage* GetOrCreate(Stage* in, int factor);
    void Step();
    // Steps the caches (several channels' trees) together: the converters
    // that are n-th in their cache side by side (DecimatingFirStage::StepAll),
    // n = 0, 1, ...; a converter's input comes before it in its own cache.
    static void StepAll(const std::vector<DecimatorCache*>& caches);
    const std::vector<std::shared_ptr<FilterDecimator>>& List() const { return list_; }

private:
    Stage* root_ = nullptr;
    bool plain_ = false;
    std::vector<std::shared_ptr<FilterDecimator>> list_;
};

class InterpolatorCache {
public:
    void Reset(Stage* root) {
        root_ = root;
        list_.clear();
    }
    Stage* Root() const { return root_; }
    Stage* Build(const ChannelRequest& request);
    Stage* GetOrCreate(Stage* in, int factor);
    void Step();
    const std::vector<std::shared_ptr<FilterInterpolator>>& List() const { return list_; }

private:
    Stage* root_ = nullptr;
    std::vector<std::shared_ptr<FilterInterpolator>> list_;
};

class IirStage : public Stage {
public:
    // False (no stage) for f2 = 0 or rate / f2 < 2.5. Coefficient-file
    // failures throw std::runtime_error (see coef_file.h).
    bool InitLowpass(Stage* in, float f2, const ModuleContext& context);
    // False for f1 = 0 with kind 0; kind other than 0, 1, 2 logs "HP I ERR"
    // and throws std::runtime_error.
    bool InitHighpass(Stage* in, float f1, int kind, const ModuleContext& context);
    void Apply();
    // Applies the stages, those that can run side by side (the fast road,
    // equal lengths, section counts and roundings: the same filter on several
    // channels)
    // in shared passes; each gives what its Apply gives.
    static void ApplyAll(const std::vector<IirStage*>& stages);
    // The high-passes, then the low-passes; a fast low-pass whose input is a
    // fast high-pass runs in the same pass as it (BiquadCascade::ProcessChain),
    // such pairs of equal length and section counts four at a time.
    static void ApplyAll(const std::vector<IirStage*>& highpasses, const std::vector<IirStage*>& lowpasses);

    double InputGain() const { return inputGain_; }
    double OutputGain() const { return outputGain_; }
    const double* Sections() const { return sections_; }
    // The stored edge and kind (the Vorn fields on the demodulation path).
    float HighpassEdge() const { return window.demodulation ? window.vornF1 : window.f1; }
    int HighpassKind() const { return window.demodulation ? window.vornHpKind : window.hpKind; }
    float LowpassEdge() const { return window.demodulation ? window.vornF2 : window.f2; }

private:
    // Cascades alike enough to run in lanes of one pass.
    static bool SamePass(const IirStage& a, const IirStage& b) {
        return a.cascade_.ActiveSections() == b.cascade_.ActiveSections() &&
               a.cascade_.Rounding() == b.cascade_.Rounding();
    }
    bool Load(Stage* in, const std::wstring& path, float key, bool plain, BiquadRounding rounding);

    double inputGain_ = 1.0;
    double outputGain_ = 1.0;
    double sections_[30] = {};
    bool plain_ = false;
    IirFilter iir_;           // the plain road: gain, sections pass by pass, gain
    BiquadCascade cascade_;   // the same in one pass
};

}  // namespace SignalAnalysis
