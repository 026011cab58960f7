// The largest single allocation a piece of code makes, seen through the
// address sanitizer's allocation hooks: a reader that sizes a buffer by a
// count it has not checked shows here even when the allocation succeeds.
// Elsewhere (no address sanitizer) the watch is not available.
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testsupport {

namespace allocation_watch_detail {
inline std::atomic<bool> g_watching{false};
inline std::atomic<std::size_t> g_largest{0};
[[maybe_unused]] inline void on_malloc(const volatile void*, std::size_t size) {
    if (!g_watching.load(std::memory_order_relaxed)) return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}
[[maybe_unused]] inline void on_free(const volatile void*) {}
}  // namespace allocation_watch_detail

// Whether allocations can be watched in this build.
inline bool allocation_watch_available() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&allocation_watch_detail::on_malloc,
                                                                            &allocation_watch_detail::on_free) != 0;
    return installed;
#else
    return false;
#endif
}

// The size of the largest allocation made (by any thread) while `f` runs;
// 0 when the watch is not available.
template <class F>
std::size_t largest_allocation_during(F&& f) {
    using namespace allocation_watch_detail;
    if (!allocation_watch_available()) {
        f();
        return 0;
    }
    g_largest = 0;
    g_watching = true;
    f();
    g_watching = false;
    return g_largest.load();
}

}  // namespace testsupport
