// The whole measuring road without pacing: computed boards at 65 536 Hz, each
// with 4 channels x (overall value + 3 200-line spectrum + time waveform),
// readings repeating.
//
// The definitions (one per case):
//  - Spectrum800: overall value (RMS, the definition's defaults), a 3 200-line
//    spectrum to 800 Hz (Hanning, 50 % overlap, linear average over the whole
//    run) and a 4 096-sample waveform to 25 600 Hz on every channel;
//  - Spectrum25600: the same with the spectrum to 25 600 Hz.
// The boards' frames (a sine of 100 + 10 c Hz plus noise on channel c) are
// made before the run and replayed, so no signal is computed while timing.
// The clock starts once every board has processed its first step (after the
// connection, set-up and the settling pre-roll) and only processed steps are
// counted.
//
// Counters: x_real_time = seconds of signal of one board per wall second
// (per board, averaged over the boards) and x_real_time_all_boards (the
// boards together); ns_per_channel_sample = wall time
// per processed sample of one channel (all boards together);
// replay_copy_ns_per_channel_sample = the part of it the replay source spent
// copying frames into the transfer blocks, and road_x_real_time_all_boards,
// road_ns_per_channel_sample the figures without it; boards = boards
// running, each on its own module thread. Compare x_real_time_all_boards of
// boards:4 with boards:1 for the scaling over cores (run under taskset with as many cores as boards). Run
// under /usr/bin/time -v for the peak memory.
//
// What it measures, with its goal and the figures measured so far:
// the whole measuring road unpaced: 1, 4 or 8 replayed boards at 65 536 Hz, each 4 channels ×
// (overall, 3 200-line spectrum to 800 Hz or to 25 600 Hz with Hanning and 50 % overlap, waveform);
// timed from every board's first processed step, counting processed steps only (`x_real_time` per
// board, `ns_per_channel_sample`; the replay source's frame copy is timed apart,
// `replay_copy_ns_per_channel_sample`, and left out of `road_x_real_time_all_boards` and
// `road_ns_per_channel_sample`; peak memory with `/usr/bin/time -v`)
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/signal_source_demo.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/source_dir.h"

namespace {

constexpr int kRate = 65536;
constexpr int kChannels = 4;
constexpr std::uint32_t kReplayFrames = 16;  // replayed in a loop

// Wall time of the replay copies, all boards together: the copy stands in for
// the transfer from a unit and is not the road's work, so it is taken apart.
std::atomic<std::uint64_t> replayCopyNanos{0};

// A board whose frames are computed once, when the transfer starts, and then
// replayed: the run measures the road, not the signal generator.
class ReplaySource : public ComputedSignalSource {
public:
    explicit ReplaySource(int board) : ComputedSignalSource({.name = L"REPLAY", .rate = kRate}), board_(board) {}
    ~ReplaySource() override { StopReading(); }
    bool Connect() override { return true; }
    bool StartTransfer(std::uint32_t) override {
        StopReading();
        BeginTransfer();
        Precompute();
        next_ = 0;
        return AllocAndRead();
    }
    bool OnReadingStart() override { return true; }
    bool FillBlock(std::uint8_t* block, std::uint32_t len) override {
        if (payload_ == 0 || payload_ + frames::kHeaderSize != len) return false;
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(block, frames_.data() + static_cast<std::size_t>(next_) * payload_, payload_);
        replayCopyNanos.fetch_add(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now() - t0)
                                      .count()),
                                  std::memory_order_relaxed);
        next_ = (next_ + 1) % kReplayFrames;
        return FinishFrame(block, static_cast<std::uint32_t>(payload_), len);
    }

private:
    void Precompute() {
        const auto& ac = setup_.format.acChannels;
        int enabled = 0;
        for (int c = 0; c < kChannels; ++c) enabled += ac[c] ? 1 : 0;
        payload_ = static_cast<std::size_t>(setup_.blockLength) * (8u * 3u * enabled + 1u);
        frames_.assign(payload_ * kReplayFrames, 0);
        std::mt19937 random(static_cast<unsigned>(board_) + 1u);
        std::normal_distribution<double> noise(0.0, 0.1);
        std::uint8_t* w = frames_.data();
        long long n = 0;
        for (std::uint32_t f = 0; f < kReplayFrames; ++f) {
            for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
                for (int k = 0; k < 8; ++k, ++n) {
                    const double t = static_cast<double>(n) / kRate;
                    for (int c = 0; c < kChannels; ++c) {
                        if (!ac[c]) continue;
                        const double v = std::sin(2.0 * M_PI * (100.0 + 10.0 * c) * t) + noise(random);
                        frames::put_sample24(w, computed_sample_code(1000.0 * v));
                        w += 3;
                    }
                }
                *w++ = 0;  // no pulses
            }
        }
    }

    int board_;
    std::size_t payload_ = 0;
    std::vector<std::uint8_t> frames_;
    std::uint32_t next_ = 0;
};

std::wstring coef_folder() {
    return testsupport::coef_dir().wstring();
}

void run_engine(benchmark::State& state, float spectrumFmax) {
    const int boards = static_cast<int>(state.range(0));
    Instrument& table = instrument();
    table.InitCnt(boards, boards);  // one group each: all at position 0
    for (int b = 0; b < boards; ++b) {
        table.boards[static_cast<std::size_t>(b)].SetKind(BoardEntry::kMath);
        for (auto& s : table.boards[static_cast<std::size_t>(b)].measPlace.sensors) {
            s.unit = k2210::units::MmPerS;
            s.sensitivity = 100.0f;
            s.icp = 0;
        }
    }
    instrument_globals().recPlaySpeed = 0;
    double boardSeconds = 0.0, wallSeconds = 0.0, channelSamples = 0.0, copySeconds = 0.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
        MeasEngine e;
        e.SetCoefFolder(coef_folder());
        e.SetSourceMaker([](k2210::SignalSourceSettings& entry) -> std::unique_ptr<SignalSource> {
            return std::make_unique<ReplaySource>(entry.index);
        });
        std::vector<CString> errors;
        if (!e.Open(errors, L"bench")) state.SkipWithError("open");
        RunPreparation(table).SetRunMode(2);  // readings repeat until stopped
        std::uint32_t id = 1;
        for (int ch = 0; ch < boards * kChannels; ++ch) {
            const auto channel = static_cast<std::uint8_t>(ch);
            const k2210::DataCellTypeParam overall = k2210::make_overall_definition(0, channel);
            k2210::DataCellTypeParam spec = k2210::make_spectrum_definition(3200, spectrumFmax, channel);
            spec.params.spec.window.type = k2210::WindowHanning;
            spec.params.spec.overlap = 50;
            spec.params.spec.avgnum = 1000000;  // one average over the run, as Welch's mean: the overlap counts
            const k2210::DataCellTypeParam time = k2210::make_waveform_definition(4096, 25600.0f, channel);
            const k2210::DataCellTypeParam* defs[] = {&overall, &spec, &time};
            for (const k2210::DataCellTypeParam* d : defs) {
                holders.push_back(std::make_unique<k2210::DataBufferHolder>());
                holders.back()->Create(*d, id++);
                if (!e.AddMeas(holders.back()->Get(), nullptr, errors)) state.SkipWithError("measurement refused");
            }
        }
        if (!e.EndInitialisation(errors)) state.SkipWithError("end of initialisation");
        if (static_cast<int>(e.Moduls().size()) != boards) state.SkipWithError("one module per board expected");
        e.Start();
        // Start-up and the settling pre-roll are not timed: wait for every
        // board's first processed step.
        auto processed = [&] {
            std::uint64_t s = 0;
            for (const auto& m : e.Moduls()) s += m->StepCount();
            return s;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (bool all = false; !all && std::chrono::steady_clock::now() < deadline;) {
            all = true;
            for (const auto& m : e.Moduls()) all = all && m->StepCount() > 0;
            if (!all) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::uint64_t s0 = processed();
        const std::uint64_t c0 = replayCopyNanos.load();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const std::uint64_t s1 = processed();
        const std::uint64_t c1 = replayCopyNanos.load();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - t0;
        if (!e.IsThreadAlive()) state.SkipWithError("the run ended before the end of the measurement");
        const HwModul& m = *e.Moduls()[0];
        const double stepSamples = static_cast<double>(const_cast<HwModul&>(m).Assembler().BlockLength());
        const double steps = static_cast<double>(s1 - s0);
        e.Stop(0, false);
        boardSeconds += steps * stepSamples / kRate / boards;
        channelSamples += steps * stepSamples * kChannels;
        wallSeconds += wall.count();
        copySeconds += static_cast<double>(c1 - c0) * 1e-9;
        e.Close();
    }
    state.counters["boards"] = boards;
    state.counters["x_real_time"] = wallSeconds > 0.0 ? boardSeconds / wallSeconds : 0.0;
    state.counters["x_real_time_all_boards"] = wallSeconds > 0.0 ? boards * boardSeconds / wallSeconds : 0.0;
    state.counters["ns_per_channel_sample"] = channelSamples > 0.0 ? wallSeconds * 1e9 / channelSamples : 0.0;
    // The copies' time on the boards' threads: on one core per board it is
    // wall time the road did not have, so the road's own figures leave it out.
    const double copyPerBoard = copySeconds / boards;
    const double roadWall = wallSeconds - copyPerBoard;
    state.counters["replay_copy_ns_per_channel_sample"] =
        channelSamples > 0.0 ? copyPerBoard * 1e9 / channelSamples : 0.0;
    state.counters["road_x_real_time_all_boards"] = roadWall > 0.0 ? boards * boardSeconds / roadWall : 0.0;
    state.counters["road_ns_per_channel_sample"] = channelSamples > 0.0 ? roadWall * 1e9 / channelSamples : 0.0;
}

void BM_EngineSpectrum800(benchmark::State& state) { run_engine(state, 800.0f); }
void BM_EngineSpectrum25600(benchmark::State& state) { run_engine(state, 25600.0f); }

BENCHMARK(BM_EngineSpectrum800)->ArgName("boards")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineSpectrum25600)->ArgName("boards")->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
