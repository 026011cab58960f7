#include "measure/processors/processor_aps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/defs/definition.h"
#include "core/num/freq_range.h"
#include "core/units/amplitude.h"
#include "measure/instrument/analysis_settings.h"
#include "platform/settings/instrument_globals.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFixedSamplesPerRevolution = 512.0;
bool no_value(double x) { return x >= DBL_MAX || x == static_cast<double>(FLT_MAX) || std::isnan(x); }
}  // namespace

bool DataProcessorAps::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, apsBuffer, status, errors);
}

void DataProcessorAps::FreeBuffers() {
    resampler.Stop();
    averager.Free();
    speedAverager.Free();
}

bool DataProcessorAps::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const k2210::ApsParams& p = def.params.aps;
    const bool phaseFlag = p.aps_aux != 0;
    const std::uint32_t* res = def.GetResolution();
    R = res && *res > 0 ? static_cast<int>(*res) : 4;
    const double* fixed = def.GetFixedFrequency();
    h = fixed && *fixed > 0.0 ? *fixed : 0.0;
    const float* order = def.GetOrder();
    q = h > 0.0 ? 1.0 : (order && *order > 0.0f ? *order : 1.0);
    bin = static_cast<int>(std::lround(R * q));
    phaseValid = phaseFlag || (h <= 0.0 && q == std::floor(q));
    const std::int32_t* sampling = def.GetSampling();
    rate = sampling && *sampling == 1 ? 196608 : std::min(binding.hub->ModuleRate(), 65536);
    if (h > 0.0) {
        const float edge = static_cast<float>(12.0 * h);
        std::int32_t fsH = 0;
        if (k2210::round_fmax(&edge, nullptr, &fsH) && fsH > 0) {
            // The fixed frequency's clock cuts the revolutions at whole samples: at
            // the band's own rate (some 40 samples a revolution) their ragged ends
            // cost several per cent of the amplitude; at 512 samples a revolution
            // or more the cut is lost in the channel filters' ripple.
            while (fsH < rate && fsH < kFixedSamplesPerRevolution * h) fsH *= 2;
            if (fsH < rate) rate = fsH;
        }
        phaseValid = phaseFlag;
    }
    const float fl = rate == 196608 ? 6400.0f : static_cast<float>(k2210::fmax_for_fs(rate)) / 8.0f;
    ChannelRequest r;
    r.channel = channels.acChannels[0];
    r.fsc = rate;
    r.f1 = 0.0f;
    r.f2 = fl;
    r.resample = 1;
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;
    resampler.Init(rate, fl, static_cast<unsigned>(R), channels.acScale.empty() ? 1.0 : channels.acScale[0], h,
                   LowestSpeed(binding.hub->ModuleRate()), false, nullptr);
    resampler.SetPhaseSign(spectrum_phase_sign());
    const std::uint32_t* avg = def.GetNumAvg();
    averagesWanted_ = avg && *avg > 0 ? *avg : 1;
    const std::int32_t* avgType = def.GetAveraging();
    const int mode = avgType ? *avgType : 0;
    averager.Init(1, averagesWanted_, binding.settings ? binding.settings->phaseStabilityCoef : 0.0, &mode, false);
    speedAverager.Init(1, averagesWanted_, 0, false);
    state.finished = true;
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    divider = PulseDivider(1);
    return true;
}

void DataProcessorAps::FollowTacho() {
    if (!window || !resampler.IsFixedSpeed() || !buffer || !binding.hub) return;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const float fl = rate == 196608 ? 6400.0f : static_cast<float>(k2210::fmax_for_fs(rate)) / 8.0f;
    h = 0.0;
    resampler.Stop();
    resampler.Init(rate, fl, static_cast<unsigned>(R), channels.acScale.empty() ? 1.0 : channels.acScale[0], h,
                   LowestSpeed(binding.hub->ModuleRate()), false, nullptr);
    resampler.SetPhaseSign(spectrum_phase_sign());
    phaseValid = def.params.aps.aps_aux != 0 || q == std::floor(q);
    divider = PulseDivider(1);
}

void DataProcessorAps::Reset() {
    state.stored = true;
    resampler.RestartCollection();
    trigState.Reset();
    averager.Restart();
    speedAverager.Reset();
}

void DataProcessorAps::RecordStep() {
    ApplyChannelStatusBits();
    const bool sign = header.IsBit0();
    const int I = channels.acRelation.empty() ? 0 : channels.acRelation[0];
    const double f = resampler.MeanRotationFrequency();
    {
        std::lock_guard g(buffer->GetLock());
        if (!resampler.IsFixedSpeed()) header.SetSpeed(f);
        const double w = f * q * kTwoPi;
        const Ipp64fc v = resampler.OrderBin(bin);
        double A = DBL_MAX, phi = DBL_MAX;
        averager.Add(0, v.re, v.im, &A, &phi);
        k2210::convert_ampl_phase_integration(A, phi, w, I, sign);
        if (!phaseValid) phi = DBL_MAX;
        apsBuffer->SetAmplitudePhase(A, phi);
        double speed = f;
        speedAverager.AddLinear(&speed);
        header.SetAverages(static_cast<std::int32_t>(speedAverager.Count()));
        state.finished = speedAverager.Count() >= averagesWanted_;
        CheckReadingEnd(state.finished, true);
        double a = no_value(v.re) || no_value(v.im) ? DBL_MAX : std::hypot(v.re, v.im), p = 0.0;
        k2210::convert_ampl_phase_integration(a, p, w, I, sign);
        apsBuffer->UpdateMinMax(a);
    }
    if (state.finished) OnlineSavingCheck();
    averager.NextRecord();
    if (state.finished) {
        Reset();
        return;
    }
    resampler.RestartCollection();
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
}

void DataProcessorAps::StoreResult() {
    if (results.empty() || !apsBuffer) return;
    const double A = apsBuffer->GetAmplitude(), phi = apsBuffer->GetPhase();
    if (no_value(A) || no_value(phi)) {
        results[0] = {A, 0.0};
        return;
    }
    results[0] = {A * std::cos(phi * kTwoPi / 360.0), A * std::sin(phi * kTwoPi / 360.0)};
}

// Maker of the amplitude-and-phase kind (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_aps_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorAps>();
}
