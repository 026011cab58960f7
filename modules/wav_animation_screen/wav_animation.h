// WavAnimation: the data side of the waveform animation. Each measurement
// direction of the model is bound to one time-waveform buffer of the open
// measurement set; a direction moves with that buffer's samples, the time
// snapping to its sample instants and wrapping at its end. The binding is
// kept twice: by buffer (what animates now) and by the buffer's cell id (what
// the project stores, and what survives a switch between the actual set and
// the trend). The buffers belong to the workspace's set: rebind whenever the
// set's cells change. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <json/value.h>

#include "modules/shape/animation.h"

namespace k2210 {
class DataBuffer;
}

class WavAnimation : public Animation {
public:
    // The JSON key under which the project data keeps the animation.
    static constexpr const char* kJsonKey = "wav animation";
    using Cells = std::vector<k2210::DataBuffer*>;

    WavAnimation() = default;
    ~WavAnimation() override;

    // --- Animation
    // The sample of the direction's buffer nearest `time` (wrapped into the
    // buffer, `time` snapped to it); 0 without a bound buffer holding data.
    double Value(std::int32_t direction, double& time) override;
    // The waveform's maximum; 0 without a bound buffer holding data.
    double MaxAmplitude(std::int32_t direction) override;
    // Forgets the buffers; the stored cell ids stay.
    void ClearData() override;
    void DataChanged() override {}

    // The base's members, then "dirs to buffers" resolved against `cells`.
    // A member of the wrong JSON kind in the base's part throws (as the base does);
    // an unreadable "dirs to buffers" element is skipped.
    void LoadFromJson(const Json::Value& object, const Cells& cells);
    Json::Value SaveToJson() const;
    // Re-resolves the stored cell ids against another set's cells.
    void Rebind(const Cells& cells);
    void Bind(std::int32_t direction, k2210::DataBuffer* buffer);
    void Clear();
    // True when `channels` (direction -> 0-based input) names exactly the bound
    // directions, each with its buffer's first channel.
    bool SameChannels(const std::map<std::int32_t, std::uint8_t>& channels) const;
    // The first channel of each bound direction's buffer (what SameChannels compares).
    std::map<std::int32_t, std::uint8_t> Channels() const;

    const std::map<std::int32_t, k2210::DataBuffer*>& Buffers() const { return buffers_; }
    const std::map<std::int32_t, std::uint32_t>& BufferIds() const { return bufferIds_; }

private:
    k2210::DataBuffer* BoundBuffer(std::int32_t direction) const;
    // Under the buffer's lock.
    static bool HoldsSamples(k2210::DataBuffer& b);
    static k2210::DataBuffer* FindTimeBuffer(const Cells& cells, std::uint32_t cellId);

    std::map<std::int32_t, k2210::DataBuffer*> buffers_;
    std::map<std::int32_t, std::uint32_t> bufferIds_;
};
