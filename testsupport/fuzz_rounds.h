// The number of rounds of a fuzz check: its own small default, so that the
// suite stays quick, or K2_FUZZ_ITERATIONS for a longer run.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace testsupport {

inline int fuzz_rounds(int fallback) {
    const char* v = std::getenv("K2_FUZZ_ITERATIONS");
    const long n = v != nullptr ? std::atol(v) : 0;
    return n > 0 ? static_cast<int>(std::min<long>(n, INT_MAX)) : fallback;
}

}  // namespace testsupport
