#include "measure/processors/processor_octave.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/defs/data_type.h"
#include "dsp/bands/band_weighting.h"

void octave_range_rate(int range, int& rate, int& octaves) {
    switch (range) {
        case 1: rate = 4096; octaves = 11; break;
        case 2: rate = 8192; octaves = 11; break;
        case 3: rate = 16384; octaves = 11; break;
        case 4: rate = 32768; octaves = 11; break;
        case 5: rate = 2048; octaves = 10; break;
        case 6: rate = 1024; octaves = 9; break;
        case 7: rate = 512; octaves = 8; break;
        case 8: rate = 256; octaves = 7; break;
        default: rate = 65536; octaves = 11; break;
    }
}

// --- shared shape

void DataProcessorOctaveBase::FreeBuffers() {
    bands.clear();
    weights.clear();
    bandAverager.Free();
    levelAverager.Free();
}

double DataProcessorOctaveBase::ProgressCount() {
    return bank ? static_cast<double>(bank->BlockLength()) * bandAverager.Count() : 0.0;
}

bool DataProcessorOctaveBase::Prepare(Texts*) {
    FreeBuffers();
    bank = nullptr;
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const k2210::OctaveParams& p = def.params.octave;
    int rate = 65536, octaves = 11;
    RateAndOctaves(p, rate, octaves);
    SignalAnalysis::OctaveRequest o;
    o.request.channel = channels.acChannels[0];
    o.request.fsc = def.GetFs();
    o.request.f1 = static_cast<float>(def.GetRangeStart());
    o.request.f2 = static_cast<float>(o.request.fsc);
    const int order = channels.acRelation.empty() ? 0 : channels.acRelation[0];
    o.request.hpKind = order > 0 && order <= 2 ? order : 0;
    o.settings.stages = octaves - 1;
    o.settings.bandsPerOctave = p.GetBandsPerOctave();
    o.settings.rate = rate;
    if (!binding.hub->GetOctaveWindow(o, &bank) || !bank) return false;
    if (!binding.hub->GetWindow(&o.request, nullptr, &window)) window = nullptr;
    bandCount = bank->BandCount();
    if (bandCount <= 0) return false;
    bands.assign(static_cast<std::size_t>(bandCount), 0.0);
    runInUntil = -1;

    const int perLowest = std::max(1, bank->BlocksPerLowestOctave());
    bandTarget = static_cast<unsigned>(std::max(1, IntervalBlocks(p) / perLowest));
    bandAverager.Init(bandCount, bandTarget, VectorAverager::kLinear, false);
    levelTarget = p.avgnum == 0 ? 1u : p.avgnum;
    levelMode = p.avgtype == VectorAverager::kPeakHold || p.avgtype == VectorAverager::kExponential ? p.avgtype
                                                                                                    : VectorAverager::kLinear;
    levelAverager.Init(LevelAveragerLength(), levelTarget, levelMode, true);

    if (p.octweighting >= 1 && p.octweighting <= 4 && WeightsApply(p)) {
        weights.assign(static_cast<std::size_t>(bandCount), 1.0);
        band_weighting(p.octweighting, rate, o.settings.bandsPerOctave, weights.data(), bandCount);
    }
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, bank->BlockLength());
    state.finished = true;
    return true;
}

void DataProcessorOctaveBase::Reset() {
    trigState.Reset();
    bandAverager.Reset();
    levelAverager.Reset();
}

void DataProcessorOctaveBase::ProcessBlock() {
    // The bank runs once per step: its values are taken at the step's first tick.
    if (binding.hub && binding.hub->BlockIndex() == 0) OnBlock();
}

void DataProcessorOctaveBase::ProcessSpan() { OnBlock(); }

void DataProcessorOctaveBase::OnBlock() {
    if (state.fault || state.finished || state.stored || !bank) return;
    // The signal before the run's first reading fades in (the engine's pre-roll) and the low
    // octaves lie far behind the decimators: their first values would read low. The first
    // reading's values wait until the bank's slowest band has run in on this step's signal on;
    // later readings of the run follow a bank that has run all along.
    if (runInUntil < 0) runInUntil = bank->Processed() - bank->InputLength() + bank->RunInSamples();
    if (!trigState.Value()) {
        // The block's trigger: a trigger flag anywhere in the step's samples.
        std::uint8_t t = 0;
        if (window && binding.hub) {
            const SignalAnalysis::WindowSpan s = window->Span(binding.hub->Data().stepLength);
            for (int i = 0; i < s.flagCount && t == 0; ++i)
                if (s.flags1 && s.flags1[i] == 1) t = 1;
        }
        if (trigState.Update(&t)) state.stored = true;
        return;
    }
    state.stored = true;
    if (bank->FillPosition() != 0) return;
    if (bank->Processed() - bank->BlockLength() < runInUntil) return;  // the block began before the run-in's end
    if (!bank->CopyBands(bands.data(), bandCount)) return;
    bandAverager.AddRms(bands.data());
    if (bandAverager.Count() < bandTarget) return;
    ApplyChannelStatusBits();
    StoreInterval();
    if (state.finished) OnlineSavingCheck();
    if (state.finished) Reset();
    else if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    bandAverager.Reset();
}

// --- octave spectrum

void DataProcessorOctave::RateAndOctaves(const k2210::OctaveParams& p, int& rate, int& octaves) const {
    octave_range_rate(p.octrange, rate, octaves);
}

bool DataProcessorOctave::WeightsApply(const k2210::OctaveParams& p) const { return p.octrange == 0; }

void DataProcessorOctave::StoreInterval() {
    levelAverager.AddRms(bands.data());
    const double s = std::fabs(channels.acScale.empty() ? 1.0 : channels.acScale[0]);
    for (double& b : bands) b *= s;
    level_of_window(bands.data(), weights.empty() ? nullptr : weights.data(), bandCount, total, weightedTotal);
    const double maximum = std::max(total, weightedTotal);
    header.SetAverages(static_cast<std::int32_t>(levelAverager.Count()));
    state.finished = LevelReady();
    std::lock_guard g(buffer->GetLock());
    double* out = octaveBuffer->GetData();
    const int count = std::min(bandCount, std::max(0, valueCount));
    for (int i = 0; out && i < count; ++i) out[i] = weights.empty() ? bands[i] : bands[i] * weights[i];
    if (double* t = octaveBuffer->GetTotals()) {
        t[0] = total;
        t[1] = weightedTotal;
        t[2] = maximum;
    }
    CheckReadingEnd(state.finished, true);
    if (outputs.resultFile && state.finished) WriteResultText();
}

void DataProcessorOctave::StoreResult() {
    if (results.empty() || !octaveBuffer) return;
    results[0] = {LevelOfValues(octaveBuffer->GetData(), std::min(bandCount, std::max(0, valueCount)), 0.0).first, 0.0};
}

// --- sound level and equivalent level

void DataProcessorLevel::StoreInterval() {
    level_of_window(bands.data(), weights.empty() ? nullptr : weights.data(), bandCount, total, weightedTotal);
    const double s = std::fabs(channels.acScale.empty() ? 1.0 : channels.acScale[0]);
    const double level = s * (weights.empty() ? total : weightedTotal);
    double averaged = level;
    levelAverager.AddRms(&averaged);
    header.SetAverages(static_cast<std::int32_t>(levelAverager.Count()));
    state.finished = LevelReady();
    std::lock_guard g(buffer->GetLock());
    levelBuffer->SetValue(0, averaged);
    CheckReadingEnd(state.finished, true);
    levelBuffer->UpdateRange(level);
}

void DataProcessorLevel::StoreResult() {
    if (results.empty() || !levelBuffer) return;
    results[0] = {levelBuffer->GetValue(0), 0.0};
}

int DataProcessorEqLevel::IntervalBlocks(const k2210::OctaveParams& p) const {
    const std::uint64_t blocks = p.GetLeqBlockCount();
    return static_cast<int>(std::min<std::uint64_t>(std::max<std::uint64_t>(blocks, 1), 1u << 30));
}

// Makers (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_octave_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorOctave>();
}
std::unique_ptr<DataProcessor> make_level_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorLevel>();
}
std::unique_ptr<DataProcessor> make_eq_level_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorEqLevel>();
}
