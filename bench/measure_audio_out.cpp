// The stethoscope's sound output: AudioOut::Feed allocates nothing, and one
// step of a decimated two-channel replay runs far faster than real time.
// SDL's `dummy` driver takes the samples, so nothing is played or written.
//
// What it measures, with its goal and the figures measured so far:
// the stethoscope's sound output on SDL's `dummy` driver: `AudioOut::Feed` of a live 65 536 Hz
// stereo stream in blocks of 4 096 and of a 409 600 Hz replay halved twice (`allocations` counts
// every C++ allocation during the timed feeds; any fails the run; SDL's own queue keeps and reuses
// its packets in C memory, which the count does not see), and the work of one stethoscope step of a
// 196 608 Hz two-channel record replayed at double speed and halved once, blocks of 16 384 made
// before the clock (the feed of both channels and the four channels' step peaks; `x_real_time` =
// the block's record time over the step's time, goal at least 20). Measured in the sanitizer Debug
// build (`-O0`, ASan and UBSan), three runs on a machine shared with seven other builds (load about
// 32 on 16 cores), CPU times: live feed 0.11–0.14 ms, replay feed 1.5–1.9 ms, allocations 0 in
// both; the step 4.9–5.4 ms, `x_real_time` 15.3–17.0 (19.2 at load 10). Most of the step is the
// half-band dot products, and at `-O0` the kernel is unoptimised; before the halving stages
// computed only the samples they keep (`FirDecimator`) and the feed loops read plain pointers, the
// step took 17.9 ms (4.7). In the Release build (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF
// -DK2_BENCH=ON`, only this target), three runs at load about 9 on 16 cores: live feed 13 µs,
// replay feed 66 µs, allocations 0; the step 335–340 µs, `x_real_time` 245–248, well over the goal
// of 20, which is for an optimised build: the sanitizer figures above are the unoptimised kernel's
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "dsp/block_stats.h"
#include "measure/sources/sound/audio_out.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Every C++ allocation of the program is counted.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::vector<double> sine(int n, double f, double rate, double amplitude) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = amplitude * std::sin(kTwoPi * f * i / rate);
    return v;
}

// Live stereo at 65 536 Hz in blocks of 4 096 (pre-buffering, play and the
// overrun restarts as they come) and a replay of 409 600 Hz halved twice.
void BM_AudioOutFeed(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool replay = state.range(0) != 0;
    const int rate = replay ? 409600 : 65536;
    const int n = 4096;
    const std::vector<double> a = sine(n, 1024.0, rate, 5.0), b = sine(n, 512.0, rate, 5.0);
    AudioOut out;
    AudioError error;
    if (!out.Open(rate, 1.0, n, a.data(), 1.0, b.data(), 1.0, replay, error)) {
        state.SkipWithError("the sound output does not open");
        return;
    }
    out.Feed(error);  // the first block, outside the count
    const long before = g_allocations.load();
    for (auto _ : state)
        if (!out.Feed(error)) state.SkipWithError("Feed failed");
    const long allocations = g_allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("Feed allocated");
    out.Close();
}
BENCHMARK(BM_AudioOutFeed)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMicrosecond);

// The work of one stethoscope step on a 196 608 Hz two-channel record
// replayed at double speed (halved once to 196 608 Hz): the output's feed
// of both channels and the four channels' step peaks, on blocks of 16 384
// samples made before the clock. `x_real_time` = the block's record time
// over the step's time (goal: at least 20).
void BM_StethoscopeStepDecimatedReplay(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    constexpr int kRate = 196608;
    constexpr int kN = 16384;
    std::vector<std::vector<double>> ch;
    for (int c = 0; c < 4; ++c) ch.push_back(sine(kN, 100.0 * (c + 1), kRate, 1.0 + c));
    AudioOut out;
    AudioError error;
    if (!out.Open(kRate, 2.0, kN, ch[0].data(), 0.1, ch[1].data(), 0.1, true, error)) {
        state.SkipWithError("the sound output does not open");
        return;
    }
    double peaks = 0.0;
    for (auto _ : state) {
        out.Feed(error);
        for (int c = 0; c < 4; ++c) peaks += peak_of_range(ch[c].data(), 0, kN - 1, kN, 0.0);
    }
    benchmark::DoNotOptimize(peaks);
    const double blockSeconds = static_cast<double>(kN) / kRate;
    state.counters["x_real_time"] =
        benchmark::Counter(blockSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    out.Close();
}
BENCHMARK(BM_StethoscopeStepDecimatedReplay)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
