// The description of the signal a processor wants from its module's channel
// hub, also kept by every stage of a channel chain and compared field by
// field when stages are shared.
#pragma once

#include <cstdint>

struct ChannelRequest {
    std::uint8_t channel = 0;
    std::int32_t fsc = 65536;       // sampling rate (Hz)
    float f1 = 0.0f;                // high-pass edge (Hz; 0 = none)
    float f2 = 65536.0f;            // low-pass edge (Hz)
    std::int32_t hpKind = 0;        // 0 plain high-pass, 1 single, 2 double integration
    std::int32_t divider = 0;       // min/max decimation (0 or 1 = none)
    std::uint8_t demodulation = 0;  // the signal lies behind a Vorn demodulation branch
    std::int32_t vornFs = 65536;
    float vornF1 = 0.0f;
    float vornF2 = 65536.0f;
    std::int32_t vornHpKind = 0;
    std::uint8_t zoom = 0;
    double zoomCentre = 6400.0;
    std::int32_t zoomLength = 16384;
    std::uint8_t resample = 0;  // travels only with a processor's request

    bool SameChannel(const ChannelRequest& o) const { return channel == o.channel; }
    bool SameRate(const ChannelRequest& o) const { return fsc == o.fsc; }
    bool SameDivider(const ChannelRequest& o) const { return divider == o.divider; }
    bool SameHighpass(const ChannelRequest& o) const { return f1 == o.f1 && hpKind == o.hpKind; }
    // The other's low-pass is 0, at least its rate / 2.5 (no low-pass), or this edge.
    bool SameLowpass(const ChannelRequest& o) const;
    bool SameDemodulation(const ChannelRequest& o) const { return demodulation == o.demodulation; }
    bool SameVornRate(const ChannelRequest& o) const { return vornFs == o.vornFs; }
    bool SameVornHighpass(const ChannelRequest& o) const { return vornF1 == o.vornF1 && vornHpKind == o.vornHpKind; }
    bool SameVornLowpass(const ChannelRequest& o) const;
    bool SameZoomCentre(const ChannelRequest& o) const { return zoomCentre == o.zoomCentre; }

    // The working rate and edges: the Vorn fields on the demodulation path.
    std::int32_t PathRate() const { return demodulation ? vornFs : fsc; }
};
