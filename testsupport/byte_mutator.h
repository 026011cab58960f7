// Test helper of the fuzz checks: random mutations of a valid byte image
// (flipped and replaced bytes, 32-bit words set to edge values, cuts,
// inserted and erased bytes), the time budget of a run and, in the sanitizer
// builds, the largest single allocation made during a run.
// K2_FUZZ_SECONDS sets the time per reader (default 1.5 s); the seed is fixed.
// The allocation watch (largest_allocation, bound kAllocationBound) fails a
// reader that sizes a buffer from a damaged count. In k2210::fuzzing, the
// name its many callers were written with.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define K2_FUZZ_WATCHES_ALLOCATIONS 1
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#endif

namespace k2210::fuzzing {

using Bytes = std::vector<std::uint8_t>;

// A reader that sizes a buffer from a damaged count asks for far more than
// this; what the seeds of the checks need is far less.
inline constexpr std::size_t kAllocationBound = 32u * 1024 * 1024;

namespace detail {
inline std::atomic<std::size_t>& largest_allocation_seen() {
    static std::atomic<std::size_t> largest{0};
    return largest;
}
inline std::atomic<long>& allocations_seen() {
    static std::atomic<long> count{0};
    return count;
}
inline std::atomic<std::size_t>& bytes_seen() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}
#ifdef K2_FUZZ_WATCHES_ALLOCATIONS
inline void on_allocation(const volatile void*, std::size_t size) {
    allocations_seen().fetch_add(1, std::memory_order_relaxed);
    bytes_seen().fetch_add(size, std::memory_order_relaxed);
    std::atomic<std::size_t>& largest = largest_allocation_seen();
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}
inline void on_release(const volatile void*) {}
#endif
}  // namespace detail

// Starts watching (once per process: the hooks cannot be removed) and
// forgets the largest allocation and the count so far; false where nothing
// is watched. The one watch of the test programs (testsupport's allocation
// watch is written on it).
inline bool watch_allocations() {
#ifdef K2_FUZZ_WATCHES_ALLOCATIONS
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(detail::on_allocation, detail::on_release) != 0;
    detail::largest_allocation_seen().store(0, std::memory_order_relaxed);
    detail::allocations_seen().store(0, std::memory_order_relaxed);
    detail::bytes_seen().store(0, std::memory_order_relaxed);
    return installed;
#else
    return false;
#endif
}

// The largest single allocation since watch_allocations (run_mutations
// starts the watch); 0 where nothing is watched.
inline std::size_t largest_allocation() { return detail::largest_allocation_seen().load(std::memory_order_relaxed); }

// How many allocations (by any thread) since watch_allocations.
inline long allocation_count() { return detail::allocations_seen().load(std::memory_order_relaxed); }

// The bytes of all those allocations together (what was freed counts too): work that copies its
// whole input again and again shows here.
inline std::size_t allocated_bytes() { return detail::bytes_seen().load(std::memory_order_relaxed); }

inline double fuzz_seconds() {
    const char* v = std::getenv("K2_FUZZ_SECONDS");
    const double s = v != nullptr ? std::atof(v) : 0.0;
    return s > 0 ? s : 1.5;
}

inline Bytes mutate(const Bytes& seed, std::mt19937& rng) {
    Bytes b = seed;
    std::uniform_int_distribution<int> kind(0, 5);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !b.empty(); ++e) {
        const std::size_t at = rng() % b.size();
        switch (kind(rng)) {
            case 0: b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
            case 1: b[at] = static_cast<std::uint8_t>(rng()); break;
            case 2:  // a 32-bit word: huge, small or random
                if (at + 4 <= b.size()) {
                    const std::uint32_t values[] = {0u, 1u, 3u, 4u, 5u, 0x7FFFFFFFu, 0xFFFFFFFFu,
                                                    static_cast<std::uint32_t>(rng())};
                    const std::uint32_t v = values[rng() % 8];
                    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
                }
                break;
            case 3: b.resize(at); break;
            case 4: b.insert(b.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng())); break;
            default: b.erase(b.begin() + static_cast<long>(at)); break;
        }
    }
    return b;
}

// Calls `each(input)` on mutations of the seeds, in turn, until the time
// budget is spent or `each` returns false; the number of runs. The largest
// allocation of the run is then largest_allocation().
template <class Fn>
long run_mutations(const std::vector<Bytes>& seeds, Fn&& each) {
    watch_allocations();
    std::mt19937 rng(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(fuzz_seconds());
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 16; ++i, ++runs)
            if (!each(mutate(seeds[static_cast<std::size_t>(runs) % seeds.size()], rng))) return runs;
    }
    return runs;
}

}  // namespace k2210::fuzzing
