#include "dsp/chains/zoom_mixer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
}  // namespace

SineGenerator::SineGenerator(double amplitude, double phase, double frequency, double sampleRate)
    : amplitude_(amplitude), step_(sampleRate > 0.0 ? kTwoPi * frequency / sampleRate : 0.0) {
    phase_ = phase - step_;
}

double SineGenerator::Next() {
    phase_ += step_;
    return amplitude_ * std::sin(phase_);
}

void ZoomMixer::Free() {
    block_.clear();
    osc_.clear();
    outI_.Release();
    outQ_.Release();
    decI_.Reset(nullptr);
    decQ_.Reset(nullptr);
    input_ = nullptr;
    length_ = 0;
}

void ZoomMixer::Init(SignalAnalysis::Stage* input, double centre, bool plain) {
    Free();
    input_ = input;
    centre_ = centre;
    phase_ = kHalfPi;
    if (!input) return;
    length_ = std::max(input->length, 0);
    outI_.Prepare(*input, length_);
    outQ_.Prepare(*input, length_);
    block_.assign(static_cast<std::size_t>(length_), Ipp64fc{0.0, 0.0});
    osc_.assign(static_cast<std::size_t>(length_), Ipp64fc{0.0, 0.0});
    // The oscillator repeats with period 1 in relative frequency: bring it
    // into [0, 1) so any centre (negative or above the rate) is mixed.
    const double rate = input->window.fsc;
    double r = rate > 0 ? centre / rate : 0.0;
    r -= std::floor(r);
    relFreq_ = (r >= 0.0 && r < 1.0) ? r : 0.0;
    decI_.Reset(&outI_, plain);
    decQ_.Reset(&outQ_, plain);
}

bool ZoomMixer::ConfigureOutputs(const ChannelRequest& request, SignalAnalysis::Stage** outI, SignalAnalysis::Stage** outQ) {
    if (!input_) return false;
    ChannelRequest baseband = request;
    baseband.fsc = request.zoomLength;
    baseband.f2 = static_cast<float>(request.zoomLength);
    SignalAnalysis::Stage* i = decI_.Build(baseband);
    SignalAnalysis::Stage* q = decQ_.Build(baseband);
    if (!i || !q) return false;
    if (outI) *outI = i;
    if (outQ) *outQ = q;
    return true;
}

void ZoomMixer::Process() {
    if (!input_ || !input_->buffer || length_ < 1) return;
    const int n = std::min(input_->length, length_);
    if (n < 1) return;
    ippsRealToCplx_64f(input_->buffer, nullptr, block_.data(), n);
    ippsTone_Direct_64fc(osc_.data(), n, 1.0, relFreq_, &phase_, ippAlgHintNone);
    ippsConj_64fc_I(osc_.data(), n);
    ippsMul_64fc_I(osc_.data(), block_.data(), n);
    ippsCplxToReal_64fc(block_.data(), outI_.buffer, outQ_.buffer, n);
    outI_.length = outQ_.length = n;
    decI_.Step();
    decQ_.Step();
}
