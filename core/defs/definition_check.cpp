// The check of a whole definition against what the instrument supports: the
// limit checks of its data type applied in order; and the check of its
// parameter set.
#include <algorithm>

#include "core/defs/definition.h"
#include "core/defs/param_set.h"
#include "core/defs/params_conditions.h"
#include "core/defs/record_part_checks.h"
#include "core/num/freq_range.h"
#include "core/num/spectrum_lines.h"
#include "core/params/meas_limits.h"
#include "core/params/param_list_check.h"

namespace k2210 {

namespace {

// A definition of the same effective type with that type's defaults: the
// values correct mode writes back.
DataCellTypeParam defaults_of(const DataCellTypeParam& d, std::int32_t effectiveType) {
    DataCellTypeParam r = d;
    r.ResetParamBlock(effectiveType);
    return r;
}

double window_rate(float upperEdge) { return static_cast<double>(fmax_to_fs(upperEdge)); }

std::int32_t window_samples(const std::uint32_t* lines) {
    return lines != nullptr ? lines_to_samples(static_cast<int>(*lines)) : 0;
}

}  // namespace

std::vector<Unit> DataCellTypeParam::ParamsConditions::InputUnits(const DataCellTypeParam& d) const {
    std::vector<Unit> list;
    for (std::uint8_t ch : d.GetAcChannels())
        if (ch < ac_sensors.size() && ac_sensors[ch] != nullptr) list.push_back(ac_sensors[ch]->GetUnit());
    for (std::uint8_t ch : d.GetDcChannels())
        if (ch < dc_inputs.size() && dc_inputs[ch] != nullptr) list.push_back(dc_inputs[ch]->unit);
    for (std::size_t i = 0; i < d.GetSpeedChannels().size(); ++i) list.push_back(units::Hz);
    return list;
}

bool DataCellTypeParam::CheckAgainstLimits(ParamCheckContext* context, const MeasLimits* limits) {
    if (IsManualEntry()) return true;
    if (context == nullptr) return false;
    ParamCheckContext& c = *context;
    if (limits == nullptr) {
        if (c.issues != nullptr) c.issues->emplace_back(ParamIssue::kNoLimits);
        return false;
    }
    const MeasLimits& m = *limits;
    bool ok = true;

    // The wrapper and its own fields.
    if (is_wrapper_type(type)) {
        const bool density = type == DataTypeDensity;
        if (!WrapperAllows(base_type)) {
            if (c.correct) ChangeType(density ? DataTypeStat : DataTypeSpec, c.unitSystem, false);
            else if (c.issues != nullptr) c.issues->emplace_back(ParamIssue::kNotAllowed, 2);
            ok = false;
        }
        const DataCellTypeParam fresh;
        if (density) ok = m.CheckBandsPerInterval(&bands_per_interval, &fresh.bands_per_interval, c) && ok;
        ok = m.CheckDuration(3, &duration, &fresh.duration, c) && ok;
    }

    const std::int32_t t = EffectiveType();
    const DataCellTypeParam d0 = defaults_of(*this, t);
    DefinitionParams& p = params;
    const DefinitionParams& q = d0.params;
    bool row = true;
    auto check = [&row](bool result) { row = result && row; };
    auto one_channel = [&](std::int32_t rule) {
        check(m.CheckChannels(rule, GetChannel1(), nullptr, c, d0.GetChannel1(), nullptr));
    };
    auto two_channels = [&](std::int32_t rule) {
        check(m.CheckChannels(rule, GetChannel1(), GetChannel2(), c, d0.GetChannel1(), d0.GetChannel2()));
    };
    auto unit = [&](std::int32_t rule) { check(m.CheckUnit(rule, GetUnit(), c)); };
    auto band = [&](std::int32_t rule, bool highBand, const float* companion) {
        check(m.CheckLowerEdge(rule, GetFmin(), c, d0.GetFmin()));
        check(m.CheckUpperEdge(rule, GetFmax(), c, d0.GetFmax(), highBand, companion));
        check(CheckBandOrder(rule, 11, 15, GetFmin(), GetFmax(), c, d0.GetFmin(), d0.GetFmax()));
    };

    switch (t) {
        case DataTypeStat:
        case DataTypeTime: {
            float* fs = t == DataTypeStat ? &p.stat.fs : &p.time.fs;
            if (t == DataTypeStat) check(m.CheckValueType(t, &p.stat.detect, c, &q.stat.detect));
            band(t, true, fs);
            check(m.CheckSamplingFrequency(t, fs, GetFmax(), c, t == 1 ? &q.stat.fs : &q.time.fs));
            one_channel(t);
            check(m.CheckSamples(t, GetSamples(), c, d0.GetSamples(), IsSpeedControlled()));
            unit(t);
            break;
        }
        case DataTypeOrbit:
        case DataTypeSmax:
        case DataTypeComplexSmax: {
            const std::int32_t rule = t == 33 ? 17 : t;
            float* fs = t == 3 ? &p.orbit.fs : &p.smax.fs;
            band(rule, false, fs);
            check(m.CheckSamplingFrequency(rule, fs, GetFmax(), c, t == 3 ? &q.orbit.fs : &q.smax.fs));
            two_channels(rule);
            check(m.CheckSamples(rule, GetSamples(), c, d0.GetSamples(), IsSpeedControlled()));
            unit(rule);
            break;
        }
        case DataTypeSpec:
        case DataTypeVfdBearingSpec: {
            one_channel(4);
            check(m.CheckLines(4, &p.spec.lines, c, &q.spec.lines));
            check(m.CheckOverlap(4, &p.spec.overlap, c, &q.spec.overlap));
            unit(4);
            const std::int32_t n = window_samples(&p.spec.lines);
            const double rate = window_rate(p.spec.fmax);
            check(m.CheckWindow(c, &p.spec.window, n, rate));
            if (p.spec.full) check(m.CheckSecondWindow(c, &p.spec.window2, n, rate));
            if (!p.spec.truezoom || p.spec.full) {
                check(m.CheckLowerEdge(4, &p.spec.fmin, c, &q.spec.fmin));
                check(m.CheckUpperEdge(4, &p.spec.fmax, c, &q.spec.fmax, true, nullptr));
                check(CheckBandOrder(4, 11, 15, &p.spec.fmin, &p.spec.fmax, c, &q.spec.fmin, &q.spec.fmax));
            } else {
                check(m.CheckZoomFrequency(&p.spec.fcenter, c, &q.spec.fcenter));
                check(m.CheckZoomSpan(&p.spec.fmax, c, &q.spec.fmax));
            }
            break;
        }
        case DataTypeSpec2:
            check(m.CheckLowerEdge(5, &p.spec2.fmin, c, &q.spec2.fmin));
            check(m.CheckUpperEdge(5, &p.spec2.fmax, c, &q.spec2.fmax, false, nullptr));
            check(CheckBandOrder(5, 11, 15, &p.spec2.fmin, &p.spec2.fmax, c, &q.spec2.fmin, &q.spec2.fmax));
            two_channels(5);
            check(m.CheckLines(5, &p.spec2.lines, c, &q.spec2.lines));
            check(m.CheckOverlap(5, &p.spec2.overlap, c, &q.spec2.overlap));
            unit(5);
            check(m.CheckWindow(c, &p.spec2.window, window_samples(&p.spec2.lines), window_rate(p.spec2.fmax)));
            break;
        case DataTypeSpeed:
        case DataTypeDc:
        case DataTypeOctave:
        case DataTypeLevel:
        case DataTypeLeq:
            one_channel(t);
            unit(t);
            break;
        case DataTypeVorn:
        case DataTypeVorn2: {
            float* fmin = t == 7 ? &p.vorn.fmin : &p.vorn2.fmin;
            float* fs = t == 7 ? &p.vorn.fs : &p.vorn2.fs;
            check(m.CheckVornRange(t, fmin, c, t == 7 ? &q.vorn.fmin : &q.vorn2.fmin));
            check(m.CheckVornFs(t, fs, c, t == 7 ? &q.vorn.fs : &q.vorn2.fs));
            if (t == 7) one_channel(t);
            else two_channels(t);
            check(m.CheckSamples(t, GetSamples(), c, d0.GetSamples(), false));
            unit(t);
            break;
        }
        case DataTypeOrda:
            one_channel(t);
            unit(t);
            check(m.CheckRevolutions(&p.orda.resolution, c, &q.orda.resolution));
            break;
        case DataTypeAps:
            one_channel(t);
            unit(t);
            check(m.CheckAboveMinimum(&p.aps.order, c, &q.aps.order));
            check(m.CheckRevolutions(&p.aps.resolution, c, &q.aps.resolution));
            check(m.CheckFixedFrequency(t, &p.aps.frequency, c, &q.aps.frequency));
            break;
        case DataTypeFresp: {
            check(m.CheckUpperEdge(11, &p.fresp.fmax, c, &q.fresp.fmax, false, nullptr));
            two_channels(t);
            check(m.CheckLines(11, &p.fresp.lines, c, &q.fresp.lines));
            check(m.CheckOverlap(11, &p.fresp.overlap, c, &q.fresp.overlap));
            check(m.CheckFrespResult(11, &p.fresp.result, c, &q.fresp.result));
            const std::int32_t n = window_samples(&p.fresp.lines);
            const double rate = window_rate(p.fresp.fmax);
            check(m.CheckWindow(c, &p.fresp.window, n, rate));
            check(m.CheckSecondWindow(c, &p.fresp.window2, n, rate));
            break;
        }
        case DataTypeEstat:
            check(m.CheckValueType(t, &p.estat.detect, c, &q.estat.detect));
            check(m.CheckDemodFilterLow(t, &p.estat.env_fmin, c, &q.estat.env_fmin));
            check(m.CheckDemodFilterHigh(t, &p.estat.env_fmax, c, &q.estat.env_fmax));
            check(CheckBandOrder(t, 13, 16, &p.estat.env_fmin, &p.estat.env_fmax, c, &q.estat.env_fmin,
                                 &q.estat.env_fmax));
            one_channel(t);
            check(m.CheckSamples(t, &p.estat.samples, c, &q.estat.samples, false));
            unit(t);
            break;
        case DataTypeEspec: {
            EspecParams& e = p.espec;
            const EspecParams& e0 = q.espec;
            check(m.CheckDemodFilterLow(t, &e.env_fmin, c, &e0.env_fmin));
            check(m.CheckDemodFilterHigh(t, &e.env_fmax, c, &e0.env_fmax));
            check(CheckBandOrder(t, 13, 16, &e.env_fmin, &e.env_fmax, c, &e0.env_fmin, &e0.env_fmax));
            check(m.CheckDemodSpectrumLow(t, &e.extra, c, &e0.extra));
            check(m.CheckDemodSpectrumHigh(t, &e.fmax, c, &e0.fmax));
            check(CheckBandOrder(t, 14, 17, &e.extra, &e.fmax, c, &e0.extra, &e0.fmax));
            // The demodulation filter must reach the spectrum's range.
            if (e.env_fmax < e.fmax) {
                if (c.correct) {
                    e.env_fmax = e0.env_fmax;
                    e.fmax = e0.fmax;
                } else {
                    if (c.issues != nullptr) c.issues->emplace_back(ParamIssue::kBelowSecond, 16, 17);
                    row = false;
                }
            }
            one_channel(t);
            check(m.CheckLines(t, &e.lines, c, &e0.lines));
            unit(t);
            check(m.CheckWindow(c, &e.window, window_samples(&e.lines), window_rate(e.env_fmax)));
            check(m.CheckOverlap(t, &e.overlap, c, &e0.overlap));
            break;
        }
        case DataTypeEtime:
            check(m.CheckDemodFilterLow(t, &p.etime.env_fmin, c, &q.etime.env_fmin));
            check(m.CheckDemodFilterHigh(t, &p.etime.env_fmax, c, &q.etime.env_fmax));
            check(CheckBandOrder(t, 13, 16, &p.etime.env_fmin, &p.etime.env_fmax, c, &q.etime.env_fmin,
                                 &q.etime.env_fmax));
            one_channel(t);
            check(m.CheckSamples(t, &p.etime.samples, c, &q.etime.samples, false));
            unit(t);
            break;
        case DataTypeCenterline:
            two_channels(t);
            unit(t);
            break;
        case DataTypeBinary:
            one_channel(t);
            break;
        case DataTypeCeps:
            check(m.CheckLowerEdge(t, &p.ceps.fmin, c, &q.ceps.fmin));
            check(m.CheckUpperEdge(t, &p.ceps.fmax, c, &q.ceps.fmax, false, nullptr));
            check(CheckBandOrder(t, 11, 15, &p.ceps.fmin, &p.ceps.fmax, c, &q.ceps.fmin, &q.ceps.fmax));
            one_channel(t);
            check(m.CheckLines(t, &p.ceps.lines, c, &q.ceps.lines));
            check(m.CheckOverlap(t, &p.ceps.overlap, c, &q.ceps.overlap));
            unit(t);
            check(m.CheckWindow(c, &p.ceps.window, window_samples(&p.ceps.lines), window_rate(p.ceps.fmax)));
            break;
        case DataTypePelto:
            one_channel(t);
            check(m.CheckVelocityEdge(&p.pelto.vel_fmin, c, &q.pelto.vel_fmin));
            check(m.CheckVelocityMultiplier(&p.pelto.vel_multiplier, &q.pelto.vel_multiplier, c));
            check(m.CheckAccelerationEdge(&p.pelto.acc_fmin, c, &q.pelto.acc_fmin));
            check(m.CheckAccelerationMultiplier(&p.pelto.acc_multiplier, &q.pelto.acc_multiplier, c));
            break;
        case DataTypePhaseShift:
            two_channels(t);
            check(m.CheckFixedFrequency(t, &p.phase_shift.frequency, c, &q.phase_shift.frequency));
            if (p.phase_shift.frequency > p.phase_shift.order)
                check(m.CheckAboveMinimum(&p.phase_shift.order, c, &q.phase_shift.order));
            check(m.CheckRevolutions(&p.phase_shift.resolution, c, &q.phase_shift.resolution));
            break;
        case DataTypeRecord:
            // The rate, then how the recording starts and how long it runs.
            if (!check_record_rate(p.record.format, c.correct, c.issues)) row = false;
            if (!check_trigger_part(p.record.tacho, c.correct, kMaxRecordPretrigger, c.issues)) row = false;
            break;
        case DataTypeUltrasound:
        case DataTypeIrCamera:
        case DataTypePicture:
        case DataTypeVornEtime:
        case DataTypeVornSpec:
        case DataTypeVornEspec:
        case DataTypeVornStat:
        case DataTypeVornEstat:
            break;
        case DataTypeForbit:
            check(m.CheckChannels(t, &p.forbit.channel, nullptr, c, &q.forbit.channel, nullptr));
            check(m.CheckChannels(t, &p.forbit.channel2, nullptr, c, &q.forbit.channel2, nullptr));
            unit(t);
            break;
        case DataTypeOrdSpec:
            check(m.CheckUpperEdge(t, &p.ord_spec.fmax, c, &q.ord_spec.fmax, false, nullptr));
            one_channel(t);
            unit(t);
            check(m.CheckLines(t, &p.ord_spec.lines, c, &q.ord_spec.lines));
            check(m.CheckMaxOrder(&p.ord_spec.orders_max, c, &q.ord_spec.orders_max));
            check(m.CheckQuarterRule(t, 30, 22, &p.ord_spec.orders_max, &p.ord_spec.lines, c, &q.ord_spec.orders_max,
                                     &q.ord_spec.lines));
            check(m.CheckWindow(c, &p.ord_spec.window, 0, 0.0));
            break;
        case DataTypeMcsa:
            if (p.mcsa.three_phase)
                check(m.CheckThreeChannels(t, &p.mcsa.channel, &p.mcsa.channel2, &p.mcsa.channel3, c));
            else
                one_channel(t);
            check(m.CheckCode51(c, &p.mcsa.word_a, &q.mcsa.word_a));
            check(m.CheckCode52(c, &p.mcsa.word_b, &q.mcsa.word_b));
            check(m.CheckCode53(c, &p.mcsa.value_a, &q.mcsa.value_a));
            check(m.CheckCode54(c, &p.mcsa.value_b, &q.mcsa.value_b));
            break;
        case DataTypeVfdBearing:
            // Checked with the rules of an overall value.
            check(m.CheckLowerEdge(1, &p.vfd_bearing.fmin, c, &q.vfd_bearing.fmin));
            check(m.CheckUpperEdge(1, &p.vfd_bearing.fmax, c, &q.vfd_bearing.fmax, true, nullptr));
            check(CheckBandOrder(1, 11, 15, &p.vfd_bearing.fmin, &p.vfd_bearing.fmax, c, &q.vfd_bearing.fmin,
                                 &q.vfd_bearing.fmax));
            one_channel(1);
            unit(1);
            break;
        default:
            if (c.correct) {
                *this = default_definition;
                return true;
            }
            if (c.issues != nullptr) c.issues->emplace_back(ParamIssue::kNotAllowed, 1);
            return false;
    }
    return row && ok;
}

bool DataCellTypeParam::CheckParamsInPlace(const ParamsConditions& conditions, std::vector<CString>* messages) {
    // Each parameter of the set checks its own value. The limits table is not
    // consulted here: the set accepts values the table's lists do not hold
    // (a tolerated user range), and the dialogs hold a definition to the
    // table through CheckAgainstLimits themselves.
    return check_param_list(build_param_set(*this, conditions), messages);
}

bool DataCellTypeParam::CheckParams(const ParamsConditions& conditions, std::vector<CString>* messages) const {
    DataCellTypeParam copy = *this;
    return copy.CheckParamsInPlace(conditions, messages);
}

}  // namespace k2210
