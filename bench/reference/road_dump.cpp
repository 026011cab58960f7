// Prints what the measuring road computes for a given signal, for the
// comparison with a numpy/scipy script doing the same work
// (../shared/perf/scipy_same_work.py --verify). Not a benchmark.
//
//   road_dump <signal.f64> <samples per channel> <spectrum fmax>
//   road_dump --half-band-taps
//
// The second form prints the 2:1 decimators' taps, the first half and the
// centre tap (the rest mirrors them), as "kHalf2[] = { ... };" with 17
// digits: the script builds its FIR from that text, and the taps are
// designed at start-up, so they are in no source file as numbers.
// Reads 4 channels of little-endian float64 at 65 536 Hz, channel after
// channel, and runs them through the channel hub and the processors the way
// bench_measure_processors drives them: per channel an overall value, a
// 3 200-line spectrum to fmax (Hanning, 50 % overlap, linear average over the
// whole run) and a 4 096-sample waveform to 25 600 Hz, in steps of 8 192
// samples from rest. The channel filters come from K2_COEF_ROOT, else from
// dsp/coef below the current folder (run it from the project root, as the
// script). Prints with 17 digits
//   O <ch> <reading> <step> <value>          every overall reading,
//   W <ch> <reading> <step> <i> <sample>     waveform readings 0 and 1,
//   S <ch> <averages> <line> <amplitude> <phase deg>   the spectrum at the end.
// A file that cannot be read, is not exactly 4 x samples x 8 bytes long or
// holds a sample that is not finite, a sample count that is not whole steps,
// or a run too short for one spectrum: a message on stderr and exit 1;
// arguments that are no numbers, or out of range: the usage and exit 2.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/defs/definition_builders.h"
#include "dsp/coef/decimation_taps.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/processor_time.h"
#include "measure/processors/processor_wideband.h"

namespace {

constexpr int kChannels = 4;
constexpr int kStep = 8192;

int usage() {
    std::fprintf(stderr,
                 "usage: road_dump <signal.f64> <samples per channel> <spectrum fmax>\n"
                 "       road_dump --half-band-taps\n");
    return 2;
}

// A whole number above 0 and no more than `most`, nothing after it.
bool parse_count(const char* text, long long most, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && out > 0 && out <= most;
}

// Little-endian float64 whatever the host's order.
double from_le(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

}  // namespace

int print_half_band_taps() {
    const double* taps = coef::decimate2_taps();
    std::printf("kHalf2[] = {");
    for (int i = 0; i <= (coef::kHalfBandTaps - 1) / 2; ++i) std::printf("%s%.17g", i == 0 ? "" : ", ", taps[i]);
    std::printf("};\n");
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--half-band-taps") == 0) return print_half_band_taps();
    if (argc != 4) return usage();
    // The step count must fit the rig's int and the file's bytes a size_t.
    constexpr long long kMostSamples = static_cast<long long>(kStep) * (1 << 20);
    long long count = 0;
    if (!parse_count(argv[2], kMostSamples, count)) {
        std::fprintf(stderr, "road_dump: samples per channel \"%s\" is not a whole number from 1 to %lld\n", argv[2],
                     kMostSamples);
        return usage();
    }
    char* end = nullptr;
    const double fmax = std::strtod(argv[3], &end);
    if (end == argv[3] || *end != '\0' || !(fmax > 0.0) || fmax > 25600.0) {
        std::fprintf(stderr, "road_dump: spectrum fmax \"%s\" is not a frequency above 0 and up to 25600 Hz\n",
                     argv[3]);
        return usage();
    }
    if (count % kStep != 0) {
        std::fprintf(stderr, "road_dump: %lld samples per channel is not a whole number of %d-sample steps\n", count,
                     kStep);
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(argv[1])) {
        std::fprintf(stderr, "road_dump: cannot open %s\n", argv[1]);
        return 1;
    }
    // The size first: a short or long file is refused before anything is
    // allocated for it.
    const auto n = static_cast<std::size_t>(count);
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(argv[1], sizeError);
    if (sizeError || bytes != static_cast<std::uintmax_t>(kChannels) * n * 8) {
        std::fprintf(stderr, "road_dump: %s holds %s bytes, not %d x %lld float64 samples (%llu bytes)\n", argv[1],
                     sizeError ? "an unknown number of" : std::to_string(bytes).c_str(), kChannels, count,
                     static_cast<unsigned long long>(kChannels) * n * 8);
        return 1;
    }
    if (const char* root = std::getenv("K2_COEF_ROOT"); !root || !*root) setenv("K2_COEF_ROOT", "dsp/coef", 1);
    if (!std::filesystem::is_directory(processor_testing::Rig::coef_folder())) {
        std::fprintf(stderr, "road_dump: no filter folder %s (run it from the project root or set K2_COEF_ROOT)\n",
                     processor_testing::Rig::coef_folder().c_str());
        return 1;
    }
    processor_testing::Rig rig(kStep);
    std::vector<unsigned char> raw(n * 8);
    for (int c = 0; c < kChannels; ++c) {
        if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) {
            std::fprintf(stderr, "road_dump: %s holds fewer than %d x %lld samples\n", argv[1], kChannels, count);
            return 1;
        }
        rig.recorded[c].resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = from_le(raw.data() + 8 * i);
            // A NaN or an infinity would spread through every filter and
            // leave nothing to compare.
            if (!std::isfinite(x)) {
                std::fprintf(stderr, "road_dump: %s: sample %zu of channel %d is not a finite number\n", argv[1], i, c);
                return 1;
            }
            rig.recorded[c][i] = x;
        }
    }
    if (in.peek() != std::char_traits<char>::eof()) {
        std::fprintf(stderr, "road_dump: %s holds more than %d x %lld samples\n", argv[1], kChannels, count);
        return 1;
    }
    rig.recordedFlags.assign(n, 0);
    rig.recordedSteps = static_cast<int>(count / kStep);
    rig.recordedStep = 0;

    std::vector<std::unique_ptr<DataProcessor>> owned;
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto channel = static_cast<std::uint8_t>(ch);
        k2210::DataCellTypeParam spec = k2210::make_spectrum_definition(3200, static_cast<float>(fmax), channel);
        spec.params.spec.window.type = k2210::WindowHanning;
        spec.params.spec.overlap = 50;
        spec.params.spec.avgnum = 1000000;
        const k2210::DataCellTypeParam defs[3] = {k2210::make_overall_definition(0, channel), spec,
                                                  k2210::make_waveform_definition(4096, 25600.0f, channel)};
        owned.push_back(std::make_unique<DataProcessorWideband>());
        owned.push_back(std::make_unique<DataProcessorSpec>());
        owned.push_back(std::make_unique<DataProcessorTime>());
        for (int k = 0; k < 3; ++k) {
            DataProcessor& p = *owned[owned.size() - 3 + static_cast<std::size_t>(k)];
            if (!rig.Bind(p, defs[k], static_cast<std::uint32_t>(owned.size() - 2 + static_cast<std::size_t>(k)))) {
                std::fprintf(stderr, "road_dump: channel %d: a processor refused its definition: %ls\n", ch,
                             rig.errors.empty() ? L"" : rig.errors.back().GetString());
                return 1;
            }
        }
    }
    std::vector<DataProcessor*> ps;
    for (auto& p : owned) ps.push_back(p.get());
    for (DataProcessor* p : ps) p->BeginReading(&rig.modul);

    std::vector<int> readings(ps.size(), 0);
    for (int step = 0; step < rig.recordedSteps; ++step) {
        rig.Step(ps);
        for (std::size_t i = 0; i < ps.size(); ++i) {
            DataProcessor* p = ps[i];
            if (!p->IsFinished()) continue;
            const int ch = static_cast<int>(i / 3);
            k2210::DataBuffer* b = p->GetBuffer();
            if (auto* s = dynamic_cast<k2210::DataBufferStatic*>(b)) {
                std::printf("O %d %d %d %.17g\n", ch, readings[i], step, s->GetValue(0));
            } else if (auto* t = dynamic_cast<k2210::DataBufferTime*>(b); t && readings[i] < 2) {
                for (std::uint32_t k = 0; k < t->GetCapacity(); ++k)
                    std::printf("W %d %d %d %u %.17g\n", ch, readings[i], step, k, t->GetData()[k]);
            }
            ++readings[i];
            p->BeginReading(&rig.modul);
        }
    }
    for (std::size_t i = 1; i < ps.size(); i += 3) {
        const auto* p = dynamic_cast<const DataProcessorSpec*>(ps[i]);
        auto* b = dynamic_cast<k2210::DataBufferSpec*>(ps[i]->GetBuffer());
        if (!p || !b || !b->HasValue()) {
            std::fprintf(stderr, "road_dump: channel %zu: no spectrum after %d steps\n", i / 3, rig.recordedSteps);
            return 1;
        }
        const int averages = static_cast<int>(b->GetHeader().GetAverages());
        for (int k = 0; k < p->LineCount(); ++k)
            std::printf("S %zu %d %d %.17g %.17g\n", i / 3, averages, k, b->GetData()[k], b->GetPhase()[k]);
    }
    return 0;
}
