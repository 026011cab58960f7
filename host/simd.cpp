#include "host/simd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host::simd {

namespace detail {
constinit thread_local int forcedFeatures = -1;
}

namespace {

unsigned read_cpu() {
    unsigned f = 0;
#if defined(__x86_64__)
    // A plain function, no ifunc: those run before the sanitizers' runtimes are up.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("fma")) f |= kFma;
    if (__builtin_cpu_supports("avx")) f |= kAvx;
    if (__builtin_cpu_supports("avx2")) f |= kAvx2;
    if (__builtin_cpu_supports("avx512f")) f |= kAvx512f;
    if (__builtin_cpu_supports("avx512bw")) f |= kAvx512bw;
    if (__builtin_cpu_supports("avx512vl")) f |= kAvx512vl;
#endif
    return f;
}

unsigned read_process_features() {
    const unsigned cpu = cpu_features();
    const char* v = std::getenv("K2_SIMD");
    if (!v || !*v) return cpu;
    for (Level l : {Level::kGeneric, Level::kAvx2, Level::kAvx512})
        if (std::strcmp(v, level_name(l)) == 0) return cpu & level_features(l);
    std::fprintf(stderr, "K2_SIMD=%s is not one of generic, avx2, avx512; the processor's widest level is used\n", v);
    return cpu;
}

}  // namespace

unsigned cpu_features() {
    static const unsigned f = read_cpu();
    return f;
}

unsigned level_features(Level level) {
    switch (level) {
        case Level::kGeneric: return 0;
        case Level::kAvx2: return kFma | kAvx | kAvx2;
        case Level::kAvx512: return kFma | kAvx | kAvx2 | kAvx512f | kAvx512bw | kAvx512vl;
    }
    return 0;
}

const char* level_name(Level level) {
    switch (level) {
        case Level::kGeneric: return "generic";
        case Level::kAvx2: return "avx2";
        case Level::kAvx512: return "avx512";
    }
    return "?";
}

Level widest_level() {
    const unsigned cpu = cpu_features();
    if ((level_features(Level::kAvx512) & ~cpu) == 0) return Level::kAvx512;
    if ((level_features(Level::kAvx2) & ~cpu) == 0) return Level::kAvx2;
    return Level::kGeneric;
}

std::vector<Level> offered_levels() {
    std::vector<Level> out{Level::kGeneric};
    if (widest_level() != Level::kGeneric) out.push_back(Level::kAvx2);
    if (widest_level() == Level::kAvx512) out.push_back(Level::kAvx512);
    return out;
}

unsigned allowed_features() {
    if (detail::forcedFeatures >= 0) return static_cast<unsigned>(detail::forcedFeatures);
    static const unsigned f = read_process_features();
    return f;
}

ScopedLevel::ScopedLevel(Level level) : previous_(detail::forcedFeatures) {
    detail::forcedFeatures = static_cast<int>(cpu_features() & level_features(level));
}

ScopedLevel::~ScopedLevel() { detail::forcedFeatures = previous_; }

}  // namespace host::simd
