#include "dsp/chains/channel_request.h"

namespace {
bool lowpass_matches(float mine, float other, std::int32_t otherRate) {
    return other == 0.0f || other >= static_cast<float>(otherRate) / 2.5f || other == mine;
}
}  // namespace

bool ChannelRequest::SameLowpass(const ChannelRequest& o) const { return lowpass_matches(f2, o.f2, o.fsc); }

bool ChannelRequest::SameVornLowpass(const ChannelRequest& o) const {
    return lowpass_matches(vornF2, o.vornF2, o.vornFs);
}
