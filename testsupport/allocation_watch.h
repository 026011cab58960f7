// The largest single allocation, or the number of allocations, a piece of
// code makes, seen through the sanitizer's allocation hooks: a reader that
// sizes a buffer by a count it has not checked shows here even when the
// allocation succeeds. Written on the fuzz checks' watch, so that a test
// program installs the hooks once. Without a sanitizer the watch is not
// available.
#pragma once

#include <cstddef>

#include "testsupport/byte_mutator.h"

namespace testsupport {

// Whether allocations can be watched in this build.
inline bool allocation_watch_available() { return k2210::fuzzing::watch_allocations(); }

// The size of the largest allocation made (by any thread) while `f` runs;
// 0 when the watch is not available.
template <class F>
std::size_t largest_allocation_during(F&& f) {
    const bool watching = k2210::fuzzing::watch_allocations();
    f();
    return watching ? k2210::fuzzing::largest_allocation() : 0;
}

// The number of allocations made (by any thread) while `f` runs; 0 when the
// watch is not available.
template <class F>
long allocations_during(F&& f) {
    const bool watching = k2210::fuzzing::watch_allocations();
    f();
    return watching ? k2210::fuzzing::allocation_count() : 0;
}

// The bytes allocated (by any thread, freed ones too) while `f` runs; 0 when the watch is not
// available.
template <class F>
std::size_t bytes_allocated_during(F&& f) {
    const bool watching = k2210::fuzzing::watch_allocations();
    f();
    return watching ? k2210::fuzzing::allocated_bytes() : 0;
}

}  // namespace testsupport
