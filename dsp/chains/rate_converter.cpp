#include "dsp/chains/rate_converter.h"

bool RateConverter::Init(int rateIn, int rateOut, const double* samples, int count) {
    SignalAnalysis::Stage in;
    in.window.fsc = rateIn;
    in.window.f2 = static_cast<float>(rateIn);
    in.window.vornFs = rateIn;
    in.buffer = const_cast<double*>(samples);
    in.length = in.capacity = samples ? count : 0;
    ChannelRequest request = in.window;
    request.fsc = rateOut;
    request.f2 = static_cast<float>(rateOut);
    return Init(in, request);
}

bool RateConverter::Init(const SignalAnalysis::Stage& stage, const ChannelRequest& request) {
    decimator_.reset();
    interpolator_.reset();
    result_ = nullptr;
    input_ = std::make_unique<InputStage>();
    input_->CopyWindowFrom(stage);
    input_->buffer = stage.buffer;
    input_->length = stage.length;
    input_->capacity = stage.capacity;
    input_->ready = stage.ready || stage.buffer != nullptr;
    if (!input_->buffer || input_->length < 1 || request.fsc < 1) return false;
    return Build(request);
}

bool RateConverter::Build(const ChannelRequest& request) {
    const int rate = input_->window.fsc;
    if (request.fsc < rate) {
        decimator_ = std::make_unique<SignalAnalysis::DecimatorCache>();
        decimator_->Reset(input_.get());
        result_ = decimator_->Build(request);
    } else if (request.fsc > rate) {
        interpolator_ = std::make_unique<SignalAnalysis::InterpolatorCache>();
        interpolator_->Reset(input_.get());
        result_ = interpolator_->Build(request);
    } else {
        result_ = input_.get();
    }
    if (!result_) {
        decimator_.reset();
        interpolator_.reset();
        return false;
    }
    return true;
}

void RateConverter::Step() {
    if (decimator_) decimator_->Step();
    if (interpolator_) interpolator_->Step();
}

std::vector<double> RateConverter::Result() const {
    if (!result_ || !result_->buffer || result_->length < 1) return {};
    return std::vector<double>(result_->buffer, result_->buffer + result_->length);
}
