#include "measure/processors/processor_orders.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/defs/definition.h"
#include "core/num/freq_range.h"
#include "core/sensors/sensor.h"
#include "core/units/angle_wrap.h"
#include "core/units/unit_conversion.h"
#include "platform/settings/board_table.h"
#include "measure/instrument/analysis_settings.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegree = 0.017453292519943295;
bool no_value(double x) { return x >= DBL_MAX || x == static_cast<double>(FLT_MAX); }

double phase_shift(int e, bool sign) {
    static const double kSet[5] = {-180.0, -90.0, 0.0, 90.0, 180.0};
    if (e < -2 || e > 2) return 0.0;
    return sign ? kSet[e + 2] : -kSet[e + 2];
}

// The window request of the order kinds: channel, rate, low-pass and the
// fixed fields of a resampled signal.
ChannelRequest order_request(int channel, int rate, float fl) {
    ChannelRequest r;
    r.channel = static_cast<std::uint8_t>(channel);
    r.fsc = rate;
    r.f1 = 0.0f;
    r.f2 = fl;
    r.vornFs = 65536;
    r.vornF2 = 65536.0f;
    r.zoomCentre = 6400.0;
    r.zoomLength = 16384;
    r.resample = 1;
    return r;
}

// Nominal bandwidth of a table rate: fs / 2.56.
double bandwidth(int fs) { return fs / 2.56; }

}  // namespace

void convert_order_value(double& amplitude, double* phase, double w, int e, bool phaseSign) {
    if (e == 0) return;
    if (!(w > 2.2250738585072014e-308) || no_value(w)) {
        amplitude = DBL_MAX;
    } else if (!no_value(amplitude)) {
        if (e > 0) amplitude /= std::pow(w, e);
        else amplitude *= std::pow(w, -e);
    }
    if (phase && !no_value(*phase)) *phase = k2210::normalize_angle_180(*phase + phase_shift(e, phaseSign));
}

// --- the shared feeding

double DataProcessorOrderBase::LowestSpeed(double fs) const {
    double cell = 0.0;
    if (buffer) {
        const double v = buffer->GetMeasRecord().minimumSpeed;
        if (std::isfinite(v)) cell = v;
    }
    return std::min(fs / 10.0, std::max(MinTachoSpeed(), cell));
}

double DataProcessorOrderBase::OverallOf(const double* values, int n) const {
    // No-value lines (orders above the band, probes in line) would turn the
    // power sum into inf: the level is that of the lines with a value, and
    // no value when none has one.
    std::vector<double> kept;
    kept.reserve(static_cast<std::size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        if (!no_value(values[i]) && !std::isnan(values[i])) kept.push_back(values[i]);
    if (kept.empty() && n > 0) return DBL_MAX;
    return LevelOfValues(kept.data(), static_cast<int>(kept.size()), 0.0).first;
}

void DataProcessorOrderBase::Answer(int answer) {
    if (answer == OrderResampler::kComplete) RecordStep();
    else if (answer == OrderResampler::kTooFast) AddStatusAndStore(buffer, k2210::status_bits::kHighSpeed);
    else if (answer == OrderResampler::kTooSlow) AddStatusAndStore(buffer, k2210::status_bits::kLowSpeed);
}

void DataProcessorOrderBase::Run(const double* x1, const double* x2, int n, bool pulse) {
    if (state.stored || state.finished || state.fault || n <= 0) return;
    if (trigState.Value()) {
        Answer(Feed(x1, x2, n, pulse));
        return;
    }
    const std::uint8_t p = pulse ? 1 : 0;
    if (trigState.Update(&p)) (void)Feed(x1, x2, n, pulse);
}

void DataProcessorOrderBase::ProcessBlock() {
    if (!window || !window->HasSample()) return;
    const bool p = divider.Step(tick_flags(*window).t != 0);
    const double x1 = window->Sample();
    const double* ref = window->ReferenceOutput();
    const double x2 = ref ? ref[window->cursor->offset] : 0.0;
    Run(&x1, &x2, 1, p);
}

void DataProcessorOrderBase::ProcessSpan() {
    if (!window || !binding.hub) return;
    const SignalAnalysis::WindowSpan span = window->Span(binding.hub->Data().stepLength);
    if (span.count <= 0) return;
    const double* ref = window->ReferenceOutput();
    if (scratch1.size() < static_cast<std::size_t>(span.count)) {
        scratch1.resize(static_cast<std::size_t>(span.count));
        scratch2.resize(static_cast<std::size_t>(span.count));
    }
    for (int i = 0; i < span.count; ++i) {
        scratch1[static_cast<std::size_t>(i)] = span.Sample(i);
        scratch2[static_cast<std::size_t>(i)] = ref ? ref[static_cast<std::ptrdiff_t>(i) * span.stride] : 0.0;
    }
    auto pulse = [&](int i) { return i < span.flagCount && span.flags1 && span.flags1[i] != 0; };
    if (FeedsPerSample()) {
        for (int i = 0; i < span.count; ++i) {
            const bool p = divider.Step(pulse(i));
            binding.hub->SetBlockIndex(span.Tick(i));
            Run(&scratch1[static_cast<std::size_t>(i)], &scratch2[static_cast<std::size_t>(i)], 1, p);
        }
        return;
    }
    // Runs from one passed pulse to the next; the divider sees every pulse.
    int start = 0;
    bool startPulse = divider.Step(pulse(0));
    for (int i = 1; i <= span.count; ++i) {
        const bool p = i < span.count && divider.Step(pulse(i));
        if (i < span.count && !p) continue;
        if (!(state.stored || state.finished || state.fault)) {
            binding.hub->SetBlockIndex(span.Tick(i - 1));
            if (!trigState.Value() && !startPulse) {
                // Waiting for the first pulse: nothing starts inside this run.
            } else {
                Run(scratch1.data() + start, scratch2.data() + start, i - start, startPulse);
            }
        }
        start = i;
        startPulse = p;
    }
}

// --- Orda

DataProcessorOrda::~DataProcessorOrda() { FreeBuffers(); }

void DataProcessorOrda::FreeBuffers() { resampler.Stop(); }

bool DataProcessorOrda::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, ordaBuffer, status, errors);
}

bool DataProcessorOrda::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const k2210::OrdersParam* o = def.GetOrders();
    halfOrder = o ? o->halfOrder : 0;
    orders = o ? std::clamp<std::uint8_t>(o->highestOrder, 1, 10) : 10;
    revolutions = std::max(1, def.GetEffectiveResolution());
    const int fs = binding.hub->ModuleRate();
    const float fl = fs == 196608 ? 6400.0f : static_cast<float>(bandwidth(fs) / 8.0);
    ChannelRequest r = order_request(channels.acChannels[0], fs, fl);
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;
    resampler.Init(fs, fl, static_cast<unsigned>(revolutions), channels.acScale.empty() ? 1.0 : channels.acScale[0], 0.0,
                   LowestSpeed(fs), false, nullptr);
    resampler.SetPhaseSign(spectrum_phase_sign());
    reading.duration = static_cast<std::int64_t>(def.GetWrapperDurationFt());
    const std::uint32_t* avg = def.GetNumAvg();
    target = reading.duration > 0 ? 1 : (avg && *avg > 0 ? *avg : 1);
    reading.averagesWanted = static_cast<std::uint32_t>(std::max(0, header.GetAverages())) + target;
    const std::int32_t* avgType = def.GetAveraging();
    const int mode = reading.duration > 0 ? 0 : (avgType && *avgType == 1 ? 1 : 0);
    if (!orderAverager) {
        orderAverager = std::make_unique<ComplexAverager>();
        speedAverager = std::make_unique<SignalAnalysis::AvgSpecLinear>();
    }
    orderAverager->Init(orders + 1, target, binding.settings ? binding.settings->phaseStabilityCoef : 0.0, &mode,
                        reading.duration > 0);
    speedAverager->Init(target, 1);
    // A timed reading counts its records as averages.
    speedAverager->alwaysAccumulate = reading.duration > 0;
    // The buffer stores a range only as a full slot set: orders not asked
    // for (and the half order when off) stay no value.
    rangeMin.assign(k2210::DataBufferOrda::kOrders, DBL_MAX);
    rangeMax.assign(k2210::DataBufferOrda::kOrders, DBL_MAX);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    divider = PulseDivider(halfOrder ? 2 : 1);
    state.finished = true;
    return true;
}

void DataProcessorOrda::Reset() {
    state.stored = true;
    resampler.RestartCollection();
    trigState.Reset();
    std::fill(rangeMin.begin(), rangeMin.end(), DBL_MAX);
    std::fill(rangeMax.begin(), rangeMax.end(), DBL_MAX);
    if (orderAverager) orderAverager->Restart();
    if (speedAverager) speedAverager->Reset();
}

void DataProcessorOrda::RecordStep() {
    ApplyChannelStatusBits();
    const bool sign = header.IsBit0();
    const int e = channels.acRelation.empty() ? 0 : channels.acRelation[0];
    const double f = resampler.MeanRotationFrequency();
    {
        std::lock_guard g(buffer->GetLock());
        if (!resampler.IsFixedSpeed()) header.SetSpeed(f);
        const double w = kTwoPi * f;
        double* amp = ordaBuffer->GetAmplitudes();
        double* ph = ordaBuffer->GetPhases();
        if (halfOrder) {
            const Ipp64fc v = resampler.OrderBin(revolutions / 2);
            orderAverager->Add(0, v.re, v.im, &amp[0], &ph[0]);
            convert_order_value(amp[0], &ph[0], w / 2.0, e, sign);
        }
        for (int k = 1; k <= orders; ++k) {
            const Ipp64fc v = resampler.OrderBin(k * revolutions);
            orderAverager->Add(k, v.re, v.im, &amp[k], &ph[k]);
            convert_order_value(amp[k], &ph[k], k * w, e, sign);
        }
        double speed = f;
        speedAverager->Add(&speed, 1);
        header.SetAverages(static_cast<std::int32_t>(speedAverager->count));
        if (reading.duration <= 0) state.finished = speedAverager->count >= target;
        UpdateReadingTime();
        std::vector<double>& mn = ordaBuffer->GetMinArray();
        std::vector<double>& mx = ordaBuffer->GetMaxArray();
        if (reading.duration > 0) {
            // Each record is its own average; the range grows over the
            // records of the timed reading.
            for (int k = halfOrder ? 0 : 1; k <= orders; ++k) {
                const double v = amp[k];
                if (no_value(v)) continue;
                double& lo = rangeMin[static_cast<std::size_t>(k)];
                double& hi = rangeMax[static_cast<std::size_t>(k)];
                lo = no_value(lo) ? v : std::min(lo, v);
                hi = no_value(hi) ? v : std::max(hi, v);
            }
        }
        if (reading.duration > 0 && speedAverager->count > 1) {
            mn = rangeMin;
            mx = rangeMax;
        } else {
            mn.clear();
            mx.clear();
        }
        ordaBuffer->CollectArrays();
        ordaBuffer->Refresh();
        CheckReadingEnd(state.finished, true);
    }
    if (state.finished) OnlineSavingCheck();
    orderAverager->NextRecord();
    if (state.finished) {
        Reset();
        return;
    }
    resampler.RestartCollection();
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
}

void DataProcessorOrda::StoreResult() {
    if (results.empty() || !ordaBuffer) return;
    const double* a = ordaBuffer->GetAmplitudes();
    const int first = halfOrder ? 0 : 1;
    results[0] = {OverallOf(a + first, orders + 1 - first), 0.0};
}

// --- order spectrum

DataProcessorOrdSpec::~DataProcessorOrdSpec() { DataProcessorOrdSpec::FreeBuffers(); }

void DataProcessorOrdSpec::FreeBuffers() { resampler.Stop(); }

bool DataProcessorOrdSpec::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, specBuffer, status, errors);
}

void DataProcessorOrdSpec::MakeAveragers(int phaseLines) {
    if (!amplitudeAverager) {
        const k2210::DataCellTypeParam& def = buffer->GetDefinition();
        const std::int32_t* avgType = def.GetAveraging();
        if (reading.duration > 0) amplitudeAverager = std::make_unique<SignalAnalysis::AvgSpecMinMaxAvg>();
        else amplitudeAverager = SignalAnalysis::MakeAvgSpec(avgType ? *avgType : 0);
        phaseAverager = std::make_unique<PhaseAverager>();
        speedAverager = std::make_unique<SignalAnalysis::AvgSpecLinear>();
    }
    // A timed reading averages all its records and keeps their range.
    const bool timed = reading.duration > 0;
    amplitudeAverager->alwaysAccumulate = timed;
    phaseAverager->alwaysAccumulate = timed;
    speedAverager->alwaysAccumulate = timed;
    amplitudeAverager->Init(target, L);
    phaseAverager->Init(target, phaseLines);
    speedAverager->Init(target, 1);
}

bool DataProcessorOrdSpec::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const float* fmaxField = def.GetFmax();
    const float fu = fmaxField ? *fmaxField : 3200.0f;
    const float* fminField = def.GetFmin();
    lowerEdge = fminField ? *fminField : 0.0;
    int fr = 32;
    while (fr < 65536 && bandwidth(fr) < fu) fr *= 2;
    const float fl = static_cast<float>(bandwidth(fr));
    upperLimit = fu != fl ? fu : 0.0;
    ChannelRequest r = order_request(channels.acChannels[0], 8 * fr, fl);
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;
    R = std::max(4, def.GetResolutionPerOrder());
    resampler.Init(8.0 * fr, fl, static_cast<unsigned>(R), channels.acScale.empty() ? 1.0 : channels.acScale[0], 0.0,
                   LowestSpeed(8.0 * fr), true, def.GetTrigger());
    resampler.SetPhaseSign(spectrum_phase_sign());
    L = std::max(0, valueCount);
    reading.duration = static_cast<std::int64_t>(def.GetWrapperDurationFt());
    const std::uint32_t* avg = def.GetNumAvg();
    target = reading.duration > 0 ? 1 : (avg && *avg > 0 ? *avg : 1);
    reading.averagesWanted = static_cast<std::uint32_t>(std::max(0, header.GetAverages())) + 1;
    MakeAveragers(L);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    divider = PulseDivider(2);
    amplitude.assign(static_cast<std::size_t>(L), 0.0);
    phase.assign(static_cast<std::size_t>(L), 0.0);
    header.SetAbscissaStart(def.GetAbscissaOffset());
    state.finished = true;
    return true;
}

void DataProcessorOrdSpec::Reset() {
    state.stored = true;
    resampler.RestartCollection();
    trigState.Reset();
    if (amplitudeAverager) amplitudeAverager->Reset();
    if (phaseAverager) phaseAverager->Reset();
    if (speedAverager) speedAverager->Reset();
}

double DataProcessorOrdSpec::TakeSpeed(const OrderResampler& r) {
    const double f = r.MeanRotationFrequency();
    if (!r.IsFixedSpeed()) header.SetSpeed(f);
    double speed = f;
    speedAverager->Add(&speed, 1);
    header.SetAverages(static_cast<std::int32_t>(speedAverager->count));
    if (reading.duration <= 0) state.finished = speedAverager->count >= target;
    return f;
}

void DataProcessorOrdSpec::ConvertByFrequency(double* amp, double* ph, int n, double f0, double df, int e) const {
    if (e == 0) return;
    for (int i = 0; i < n; ++i) {
        const double w = std::fabs(kTwoPi * (f0 + i * df));
        if (w < 1e-15 || no_value(amp[i])) continue;
        amp[i] = e > 0 ? amp[i] / std::pow(w, e) : amp[i] * std::pow(w, -e);
    }
    if (ph) {
        const double s = phase_shift(e, header.IsBit0());
        for (int i = 0; i < n; ++i)
            if (!no_value(ph[i])) ph[i] = k2210::normalize_angle_180(ph[i] + s);
    }
}

void DataProcessorOrdSpec::StoreSpectrum(double f0, double df, int e, double factor) {
    UpdateReadingTime();
    std::lock_guard g(buffer->GetLock());
    const int n = L;
    std::copy_n(amplitude.data(), n, specBuffer->GetData());
    std::copy_n(phase.data(), n, specBuffer->GetPhase());
    std::vector<double>& mn = specBuffer->GetMinArray();
    std::vector<double>& mx = specBuffer->GetMaxArray();
    mn = amplitudeAverager->minimum;
    mx = amplitudeAverager->maximum;
    for (std::vector<double>* v : {&mn, &mx}) {
        if (v->empty()) continue;
        for (double& x : *v) x = no_value(x) ? x : std::sqrt(std::max(0.0, x)) * factor;
        (*v)[0] = 0.0;
        ConvertByFrequency(v->data(), nullptr, static_cast<int>(v->size()), f0, df, e);
    }
    specBuffer->CollectArrays();
    specBuffer->Refresh();
    CheckReadingEnd(state.finished, true);
}

void DataProcessorOrdSpec::RecordStep() {
    ApplyChannelStatusBits();
    std::fill(amplitude.begin(), amplitude.end(), 0.0);
    std::fill(phase.begin(), phase.end(), 0.0);
    const int c = std::min(resampler.UsableLines() + 1, L);
    const double* z = resampler.Spectrum();
    for (int i = 0; i < c; ++i) amplitude[i] = z[2 * i] * z[2 * i] + z[2 * i + 1] * z[2 * i + 1];
    amplitudeAverager->Add(amplitude.data(), L);
    for (double& v : amplitude) v = std::sqrt(std::max(0.0, v));
    if (L > 0) amplitude[0] = 0.0;
    phaseAverager->AddComplex(reinterpret_cast<const Ipp64fc*>(z), phase.data(), c);
    if (L > 0) phase[0] = 0.0;
    const double f = TakeSpeed(resampler);
    const double df = f / R;
    const int e = channels.acRelation.empty() ? 0 : channels.acRelation[0];
    ConvertByFrequency(amplitude.data(), phase.data(), L, 0.0, df, e);
    if (df > 0.0) {
        if (lowerEdge != 0.0) {
            const int last = std::min(L - 1, static_cast<int>(std::floor(lowerEdge / df)));
            for (int i = 0; i <= last; ++i) amplitude[i] = 0.0;
        }
        if (upperLimit != 0.0) {
            const int first = std::max(0, static_cast<int>(std::ceil(upperLimit / df)));
            for (int i = first; i < L; ++i) amplitude[i] = 0.0;
        }
    }
    StoreSpectrum(0.0, df, e, 1.0);
    if (state.finished) OnlineSavingCheck();
    if (state.finished) {
        Reset();
        return;
    }
    RestartAll();
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
}

void DataProcessorOrdSpec::StoreResult() {
    if (results.empty() || !specBuffer) return;
    results[0] = {OverallOf(specBuffer->GetData(), L), 0.0};
}

// --- two-sided order spectrum

void DataProcessorOrdFullSpec::FreeBuffers() {
    resampler.Stop();
    resampler2.Stop();
}

bool DataProcessorOrdFullSpec::Prepare(Texts* errors) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.size() < 2) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const float* om = def.GetOrdersMax();
    axisStart = def.IsFullSpectrum() && om ? -static_cast<double>(*om) : 0.0;
    if (channels.acRelation.size() < 2 || !binding.board) return false;
    // Both channels in one unit before they are combined. With equal
    // integration orders each keeps its own factor; otherwise the channel
    // that needs more integrations is integrated by its chain into the other
    // channel's sensor unit (derivations are refused), and the spectrum is
    // converted from that unit to the display unit afterwards.
    double factor[2] = {channels.acScale[0], channels.acScale[1]};
    int integrate[2] = {0, 0};
    finalFactor = 1.0;
    if (channels.acRelation[0] == channels.acRelation[1]) {
        exponent = channels.acRelation[0];
    } else {
        const int hi = channels.acRelation[0] > channels.acRelation[1] ? 0 : 1, lo = 1 - hi;
        const k2210::Sensor* sHi = channels.acChannels[hi] < 4 ? binding.board->Channel(channels.acChannels[hi]) : nullptr;
        const k2210::Sensor* sLo = channels.acChannels[lo] < 4 ? binding.board->Channel(channels.acChannels[lo]) : nullptr;
        const k2210::Unit* display = def.GetUnit();
        double f = 1.0, offset = 0.0, fDisplay = 1.0;
        std::int32_t order = 0, orderDisplay = 0;
        const bool ok = sHi && sLo && display &&
                        k2210::unit_conversion_ex(sHi->GetUnit(), sLo->GetUnit(), f, offset, order) && order > 0 &&
                        order <= 2 &&
                        k2210::unit_conversion_ex(sLo->GetUnit(), *display, fDisplay, offset, orderDisplay);
        if (!ok) {
            if (errors) errors->push_back(CString(L"incompatible units of the two channels"));
            return false;
        }
        integrate[hi] = order;
        // The samples are in their sensors' units.
        factor[hi] = f;
        factor[lo] = 1.0;
        exponent = orderDisplay;
        finalFactor = fDisplay;
    }
    const float* fmaxField = def.GetFmax();
    const float fu = fmaxField ? *fmaxField : 3200.0f;
    lowerEdge = 0.0;
    upperLimit = 0.0;
    int fr = 32;
    while (fr < 65536 && bandwidth(fr) < fu) fr *= 2;
    const float fl = static_cast<float>(bandwidth(fr));
    ChannelRequest rs[2] = {order_request(channels.acChannels[0], 8 * fr, fl), order_request(channels.acChannels[1], 8 * fr, fl)};
    for (int i = 0; i < 2; ++i) {
        if (integrate[i] == 0) continue;
        // Integration needs a lower band edge: the definition's, else 1 Hz.
        const float* fminField = def.GetFmin();
        rs[i].hpKind = integrate[i];
        rs[i].f1 = fminField && *fminField > 0.0f ? *fminField : 1.0f;
    }
    if (!binding.hub->GetWindow(&rs[0], &rs[1], &window) || !window || !window->ReferenceOutput()) return false;
    R = std::max(4, def.GetResolutionPerOrder());
    const double low = MinTachoSpeed();
    resampler.Init(8.0 * fr, fu, static_cast<unsigned>(R), factor[0], 0.0, low, false, def.GetTrigger());
    resampler2.Init(8.0 * fr, fu, static_cast<unsigned>(R), factor[1], 0.0, low, false, def.GetTrigger());
    L = std::max(0, valueCount);
    reading.duration = static_cast<std::int64_t>(def.GetWrapperDurationFt());
    const std::uint32_t* avg = def.GetNumAvg();
    target = reading.duration > 0 ? 1 : (avg && *avg > 0 ? *avg : 1);
    reading.averagesWanted = static_cast<std::uint32_t>(std::max(0, header.GetAverages())) + 1;
    MakeAveragers(L);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    divider = PulseDivider(2);
    amplitude.assign(static_cast<std::size_t>(L), 0.0);
    phase.assign(static_cast<std::size_t>(L), 0.0);
    header.SetAbscissaStart(axisStart);
    const double a1 = buffer->GetSensor(0).GetAngle(), a2 = buffer->GetSensor(1).GetAngle();
    if (a1 != angle1 || a2 != angle2) {
        angle1 = a1;
        angle2 = a2;
        det = 0.0;
        if (!no_value(a1) && !no_value(a2) && std::isfinite(a1) && std::isfinite(a2)) {
            sin1 = std::sin(a1 * kDegree);
            cos1 = std::cos(a1 * kDegree);
            sin2 = std::sin(a2 * kDegree);
            cos2 = std::cos(a2 * kDegree);
            det = std::sin((a1 - a2) * kDegree);
        }
    }
    state.finished = true;
    return true;
}

void DataProcessorOrdFullSpec::Reset() {
    DataProcessorOrdSpec::Reset();
    resampler2.RestartCollection();
}

int DataProcessorOrdFullSpec::Feed(const double* x1, const double* x2, int n, bool pulse) {
    const int answer = resampler.Feed(x1, n, pulse, pulse);
    (void)resampler2.Feed(x2, n, pulse, pulse);
    return answer;
}

void DataProcessorOrdFullSpec::RecordStep() {
    std::fill(amplitude.begin(), amplitude.end(), 0.0);
    std::fill(phase.begin(), phase.end(), 0.0);
    const int M = resampler.Length();
    X.resize(static_cast<std::size_t>(M));
    Y.resize(static_cast<std::size_t>(M));
    re.resize(static_cast<std::size_t>(M));
    im.resize(static_cast<std::size_t>(M));
    const double* a = resampler.Record();
    const double* b = resampler2.Length() == M ? resampler2.Record() : nullptr;
    bool any = std::fabs(det) >= 0.5 && b != nullptr;
    for (int h = 0; h < M && any; ++h) {
        const double x = a[h], y = b[h];
        if (no_value(x) || no_value(y)) {
            any = false;
            break;
        }
        X[h] = (y * cos1 - x * cos2) / det;
        Y[h] = (x * sin2 - y * sin1) / det;
    }
    const int half = L / 2;
    const int c = std::min(resampler.UsableLines() + 1, half);
    const double f = TakeSpeed(resampler);
    if (!any) {
        // No geometry or no-value points: no transform, every line no value.
        ApplyChannelStatusBits();
        std::fill(amplitude.begin(), amplitude.end(), DBL_MAX);
        std::fill(phase.begin(), phase.end(), DBL_MAX);
        amplitudeAverager->minimum.assign(amplitudeAverager->minimum.size(), DBL_MAX);
        amplitudeAverager->maximum.assign(amplitudeAverager->maximum.size(), DBL_MAX);
        UpdateReadingTime();
        {
            std::lock_guard g(buffer->GetLock());
            std::copy_n(amplitude.data(), L, specBuffer->GetData());
            std::copy_n(phase.data(), L, specBuffer->GetPhase());
            // Where a range is kept (always in a timed reading) it is no value as well.
            const bool timed = reading.duration > 0;
            const std::size_t n = static_cast<std::size_t>(L);
            specBuffer->GetMinArray().assign(timed || !amplitudeAverager->minimum.empty() ? n : 0, DBL_MAX);
            specBuffer->GetMaxArray().assign(timed || !amplitudeAverager->maximum.empty() ? n : 0, DBL_MAX);
            specBuffer->CollectArrays();
            specBuffer->Refresh();
            CheckReadingEnd(state.finished, true);
        }
    } else {
        ApplyChannelStatusBits();
        transform.Forward(X.data(), Y.data(), re.data(), im.data(), M, spectrum_phase_sign());
        const double k = 1.0;  // the forward transform is divided by M
        for (int j = 1; j <= c; ++j) {
            const double pr = re[j] * k, pi = im[j] * k;
            if (half + j < L) amplitude[half + j] = pr * pr + pi * pi;
            const double qr = re[M - c - 1 + j] * k, qi = im[M - c - 1 + j] * k;
            if (half - c - 1 + j >= 0) amplitude[half - c - 1 + j] = qr * qr + qi * qi;
        }
        if (SensorDirection()) std::reverse(amplitude.begin(), amplitude.end());
        amplitudeAverager->Add(amplitude.data(), L);
        for (double& v : amplitude) v = std::sqrt(std::max(0.0, v)) * 0.7071067811865476;
        phaseAverager->AddTwoSided(re.data() + 1, im.data() + 1, re.data() + M - c, im.data() + M - c,
                                   phase.data(), half, c);
        if (SensorDirection()) std::reverse(phase.begin(), phase.end());
        const double df = f / R;
        const double f0 = f * axisStart;
        if (exponent != 0) ConvertByFrequency(amplitude.data(), phase.data(), L, f0, df, exponent);
        if (finalFactor != 1.0)
            for (double& v : amplitude) v *= finalFactor;
        StoreSpectrum(f0, df, exponent, 0.7071067811865476 * finalFactor);
    }
    if (state.finished) OnlineSavingCheck();
    if (state.finished) {
        Reset();
        return;
    }
    RestartAll();
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
}

// Makers of the order kinds (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_orda_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorOrda>();
}

std::unique_ptr<DataProcessor> make_order_spectrum_processor(const k2210::DataCellTypeParam& definition) {
    if (definition.IsFullSpectrum()) return std::make_unique<DataProcessorOrdFullSpec>();
    return std::make_unique<DataProcessorOrdSpec>();
}
