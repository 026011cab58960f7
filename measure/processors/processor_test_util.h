// A small module for processor tests: one board of the instrument table, a
// channel hub fed with computed samples step by step, and the module state a
// processor reads. It drives processors in the module's calling order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "measure/processors/data_processor.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/source_dir.h"

namespace processor_testing {

class TestModul : public ProcessorModul {
public:
    std::uint64_t CurrentTime() const override { return time; }
    std::int32_t TimeStatus() const override { return 0; }
    const double* DcValues() const override { return dc; }
    const double* Speeds() const override { return speeds.empty() ? nullptr : speeds.data(); }
    int CurrentSampleIndex() const override { return hub ? hub->BlockIndex() : index; }
    const ModulContext& Context() const override { return context; }

    std::uint64_t time = 133000000000000000ULL;
    double dc[4] = {};
    std::vector<double> speeds;
    int index = 0;
    ModulContext context;
    const SignalAnalysis::ChannelHub* hub = nullptr;  // the position is the hub's when set
};

struct Rig {
    static constexpr int kRate = 65536;

    // plainKernels: the channel chains on the plain reference kernels.
    explicit Rig(int step = 4096, int triggerSource = 0, int preTrigger = 0, bool plainKernels = false)
        : stepLength(step) {
        table.InitCnt(1, 1);
        if (table.boards.empty()) table.boards.resize(1);
        for (auto& s : table.boards[0].measPlace.sensors) {
            s.unit = k2210::units::MmPerS;
            s.sensitivity = 100.0f;
        }
        for (auto& c : channels) c.assign(static_cast<std::size_t>(step), 0.0);
        flags1.assign(static_cast<std::size_t>(step), 0);
        flags2.assign(static_cast<std::size_t>(step), 0);
        SignalAnalysis::ModuleStepData d;
        d.stepLength = step;
        d.rate = kRate;
        for (int c = 0; c < 4; ++c) d.samples[c] = channels[c].data();
        d.triggerFlags[0] = flags1.data();
        d.triggerFlags[1] = flags2.data();
        d.dcValues = modul.dc;
        d.sensors = table.boards[0].measPlace.sensors;
        d.dcSensors = table.boards[0].measPlace.dcSensors;
        d.context.coefFolder = coef_folder().wstring();
        d.context.plainKernels = plainKernels;
        SignalAnalysis::ModuleSetup setup;
        setup.minTachoSpeedHz = 1.0;
        h.Setup(d, setup, triggerSource, preTrigger);
        modul.hub = &h;
    }

    // The channel filters' files: below K2_COEF_ROOT (a dsp/coef folder) when
    // set, else the source tree's.
    static std::filesystem::path coef_folder() {
        if (const char* root = std::getenv("K2_COEF_ROOT"); root && *root) return std::filesystem::path(root) / "QM7coef";
        return testsupport::coef_dir();
    }

    // A buffer for the definition; the rig keeps it.
    k2210::DataBuffer* MakeBuffer(const k2210::DataCellTypeParam& def, std::uint32_t cellId) {
        holders.push_back(std::make_unique<k2210::DataBufferHolder>());
        holders.back()->Create(def, cellId);
        return holders.back()->Get();
    }

    // Init and Setup of a processor over a new buffer; false on a refusal.
    bool Bind(DataProcessor& p, const k2210::DataCellTypeParam& def, std::uint32_t cellId = 1) {
        return Bind(p, MakeBuffer(def, cellId));
    }
    // The same over a buffer of MakeBuffer.
    bool Bind(DataProcessor& p, k2210::DataBuffer* b) {
        p.SetInstrument(&table, &globals);
        std::int32_t status = 0;
        if (!p.Init(b, {}, status, errors, warnings, std::make_shared<RunContext>())) return false;
        lastStatus = status;
        if (!p.AttachToModul(&modul, status, errors, warnings)) return false;
        p.BindOnlineCell(nullptr);
        return p.Setup(&h, &errors);
    }

    // One module step: fills the channels from the generator, then the
    // processors' slots in the module's order; each processor takes the
    // whole step (perTick: the plain way, every processor at every tick).
    void Step(const std::vector<DataProcessor*>& ps, bool perTick = false) {
        if (!recorded[0].empty()) {
            const std::size_t n = static_cast<std::size_t>(stepLength);
            const std::size_t at = static_cast<std::size_t>(recordedStep++ % recordedSteps) * n;
            for (int c = 0; c < 4; ++c)
                std::copy_n(recorded[c].begin() + static_cast<std::ptrdiff_t>(at), n, channels[c].begin());
            std::copy_n(recordedFlags.begin() + static_cast<std::ptrdiff_t>(at), n, flags1.begin());
            std::copy_n(recordedFlags.begin() + static_cast<std::ptrdiff_t>(at), n, flags2.begin());
        } else {
            for (int i = 0; i < stepLength; ++i) {
                const double t = static_cast<double>(sample + i) / kRate;
                for (int c = 0; c < 4; ++c) channels[c][static_cast<std::size_t>(i)] = signal ? signal(c, t) : 0.0;
                flags1[static_cast<std::size_t>(i)] = trigger ? trigger(sample + i) : 0;
                flags2[static_cast<std::size_t>(i)] = flags1[static_cast<std::size_t>(i)];
            }
        }
        h.BeginStep();
        for (DataProcessor* p : ps) p->SetModulContext(modul.context);
        if (perTick) {
            do {
                for (DataProcessor* p : ps) p->ProcessBlock();
            } while (h.NextBlock());
        } else {
            for (DataProcessor* p : ps) p->ProcessSpan();
            h.SetBlockIndex(stepLength);
        }
        for (DataProcessor* p : ps) p->AfterBlocks();
        sample += stepLength;
        modul.time += static_cast<std::uint64_t>(stepLength) * 10000000ULL / kRate;
    }

    void Run(const std::vector<DataProcessor*>& ps, double seconds, bool perTick = false) {
        const long long steps = static_cast<long long>(std::ceil(seconds * kRate / stepLength));
        for (long long i = 0; i < steps; ++i) Step(ps, perTick);
    }

    // Computes `steps` steps of the generator and the trigger now; Step then
    // replays them in a loop (benchmarks keep the generator off the clock).
    void Record(int steps) {
        recordedSteps = std::max(steps, 1);
        const std::size_t n = static_cast<std::size_t>(stepLength) * static_cast<std::size_t>(recordedSteps);
        for (auto& r : recorded) r.assign(n, 0.0);
        recordedFlags.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(static_cast<long long>(i)) / kRate;
            for (int c = 0; c < 4; ++c) recorded[c][i] = signal ? signal(c, t) : 0.0;
            recordedFlags[i] = trigger ? trigger(static_cast<long long>(i)) : 0;
        }
        recordedStep = 0;
    }

    // A sine of `rms` at `f` Hz on every channel.
    void Sine(double f, double rms) {
        signal = [f, rms](int, double t) { return rms * std::sqrt(2.0) * std::sin(2.0 * M_PI * f * t); };
    }

    int stepLength;
    long long sample = 0;
    Instrument table;
    InstrumentGlobals globals;
    TestModul modul;
    std::vector<double> channels[4];
    std::vector<std::uint8_t> flags1, flags2;
    std::function<double(int channel, double t)> signal;
    std::function<std::uint8_t(long long sample)> trigger;
    std::vector<double> recorded[4];
    std::vector<std::uint8_t> recordedFlags;
    int recordedSteps = 1;
    long long recordedStep = 0;
    SignalAnalysis::ChannelHub h;
    std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
    std::vector<CString> errors, warnings;
    std::int32_t lastStatus = -1;
};

}  // namespace processor_testing
