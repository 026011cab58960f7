#include "core/buffers/view_buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace k2210 {

namespace {

// Truncation to an index that stays defined for any double: NaN (a zero
// step) gives 0, values beyond the int range stop at its ends.
std::int32_t to_index(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

std::int32_t round_index(double x) { return std::isnan(x) ? 0 : to_index(std::round(x)); }

double remap(double i, double oldStep, double oldStart, double step, double start) {
    return (i * oldStep + oldStart - start) / step;
}

}  // namespace

void ViewBuffer::Reset(std::int32_t n, double newStep, double newStart) {
    count = n;
    first = minimum = 0;
    last = maximum = n - 1;
    if (newStep != step || newStart != start) {
        cursor = to_index(remap(cursor, step, start, newStep, newStart) + 0.5);
        spacing = round_index(step / newStep * spacing);
        step = newStep;
        start = newStart;
    }
    Normalise();
}

void ViewBuffer::Setup(std::int32_t n, double newStep, double newStart) {
    if (first == minimum && last == maximum) {
        Reset(n, newStep, newStart);
        return;
    }
    count = n;
    maximum = n - 1;
    minimum = 0;
    if (newStep != step || newStart != start) {
        const double oldStep = step, oldStart = start;
        step = newStep;
        spacing = to_index(oldStep / step * spacing);
        start = newStart;
        cursor = to_index(remap(cursor, oldStep, oldStart, step, start) + 0.5);
        first = to_index(remap(first, oldStep, oldStart, step, start));
        last = to_index(remap(last, oldStep, oldStart, step, start) + 0.999);
        if (first >= last) last = first + 1;
    }
    Normalise();
}

void ViewBuffer::Normalise() {
    const bool inside = first >= minimum && last <= maximum && cursor >= minimum && cursor <= maximum;
    if (inside) return;
    if (first <= minimum && last >= maximum) {
        first = minimum;
        last = maximum;
    } else if (last > maximum) {
        first = std::max(minimum, first - (last - maximum));
        last = maximum;
    } else if (first < minimum) {
        last = std::min(maximum, last + (minimum - first));
        first = minimum;
    }
    cursor = std::clamp(cursor, minimum, std::max(minimum, maximum));
}

void ViewBuffer::Recenter() {
    const std::int32_t width = last - first;
    if (cursor < first) {
        first = cursor - width / 2;
        last = first + width;
        Normalise();
    } else if (cursor > last) {
        last = cursor + width / 2;
        first = last - width;
        Normalise();
    }
    cursor = std::clamp(cursor, minimum, std::max(minimum, maximum));
    cursor = std::clamp(cursor, first, std::max(first, last));
}

void ViewBuffer::MapFrom(const ViewBuffer& other) {
    const double d = std::max(step, other.step);
    const double maxDiff = std::fabs((maximum * step + start) - (other.maximum * other.step + other.start));
    const double minDiff = std::fabs((minimum * step + start) - (other.minimum * other.step + other.start));
    if (d >= maxDiff && d >= minDiff) {
        first = round_index(remap(other.first, other.step, other.start, step, start));
        last = round_index(remap(other.last, other.step, other.start, step, start));
    }
    spacing = round_index(other.spacing * other.step / step);
    cursor = to_index(remap(other.cursor, other.step, other.start, step, start) + 0.5);
    cursor = std::min(cursor, maximum);
    cursor = std::max(cursor, minimum);
}

}  // namespace k2210
