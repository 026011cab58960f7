// The one place where vector kernels are chosen. Each kernel keeps a list of
// its variants (name, processor features it needs, function), widest first
// and ending with its plain version, which needs nothing; the first variant
// whose features are allowed is taken, once.
//
// Allowed features: the processor's, cut down to the level K2_SIMD names for
// the whole process (generic: none, avx2: AVX2 with FMA, avx512: all of
// ours). Tests force a level on their own thread with ScopedLevel and run
// every level the processor offers against the plain one.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

// Forces inlining of the shared bodies the variants are built from, so that
// each variant's copy is compiled for its own instruction set.
#define K2_INLINE inline __attribute__((always_inline))
#define K2_INLINE_LAMBDA __attribute__((always_inline))

namespace host::simd {

enum Feature : unsigned {
    kFma = 1u << 0,
    kAvx = 1u << 1,
    kAvx2 = 1u << 2,
    kAvx512f = 1u << 3,
    kAvx512bw = 1u << 4,
    kAvx512vl = 1u << 5,
};

enum class Level { kGeneric, kAvx2, kAvx512 };

// What the processor has (cpuid), whatever the level.
unsigned cpu_features();
// Every feature a level lets kernels use.
unsigned level_features(Level level);
const char* level_name(Level level);
// The widest level whose features the processor has in full.
Level widest_level();
// The levels the processor offers, generic first.
std::vector<Level> offered_levels();
// The features kernels use in this thread: a ScopedLevel's, else K2_SIMD's
// (read once; an unknown value is reported on stderr and ignored), else the
// processor's.
unsigned allowed_features();

// Forces a level on the calling thread while it lives (tests); the
// processor's features still bound it. Kernels picked on other threads, or
// before, are not affected.
class ScopedLevel {
public:
    explicit ScopedLevel(Level level);
    ~ScopedLevel();
    ScopedLevel(const ScopedLevel&) = delete;
    ScopedLevel& operator=(const ScopedLevel&) = delete;

private:
    int previous_;
};

namespace detail {
// Constant-initialised: read inline, with no call to a thread-local wrapper (an optimised
// sanitizer build reported that wrapper's check of its weak initialiser as a null load).
extern constinit thread_local int forcedFeatures;  // -1: none forced
}

template <class Fn>
struct Variant {
    const char* name;
    unsigned needs;
    Fn fn;
};

// A kernel's variants and its choice. Declare it as a function-local or
// namespace-scope static next to the variants.
template <class Fn>
class Kernel {
public:
    template <std::size_t N>
    constexpr explicit Kernel(const Variant<Fn> (&list)[N]) : list_(list), count_(N) {
        static_assert(N > 0);
    }

    // The variant for this thread: chosen once, unless a test forces a level.
    const Variant<Fn>& Chosen() const {
        if (detail::forcedFeatures >= 0) [[unlikely]]
            return Pick(static_cast<unsigned>(detail::forcedFeatures));
        const Variant<Fn>* c = chosen_.load(std::memory_order_acquire);
        if (!c) [[unlikely]] {
            c = &Pick(allowed_features());
            chosen_.store(c, std::memory_order_release);
        }
        return *c;
    }
    Fn Get() const { return Chosen().fn; }
    // The plain version: the list's last entry.
    Fn Plain() const { return list_[count_ - 1].fn; }

    const Variant<Fn>& Pick(unsigned allowed) const {
        for (std::size_t i = 0; i + 1 < count_; ++i)
            if ((list_[i].needs & ~allowed) == 0) return list_[i];
        return list_[count_ - 1];
    }

private:
    const Variant<Fn>* list_;
    std::size_t count_;
    mutable std::atomic<const Variant<Fn>*> chosen_{nullptr};
};

}  // namespace host::simd
