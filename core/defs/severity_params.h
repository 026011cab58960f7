// Severity settings of a Talon monitoring point: the kind of limits and the
// warning, danger, 100 % reference and multiplier values.
#pragma once

#include <cstdint>

#include <json/json.h>

namespace k2210 {

class Stream;

struct SeverityParams {
    std::uint32_t size = 40;
    std::int32_t type = 0;  // k2210::SeverityType
    double warning = 1.0;
    double danger = 2.0;
    double ref100 = 3.0;
    double multiplier = 1.0;

    // The stored fields in order with their JSON members, named once for the
    // stored form, JSON and the comparison (the block's length is no field).
    template <class V, class S>
    static constexpr void Fields(V& v, S& s) {
        v.field("type", s.type);
        v.field("warning", s.warning);
        v.field("danger", s.danger);
        v.field("ref100", s.ref100);
        v.field("multiplier", s.multiplier);
    }

    // Field by field; two NaNs count as equal.
    bool operator==(const SeverityParams& o) const;
    bool operator!=(const SeverityParams& o) const { return !(*this == o); }

    // Limits of type 1 ("by speed") from a speed m: warning = base x
    // multiplier (base 0.22 below 10, 0.022 m below 50, else 1.1), danger and
    // ref100 twice that. The range form uses the middle of the range and
    // fixes the limits (type 0); other types are left alone.
    void ApplySpeedRange(double minimum, double maximum);
    void ApplySpeed(double speed);

    static constexpr std::uint32_t GetStoredSize() { return 40; }
    bool Write(Stream& stream) const;
    // Reads into the current values (the caller resets); fields beyond a short block keep theirs.
    bool Read(Stream& stream);
    // Starts from the defaults (40, 0, 1.0, 2.0, 3.0, 1.0), then reads.
    bool Load(Stream& stream);

    // Warning and danger as percentages of ref100 (valid values only).
    void ToPercent();
    // The semaphore rule on one value: 0 for no value or when not enabled,
    // 1 below warning, 2 below danger, else 3.
    std::int32_t Status(double x, bool enabled) const;

    // Members "type", "warning", "danger", "ref100", "multiplier", each only
    // when present and readable; true when at least one was read.
    bool FromJson(const Json::Value& object);
    void ToJson(Json::Value& object) const;
};

// p(x) = x x 100 / ref100 for a valid x; no value stays no value.
double severity_percent(double x, double ref100);
// The semaphore rule (k2210::SemaphoreStatus): 0 no value or not enabled,
// 1 x < warning, 2 x < danger, else 3.
std::int32_t severity_status(double x, bool enabled, double warning, double danger);

// The name the monitoring values use for the same block.
using SeverityLimits = SeverityParams;

}  // namespace k2210
