#include "dsp/chains/vorn.h"

#include <cmath>
#include <limits>

namespace SignalAnalysis {

bool VornBranch::Init(const ModuleContext* context, Stage* in) {
    highpasses_.clear();
    lowpasses_.clear();
    context_ = context;
    input = in;
    CopyWindowFrom(*in);
    int a;
    if (in->window.demodulation) {
        a = in->window.vornFs;
    } else {
        a = in->window.fsc;
        if (in->window.divider > 1) a /= in->window.divider;
    }
    window.demodulation = 1;
    window.vornFs = a;
    window.vornF1 = 0.0f;
    window.vornHpKind = 0;
    window.vornF2 = static_cast<float>(a);
    Allocate(in->capacity);
    length = in->length;
    state_ = 0.0;
    decay_ = a > 0 ? std::exp(-kDecayRate / a) : 0.0;
    decimators_.Reset(this, context_ && context_->plainKernels);
    ready = true;
    return true;
}

Stage* VornBranch::GetSignal(const ChannelRequest& request) {
    if (request.channel != window.channel) return nullptr;
    Stage* current = this;
    if (window.vornFs != request.vornFs) {
        current = decimators_.Build(request);
        if (!current) return nullptr;
    }
    const ModuleContext ctx = context_ ? *context_ : ModuleContext{};
    if (request.vornF1 != 0.0f) {
        Stage* found = nullptr;
        for (const auto& h : highpasses_)
            if (h->input == current && h->HighpassEdge() == request.vornF1 && h->HighpassKind() == request.vornHpKind)
                found = h.get();
        if (!found) {
            auto h = std::make_shared<IirStage>();
            if (h->InitHighpass(current, request.vornF1, request.vornHpKind, ctx)) {
                highpasses_.push_back(h);
                found = h.get();
            }
        }
        if (found) current = found;
    }
    if (request.vornF2 != 0.0f && request.vornF2 < static_cast<float>(request.vornFs) / 2.5f) {
        Stage* found = nullptr;
        for (const auto& l : lowpasses_)
            if (l->input == current && l->LowpassEdge() == request.vornF2) found = l.get();
        if (!found) {
            auto l = std::make_shared<IirStage>();
            if (l->InitLowpass(current, request.vornF2, ctx)) {
                lowpasses_.push_back(l);
                found = l.get();
            }
        }
        if (found) current = found;
    }
    return current;
}

void VornBranch::Step() {
    const int n = input->length;
    const double* x = input->buffer;
    for (int i = 0; i < n; ++i) {
        const double y = state_ < x[i] ? x[i] : state_ * decay_;
        state_ = y;
        buffer[i] = y;
    }
    length = n;
    decimators_.Step();
    for (const auto& h : highpasses_) h->Apply();
    for (const auto& l : lowpasses_) l->Apply();
}

double VornBranch::SettlingTime() const {
    double t = 0.0;
    for (const auto& h : highpasses_) {
        const float f = h->HighpassEdge();
        if (f != 0.0f) t = std::max(t, 3.0 / f);
    }
    return t;
}

bool VornProcessor::Init(Stage* in, int k) {
    if (!in || k < 1) return false;
    input = in;
    CopyWindowFrom(*in);
    divider_ = k;
    windowLength_ = 2 * k;
    counter_ = 0;
    min_ = std::numeric_limits<double>::max();
    max_ = -std::numeric_limits<double>::max();
    minPos_ = maxPos_ = 0;
    window.divider = k;
    apply_rate_change(*this, k, true);
    // Two values per complete window of 2k samples. A window left open at the
    // end of one block completes in the next, so a block whose length is not
    // a multiple of 2k can give one pair more than length / k values.
    Allocate(in->capacity / k + 2);
    length = in->length / k;
    ready = true;
    return true;
}

void VornProcessor::Step() {
    const int n = input->length;
    const double* x = input->buffer;
    int out = 0;
    for (int i = 0; i < n; ++i) {
        if (counter_ == 0) {
            min_ = std::numeric_limits<double>::max();
            max_ = -std::numeric_limits<double>::max();
        }
        if (x[i] < min_) {
            min_ = x[i];
            minPos_ = counter_;
        }
        if (x[i] > max_) {
            max_ = x[i];
            maxPos_ = counter_;
        }
        if (++counter_ == windowLength_) {
            if (minPos_ < maxPos_) {
                last_[0] = min_;
                last_[1] = max_;
            } else {
                last_[0] = max_;
                last_[1] = min_;
            }
            if (out + 2 <= capacity) {
                buffer[out++] = last_[0];
                buffer[out++] = last_[1];
            }
            counter_ = 0;
        }
    }
    length = out;
}

}  // namespace SignalAnalysis
