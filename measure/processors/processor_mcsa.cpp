#include "measure/processors/processor_mcsa.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/io/block.h"
#include "core/units/no_value.h"
#include "dsp/peak_search.h"
#include "platform/settings/instrument_globals.h"
#include "platform/base/product_identity.h"

namespace {

constexpr std::uint32_t kNoSpeed = 0x80;
constexpr std::uint32_t kNoSlip = 0x100;
constexpr std::uint32_t kUnstableSpeed = 0x800;
constexpr std::uint32_t kLineFrequencyInvalid = 0x1000;
constexpr std::uint32_t kUnstableLineFrequency = 0x4000;
constexpr int kHarmonics = 15;
constexpr double kNoiseOffset1 = 15.0;  // dB above the noise
constexpr double kNoiseOffset2 = 30.0;

template <class T>
void put(std::uint8_t* out, T v) {
    k2210::block_detail::Encode<T>(v, out);
}

// A float field; the float no-value marker for a value a float cannot hold.
float to_float(double x) {
    if (k2210::is_no_value(x) || !std::isfinite(x) || std::fabs(x) > FLT_MAX) return FLT_MAX;
    return static_cast<float>(x);
}

// sqrt of the power of the line nearest to f and its two neighbours.
double line_amplitude(const SpectrumView& view, double f) { return std::sqrt(std::max(view.LinePower(f, 1), 0.0)); }

}  // namespace

std::array<std::uint8_t, k2210::DataBufferMca::kBlockSize> mca_block(const McaResult& r) {
    std::array<std::uint8_t, k2210::DataBufferMca::kBlockSize> out{};
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = r.indicators[i];
    for (int i = 0; i < 3; ++i) {
        put<float>(out.data() + 4 + 4 * i, r.rms[i]);
        put<float>(out.data() + 16 + 4 * i, r.angle[i]);
        put<float>(out.data() + 28 + 4 * i, r.thd[i]);
    }
    put<float>(out.data() + 40, r.lineFrequency);
    put<float>(out.data() + 44, r.synchronousFrequency);
    put<float>(out.data() + 48, r.rotationFrequency);
    put<float>(out.data() + 52, r.slipFrequency);
    return out;
}

std::uint8_t mca_indicator(double x) {
    if (!std::isfinite(x)) return 0;
    if (x > 255.5) return 255;
    if (x < 0.0) return 1;
    const double v = std::round(x);
    return v < 1.0 ? 1 : static_cast<std::uint8_t>(v);
}

double mca_unbalance(const double* rms, int phases) {
    if (phases <= 0) return 0.0;
    double mean = 0.0;
    for (int i = 0; i < phases; ++i) mean += rms[i];
    mean /= phases;
    double u = 0.0;
    for (int i = 0; i < phases; ++i) {
        const double q = std::fabs(rms[i] - mean) / rms[i];
        // 0 / 0 (a phase without current) is no unbalance value at all.
        if (!std::isfinite(q)) return q;
        u = std::max(u, q);
    }
    return u;
}

std::uint8_t mca_rotor_bar_indicator(double d, double lim0, double lim2) {
    const double h = lim0 == lim2 ? 0.0 : -85.0 / (lim0 - lim2);
    return mca_indicator(h * d + 170.0 - h * lim2);
}

std::uint8_t mca_slot_indicator(double r) {
    if (!(r > 0.0)) return 0;
    return mca_indicator(5.666666666666667 * 20.0 * std::log10(r));
}

bool mca_stands_apart(const SpectrumView& view, double f, double towards, double ratio) {
    const SpectrumAxis* axis = view.Axis();
    const double* lines = view.Lines();
    if (axis == nullptr || lines == nullptr || axis->n <= 0) return false;
    const int lo = std::max(axis->min, 0), hi = std::min(axis->max, axis->n - 1);
    const int from = view.Index(f), to = view.Index(towards);
    if (from < lo || from > hi || to < lo || to > hi || from == to) return false;
    const int step = to > from ? 1 : -1;
    for (int j = from; j != to; j += step)
        if (ratio < lines[from] / lines[j]) return true;
    return false;
}

// --- line frequency as a speed source

double LineFrequencySource::Frequency() {
    // The detector answers its last line without new samples.
    return detector_ != nullptr ? detector_->AddSamples(nullptr, 0) : 0.0;
}

void LineFrequencySource::GetSpeeds(bool wantPulses, double* speeds, std::uint8_t* pulses, unsigned count,
                                    bool& valid) {
    const double f = Frequency();
    valid = f > 0.0;
    for (unsigned i = 0; i < count; ++i) {
        if (speeds != nullptr) speeds[i] = f;
        if (wantPulses && pulses != nullptr) pulses[i] = 0;
    }
}

double LineFrequencySource::SpeedAt(unsigned) { return Frequency(); }

bool LineFrequencySource::HasValues() { return Frequency() > 0.0; }

// --- processor

DataProcessorMca::DataProcessorMca() {
    mainSpec = std::make_unique<DataProcessorSpec>();
    for (auto& s : specs) s = std::make_unique<DataProcessorSpec>();
}

DataProcessorMca::~DataProcessorMca() {
    for (int i = 2; i >= 0; --i) shifts[i].reset();
    for (int i = 2; i >= 0; --i) specs[i].reset();
    mainSpec.reset();
}

void DataProcessorMca::FreeBuffers() {
    if (mainSpec) mainSpec->FreeBuffers();
    for (int i = 0; i < 3; ++i) {
        if (specs[i]) specs[i]->FreeBuffers();
        if (shifts[i]) shifts[i]->FreeBuffers();
    }
}

bool DataProcessorMca::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) {
    if (!BindBuffer(b, mcaBuffer, status, errors)) return false;
    const k2210::DataCellTypeParam& def = b->GetDefinition();
    const bool* three = def.McsaFlagField();
    phases = three != nullptr && *three ? 3 : 1;

    const float* a = def.McsaValueField();
    const float* sp = def.McsaFloatBField();
    const double lineFrequency = a != nullptr && *a > 0.0f ? *a : static_cast<double>(channels.boardValue);
    const double speed = sp != nullptr && *sp > 0.0f ? *sp : channels.boardSpeed;
    header.Set<float>(k2210::RecordHeader::kLineFrequency, static_cast<float>(lineFrequency));
    header.SetSpeed(speed);
    mcaBuffer->Evaluate(lineFrequency, speed);

    auto init = [&](DataProcessor& p, k2210::DataBuffer* part) {
        p.SetInstrument(binding.instrumentTable, binding.settings);
        return p.Init(part, {}, status, errors, warnings, binding.context);
    };
    if (!init(*mainSpec, mcaBuffer->GetMainBuffer())) return false;
    for (std::uint32_t i = 0; i < phases; ++i) {
        if (!init(*specs[i], mcaBuffer->GetPartBuffer(static_cast<int>(i)))) return false;
        if (phases != 3) continue;
        k2210::DataBuffer* info = mcaBuffer->GetPartInfo(static_cast<int>(i));
        if (info == nullptr) return false;
        k2210::DataCellTypeParam& shiftDef = info->GetMeasRecord().definition;
        if (double* fixed = shiftDef.FixedFrequencyField()) *fixed = lineFrequency;
        if (!shifts[i]) shifts[i] = std::make_unique<DataProcessorPhaseShift>();
        if (!init(*shifts[i], info)) return false;
    }

    progress.started = 0;
    progress.shown = 0;
    progress.value = 0;
    if (k2210::DataBuffer* main = mcaBuffer->GetMainBuffer()) {
        progress.rate = main->GetDefinition().GetFsRange().first;
        // Only the interactive program counts long measurements down.
        if (progress.rate > 0.0 && !engine_build()) {
            progress.measurementTime = mcaBuffer->GetMeasurementTime();  // the phases' spectra included
            if (binding.settings && progress.measurementTime >= binding.settings->minimalMeasCountDownGraph) progress.shown = 1;
        }
    }
    return true;
}

bool DataProcessorMca::ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts& warnings) {
    bool any = mainSpec->AttachToModul(m, status, errors, warnings);
    for (int i = 0; i < 3; ++i) {
        if (specs[i] && specs[i]->GetBuffer()) any = specs[i]->AttachToModul(m, status, errors, warnings) || any;
        if (shifts[i] && shifts[i]->GetBuffer()) any = shifts[i]->AttachToModul(m, status, errors, warnings) || any;
    }
    return any;
}

void DataProcessorMca::ResolveDependencies() {
    for (std::uint32_t i = 0; i < phases; ++i)
        if (phases == 3 && shifts[i]) shifts[i]->ResolveDependencies();
}

bool DataProcessorMca::IsDependentOn(DataProcessor* other) {
    if (DataProcessor::IsDependentOn(other)) return true;
    for (std::uint32_t i = 0; i < phases; ++i)
        if (phases == 3 && shifts[i] && shifts[i]->IsDependentOn(other)) return true;
    return false;
}

bool DataProcessorMca::Prepare(Texts* errors) {
    FreeBuffers();
    // The line-frequency detector of the module's hub on the (first) current
    // channel, anywhere in the spectrum at 2 Hz resolution.
    lineDetector = nullptr;
    lineSource.reset();
    if (binding.hub && !channels.acChannels.empty()) {
        SpeedDetectionParams p;
        p.enabled = 1;
        p.secondFlag = channels.acChannels[0];
        p.expectedHz = 0.0;
        p.tolerancePercent = 100;
        p.resolutionHz = 2.0;
        lineDetector = binding.hub->GetProbe(p);
        lineSource = std::make_shared<LineFrequencySource>(lineDetector);
    }
    if (!mainSpec->Setup(binding.hub, errors)) return false;
    mainSpec->BeginReading(nullptr);
    for (std::uint32_t i = 0; i < phases; ++i) {
        if (!specs[i]->Setup(binding.hub, errors)) return false;
        specs[i]->BeginReading(nullptr);
        if (phases == 3 && shifts[i]) {
            shifts[i]->Setup(binding.hub, errors);
            // Handed over while the member still knows the module: its
            // amplitude-and-phase processors are the module's.
            shifts[i]->SetFrequencySource(lineSource);
            shifts[i]->BeginReading(nullptr);
        }
    }
    const k2210::McaEvaluation& e = mcaBuffer->GetEvaluation();
    for (std::uint32_t i = 0; i < phases; ++i) {
        noise[i].reset();
        noiseItems[i].clear();
        if (!(e.speed > 0.0)) continue;
        if (k2210::DataBuffer* part = mcaBuffer->GetPartBuffer(static_cast<int>(i))) part->GetLevelMap()[1];
        noise[i] = std::make_shared<SignalAnalysis::ProcNoiseLevel>(&specs[i]->GetSpectrumView(), &noiseItems[i],
                                                                   kNoiseOffset1, kNoiseOffset2, e.rotorViewFrom,
                                                                   e.rotorViewTo);
        specs[i]->AddNoiseLevelProc(noise[i]);
    }
    trigState.Init((binding.hub && (binding.hub->FreeRun() || cell_.isCondition)) ? 1 : 0, 0, 0);
    state.finished = true;
    return true;
}

void DataProcessorMca::StepSubProcessors(bool span) {
    auto step = [span](DataProcessor& p) {
        if (span) p.ProcessSpan();
        else p.ProcessBlock();
    };
    step(*mainSpec);
    for (std::uint32_t i = 0; i < phases; ++i) {
        step(*specs[i]);
        if (phases == 3 && shifts[i]) step(*shifts[i]);
    }
}

bool DataProcessorMca::AllFinishedWithData() const {
    if (!mainSpec->IsFinishedWithData()) return false;
    for (std::uint32_t i = 0; i < phases; ++i) {
        if (!specs[i]->IsFinishedWithData()) return false;
        if (phases == 3 && shifts[i] && !shifts[i]->IsFinishedWithData()) return false;
    }
    return true;
}

void DataProcessorMca::ProcessBlock() {
    if (state.fault || state.finished) return;
    StepSubProcessors(false);
    if (AllFinishedWithData()) RecordStep();
}

void DataProcessorMca::ProcessSpan() {
    if (state.fault || state.finished) return;
    StepSubProcessors(true);
    if (AllFinishedWithData()) RecordStep();
}

void DataProcessorMca::AfterBlocks() {
    if (k2210::DataBuffer* main = mcaBuffer ? mcaBuffer->GetMainBuffer() : nullptr) {
        const double df = main->GetDefinition().GetAbscissaStep();
        const k2210::McaEvaluation& e = mcaBuffer->GetEvaluation();
        std::uint32_t status = header.GetStatus();
        // Only a detected line frequency and a measured speed can drift: a
        // detector without its first block and a module without a speed
        // input have nothing to compare.
        const double detected = lineDetector ? lineDetector->AddSamples(nullptr, 0) : 0.0;
        if (detected > 0.0 && std::fabs(detected - e.lineFrequency) > 6.0 * df) status |= kUnstableLineFrequency;
        const double current = binding.hub ? binding.hub->StepSpeed() : 0.0;
        if (current > 0.0 && std::fabs(current - e.speed) > 6.0 * df) status |= kUnstableSpeed;
        header.SetStatus(status);
    }
    mainSpec->AfterBlocks();
    for (std::uint32_t i = 0; i < phases; ++i) {
        specs[i]->AfterBlocks();
        if (phases == 3 && shifts[i]) shifts[i]->AfterBlocks();
    }
    DataProcessor::AfterBlocks();
}

std::uint8_t DataProcessorMca::RotorBarIndicator(double fL) const {
    try {
        const SpectrumView& view = mainSpec->GetSpectrumView();
        const k2210::McaEvaluation& e = mcaBuffer->GetEvaluation();
        const double ratio = std::pow(10.0, 0.5);
        const double aL = line_amplitude(view, fL);
        const double lower = fL - e.polePass, upper = fL + e.polePass;
        const double sLow = mca_stands_apart(view, lower, fL, ratio) ? line_amplitude(view, lower) : 0.0;
        const double sHigh = mca_stands_apart(view, upper, fL, ratio) ? line_amplitude(view, upper) : 0.0;
        const double l = std::max(sLow, sHigh);
        const auto& levels = mcaBuffer->GetMainBuffer()->GetLevelMap();
        const auto it = levels.find(0);
        // Each level line is two values (level, id): four values are two lines.
        if (!(aL > 0.0) || !(l > 0.0) || it == levels.end() || it->second.size() < 2) return 1;
        // A level ratio that is no number leaves the indicator unevaluated (0).
        return mca_rotor_bar_indicator(20.0 * std::log10(l / aL), it->second[0].level, it->second[1].level);
    } catch (const std::exception&) {
        return 1;
    }
}

std::uint8_t DataProcessorMca::SlotIndicator() const {
    std::vector<double> frequencies;
    if (const k2210::DataBuffer* part = mcaBuffer->GetPartBuffer(0)) {
        for (std::int32_t kind = 4; kind <= 8; ++kind) {
            try {
                frequencies.push_back(part->GetMapItem(k2210::DataBufferMca::kRotorBarMarkers, kind).position);
            } catch (const std::exception&) {
            }
        }
    }
    double r = 0.0;
    for (std::uint32_t i = 0; i < phases; ++i) {
        const double n = noise[i] ? noise[i]->GetNoiseLevel() : 0.0;
        if (!(n > 0.0)) continue;
        try {
            const SpectrumView& view = specs[i]->GetSpectrumView();
            double peak = 0.0;
            for (double f : frequencies) peak = std::max(peak, line_amplitude(view, f));
            r = std::max(r, peak / n);
        } catch (const std::exception&) {
        }
    }
    return mca_slot_indicator(r);
}

void DataProcessorMca::RecordStep() {
    state.finished = true;
    const k2210::McaEvaluation& e = mcaBuffer->GetEvaluation();
    k2210::DataBuffer* main = mcaBuffer->GetMainBuffer();
    double fL = e.lineFrequency;
    {
        std::lock_guard g(main->GetLock());
        try {
            fL = main->GetMapItem(k2210::DataBufferMca::kMainMarkers, 1).position;
        } catch (const std::exception&) {
        }
    }
    header.Set<float>(k2210::RecordHeader::kLineFrequency, static_cast<float>(fL));
    header.SetSpeed(e.speed);
    auto keep_speed = [&e](k2210::DataBuffer* b) {
        if (b == nullptr) return;
        std::lock_guard g(b->GetLock());
        b->SetFixedSpeed(true, e.speed);
    };
    keep_speed(main);
    for (int i = 0; i < 3; ++i) {
        keep_speed(mcaBuffer->GetPartBuffer(i));
        keep_speed(mcaBuffer->GetPartInfo(i));
    }

    result = McaResult{};
    double rms[3] = {0.0, 0.0, 0.0}, thd[3] = {0.0, 0.0, 0.0};
    for (std::uint32_t i = 0; i < phases; ++i) {
        try {
            const SpectrumView& view = specs[i]->GetSpectrumView();
            rms[i] = std::sqrt(std::max(view.TotalPower(), 0.0));
            try {
                thd[i] = view.HarmonicRatio(fL, kHarmonics);
            } catch (const std::exception&) {
                thd[i] = 0.0;
            }
        } catch (const std::exception&) {
        }
        result.rms[i] = to_float(rms[i]);
        result.thd[i] = to_float(thd[i]);
        if (phases == 3) {
            if (k2210::DataBuffer* info = mcaBuffer->GetPartInfo(static_cast<int>(i))) {
                std::lock_guard g(info->GetLock());
                const double* v = info->GetData();
                result.angle[i] = to_float(v != nullptr && info->HasValue() ? v[1] : 0.0);
            }
        }
        // The noise levels of the phase go to its spectrum's level list 1.
        if (k2210::DataBuffer* part = mcaBuffer->GetPartBuffer(static_cast<int>(i)); part && noise[i]) {
            std::lock_guard g(part->GetLock());
            std::vector<k2210::LevelLine>& list = part->GetLevelMap()[1];
            list.clear();
            for (const auto& item : noiseItems[i]) list.push_back({item.levelDb, item.kind});
        }
    }
    const bool anyFlag = e.lineFrequencyInvalid || e.speedMissing || e.noSlip;
    if (!anyFlag) result.indicators[0] = RotorBarIndicator(fL);
    if (phases == 3) result.indicators[1] = mca_indicator(2125.0 * mca_unbalance(rms, 3));
    if (e.speed > 0.0) result.indicators[2] = SlotIndicator();
    if (!e.lineFrequencyInvalid) {
        double worst = 0.0;
        for (std::uint32_t i = 0; i < phases; ++i) worst = std::max(worst, thd[i]);
        result.indicators[3] = mca_indicator(2125.0 * worst);
    }
    result.lineFrequency = to_float(fL);
    result.synchronousFrequency = to_float(e.synchronousSpeed);
    result.rotationFrequency = to_float(e.speed);
    result.slipFrequency = to_float(e.slipSpeed);

    ApplyChannelStatusBits();
    std::uint32_t status = header.GetStatus() & ~(kLineFrequencyInvalid | kNoSpeed | kNoSlip);
    if (e.lineFrequencyInvalid) status |= kLineFrequencyInvalid;
    if (e.speedMissing) status |= kNoSpeed;
    if (e.noSlip) status |= kNoSlip;
    header.SetStatus(status);
    {
        std::lock_guard g(buffer->GetLock());
        const auto block = mca_block(result);
        std::copy(block.begin(), block.end(), mcaBuffer->GetBlock());
        CheckReadingEnd(state.finished, true);
        mcaBuffer->Refresh();
    }
    OnlineSavingCheck();
    Reset();
    mainSpec->BeginReading(binding.modul);
    for (std::uint32_t i = 0; i < phases; ++i) {
        specs[i]->BeginReading(binding.modul);
        if (phases == 3 && shifts[i]) shifts[i]->BeginReading(binding.modul);
    }
}

void DataProcessorMca::StoreResult() {
    std::vector<ResultValue> pairs;
    for (int i = 0; i < 3; ++i) {
        const double phi = result.angle[i] * (M_PI / 180.0);
        pairs.push_back({result.rms[i] * std::cos(phi), result.rms[i] * std::sin(phi)});
    }
    for (std::uint8_t v : result.indicators) pairs.push_back({static_cast<double>(v), 0.0});
    for (std::size_t i = 0; i < results.size() && i < pairs.size(); ++i) results[i] = pairs[i];
}

std::unique_ptr<DataProcessor> make_mcsa_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorMca>();
}
