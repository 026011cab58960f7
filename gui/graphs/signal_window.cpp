#include "gui/graphs/signal_window.h"

#include <algorithm>
#include <cstdlib>

std::int32_t SignalWindow::CursorStep(std::int32_t valueCount, std::int32_t repeats, bool fineStart) const {
    if (fineStart && repeats < 10) return 1;
    const std::int64_t length =
        std::max<std::int64_t>(1, std::llabs(static_cast<std::int64_t>(x_.GetPixelEnd()) - x_.GetPixelStart()));
    const std::int64_t perPixel = std::max<std::int64_t>(1, valueCount / length);
    const std::int64_t boost = std::max<std::int64_t>(static_cast<std::int64_t>(repeats) - 10, 0) / 5 + 1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(perPixel * boost, INT32_MAX));
}
