#include "modules/wav_animation_screen/wav_animation.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/buffers/time_buffers.h"
#include "core/json/json_helpers.h"

namespace {

// A "dir id" or "buf id": an integer, or a text spelling a decimal number.
bool read_id(const Json::Value& v, std::uint32_t& out) {
    if (k2210::json_to_uint(v, out)) return true;
    if (!v.isString()) return false;
    const std::string text = v.asString();
    if (text.empty()) return false;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || text[0] == '-' || n > UINT32_MAX) return false;
    out = static_cast<std::uint32_t>(n);
    return true;
}

// i = round(t / dt) wrapped into 0 .. n-1.
std::int64_t wrapped_index(double t, double dt, std::int32_t n) {
    const double q = std::round(t / dt);
    if (!std::isfinite(q)) return 0;
    const double r = std::fmod(q, static_cast<double>(n));
    std::int64_t i = static_cast<std::int64_t>(r);
    if (i < 0) i += n;
    return i;
}

}  // namespace

WavAnimation::~WavAnimation() = default;

k2210::DataBuffer* WavAnimation::FindTimeBuffer(const Cells& cells, std::uint32_t cellId) {
    for (k2210::DataBuffer* b : cells)
        if (b != nullptr && b->GetCellNumber() == cellId) return dynamic_cast<k2210::DataBufferTime*>(b);
    return nullptr;
}

k2210::DataBuffer* WavAnimation::BoundBuffer(std::int32_t direction) const {
    const auto it = buffers_.find(direction);
    return it != buffers_.end() ? it->second : nullptr;
}

bool WavAnimation::HoldsSamples(k2210::DataBuffer& b) {
    return b.GetData() != nullptr && b.HasValue() && b.GetValueCount() > 0;
}

double WavAnimation::Value(std::int32_t direction, double& time) {
    k2210::DataBuffer* b = BoundBuffer(direction);
    if (b == nullptr) return 0.0;
    // A running measurement resizes the buffer: every look at it under its lock.
    std::lock_guard lock(b->GetLock());
    if (!HoldsSamples(*b)) return 0.0;
    const std::int32_t n = b->GetValueCount();
    const double* samples = b->GetData();
    const double dt = b->GetDefinition().GetAbscissaStep();
    if (samples == nullptr || n <= 0 || !(dt > 0.0) || !std::isfinite(dt)) return 0.0;
    const std::int64_t i = wrapped_index(time, dt, n);
    time = dt * static_cast<double>(i);
    return samples[i];
}

double WavAnimation::MaxAmplitude(std::int32_t direction) {
    k2210::DataBuffer* b = BoundBuffer(direction);
    if (b == nullptr) return 0.0;
    std::lock_guard lock(b->GetLock());
    return HoldsSamples(*b) ? b->GetMax() : 0.0;
}

void WavAnimation::ClearData() { buffers_.clear(); }

void WavAnimation::LoadFromJson(const Json::Value& object, const Cells& cells) {
    LoadJson(object);
    buffers_.clear();
    bufferIds_.clear();
    const Json::Value& list = object["dirs to buffers"];
    if (!list.isArray()) return;
    for (const Json::Value& entry : list) {
        if (!entry.isObject()) continue;
        std::uint32_t dir = 0, id = 0;
        if (!read_id(entry["dir id"], dir) || !read_id(entry["buf id"], id)) continue;
        const auto direction = static_cast<std::int32_t>(dir);
        buffers_[direction] = FindTimeBuffer(cells, id);
        bufferIds_[direction] = id;
    }
}

Json::Value WavAnimation::SaveToJson() const {
    Json::Value object(Json::objectValue);
    SaveJson(object);
    Json::Value list(Json::arrayValue);
    for (const auto& [direction, buffer] : buffers_) {
        Json::Value entry(Json::objectValue);
        entry["dir id"] = direction;
        // An unresolved binding keeps the id it was stored with.
        const auto id = bufferIds_.find(direction);
        const std::uint32_t cellId =
            buffer != nullptr ? buffer->GetCellNumber() : (id != bufferIds_.end() ? id->second : 0u);
        entry["buf id"] = cellId;
        list.append(entry);
    }
    object["dirs to buffers"] = list;
    return object;
}

void WavAnimation::Rebind(const Cells& cells) {
    buffers_.clear();
    for (const auto& [direction, id] : bufferIds_) buffers_[direction] = FindTimeBuffer(cells, id);
}

void WavAnimation::Bind(std::int32_t direction, k2210::DataBuffer* buffer) {
    buffers_[direction] = buffer;
    bufferIds_[direction] = buffer != nullptr ? buffer->GetCellNumber() : 0u;
}

void WavAnimation::Clear() {
    buffers_.clear();
    bufferIds_.clear();
}

bool WavAnimation::SameChannels(const std::map<std::int32_t, std::uint8_t>& channels) const {
    if (channels.size() != buffers_.size()) return false;
    for (const auto& [direction, channel] : channels) {
        const auto it = buffers_.find(direction);
        if (it == buffers_.end() || it->second == nullptr) return false;
        std::uint8_t first = 0;
        if (!it->second->GetDefinition().GetChannel1(first) || first != channel) return false;
    }
    return true;
}

std::map<std::int32_t, std::uint8_t> WavAnimation::Channels() const {
    std::map<std::int32_t, std::uint8_t> out;
    for (const auto& [direction, buffer] : buffers_) {
        std::uint8_t first = 0;
        if (buffer != nullptr && buffer->GetDefinition().GetChannel1(first)) out[direction] = first;
    }
    return out;
}
