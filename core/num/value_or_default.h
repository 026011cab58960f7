// A value with the default that stands in for it when the value given is 0.
#pragma once

namespace k2210 {

struct ValueWithDefault {
    double value = 0.0;
    double defaultValue = 0.0;
};

// Stores x, or the default when x is 0 (or -0.0).
inline void value_or_default(ValueWithDefault& record, double x) { record.value = x == 0.0 ? record.defaultValue : x; }

}  // namespace k2210
