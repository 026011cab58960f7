// The visible window of a buffer's values: the window of indexes a graph
// shows, the cursor and the abscissa scale (step and start). When the scale
// changes, window and cursor are carried over so that they keep pointing at
// the same abscissa values. A plain value: copying copies every field.
#pragma once

#include <cstdint>

namespace k2210 {

struct ViewBuffer {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t count = 0;
    double step = 0.0;
    double start = 0.0;
    std::int32_t cursor = 0;
    std::int32_t spacing = -1;  // -1 = unset

    void Reset(std::int32_t count, double step, double start);
    void Setup(std::int32_t count, double step, double start);
    void Normalise();
    void Recenter();
    void MapFrom(const ViewBuffer& other);
    std::int32_t GetMinIndex() const { return minimum; }
    std::int32_t GetMaxIndex() const { return maximum; }

    bool operator==(const ViewBuffer&) const = default;
};

}  // namespace k2210
