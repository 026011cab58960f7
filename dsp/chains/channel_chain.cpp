#include "dsp/chains/channel_chain.h"

#include <algorithm>

#include "core/num/freq_range.h"

namespace SignalAnalysis {

void ChannelChain::Init(const ModuleContext* context, int moduleRate, int channel, double* input, int blockLength) {
    Clear();
    context_ = context;
    ChannelRequest& w = root_.window;
    w = ChannelRequest{};
    w.channel = static_cast<std::uint8_t>(channel);
    w.fsc = moduleRate;
    w.f1 = 0.0f;
    w.hpKind = 0;
    w.f2 = static_cast<float>(moduleRate);
    w.divider = 0;
    w.demodulation = 0;
    w.vornFs = 65536;
    w.vornF1 = 0.0f;
    w.vornHpKind = 0;
    w.vornF2 = 65536.0f;
    w.zoomCentre = 6400.0;
    w.zoomLength = 16384;
    root_.delay = 0;
    root_.ratioNum = root_.ratioDen = 1;
    root_.input = nullptr;
    root_.Bind(input, blockLength);
    decimators_.Reset(&root_, context_ && context_->plainKernels);
}

void ChannelChain::Clear() {
    zooms_.clear();
    branches_.clear();
    minmax_.clear();
    lowpasses_.clear();
    highpasses_.clear();
    interpolators_.clear();
    decimators_.Reset(&root_, context_ && context_->plainKernels);
}

Stage* ChannelChain::AddHighpass(Stage* current, const ChannelRequest& request) {
    if (request.f1 == 0.0f) return current;
    for (const auto& h : highpasses_)
        if (h->input == current && h->HighpassEdge() == request.f1 && h->HighpassKind() == request.hpKind)
            return h.get();
    auto h = std::make_shared<IirStage>();
    const ModuleContext ctx = context_ ? *context_ : ModuleContext{};
    if (!h->InitHighpass(current, request.f1, request.hpKind, ctx)) return current;
    highpasses_.push_back(h);
    return h.get();
}

Stage* ChannelChain::GetSignal(const ChannelRequest& request) {
    if (request.channel != root_.window.channel || !root_.ready) return nullptr;
    if (request.resample) {
        float band = 0.0f;
        std::int32_t baseRate = 0;
        k2210::round_fmax(&request.f2, &band, &baseRate);
        Stage* current = &root_;
        if (root_.window.fsc != baseRate) {
            ChannelRequest base = request;
            base.fsc = baseRate;
            current = decimators_.Build(base);
            if (!current) return nullptr;
        }
        if (current->window.fsc != request.fsc) {
            InterpolatorCache* cache = nullptr;
            for (const auto& c : interpolators_)
                if (c->Root() == current) cache = c.get();
            if (!cache) {
                interpolators_.push_back(std::make_unique<InterpolatorCache>());
                cache = interpolators_.back().get();
                cache->Reset(current);
            }
            current = cache->Build(request);
            if (!current) return nullptr;
        }
        return AddHighpass(current, request);
    }

    Stage* current = &root_;
    if (root_.window.fsc != request.fsc) {
        current = decimators_.Build(request);
        if (!current) return nullptr;
    }
    current = AddHighpass(current, request);

    const float rate = static_cast<float>(current->window.fsc);
    if (request.f2 != 0.0f && request.f2 < rate / 2.5f) {
        Stage* found = nullptr;
        for (const auto& l : lowpasses_)
            if (l->input == current && l->LowpassEdge() == request.f2) found = l.get();
        if (!found) {
            auto l = std::make_shared<IirStage>();
            const ModuleContext ctx = context_ ? *context_ : ModuleContext{};
            if (l->InitLowpass(current, request.f2, ctx)) {
                lowpasses_.push_back(l);
                found = l.get();
            }
        }
        if (found) current = found;
    }

    if (request.divider >= 2) {
        Stage* found = nullptr;
        for (const auto& v : minmax_)
            if (v->input == current && v->Divider() == request.divider) found = v.get();
        if (!found) {
            auto v = std::make_shared<VornProcessor>();
            if (v->Init(current, request.divider)) {
                minmax_.push_back(v);
                found = v.get();
            }
        }
        if (found) current = found;
    }

    if (request.demodulation) {
        VornBranch* branch = nullptr;
        for (const auto& b : branches_)
            if (b->input == current) branch = b.get();
        if (!branch) {
            auto b = std::make_shared<VornBranch>();
            b->Init(context_, current);
            branches_.push_back(b);
            branch = b.get();
        }
        current = branch->GetSignal(request);
    }
    return current;
}

void ChannelChain::Step() {
    StepConverters();
    for (const auto& h : highpasses_) h->Apply();
    for (const auto& l : lowpasses_) l->Apply();
    StepRest();
}

void ChannelChain::StepConverters() {
    decimators_.Step();
    StepInterpolators();
}

void ChannelChain::StepInterpolators() {
    for (const auto& c : interpolators_) c->Step();
}

void ChannelChain::StepRest() {
    for (const auto& v : minmax_) v->Step();
    for (const auto& b : branches_) b->Step();
    for (const auto& z : zooms_) z->Process();
}

bool ChannelChain::GetZoom(const ChannelRequest& request, Stage** outI, Stage** outQ) {
    if (request.channel != root_.window.channel || !request.zoom || !root_.ready) return false;
    Stage* current = &root_;
    if (root_.window.fsc != request.fsc) {
        current = decimators_.Build(request);
        if (!current) return false;
    }
    ZoomMixer* mixer = nullptr;
    for (const auto& z : zooms_)
        if (z->Input() == current && z->Centre() == request.zoomCentre) mixer = z.get();
    if (!mixer) {
        auto z = std::make_shared<ZoomMixer>();
        z->Init(current, request.zoomCentre, context_ && context_->plainKernels);
        zooms_.push_back(z);
        mixer = z.get();
    }
    return mixer->ConfigureOutputs(request, outI, outQ);
}

double ChannelChain::SettlingTime() const {
    double t = 0.0;
    for (const auto& h : highpasses_) {
        const float f = h->HighpassEdge();
        if (f != 0.0f) t = std::max(t, 3.0 / f);
    }
    for (const auto& b : branches_) t = std::max(t, b->SettlingTime());
    return t;
}

}  // namespace SignalAnalysis
