#include "dsp/chains/filter_stages.h"

#include <stdexcept>

#include "core/num/freq_range.h"
#include "dsp/chains/coef_file.h"
#include "dsp/coef/decimation_taps.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"

namespace SignalAnalysis {

std::wstring coef_file_path(const ModuleContext& context, const wchar_t* name) {
    const std::wstring folder = context.coefFolder.empty() ? app_paths().filter_coef_dir : context.coefFolder;
    return join_path(folder, name);
}

bool split_rate_ratio(int a, int b, std::vector<int>& factors) {
    std::vector<int> f;
    if (a <= 0 || b <= 0 || !k2210::factor_2_3(a, b, f)) return false;
    factors = std::move(f);
    return true;
}

// ---- FIR -----------------------------------------------------------------

namespace {

// The window of a 2:1 or 3:1 low-pass after `in`: the input's, with the
// low-pass edge limited to what the rate after the change can carry, and the
// filter's delay added. Answers the taps.
const double* limit_for_rate_change(Stage& s, Stage* in, int k, int* taps) {
    s.input = in;
    s.CopyWindowFrom(*in);
    const int r = s.PathRate() / k;
    const float limit = r == k2210::kTopFs ? k2210::kTopFmax : static_cast<float>(r) / 2.56f;
    float& edge = s.window.demodulation ? s.window.vornF2 : s.window.f2;
    if (limit < edge) edge = limit;
    *taps = k == 2 ? coef::kHalfBandTaps : coef::kThirdBandTaps;
    s.delay += (*taps / 2) * s.ratioNum / s.ratioDen;
    return k == 2 ? coef::decimate2_taps() : coef::decimate3_taps();
}

// The window after thinning by k.
void thin_window(Stage& s, int k) {
    if (s.window.demodulation)
        s.window.vornFs /= k;
    else
        s.window.fsc /= k;
    apply_rate_change(s, k, true);
}

}  // namespace

bool FirStage::Init(Stage* in, int k) {
    if (!in || k < 2) return false;
    int taps = 0;
    const double* h = limit_for_rate_change(*this, in, k, &taps);
    Allocate(in->capacity);
    length = in->length;
    fir_.Init(h, taps);
    ready = fir_.IsValid();
    return ready;
}

void FirStage::Step() {
    length = input->length;
    if (length > 0) fir_.Filter(input->buffer, buffer, length);
}

// ---- down and up sampling -----------------------------------------------

bool DownSampleStage::Init(Stage* in, int k) {
    if (!in || k < 1) return false;
    input = in;
    CopyWindowFrom(*in);
    factor_ = k;
    phase_ = 0;
    Allocate((in->capacity + k - 1) / k);
    length = in->length / k;
    thin_window(*this, k);
    ready = true;
    return true;
}

void DownSampleStage::Step() {
    int n = 0;
    if (input->length > 0)
        ippsSampleDown_64f(input->buffer, input->length, buffer, &n, factor_, &phase_);
    length = n;
}

bool UpSampleStage::Init(Stage* in, int k) {
    if (!in || k < 1) return false;
    input = in;
    CopyWindowFrom(*in);
    factor_ = k;
    phase_ = 0;
    Allocate(in->capacity * k);
    length = in->length * k;
    if (window.demodulation)
        window.vornFs *= k;
    else
        window.fsc *= k;
    apply_rate_change(*this, k, false);
    ready = true;
    return true;
}

void UpSampleStage::Step() {
    int n = 0;
    if (input->length > 0) {
        ippsSampleUp_64f(input->buffer, input->length, buffer, &n, factor_, &phase_);
        ippsMulC_64f_I(static_cast<double>(factor_), buffer, n);
    }
    length = n;
}

bool DecimatingFirStage::Init(Stage* in, int k) {
    if (!in || k < 2) return false;
    int taps = 0;
    const double* h = limit_for_rate_change(*this, in, k, &taps);
    thin_window(*this, k);
    Allocate((in->capacity + k - 1) / k);
    length = in->length / k;
    ready = fir_.Init(h, taps, k);
    return ready;
}

void DecimatingFirStage::Step() {
    const int n = input->length;
    // A decimator gives at most ceil(n / k) outputs; the buffer holds them.
    length = n > 0 && n <= input->capacity ? fir_.Process(input->buffer, n, buffer) : 0;
}

void DecimatingFirStage::StepAll(const std::vector<DecimatingFirStage*>& stages) {
    // Scratch kept per thread: a module steps its hub once per block.
    thread_local std::vector<bool> done;
    thread_local std::vector<DecimatingFirStage*> group;
    thread_local std::vector<FirDecimator*> firs;
    thread_local std::vector<const double*> src;
    thread_local std::vector<double*> dst;
    thread_local std::vector<int> produced;
    done.assign(stages.size(), false);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (done[i]) continue;
        const int n = stages[i]->input->length;
        if (n <= 0 || n > stages[i]->input->capacity) {
            stages[i]->Step();
            done[i] = true;
            continue;
        }
        group.clear();
        for (std::size_t j = i; j < stages.size(); ++j)
            if (!done[j] && stages[j]->input->length == n && n <= stages[j]->input->capacity) {
                group.push_back(stages[j]);
                done[j] = true;
            }
        firs.clear();
        src.clear();
        dst.clear();
        for (DecimatingFirStage* s : group) {
            firs.push_back(&s->fir_);
            src.push_back(s->input->buffer);
            dst.push_back(s->buffer);
        }
        produced.assign(group.size(), 0);
        FirDecimator::ProcessLanes(firs.data(), src.data(), n, dst.data(), produced.data(),
                                   static_cast<int>(group.size()));
        for (std::size_t g = 0; g < group.size(); ++g) group[g]->length = produced[g];
    }
}

// ---- converters ---------------------------------------------------------

bool FilterDecimator::Init(Stage* in, int k, bool plain) {
    factor_ = k;
    plain_ = plain;
    ready = plain ? fir_.Init(in, k) && down_.Init(&fir_, k) : fast_.Init(in, k);
    return ready;
}

void FilterDecimator::Step() {
    if (plain_) {
        fir_.Step();
        down_.Step();
    } else {
        fast_.Step();
    }
}

bool FilterInterpolator::Init(Stage* in, int k) {
    factor_ = k;
    ready = up_.Init(in, k) && fir_.Init(&up_, k);
    return ready;
}

void FilterInterpolator::Step() {
    up_.Step();
    fir_.Step();
}

Stage* DecimatorCache::GetOrCreate(Stage* in, int factor) {
    for (const auto& d : list_)
        if (d->Input() == in && d->Factor() == factor) return d->Output();
    auto d = std::make_shared<FilterDecimator>();
    if (!d->Init(in, factor, plain_)) return nullptr;
    list_.push_back(d);
    return d->Output();
}

Stage* DecimatorCache::Build(const ChannelRequest& request) {
    if (!root_) return nullptr;
    int a;
    if (root_->window.demodulation) {
        a = root_->window.vornFs;
    } else {
        a = root_->window.fsc;
        if (root_->window.divider > 1) a /= root_->window.divider;
    }
    const int b = root_->window.demodulation ? request.vornFs : request.fsc;
    std::vector<int> factors;
    if (!split_rate_ratio(a, b, factors)) return nullptr;
    Stage* s = root_;
    for (int k : factors) {
        s = GetOrCreate(s, k);
        if (!s) return nullptr;
    }
    return s;
}

void DecimatorCache::Step() {
    for (const auto& d : list_) d->Step();
}

void DecimatorCache::StepAll(const std::vector<DecimatorCache*>& caches) {
    thread_local std::vector<DecimatingFirStage*> level;  // scratch, as above
    for (std::size_t n = 0;; ++n) {
        level.clear();
        bool any = false;
        for (DecimatorCache* c : caches) {
            if (n >= c->list_.size()) continue;
            any = true;
            FilterDecimator& d = *c->list_[n];
            if (DecimatingFirStage* fast = d.Fast())
                level.push_back(fast);
            else
                d.Step();
        }
        if (!any) return;
        DecimatingFirStage::StepAll(level);
    }
}

Stage* InterpolatorCache::GetOrCreate(Stage* in, int factor) {
    for (const auto& d : list_)
        if (d->Input() == in && d->Factor() == factor) return d->Output();
    auto d = std::make_shared<FilterInterpolator>();
    if (!d->Init(in, factor)) return nullptr;
    list_.push_back(d);
    return d->Output();
}

Stage* InterpolatorCache::Build(const ChannelRequest& request) {
    if (!root_) return nullptr;
    const bool demod = root_->window.demodulation;
    const int a = demod ? root_->window.vornFs : root_->window.fsc;
    const int b = demod ? request.vornFs : request.fsc;
    std::vector<int> factors;
    if (!split_rate_ratio(b, a, factors)) return nullptr;
    Stage* s = root_;
    for (auto it = factors.rbegin(); it != factors.rend(); ++it) {
        s = GetOrCreate(s, *it);
        if (!s) return nullptr;
    }
    return s;
}

void InterpolatorCache::Step() {
    for (const auto& d : list_) d->Step();
}

// ---- IIR stages ---------------------------------------------------------

bool IirStage::Load(Stage* in, const std::wstring& path, float key, bool plain, BiquadRounding rounding) {
    const CoefBlock block = read_coef_block(path, key);
    for (int i = 0; i < 30; ++i) sections_[i] = block.sections[i];
    inputGain_ = block.inputGain;
    outputGain_ = block.outputGain;
    plain_ = plain;
    Allocate(in->capacity);
    length = in->length;
    if (plain) {
        iir_.InitBiquad(sections_, 5, rounding);
        ready = iir_.IsValid();
    } else {
        ready = cascade_.Init(sections_, 5, inputGain_, outputGain_, rounding);
    }
    return ready;
}

bool IirStage::InitLowpass(Stage* in, float f2, const ModuleContext& context) {
    if (!in || f2 == 0.0f) return false;
    const int rate = in->PathRate();
    if (rate <= 0 || static_cast<float>(rate) / f2 < 2.5f) return false;
    input = in;
    CopyWindowFrom(*in);
    (window.demodulation ? window.vornF2 : window.f2) = f2;
    const float key = 65536.0f * f2 / static_cast<float>(rate);
    // Low-passes keep their poles away from z = 1: fused steps stay within
    // 1e-12 of separately rounded ones at half the work.
    return Load(in, coef_file_path(context, kLowpassFile), key, context.plainKernels, BiquadRounding::kFused);
}

bool IirStage::InitHighpass(Stage* in, float f1, int kind, const ModuleContext& context) {
    if (!in || (f1 == 0.0f && kind == 0)) return false;
    const int rate = in->PathRate();
    if (rate <= 0) return false;
    input = in;
    CopyWindowFrom(*in);
    if (window.demodulation) {
        window.vornF1 = f1;
        window.vornHpKind = kind;
    } else {
        window.f1 = f1;
        window.hpKind = kind;
    }
    const wchar_t* file = nullptr;
    switch (kind) {
    case 0: file = kHighpassFile; break;
    case 1: file = kIntegratingHighpassFile; break;
    case 2: file = kDoubleIntegratingHighpassFile; break;
    default:
        main_log().Log(0, L"HP I ERR");
        throw std::runtime_error("");
    }
    const float key = 65536.0f * f1 / static_cast<float>(rate);
    // A high-pass at a few hertz has its poles next to z = 1, where fused
    // steps would move the samples by more than 1e-12: separately rounded ones.
    if (!Load(in, coef_file_path(context, file), key, context.plainKernels, BiquadRounding::kPlain)) return false;
    const double scale = 65536.0 / rate;
    if (kind == 1) outputGain_ *= context.singleIntegration * scale;
    if (kind == 2) outputGain_ *= scale * scale * context.doubleIntegration;
    if (!plain_ && kind != 0) ready = cascade_.Init(sections_, 5, inputGain_, outputGain_, BiquadRounding::kPlain);
    return ready;
}

void IirStage::Apply() {
    const int n = input->length;
    length = n;
    if (n <= 0) return;
    if (!plain_) {
        cascade_.Process(input->buffer, buffer, n);
        return;
    }
    ippsMulC_64f(input->buffer, inputGain_, buffer, n);
    iir_.FilterInPlace(buffer, n);
    ippsMulC_64f_I(outputGain_, buffer, n);
}

void IirStage::ApplyAll(const std::vector<IirStage*>& stages) {
    std::vector<bool> done(stages.size(), false);
    BiquadCascade* cascades[4];
    const double* src[4];
    double* dst[4];
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (done[i]) continue;
        IirStage* a = stages[i];
        const int n = a->input->length;
        if (a->plain_ || n <= 0) {
            a->Apply();
            continue;
        }
        // Up to four fast stages of this length and section count share a pass.
        int count = 0;
        for (std::size_t j = i; j < stages.size() && count < 4; ++j) {
            IirStage* b = stages[j];
            if (done[j] || b->plain_ || b->input->length != n || !SamePass(*a, *b)) continue;
            done[j] = true;
            b->length = n;
            cascades[count] = &b->cascade_;
            src[count] = b->input->buffer;
            dst[count] = b->buffer;
            ++count;
        }
        BiquadCascade::ProcessLanes(cascades, src, dst, count, n);
    }
}

void IirStage::ApplyAll(const std::vector<IirStage*>& highpasses, const std::vector<IirStage*>& lowpasses) {
    std::vector<std::pair<IirStage*, IirStage*>> pairs;
    std::vector<IirStage*> restHigh, restLow;
    std::vector<bool> paired(lowpasses.size(), false);
    for (IirStage* h : highpasses) {
        IirStage* low = nullptr;
        if (!h->plain_ && h->input->length > 0)
            for (std::size_t j = 0; j < lowpasses.size() && !low; ++j)
                if (!paired[j] && lowpasses[j]->input == h && !lowpasses[j]->plain_) {
                    low = lowpasses[j];
                    paired[j] = true;
                }
        if (low)
            pairs.emplace_back(h, low);
        else
            restHigh.push_back(h);
    }
    for (std::size_t j = 0; j < lowpasses.size(); ++j)
        if (!paired[j]) restLow.push_back(lowpasses[j]);

    std::vector<bool> done(pairs.size(), false);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (done[i]) continue;
        const int n = pairs[i].first->input->length;
        BiquadCascade* first[4];
        BiquadCascade* second[4];
        const double* src[4];
        double* mid[4];
        double* dst[4];
        int count = 0;
        for (std::size_t j = i; j < pairs.size() && count < 4; ++j) {
            auto [h, l] = pairs[j];
            if (done[j] || h->input->length != n || !SamePass(*h, *pairs[i].first) || !SamePass(*l, *pairs[i].second))
                continue;
            done[j] = true;
            h->length = n;
            l->length = n;
            first[count] = &h->cascade_;
            second[count] = &l->cascade_;
            src[count] = h->input->buffer;
            mid[count] = h->buffer;
            dst[count] = l->buffer;
            ++count;
        }
        BiquadCascade::ProcessChain(first, second, src, mid, dst, count, n);
    }
    // The others as before; a low-pass on a paired high-pass finds its output ready.
    ApplyAll(restHigh);
    ApplyAll(restLow);
}

}  // namespace SignalAnalysis
