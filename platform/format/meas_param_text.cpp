#include "platform/format/meas_param_text.h"

#include <cstdint>

#include "core/params/meas_param_id.h"
#include "platform/format/channel_text.h"
#include "platform/format/choice_text.h"
#include "platform/format/duration_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/option_text.h"
#include "platform/format/text_choice.h"
#include "platform/format/unit_symbols.h"
#include "platform/format/validation_text.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;
using Definition = k2210::DataCellTypeParam;

namespace {

k2210::MeasDlgTexts& meas() { return k2210::meas_dlg_texts(); }
k2210::MCADlgTexts& mca() { return k2210::mca_dlg_texts(); }
k2210::PeltoDlgTexts& pelto() { return k2210::pelto_dlg_texts(); }

void with_frequency_unit(CString& target, const CString& text) {
    target.Format(L"%s [%s]", text, format_settings::frequency_symbol());
}

void duration_label(CString& target, const Definition& d) {
    const k2210::CommonTexts& c = k2210::common_texts();
    const long long seconds = d.GetWrapperDuration();
    const bool withSeconds = seconds < format_settings::duration_caption_limit_1() ||
                             (seconds % 60 != 0 && seconds < format_settings::duration_caption_limit_2());
    if (withSeconds) {
        target.Format(L"%s [%s%s:%s%s:%s%s]", meas().Duration, c.hourShortcut, c.hourShortcut, c.minuteShortcut,
                      c.minuteShortcut, c.secondShortcut, c.secondShortcut);
    } else {
        target.Format(L"%s [%s%s:%s%s]", meas().Duration, c.hourShortcut, c.hourShortcut, c.minuteShortcut,
                      c.minuteShortcut);
    }
}

template <class T>
void count_into(CString& target, const T* value) {
    if (value == nullptr) target = kNullObjectText;
    else target.Format(L"%d", *value);
}

void yes_no_into(CString& target, const bool* value) { format_bool_pair_into(target, value); }

// Window values in milliseconds: "precision params" digits, compact.
void ms_into(CString& target, const float* value) {
    if (value == nullptr) target = kNullObjectText;
    else format_value_into(target, *value, format_settings::precision_params(), true, true, true, false);
}

void window_kind_into(CString& target, const k2210::WindowParam* window) {
    format_window_type_into(target, window != nullptr ? &window->type : nullptr);
}

// The channel number by the definition's channel kind.
void channel_into(CString& target, const std::uint8_t* channel, const Definition& d) {
    if (d.IsBinary()) format_channel_number_8_into(target, channel, 1);
    else if (d.IsSpeed()) format_speed_input_number_into(target, channel, 1);
    else format_channel_number_into(target, channel, 1);
}

void frequency_text_into(CString& target, const float* value) { format_band_frequency_into(target, value, true); }

void stripped_3(CString& target, double x) {
    target.Format(L"%.3f", x);
    target.TrimRight(L'0');
    target.TrimRight(L'.');
    target.TrimRight(L',');
}

void motor_frequency(CString& target, const float* hertz, double factor, const CString& zeroText) {
    if (hertz == nullptr) target = kNullObjectText;
    else if (*hertz <= 0.0f) target = zeroText;
    else stripped_3(target, *hertz * factor);
}

void limit_into(CString& target, int id, const Definition& d, const k2210::MeasLimits* limits, bool highest) {
    if (limits == nullptr) {
        target = kUnknownValueText;
        return;
    }
    const k2210::MeasLimits& l = *limits;
    const int type = definition_type_code(d);
    switch (id) {
    case k2210::kParamDuration:
        format_seconds_hm_into(target, static_cast<int>(highest ? l.durationMax : l.durationMin));
        return;
    case k2210::kParamChannel1:
    case k2210::kParamChannel2: {
        const std::uint8_t* count = highest ? l.GetChannelCount(type) : nullptr;
        if (count == nullptr) break;
        const int c = *count - 1;
        const int offset = format_settings::modul_offset();
        if (type == k2210::DataTypeBinary) target.Format(L"%0*d", 1, c + 8 * offset + 1);
        else if (type == k2210::DataTypeSpeed) target.Format(L"%d", c + offset + 1);
        else target.Format(L"%d", c + 4 * offset + 1);
        return;
    }
    case k2210::kParamFmin:
        frequency_text_into(target, highest ? l.GetLowerEdgeMax(type) : l.GetLowerEdgeMin(type));
        return;
    case k2210::kParamVornFmin:
        frequency_text_into(target, highest ? l.GetVornRangeMax(type) : l.GetVornRangeMin(type));
        return;
    case k2210::kParamDemodFilterLow:
    case k2210::kParamDemodSpectrumLow:
    case k2210::kParamDemodFilterHigh:
    case k2210::kParamRange: frequency_text_into(target, l.GetDemodLimit(id, type, highest)); return;
    case k2210::kParamFmax:
        frequency_text_into(target, highest ? l.GetUpperEdgeMax(type) : l.GetUpperEdgeMin(type));
        return;
    case k2210::kParamZoomCentre:
        frequency_text_into(target, highest ? &l.zoomFrequencyMax : &l.zoomFrequencyMin);
        return;
    case k2210::kParamSamples: target.Format(L"%d", highest ? l.triggersMax : l.triggersMin); return;
    case k2210::kParamResolution: target.Format(L"%d", highest ? l.revolutionsMax : l.revolutionsMin); return;
    case k2210::kParamBandsPerInterval: target.Format(L"%d", highest ? l.bandsMax : l.bandsMin); return;
    case k2210::kParamOverlap: {
        const std::uint8_t* overlap = highest ? l.GetOverlapMax(type) : nullptr;
        if (overlap == nullptr) break;
        target.Format(L"%d%%", *overlap);
        return;
    }
    case k2210::kParamOrder: format_value_6_fixed_into(target, highest ? &l.orderMax : &l.orderFloor); return;
    case k2210::kParamWindowShift:
    case k2210::kParamSecondWindowShift:
        if (!highest) break;
        format_value_into(target, d.GetMeasurementTime() * 1000.0, format_settings::precision_params(), true, true, true, false);
        return;
    case k2210::kParamWindowLength:
    case k2210::kParamSecondWindowLength:
        if (highest) break;
        ms_into(target, &l.windowLengthFloor);
        return;
    case k2210::kParamFixedFrequency:
        format_frequency_or_speed_into(target, highest ? &l.fixedFrequencyMax : &l.fixedFrequencyMin);
        return;
    case k2210::kParamPoles:
        target.Format(L"%d", 2 * static_cast<int>(highest ? l.mcsa51Max : l.mcsa51Min));
        return;
    case k2210::kParamRotorBars:
        format_uint16_or_undef_into(target, highest ? &l.mcsa52Max : &l.mcsa52Min);
        return;
    case k2210::kParamLineFrequency:
        if (!highest) break;
        format_line_frequency_into(target, &l.mcsa53Max);
        return;
    case k2210::kParamSpeedFrequency:
        if (!highest) break;
        format_speed_frequency_into(target, &l.mcsa54Max);
        return;
    case k2210::kParamVelocityFmin:
        frequency_text_into(target, highest ? &l.peltoVelocityEdgeMax : &l.peltoVelocityEdgeMin);
        return;
    case k2210::kParamAccelerationFmin:
        frequency_text_into(target, highest ? &l.lowerEdgeMax : &l.lowerEdgeMin);
        return;
    default: break;
    }
    target = kUnknownValueText;
}

}  // namespace

void format_meas_param_label_into(CString& target, int id, const Definition& d) {
    const k2210::MeasDlgTexts& t = meas();
    const int type = definition_type_code(d);
    switch (id) {
    case k2210::kParamDataType: target = t.DataType; break;
    case k2210::kParamSubtype: target = t.DataSubtype; break;
    case k2210::kParamDuration: duration_label(target, d); break;
    case k2210::kParamDetect: case k2210::kParamSecondDetect: target = t.Detect; break;
    case k2210::kParamChannel1: format_channel1_caption_into(target, d); break;
    case k2210::kParamChannel2: format_channel2_caption_into(target, d); break;
    case k2210::kParamChannel3: format_channel3_caption_into(target, d); break;
    case k2210::kParamFmin: case k2210::kParamVornFmin: case k2210::kParamDemodFilterLow:
        format_band_fmin_label_into(target, type);
        break;
    case k2210::kParamDemodSpectrumLow: with_frequency_unit(target, t.Fmin); break;
    case k2210::kParamFmax: case k2210::kParamDemodFilterHigh:
        format_band_fmax_label_into(target, type);
        break;
    case k2210::kParamRange: with_frequency_unit(target, t.Range); break;
    case k2210::kParamTrueZoom: target = t.ZoomSpec; break;
    case k2210::kParamZoomCentre: with_frequency_unit(target, t.CenterFreq); break;
    case k2210::kParamVornSampling: with_frequency_unit(target, t.VornSampling); break;
    case k2210::kParamSamples: target = d.IsSpeedControlled() ? t.Triggers : t.Samples; break;
    case k2210::kParamLines: target = t.Lines; break;
    case k2210::kParamAvgType: case k2210::kParamSecondAvgType: target = t.AvgType; break;
    case k2210::kParamAverages: target = t.Avg; break;
    case k2210::kParamOverlap: target = t.Overlap; break;
    case k2210::kParamUnit: target = t.Unit; break;
    case k2210::kParamOrders: case k2210::kParamSecondOrders: target = t.Orders; break;
    case k2210::kParamOrder: target = t.Order; break;
    case k2210::kParamResolution: case k2210::kParamSecondResolution: target = t.Resolution; break;
    case k2210::kParamFrespResult: target = t.FrespResultType; break;
    case k2210::kParamWindow: case k2210::kParamSecondWindow: target = t.Win; break;
    case k2210::kParamWindowShift: case k2210::kParamSecondWindowShift:
        target.Format(L"%s [ms]", t.WinShift);
        break;
    case k2210::kParamWindowLength: case k2210::kParamSecondWindowLength:
        target.Format(L"%s [ms]", t.WinLength);
        break;
    case k2210::kParamTriggerControl: target = t.TriggerControled; break;
    case k2210::kParamManualEntry: target = t.ManualEntry; break;
    case k2210::kParamOctaveResolution: target = t.OctResolution; break;
    case k2210::kParamOctaveRange: with_frequency_unit(target, t.OctFreqRange); break;
    case k2210::kParamOctaveWeighting: target = t.OctFrequencyWeighting; break;
    case k2210::kParamLeqTime:
        target.Format(L"%s [%s]", t.EqLevelTime, k2210::runup_globals_time_units_texts().seconds);
        break;
    case k2210::kParamFixedFrequency:
        if (d.HasFixedFrequency()) with_frequency_unit(target, t.Frequency);
        else target = t.Frequency;
        break;
    case k2210::kParamFullSpectrum: target = t.FullSpectrum; break;
    case k2210::kParamUnboundFlag: break;
    case k2210::kParamPoles: target = mca().Poles; break;
    case k2210::kParamRotorBars: target = mca().RotorBars; break;
    case k2210::kParamLineFrequency: with_frequency_unit(target, mca().LineFreq); break;
    case k2210::kParamSpeedFrequency:
        target.Format(L"%s [%s]", mca().SpeedFreq, format_settings::speed_symbol());
        break;
    case k2210::kParamThreePhases: target = mca()._3Phases; break;
    case k2210::kParamVelocityFmin: with_frequency_unit(target, pelto().Velfmin); break;
    case k2210::kParamAccelerationFmin: with_frequency_unit(target, pelto().Accfmin); break;
    case k2210::kParamVelocityLimitsMultiplier: target = pelto().VelLimitsMultiplier; break;
    case k2210::kParamAccelerationLimitsMultiplier: target = pelto().AccLimitsMultiplier; break;
    case k2210::kParamInterval: target = t.Interval; break;
    case k2210::kParamBandsPerInterval: {
        const std::int32_t* interval = d.DensityIntervalField();
        if (interval != nullptr && *interval == 2) target = t.BandsPerOctave;
        else if (interval != nullptr && *interval == 10) target = t.BandsPerDecade;
        else target = t.BandsPerInterval;
        break;
    }
    case k2210::kParamSamplingFrequency: with_frequency_unit(target, t.SamplingFreq); break;
    default: target = kUnknownValueText; break;
    }
}
CString format_meas_param_label(int id, const Definition& d) {
    CString s;
    format_meas_param_label_into(s, id, d);
    return s;
}

void format_meas_param_value_into(CString& target, int id, const Definition& d, bool allowZero) {
    switch (id) {
    case k2210::kParamDataType: format_data_type_name_into(target, &d.type); break;
    case k2210::kParamSubtype:
        format_data_type_name_into(target, k2210::is_wrapper_type(d.type) ? &d.base_type : nullptr);
        break;
    case k2210::kParamDetect: format_detect_kind_into(target, d.DetectField()); break;
    case k2210::kParamChannel1: channel_into(target, d.Channel1Field(), d); break;
    case k2210::kParamChannel2: channel_into(target, d.Channel2Field(), d); break;
    case k2210::kParamChannel3: channel_into(target, d.Channel3Field(), d); break;
    case k2210::kParamFmin: format_band_frequency_into(target, d.FminField(), allowZero); break;
    case k2210::kParamVornFmin: format_band_frequency_into(target, d.VornFminField(), allowZero); break;
    case k2210::kParamDemodFilterLow:
        format_band_frequency_into(target, d.DemodFilterField(), allowZero);
        break;
    case k2210::kParamDemodSpectrumLow: format_band_frequency_into(target, d.EnvAuxField(), allowZero); break;
    case k2210::kParamFmax: format_band_frequency_into(target, d.FmaxField(), allowZero); break;
    case k2210::kParamDemodFilterHigh:
        format_band_frequency_into(target, d.DemodFloat2Field(), allowZero);
        break;
    case k2210::kParamRange: format_band_frequency_into(target, d.DemodSpecFloatField(), allowZero); break;
    case k2210::kParamTrueZoom: yes_no_into(target, d.TrueZoomField()); break;
    case k2210::kParamZoomCentre:
        // The start of the zoomed band, rounded to whole lines; 0 prints as a number.
        if (d.ZoomCentreField() == nullptr) target = kNullObjectText;
        else format_band_frequency_into(target, d.GetZoomStart(), true);
        break;
    case k2210::kParamVornSampling: format_band_frequency_into(target, d.VornFsField(), allowZero); break;
    case k2210::kParamSamples: count_into(target, d.SamplesField()); break;
    case k2210::kParamLines: count_into(target, d.LinesField()); break;
    case k2210::kParamAverages: {
        const std::uint32_t* n = d.NumAvgField();
        if (n == nullptr) target = kNullObjectText;
        else if (*n > 1) target.Format(L"%d", *n);
        else target = k2210::common_texts().off;
        break;
    }
    case k2210::kParamOverlap: format_percent_into(target, d.OverlapField()); break;
    case k2210::kParamUnit: format_unit_name_into(target, d.UnitField()); break;
    case k2210::kParamOrders: format_orders_range_into(target, d.OrdersField()); break;
    case k2210::kParamOrder: format_value_6_fixed_into(target, d.OrderField()); break;
    case k2210::kParamResolution: count_into(target, d.ResolutionField()); break;
    case k2210::kParamFrespResult: {
        const std::uint32_t* result = d.FrespResultField();
        const int code = result != nullptr && *result <= 3 ? static_cast<int>(*result) : -1;
        format_frf_result_type_into(target, result != nullptr ? &code : nullptr);
        break;
    }
    case k2210::kParamWindow: window_kind_into(target, d.TriggerField()); break;
    case k2210::kParamSecondWindow: window_kind_into(target, d.SecondTriggerField()); break;
    case k2210::kParamWindowShift:
        ms_into(target, d.TriggerField() ? &d.TriggerField()->shift_ms : nullptr);
        break;
    case k2210::kParamWindowLength:
        ms_into(target, d.TriggerField() ? &d.TriggerField()->length_ms : nullptr);
        break;
    case k2210::kParamSecondWindowShift:
        ms_into(target, d.SecondTriggerField() ? &d.SecondTriggerField()->shift_ms : nullptr);
        break;
    case k2210::kParamSecondWindowLength:
        ms_into(target, d.SecondTriggerField() ? &d.SecondTriggerField()->length_ms : nullptr);
        break;
    case k2210::kParamTriggerControl: format_on_off_into(target, d.TrigControlField()); break;
    case k2210::kParamOctaveResolution:
        format_octave_resolution_into(target, d.OctaveResolutionField());
        break;
    case k2210::kParamOctaveRange: format_octave_range_into(target, d.OctaveRangeField()); break;
    case k2210::kParamOctaveWeighting:
        format_frequency_weighting_into(target, d.OctaveWeightingField());
        break;
    case k2210::kParamLeqTime: count_into(target, d.LeqTimeField()); break;
    case k2210::kParamFixedFrequency: format_frequency_or_speed_into(target, d.FixedFrequencyField()); break;
    case k2210::kParamFullSpectrum: yes_no_into(target, d.FullSpectrumField()); break;
    case k2210::kParamUnboundFlag:
        // No field of the definition is known for this flag.
        format_no_only_into(target, static_cast<const int*>(nullptr));
        break;
    case k2210::kParamPoles: format_doubled_into(target, d.McsaWordAField()); break;
    case k2210::kParamRotorBars: format_uint16_or_undef_into(target, d.McsaWordBField()); break;
    case k2210::kParamLineFrequency: format_line_frequency_into(target, d.McsaValueField()); break;
    case k2210::kParamSpeedFrequency: format_speed_frequency_into(target, d.McsaFloatBField()); break;
    case k2210::kParamThreePhases: yes_no_into(target, d.McsaFlagField()); break;
    case k2210::kParamVelocityFmin: format_band_frequency_into(target, d.VelFminField(), allowZero); break;
    case k2210::kParamAccelerationFmin:
        format_band_frequency_into(target, d.PeltoAccFminField(), allowZero);
        break;
    case k2210::kParamVelocityLimitsMultiplier:
        format_decimals_3_ptr_into(target, d.VelLimitsMultiplierField());
        break;
    case k2210::kParamAccelerationLimitsMultiplier:
        format_decimals_3_ptr_into(target, d.PeltoAccMultiplierField());
        break;
    case k2210::kParamSamplingFrequency: {
        float fs = 0.0f;
        if (d.GetFs(fs)) format_band_frequency_into(target, &fs, allowZero);
        else target = kNullObjectText;
        break;
    }
    default: target = kUnknownValueText; break;
    }
}
CString format_meas_param_value(int id, const Definition& d, bool allowZero) {
    CString s;
    format_meas_param_value_into(s, id, d, allowZero);
    return s;
}

void format_meas_param_min_into(CString& target, int id, const Definition& d, const k2210::MeasLimits* limits) {
    limit_into(target, id, d, limits, false);
}
CString format_meas_param_min(int id, const Definition& d, const k2210::MeasLimits* limits) {
    return returning(format_meas_param_min_into, id, d, limits);
}
void format_meas_param_max_into(CString& target, int id, const Definition& d, const k2210::MeasLimits* limits) {
    limit_into(target, id, d, limits, true);
}
CString format_meas_param_max(int id, const Definition& d, const k2210::MeasLimits* limits) {
    return returning(format_meas_param_max_into, id, d, limits);
}

void format_line_frequency_into(CString& target, const float* hertz) {
    motor_frequency(target, hertz, format_settings::frequency_factor(), mca().detect);
}
CString format_line_frequency(const float* hertz) { return returning(format_line_frequency_into, hertz); }
void format_speed_frequency_into(CString& target, const float* hertz) {
    motor_frequency(target, hertz, format_settings::speed_factor(), mca().tacho);
}
CString format_speed_frequency(const float* hertz) { return returning(format_speed_frequency_into, hertz); }

void format_meas_param_problem_into(CString& target, const k2210::ParamIssue& problem, const Definition& d,
                                    const k2210::MeasLimits* limits) {
    const k2210::MessagesTexts& m = k2210::messages_texts();
    const CString la = format_meas_param_label(problem.code, d);
    const CString value = format_meas_param_value(problem.code, d, false);
    switch (problem.kind) {
    case k2210::ParamIssue::kNotAllowed: format_invalid_value(target, la, value); break;
    case k2210::ParamIssue::kMustBeGreater:
        format_must_be_greater(target, la, value, format_meas_param_min(problem.code, d, limits));
        break;
    case k2210::ParamIssue::kMustBeLess:
        format_must_be_less(target, la, value, format_meas_param_max(problem.code, d, limits));
        break;
    case k2210::ParamIssue::kMaximumExceeded:
        format_must_be_less_or_eq(target, la, value, format_meas_param_max(problem.code, d, limits));
        break;
    case k2210::ParamIssue::kBelowMinimum:
        format_must_be_greater_or_eq(target, la, value, format_meas_param_min(problem.code, d, limits));
        break;
    case k2210::ParamIssue::kWrongOrder:
        target.Format(L"%s %s %s", la, m.MustBeLess, format_meas_param_label(problem.secondCode, d));
        break;
    case k2210::ParamIssue::kNotPositive: format_must_be_greater(target, la, value, L"0"); break;
    case k2210::ParamIssue::kNegative: format_must_be_greater_or_eq(target, la, value, L"0"); break;
    case k2210::ParamIssue::kBelowSecond:
        format_must_be_greater_or_eq(target, la, value, format_meas_param_label(problem.secondCode, d));
        break;
    case k2210::ParamIssue::kQuarterRule:
        target.Format(L"%s %s 4 * %s", format_meas_param_label(problem.secondCode, d), m.MustBeGreaterOrEq, la);
        break;
    default: break;
    }
}
CString format_meas_param_problem(const k2210::ParamIssue& problem, const Definition& d, const k2210::MeasLimits* limits) {
    CString s;
    format_meas_param_problem_into(s, problem, d, limits);
    return s;
}

void format_meas_param_problems(const std::vector<k2210::ParamIssue>& problems, const Definition& d,
                                const k2210::MeasLimits* limits, std::vector<CString>& texts) {
    for (const k2210::ParamIssue& p : problems) texts.push_back(format_meas_param_problem(p, d, limits));
}
