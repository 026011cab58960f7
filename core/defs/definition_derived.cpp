// Type predicates and derived values of measurement definitions, computed on
// every call from the fields of the effective type.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/defs/averaging_codes.h"
#include "core/defs/definition.h"
#include "core/num/freq_range.h"
#include "core/num/number_helpers.h"

namespace k2210 {

namespace {

bool in(int t, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), t) != list.end(); }

int l2s(std::uint32_t lines) { return lines_to_samples(static_cast<int>(std::min<std::uint32_t>(lines, INT_MAX))); }

// Saturating float to int (the rates and counts here are positive and small).
std::int32_t trunc_int(double x) {
    if (!(x == x)) return 0;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<std::int32_t>(x);
}

std::int32_t octave_rate(std::int32_t range) {
    static const std::int32_t kRates[9] = {65536, 4096, 8192, 16384, 32768, 2048, 1024, 512, 256};
    return (range >= 0 && range <= 8) ? kRates[range] : 65536;
}

int octave_bands(std::int32_t range) {
    static const int kBands[9] = {11, 11, 11, 11, 11, 10, 9, 8, 7};
    return (range >= 0 && range <= 8) ? kBands[range] : 11;
}

// Smallest standard rate not below `rate` (65536 when above 196608).
std::int32_t rate_at_least(double rate) {
    std::size_t n = 0;
    const FreqRangeRow* rows = freq_range_table(&n);
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<double>(rows[i].fs) >= rate) return rows[i].fs;
    return 65536;
}

}  // namespace

std::int32_t OctaveParams::GetFs(std::int32_t type) const {
    return type == DataTypeOctave ? octave_rate(octrange) : 65536;
}

double zoom_center(bool zoom, float fmax, float fcenter, std::uint32_t lines) {
    if (!zoom || lines == 0) return 0.0;
    const double df = static_cast<double>(fmax) / lines;
    const double c = std::trunc(fcenter / df + 0.5) * df;
    const double h = static_cast<double>((static_cast<std::uint64_t>(lines) + 1) / 2) * df;
    if (c - h < 0.0) return h;
    if (c - h + lines * df > 90000.0) return 90000.0 - h;
    return c;
}

double SpecParams::GetZoomCenter() const { return zoom_center(IsZoomBlock(), fmax, fcenter, lines); }

// --- predicates

bool DataCellTypeParam::IsAcType() const { return is_ac_type(EffectiveType()); }
bool DataCellTypeParam::IsBinary() const { return EffectiveType() == 18; }
bool DataCellTypeParam::IsCepstrum() const { return EffectiveType() == 22; }
bool DataCellTypeParam::IsDc() const { return is_dc_type(EffectiveType()); }
bool DataCellTypeParam::IsDemod() const { return in(EffectiveType(), {12, 13, 14, 47, 49, 51}); }
bool DataCellTypeParam::IsOrderBased() const { return is_order_based_type(EffectiveType()); }
bool DataCellTypeParam::IsSpeed() const { return EffectiveType() == 6; }
bool DataCellTypeParam::IsPelto() const { return EffectiveType() == 23; }
bool DataCellTypeParam::IsOrderSpectrum() const { return EffectiveType() == 29; }
bool DataCellTypeParam::IsIrTemperature() const { return EffectiveType() == 26; }
bool DataCellTypeParam::IsSpectrumType() const { return in(EffectiveType(), {4, 13, 54}); }
bool DataCellTypeParam::IsBandType() const {
    return in(EffectiveType(), {1, 2, 3, 4, 7, 8, 12, 13, 14, 17, 22, 33, 47, 48, 49, 50, 51, 53, 54});
}
bool DataCellTypeParam::IsLineType() const { return !in(EffectiveType(), {4, 5, 11, 22, 29}); }
bool DataCellTypeParam::HasSelectableUnit() const { return has_selectable_unit(EffectiveType()); }
bool DataCellTypeParam::IsTwoSignalTimeType() const { return in(type, {2, 3, 28}); }
bool DataCellTypeParam::IsScalarType() const {
    return in(type, {1, 6, 10, 12, 15, 16, 17, 20, 21, 24, 26, 27, 33, 50, 51, 53});
}
bool DataCellTypeParam::IsValueType() const { return in(type, {1, 6, 12, 15, 17, 20, 21, 26, 50, 51, 53}); }
bool DataCellTypeParam::IsManualEntry() const { return IsValueType() && subtype == kSubtypeManualEntry; }

int DataCellTypeParam::GetScalarKindCode() const {
    if (IsValueType()) return 1;
    if (in(type, {10, 16, 27, 33})) return 2;
    if (type == 24) return 3;
    return 0;
}

int DataCellTypeParam::GetGroupCode() const {
    const int t = EffectiveType();
    if (in(t, {3, 16, 17, 28, 33})) return 1;
    if (t == 4) return params.spec.full ? 1 : 0;
    if (t == 29) return params.ord_spec.full ? 1 : 0;
    return 0;
}

bool DataCellTypeParam::IsFullSpectrum() const {
    const int t = EffectiveType();
    return (t == 4 && params.spec.full) || (t == 29 && params.ord_spec.full);
}

bool DataCellTypeParam::IsZoom() const {
    const int t = EffectiveType();
    return (t == 4 || t == 54) && params.spec.IsZoomBlock();
}

bool DataCellTypeParam::IsSpeedControlled() const {
    const bool* f = TrigControlField();
    return f != nullptr && *f;
}

bool DataCellTypeParam::HasFixedFrequency() const {
    const double* f = FixedFrequencyField();
    return f != nullptr && *f > 0.0;
}

bool DataCellTypeParam::FollowsSpeed() const {
    const int t = EffectiveType();
    if (in(t, {9, 28, 29})) return true;
    const double* f = FixedFrequencyField();
    return f != nullptr && *f == 0.0;
}

bool DataCellTypeParam::NeedsSpeed() const { return EffectiveType() == 6 || FollowsSpeed(); }

bool DataCellTypeParam::IsTimeSynchro() const {
    const int t = EffectiveType();
    return (t == 4 || t == 54) && !IsZoom() && params.spec.avgtype == 3;
}

bool DataCellTypeParam::IsTimeOrTimeSynchro() const {
    const int t = EffectiveType();
    return t == 2 || t == 3 || IsTimeSynchro();
}

bool DataCellTypeParam::UsesSpeedSource() const {
    const int t = EffectiveType();
    if ((t >= 6 && t <= 10) || (t >= 12 && t <= 16) || in(t, {23, 24, 28, 29, 32, 53}) || (t >= 47 && t <= 51))
        return true;
    return in(t, {1, 2, 3, 17, 33}) && IsSpeedControlled();
}

bool DataCellTypeParam::NeedsHighSampleRate() const {
    if (IsManualEntry()) return false;
    const int t = EffectiveType();
    const DefinitionParams& p = params;
    if (t == 10) return p.aps.sampling == 1;
    if (t == 24) return p.phase_shift.sampling == 1;
    if (in(t, {1, 2, 3, 4, 11, 17, 33, 54})) return *FmaxField() > 25600.0f;
    if (in(t, {12, 13, 14})) return *DemodFloat2Field() > 25600.0f;
    if (t == 25) return p.record.format.rate > 65536;
    return t == 27;
}

bool DataCellTypeParam::WantsFullRate() const {
    if (IsManualEntry()) return false;
    const int t = EffectiveType();
    if ((t >= 6 && t <= 10) || (t >= 12 && t <= 16) || (t >= 47 && t <= 51) || in(t, {23, 24, 28, 29, 32, 53}))
        return true;
    if (in(t, {1, 2, 3, 17, 33})) {
        bool trigger = false;
        return GetTrigControl(trigger) && trigger;
    }
    return false;
}

bool DataCellTypeParam::HasZeroLowerEdge() const {
    const int t = EffectiveType();
    if (in(t, {9, 10, 11, 24, 28, 29, 52}) || (t >= 36 && t <= 46) || t > 55) return true;
    if (t == 4 || t == 54) return !IsZoom() && params.spec.fmin == 0.0f;
    if (in(t, {1, 2, 3, 5, 17, 22, 33})) return *FminField() == 0.0f;
    if (t == 8) return params.vorn2.fmin == 0.0f;
    if (t == 13 || t == 14) return *DemodFilterField() == 0.0f;
    if (t == 7 || (t >= 47 && t <= 51)) {
        const float* f = VornFminField();
        if (f == nullptr) f = DemodFilterField();
        return f != nullptr && *f == 0.0f;
    }
    return false;
}

bool DataCellTypeParam::HasZeroLimit() const {
    const int t = EffectiveType();
    if (in(t, {0, 6, 15, 16, 18, 19, 20, 21, 23, 25, 26, 27, 30, 31, 32, 53, 55})) return false;
    return GetRangeStart() == 0.0;
}

bool DataCellTypeParam::IsFminValid() const {
    const int t = EffectiveType();
    if (in(t, {3, 9, 10, 11, 17, 19, 20, 21, 24, 28, 29, 32, 33, 52})) return true;
    if (t == 4 || t == 54) return IsZoom() || params.spec.fmin >= 0.0f;
    if (t == 23) return params.pelto.vel_fmin >= 0.0f;
    if (in(t, {1, 2, 5, 22})) return *FminField() >= 0.0f;
    return false;
}

bool DataCellTypeParam::IsLevelType() const {
    const int t = EffectiveType();
    return (t == 19 && params.octave.octrange == 0) || t == 20 || t == 21;
}

bool DataCellTypeParam::HasPositiveFmax() const {
    const float* f = FmaxField();
    return f != nullptr && *f > 0.0f;
}

bool DataCellTypeParam::HasUnlimitedBand() const { return !(type == 1 && params.stat.fmax != 0.0f); }

bool DataCellTypeParam::IsMcsaWithoutValue() const { return EffectiveType() == 32 && params.mcsa.value_a <= 0.0f; }
bool DataCellTypeParam::IsMcsaWithoutValueB() const { return EffectiveType() == 32 && params.mcsa.value_b <= 0.0f; }

bool DataCellTypeParam::IsPeakValueKind() const {
    const std::int32_t* d = DetectField();
    return d != nullptr && (*d == 3 || *d == 4);
}

bool DataCellTypeParam::IsSpecialOverall2() const {
    const StatParams& s = params.stat;
    return type == 1 && (s.detect == 0 || s.detect == 6 || s.detect == 7) && s.fmin == 10.0f && s.fmax == 1000.0f &&
           s.unit.GetQuantity() == QuantityVelocity;
}

bool DataCellTypeParam::HasStandardLimits() const {
    if (EffectiveType() != 1) return false;
    const StatParams& s = params.stat;
    if (!(s.detect == 0 || s.detect == 6 || s.detect == 7)) return false;
    const int q = s.unit.GetQuantity();
    return (q == QuantityVelocity && s.fmin <= 10.0f && s.fmax == 1000.0f) ||
           (q == QuantityAcceleration && s.fmin >= 500.0f && s.fmax >= 16000.0f);
}

bool DataCellTypeParam::WrapperAllows(std::int32_t base) const {
    if (type == DataTypeDensity) return allows_density(base);
    if (type == DataTypeMinMax) return allows_min_max(base);
    return false;
}

bool DataCellTypeParam::HasAveraging() const {
    if (IsManualEntry() || NumAvgField() == nullptr) return false;
    const int t = EffectiveType();
    return !((t == 2 || t == 3) && IsSpeedControlled());
}

bool DataCellTypeParam::IsAveraged() const {
    if (type == DataTypeMinMax) return true;
    return HasAveraging() && *NumAvgField() >= 2;
}

bool DataCellTypeParam::UsesOverlap(int mode) const { return !IsTimeSynchro() && mode >= 0 && mode <= 2; }

// --- derived values

double DataCellTypeParam::GetZoomStart() const {
    const SpecParams& s = params.spec;
    if (s.full) return -static_cast<double>(s.fmax);
    if (!s.truezoom) return 0.0;
    if (s.lines == 0) return 0.0;
    const double h = static_cast<double>((static_cast<std::uint64_t>(s.lines) + 1) / 2) * (s.fmax / static_cast<double>(s.lines));
    return zoom_center(true, s.fmax, s.fcenter, s.lines) - h;
}

double DataCellTypeParam::GetUpperEdge() const {
    const int t = EffectiveType();
    if (t == 4 || t == 54) {
        const SpecParams& s = params.spec;
        if (s.full) return s.fmax;
        if (s.truezoom) return s.fmax + GetZoomStart();
        return s.fmax;
    }
    const float* f = FmaxField();
    return f ? *f : 0.0;
}

double DataCellTypeParam::GetZoomCenter() const {
    return IsZoom() ? params.spec.GetZoomCenter() : 0.0;
}

std::int32_t DataCellTypeParam::GetFs() const {
    const int t = EffectiveType();
    const DefinitionParams& p = params;
    std::int32_t r = 65536;
    switch (t) {
        case DataTypeStat: case DataTypeTime: case DataTypeOrbit: case DataTypeSmax:
        case DataTypeComplexSmax: case DataTypeSpec2: case DataTypeFresp: case DataTypeCeps:
            r = fmax_to_fs(*FmaxField()); break;
        case DataTypeSpec: case DataTypeVfdBearingSpec:
            r = fmax_to_fs(static_cast<float>(GetUpperEdge())); break;
        case DataTypeEstat: case DataTypeEspec: case DataTypeEtime:
            r = fmax_to_fs(*DemodFloat2Field()); break;
        case DataTypeAps: case DataTypePhaseShift: r = *SamplingField() == 1 ? 196608 : 65536; break;
        case DataTypeOctave: r = octave_rate(p.octave.octrange); break;
        case DataTypeRecord: r = rate_at_least(p.record.format.rate); break;
        case DataTypeUltrasound: r = 196608; break;
        case DataTypeOrdSpec: r = 0; break;
        default: break;
    }
    const float* fs = FsField();
    if (fs != nullptr && *fs > static_cast<float>(r)) r = trunc_int(*fs);
    return r;
}

namespace {

// The rate behind the sample period; 0 for types without one.
double period_rate(const DataCellTypeParam& d) {
    const int t = d.EffectiveType();
    const DefinitionParams& p = d.params;
    if (in(t, {1, 2, 3, 5, 11, 12, 14, 17, 22, 33, 53})) return d.GetFs();
    if (t == 4 || t == 54) return fmax_to_fs(d.IsZoom() ? p.spec.fmax / 2.0f : p.spec.fmax);
    if (t == 7 || t == 8 || (t >= 47 && t <= 51)) return *d.VornFsField();
    if (t == 13) return fmax_to_fs(p.espec.fmax);
    if (t == 19) return octave_rate(p.octave.octrange);
    if (in(t, {20, 21, 23, 32})) return 65536;
    if (t == 25) return p.record.format.rate;
    if (t == 27) return 196608;
    return 0;
}

}  // namespace

double DataCellTypeParam::GetSamplePeriod() const {
    double r = period_rate(*this);
    if (!(r > 0)) r = GetFs();
    if (!(r > 0)) r = 1;
    return 1.0 / r;
}

std::pair<std::int32_t, std::int32_t> DataCellTypeParam::GetFsRange() const {
    const std::int32_t r = trunc_int(period_rate(*this));
    return {r, r};
}

std::pair<std::int32_t, std::int32_t> DataCellTypeParam::GetRequiredFsRange() const {
    const int t = EffectiveType();
    std::int32_t r;
    if (in(t, {6, 15, 16})) r = 0;
    else if (t == 7 || t == 8 || (t >= 47 && t <= 51))
        r = std::max(trunc_int(*VornFsField()), fmax_to_fs(static_cast<float>(2.0 * GetRangeStart())));
    else if (t == 9 || t == 28) r = 1024;
    else if (t == 10 || t == 24) r = IsHighRate() ? 196608 : 1024;
    else if (t == 27) r = 196608;
    else if (t == 19) r = octave_rate(params.octave.octrange);
    else if (in(t, {20, 21, 23, 32})) r = 65536;
    else if (t == 29) r = fmax_to_fs(params.ord_spec.fmax);
    else r = GetFs();
    return {r, r};
}

double DataCellTypeParam::GetAbscissaStep() const {
    const int t = EffectiveType();
    const DefinitionParams& p = params;
    switch (t) {
        case DataTypeTime: case DataTypeOrbit: case DataTypeEtime: case DataTypeCeps: return 1.0 / GetFs();
        case DataTypeSpec: case DataTypeVfdBearingSpec:
            if (IsZoom()) return static_cast<double>(p.spec.fmax) / p.spec.lines;
            return static_cast<double>(GetFs()) / l2s(p.spec.lines);
        case DataTypeSpec2: return static_cast<double>(GetFs()) / l2s(p.spec2.lines);
        case DataTypeFresp: return static_cast<double>(GetFs()) / l2s(p.fresp.lines);
        case DataTypeVorn: case DataTypeVorn2: case DataTypeVornEtime: return 1.0 / *VornFsField();
        case DataTypeEspec: return static_cast<double>(p.espec.fmax) / p.espec.lines;
        case DataTypeRecord: return GetSamplePeriod();
        case DataTypeOrdSpec: return 1.0 / GetResolutionPerOrder();
        case DataTypeVornSpec: case DataTypeVornEspec:
            return std::trunc(p.vorn_spec.fs) / l2s(p.vorn_spec.lines);
        default: return 1.0;
    }
}

double DataCellTypeParam::GetAbscissaOffset() const {
    const int t = EffectiveType();
    if (t == 4 || t == 54) {
        const SpecParams& s = params.spec;
        if (s.full) return -static_cast<double>(s.fmax);
        if (s.truezoom && s.lines != 0)
            return zoom_center(true, s.fmax, s.fcenter, s.lines) -
                   (static_cast<double>(s.fmax) / s.lines) * static_cast<double>((static_cast<std::uint64_t>(s.lines) + 1) / 2);
        return 0.0;
    }
    if (t == 29) return params.ord_spec.full ? -static_cast<double>(params.ord_spec.orders_max) : 0.0;
    return 0.0;
}

double DataCellTypeParam::GetMeasurementTime() const {
    if (IsManualEntry()) return 0.0;
    const int t = EffectiveType();
    const DefinitionParams& p = params;
    switch (t) {
        case DataTypeStat: case DataTypeTime: case DataTypeOrbit: case DataTypeSmax: case DataTypeComplexSmax:
            if (IsSpeedControlled()) return 0.0;
            return static_cast<double>(*SamplesField()) / GetFs();
        case DataTypeEstat: case DataTypeEtime: return static_cast<double>(*SamplesField()) / GetFs();
        case DataTypeSpec: case DataTypeVfdBearingSpec:
            if (IsZoom()) return p.spec.lines / static_cast<double>(p.spec.fmax);
            return l2s(p.spec.lines) / static_cast<double>(GetFs());
        case DataTypeFresp: return l2s(p.fresp.lines) / static_cast<double>(GetFs());
        case DataTypeSpec2: return p.spec2.lines / static_cast<double>(p.spec2.fmax);
        case DataTypeCeps: return p.ceps.lines / static_cast<double>(p.ceps.fmax);
        case DataTypeVorn: case DataTypeVorn2: case DataTypeVornEtime: case DataTypeVornStat:
        case DataTypeVornEstat:
            return static_cast<double>(*SamplesField()) / *VornFsField();
        case DataTypeEspec: return p.espec.lines / static_cast<double>(p.espec.fmax);
        case DataTypeOctave: {
            const int n = octave_bands(p.octave.octrange);
            return 8.0 * std::ldexp(1.0, n - 1) / octave_rate(p.octave.octrange);
        }
        case DataTypeLevel: case DataTypeVfdBearing: return 1.0;
        case DataTypeLeq: return static_cast<double>(p.octave.time);  // exact; no 16.16 wrap for long times
        case DataTypeVornSpec: return l2s(p.vorn_spec.lines) / std::trunc(p.vorn_spec.fs);
        case DataTypeVornEspec: return l2s(p.vorn_spec.lines) / static_cast<double>(p.vorn_spec.fs);
        default: return 0.0;
    }
}

double DataCellTypeParam::GetRangeStart() const {
    if (IsZoom()) return 0.0;
    if (const float* f = FminField()) return *f;
    if (const float* f = VornFminField()) return *f;
    if (const float* f = DemodFilterField()) return *f;
    return 0.0;
}

float DataCellTypeParam::GetRangeEnd() const {
    const int t = EffectiveType();
    if (IsZoom()) return static_cast<float>(GetFs());
    if (const float* f = FmaxField()) return *f != 0.0f ? *f : static_cast<float>(GetFs());
    if (t == 12 || t == 13 || t == 14) {
        const float edge = *DemodFloat2Field();
        float standard = 0.0f;
        const std::int32_t fs = GetFs();
        if (round_fs(&fs, &standard, nullptr) && standard == edge) return static_cast<float>(fs);
        return edge;
    }
    return static_cast<float>(GetFs());
}

std::int32_t DataCellTypeParam::GetValueCount() const {
    if (type == DataTypeDensity) return 1;
    const int t = EffectiveType();  // a min/max answers by its base type
    const DefinitionParams& p = params;
    switch (t) {
        case DataTypeTime: case DataTypeOrbit: {
            const std::uint32_t samples = *SamplesField();
            if (!IsSpeedControlled()) return trunc_int(samples);
            if (static_cast<std::int32_t>(samples) <= 0) return 1;
            const double n = static_cast<double>(samples) * std::trunc(2.0 * GetFs());
            return trunc_int(std::min(n, 819200.0));
        }
        case DataTypeVorn: case DataTypeVorn2: case DataTypeEtime: case DataTypeVornEtime:
            return trunc_int(*SamplesField());
        case DataTypeSpec: case DataTypeVfdBearingSpec: {
            const std::int64_t m = l2s(p.spec.lines) / 2 - 1;
            std::int64_t b = p.spec.lines;
            if (IsHighRate()) b = trunc_int(GetUpperEdge() / GetAbscissaStep());
            const std::int64_t c = std::min(m, b);
            return static_cast<std::int32_t>(p.spec.full ? 2 * c + 1 : c + 1);
        }
        case DataTypeSpec2: case DataTypeEspec: case DataTypeVornSpec: case DataTypeVornEspec:
            return trunc_int(static_cast<double>(*LinesField()) + 1);
        case DataTypeOrda: case DataTypeForbit: return 11;
        case DataTypeFresp: {
            if (!IsHighRate()) return trunc_int(static_cast<double>(p.fresp.lines) + 1);
            return std::min(l2s(p.fresp.lines) / 2, trunc_int(p.fresp.fmax / GetAbscissaStep()) + 1);
        }
        case DataTypeOctave: {
            static const int kFactor[4] = {1, 3, 12, 24};
            const int r = p.octave.octresolution;
            return octave_bands(p.octave.octrange) * ((r >= 0 && r <= 3) ? kFactor[r] : 1);
        }
        case DataTypeCeps: return l2s(p.ceps.lines) / 2;
        case DataTypeOrdSpec:
            return trunc_int(p.ord_spec.full ? 2.0 * p.ord_spec.lines + 1 : p.ord_spec.lines + 1.0);
        default: return 1;
    }
}

std::int32_t DataCellTypeParam::GetResolutionPerOrder() const {
    if (EffectiveType() != 29) return 0;
    const double ratio = static_cast<double>(params.ord_spec.lines) / params.ord_spec.orders_max;
    std::int32_t v = 4096;
    while (!(ratio >= v)) {
        if (v < 10) return v / 2;
        v /= 2;
    }
    return v;
}

std::int32_t DataCellTypeParam::GetOrderSpecLines() const {
    return EffectiveType() == 29 ? trunc_int(params.ord_spec.lines) : 0;
}

std::int32_t DataCellTypeParam::GetDecimation() const {
    const float* f = FmaxField();
    if (f == nullptr) return 1;
    const std::int32_t r = fmax_to_fs(*f);
    return r > 0 ? GetFs() / r : 1;
}

double DataCellTypeParam::GetOrderFactor() const {
    const int t = EffectiveType();
    if (const float* o = OrderField()) return *o;
    if (t == 9 || t == 28) return OrdersField()->halfOrder ? 0.5 : 1.0;
    return 1.0;
}

int DataCellTypeParam::GetEffectiveResolution(int rmin, int rmax) const {
    const int t = EffectiveType();
    if (t != 9 && t != 10 && t != 24) return 0;
    const double r = *ResolutionField();
    float x = 1.0f;
    if (const float* o = OrderField()) x = *o;
    else if (t == 9 && params.orda.orders.halfOrder) x = 0.5f;
    if (std::round(r * x) > 3) return trunc_int(r);
    return find_integer_multiplier(x, rmin, rmax);
}

std::int32_t DataCellTypeParam::GetChannelCount() const {
    const int t = EffectiveType();
    if (t < 1 || t > 54 || in(t, {25, 26, 30, 31, 52}) || (t >= 34 && t <= 46)) return 0;
    if (t == 1) return IsManualEntry() ? 0 : 1;
    if (in(t, {3, 5, 8, 11, 16, 17, 24, 28, 33})) return 2;
    if (t == 4 || t == 29) return IsFullSpectrum() ? 2 : 1;
    if (t == 32) return 3;
    return 1;
}

namespace {

void walk_channels(const DataCellTypeParam& d, std::vector<std::uint8_t>& out) {
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t* c = d.GetChannel(i);
        if (c == nullptr) break;
        out.push_back(*c);
    }
}

}  // namespace

void DataCellTypeParam::GetAcChannels(std::vector<std::uint8_t>& out) const {
    const int t = EffectiveType();
    if (t == 25) {
        const RecordParams& r = params.record;
        for (int i = 0; i < 4; ++i)
            if (r.format.acChannels[i]) out.push_back(static_cast<std::uint8_t>(r.format.group * 4 + i));
        if (r.tacho.startOfRecord == 2)
            out.push_back(static_cast<std::uint8_t>(r.format.group * 4 + r.tacho.trigChannel));
    } else if (t == 27) {
        out.push_back(0);
    } else if (is_ac_type(t)) {
        walk_channels(*this, out);
    }
}

std::vector<std::uint8_t> DataCellTypeParam::GetAcChannels() const {
    std::vector<std::uint8_t> out;
    GetAcChannels(out);
    return out;
}

void DataCellTypeParam::GetDcChannels(std::vector<std::uint8_t>& out) const {
    const int t = EffectiveType();
    if (t == 25) {
        const RecordParams& r = params.record;
        for (int i = 0; i < 4; ++i)
            if (r.format.dcChannels[i]) out.push_back(static_cast<std::uint8_t>(r.format.group * 4 + i));
    } else if (is_dc_type(t)) {
        walk_channels(*this, out);
    }
}

std::vector<std::uint8_t> DataCellTypeParam::GetDcChannels() const {
    std::vector<std::uint8_t> out;
    GetDcChannels(out);
    return out;
}

std::vector<std::uint8_t> DataCellTypeParam::GetSpeedChannels() const {
    std::vector<std::uint8_t> out;
    if (EffectiveType() == 6) walk_channels(*this, out);
    return out;
}

std::vector<std::uint8_t> DataCellTypeParam::GetChannelIndexes() const {
    std::vector<std::uint8_t> out;
    if (type == 25) {
        const RecordParams& r = params.record;
        for (std::uint8_t i = 0; i < 4; ++i)
            if (r.format.acChannels[i]) out.push_back(i);
        if (r.tacho.startOfRecord == 2) out.push_back(r.tacho.trigChannel);
    } else if (IsAcType()) {
        walk_channels(*this, out);
    }
    return out;
}

std::vector<Unit> DataCellTypeParam::GetInputUnits(const std::function<Unit(std::uint8_t)>& acSensorUnit,
                                                   const std::function<Unit(std::uint8_t)>& dcSensorUnit) const {
    std::vector<Unit> out;
    if (acSensorUnit)
        for (std::uint8_t c : GetAcChannels()) out.push_back(acSensorUnit(c));
    if (dcSensorUnit)
        for (std::uint8_t c : GetDcChannels()) out.push_back(dcSensorUnit(c));
    for (std::size_t i = 0, n = GetSpeedChannels().size(); i < n; ++i) out.push_back(units::Hz);
    return out;
}

std::int32_t DataCellTypeParam::GetBoardIndex() const {
    if (EffectiveType() == 25) return static_cast<std::int32_t>(params.record.format.group);
    const auto ac = GetAcChannels();
    if (!ac.empty()) return ac[0] / 4;
    const auto dc = GetDcChannels();
    if (!dc.empty()) return dc[0] / 4;
    if (is_speed_type(EffectiveType()))
        if (const std::uint8_t* c = Channel1Field()) return *c;
    return -1;
}

std::uint32_t DataCellTypeParam::GetWrapperDuration() const { return is_wrapper_type(type) ? duration : 0; }

std::uint64_t DataCellTypeParam::GetWrapperDurationFt() const {
    return static_cast<std::uint64_t>(GetWrapperDuration()) * 10000000ULL;
}

std::int32_t DataCellTypeParam::GetSpeedControlledSampleCount() const {
    if (!IsSpeedControlled()) return 1;
    const int t = EffectiveType();
    if (t != 2 && t != 3) return 1;
    const std::uint32_t samples = *SamplesField();
    if (static_cast<std::int32_t>(samples) <= 0) return 1;
    const double n = static_cast<double>(samples) * std::trunc(GetFs() * 2.0);
    return trunc_int(std::min(n, 819200.0));
}

std::uint8_t DataCellTypeParam::GetEffectiveOverlap(int mode) const {
    const std::uint8_t* o = OverlapField();
    return (o != nullptr && UsesOverlap(mode)) ? *o : 0;
}

double DataCellTypeParam::GetStepTime(int mode) const {
    return GetMeasurementTime() * (100.0 - GetEffectiveOverlap(mode)) / 100.0;
}

double DataCellTypeParam::GetTotalMeasurementTime(int mode) const {
    const std::uint32_t* a = NumAvgField();
    const std::uint32_t n = (a == nullptr || *a == 0) ? 1 : *a;
    return GetMeasurementTime() + GetStepTime(mode) * (static_cast<double>(n) - 1.0);
}

int DataCellTypeParam::GetSpecAveragingType() const {
    if (const std::int32_t* a = AveragingField()) return *a;
    if (const std::int32_t* a = AvgTypeExField()) return avg_type_from_ex(*a);
    return 3;
}

int DataCellTypeParam::GetOctaveCount() const {
    const int t = EffectiveType();
    if (t == 19) return octave_bands(params.octave.octrange);
    if (t == 20 || t == 21) return 11;
    return 0;
}

double DataCellTypeParam::GetWindowNoiseBandwidth() const {
    const WindowParam* w = TriggerField();
    return w ? w->GetNoiseBandwidth() : 1.0;
}

float DataCellTypeParam::GetOrderRounded() const {
    const float* o = OrderField();
    if (o == nullptr) return 0.0f;
    const std::uint32_t r = *ResolutionField();
    if (r == 0) return *o;
    return static_cast<float>(std::round(static_cast<double>(r) * *o) / r);
}

double DataCellTypeParam::GetMinimumSpeedValue(double x, double a, double b) const {
    const double r = GetRequiredFsRange().first;
    const double d = GetResolutionPerOrder();
    return std::max(x, b * r * d / a);
}

void DataCellTypeParam::FitFsToBand(float rate) {
    float* fs = FsField();
    if (fs == nullptr) return;
    const float* fmax = FmaxField();
    const bool band = fmax != nullptr && *fmax != 0.0f;
    if (*fs == 0.0f) {
        if (!band) *fs = rate;
        return;
    }
    if (!band) return;
    if (type == 1) *fs = 0.0f;
    if (*fs < static_cast<float>(fmax_to_fs(*fmax))) *fs = 0.0f;
}

void DataCellTypeParam::ClampBandToFs() {
    float* fs = FsField();
    float* fmax = FmaxField();
    if (fs == nullptr || fmax == nullptr || *fs == 0.0f || *fmax == 0.0f) return;
    const std::int32_t rate = trunc_int(*fs);
    float edge = 0.0f;
    if (!round_fs(&rate, &edge, nullptr)) return;
    if (*fmax > edge) *fmax = edge;
}

const float* DataCellTypeParam::GetUpperEdgeChoices(int& count) const {
    static const float kOverall[] = {0, 90000, 25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25};
    static const float kZoom[] = {12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
    static const float kSpectrum[] = {90000, 25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
    static const float kDemod[] = {90000, 25600, 16000};
    static const float kOther[] = {25600, 12800, 6400, 3200, 1600, 1000, 800, 400, 200, 100, 50, 25};
    const int t = EffectiveType();
    auto give = [&](const float* list, int n) {
        count = n;
        return list;
    };
    if (in(t, {1, 2, 3, 17, 33})) return give(kOverall, 14);
    if ((t == 4 || t == 54) && IsZoom()) return give(kZoom, 10);
    if (in(t, {4, 54, 11, 22, 29})) return give(kSpectrum, 12);
    if (in(t, {12, 13, 14})) return give(kDemod, 3);
    return give(kOther, 12);
}

const float* DataCellTypeParam::GetLowerEdgeChoices(int selector, int& count) const {
    static const float kSelected[] = {1, 2, 10};
    static const float kVorn[] = {500};
    static const float kDemod[] = {500, 5000};
    static const float kOther[] = {0, 1, 2, 10};
    const int t = EffectiveType();
    if (selector == 1 || selector == 2) {
        count = 3;
        return kSelected;
    }
    if (in(t, {7, 8, 48, 50})) {
        count = 1;
        return kVorn;
    }
    if (in(t, {12, 13, 14, 47, 49, 51})) {
        count = 2;
        return kDemod;
    }
    count = 4;
    return kOther;
}

}  // namespace k2210
