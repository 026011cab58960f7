#include "platform/format/meas_param_text.h"

#include <cstdint>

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
    case 3: format_seconds_hm_into(target, static_cast<int>(highest ? l.durationMax : l.durationMin)); return;
    case 7:
    case 8: {
        const std::uint8_t* count = highest ? l.GetChannelCount(type) : nullptr;
        if (count == nullptr) break;
        const int c = *count - 1;
        const int offset = format_settings::modul_offset();
        if (type == k2210::DataTypeBinary) target.Format(L"%0*d", 1, c + 8 * offset + 1);
        else if (type == k2210::DataTypeSpeed) target.Format(L"%d", c + offset + 1);
        else target.Format(L"%d", c + 4 * offset + 1);
        return;
    }
    case 11: frequency_text_into(target, highest ? l.GetLowerEdgeMax(type) : l.GetLowerEdgeMin(type)); return;
    case 12: frequency_text_into(target, highest ? l.GetVornRangeMax(type) : l.GetVornRangeMin(type)); return;
    case 13:
    case 14:
    case 16:
    case 17: frequency_text_into(target, l.GetDemodLimit(id, type, highest)); return;
    case 15: frequency_text_into(target, highest ? l.GetUpperEdgeMax(type) : l.GetUpperEdgeMin(type)); return;
    case 19: frequency_text_into(target, highest ? &l.zoomFrequencyMax : &l.zoomFrequencyMin); return;
    case 21: target.Format(L"%d", highest ? l.triggersMax : l.triggersMin); return;
    case 32: target.Format(L"%d", highest ? l.revolutionsMax : l.revolutionsMin); return;
    case 61: target.Format(L"%d", highest ? l.bandsMax : l.bandsMin); return;
    case 27: {
        const std::uint8_t* overlap = highest ? l.GetOverlapMax(type) : nullptr;
        if (overlap == nullptr) break;
        target.Format(L"%d%%", *overlap);
        return;
    }
    case 31: format_value_6_fixed_into(target, highest ? &l.orderMax : &l.orderFloor); return;
    case 35:
    case 38:
        if (!highest) break;
        format_value_into(target, d.GetMeasurementTime() * 1000.0, format_settings::precision_params(), true, true, true, false);
        return;
    case 36:
    case 39:
        if (highest) break;
        ms_into(target, &l.windowLengthFloor);
        return;
    case 47: format_frequency_or_speed_into(target, highest ? &l.fixedFrequencyMax : &l.fixedFrequencyMin); return;
    case 51: target.Format(L"%d", 2 * static_cast<int>(highest ? l.mcsa51Max : l.mcsa51Min)); return;
    case 52: format_uint16_or_undef_into(target, highest ? &l.mcsa52Max : &l.mcsa52Min); return;
    case 53:
        if (!highest) break;
        format_line_frequency_into(target, &l.mcsa53Max);
        return;
    case 54:
        if (!highest) break;
        format_speed_frequency_into(target, &l.mcsa54Max);
        return;
    case 56: frequency_text_into(target, highest ? &l.peltoVelocityEdgeMax : &l.peltoVelocityEdgeMin); return;
    case 57: frequency_text_into(target, highest ? &l.lowerEdgeMax : &l.lowerEdgeMin); return;
    default: break;
    }
    target = kUnknownValueText;
}

}  // namespace

void format_meas_param_label_into(CString& target, int id, const Definition& d) {
    const k2210::MeasDlgTexts& t = meas();
    const int type = definition_type_code(d);
    switch (id) {
    case 1: target = t.DataType; break;
    case 2: target = t.DataSubtype; break;
    case 3: duration_label(target, d); break;
    case 5: case 6: target = t.Detect; break;
    case 7: format_channel1_caption_into(target, d); break;
    case 8: format_channel2_caption_into(target, d); break;
    case 9: format_channel3_caption_into(target, d); break;
    case 11: case 12: case 13: format_band_fmin_label_into(target, type); break;
    case 14: with_frequency_unit(target, t.Fmin); break;
    case 15: case 16: format_band_fmax_label_into(target, type); break;
    case 17: with_frequency_unit(target, t.Range); break;
    case 18: target = t.ZoomSpec; break;
    case 19: with_frequency_unit(target, t.CenterFreq); break;
    case 20: with_frequency_unit(target, t.VornSampling); break;
    case 21: target = d.IsSpeedControlled() ? t.Triggers : t.Samples; break;
    case 22: target = t.Lines; break;
    case 23: case 25: target = t.AvgType; break;
    case 26: target = t.Avg; break;
    case 27: target = t.Overlap; break;
    case 28: target = t.Unit; break;
    case 29: case 30: target = t.Orders; break;
    case 31: target = t.Order; break;
    case 32: case 42: target = t.Resolution; break;
    case 33: target = t.FrespResultType; break;
    case 34: case 37: target = t.Win; break;
    case 35: case 38: target.Format(L"%s [ms]", t.WinShift); break;
    case 36: case 39: target.Format(L"%s [ms]", t.WinLength); break;
    case 40: target = t.TriggerControled; break;
    case 41: target = t.ManualEntry; break;
    case 43: target = t.OctResolution; break;
    case 44: with_frequency_unit(target, t.OctFreqRange); break;
    case 45: target = t.OctFrequencyWeighting; break;
    case 46: target.Format(L"%s [%s]", t.EqLevelTime, k2210::runup_globals_time_units_texts().seconds); break;
    case 47:
        if (d.HasFixedFrequency()) with_frequency_unit(target, t.Frequency);
        else target = t.Frequency;
        break;
    case 48: target = t.FullSpectrum; break;
    case 49: break;
    case 51: target = mca().Poles; break;
    case 52: target = mca().RotorBars; break;
    case 53: with_frequency_unit(target, mca().LineFreq); break;
    case 54: target.Format(L"%s [%s]", mca().SpeedFreq, format_settings::speed_symbol()); break;
    case 55: target = mca()._3Phases; break;
    case 56: with_frequency_unit(target, pelto().Velfmin); break;
    case 57: with_frequency_unit(target, pelto().Accfmin); break;
    case 58: target = pelto().VelLimitsMultiplier; break;
    case 59: target = pelto().AccLimitsMultiplier; break;
    case 60: target = t.Interval; break;
    case 61: {
        const std::int32_t* interval = d.DensityIntervalField();
        if (interval != nullptr && *interval == 2) target = t.BandsPerOctave;
        else if (interval != nullptr && *interval == 10) target = t.BandsPerDecade;
        else target = t.BandsPerInterval;
        break;
    }
    case 62: with_frequency_unit(target, t.SamplingFreq); break;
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
    case 1: format_data_type_name_into(target, &d.type); break;
    case 2: format_data_type_name_into(target, k2210::is_wrapper_type(d.type) ? &d.base_type : nullptr); break;
    case 5: format_detect_kind_into(target, d.DetectField()); break;
    case 7: channel_into(target, d.Channel1Field(), d); break;
    case 8: channel_into(target, d.Channel2Field(), d); break;
    case 9: channel_into(target, d.Channel3Field(), d); break;
    case 11: format_band_frequency_into(target, d.FminField(), allowZero); break;
    case 12: format_band_frequency_into(target, d.VornFminField(), allowZero); break;
    case 13: format_band_frequency_into(target, d.DemodFilterField(), allowZero); break;
    case 14: format_band_frequency_into(target, d.EnvAuxField(), allowZero); break;
    case 15: format_band_frequency_into(target, d.FmaxField(), allowZero); break;
    case 16: format_band_frequency_into(target, d.DemodFloat2Field(), allowZero); break;
    case 17: format_band_frequency_into(target, d.DemodSpecFloatField(), allowZero); break;
    case 18: yes_no_into(target, d.TrueZoomField()); break;
    case 19:
        // The start of the zoomed band, rounded to whole lines; 0 prints as a number.
        if (d.ZoomCentreField() == nullptr) target = kNullObjectText;
        else format_band_frequency_into(target, d.GetZoomStart(), true);
        break;
    case 20: format_band_frequency_into(target, d.VornFsField(), allowZero); break;
    case 21: count_into(target, d.SamplesField()); break;
    case 22: count_into(target, d.LinesField()); break;
    case 26: {
        const std::uint32_t* n = d.NumAvgField();
        if (n == nullptr) target = kNullObjectText;
        else if (*n > 1) target.Format(L"%d", *n);
        else target = k2210::common_texts().off;
        break;
    }
    case 27: format_percent_into(target, d.OverlapField()); break;
    case 28: format_unit_name_into(target, d.UnitField()); break;
    case 29: format_orders_range_into(target, d.OrdersField()); break;
    case 31: format_value_6_fixed_into(target, d.OrderField()); break;
    case 32: count_into(target, d.ResolutionField()); break;
    case 33: {
        const std::uint32_t* result = d.FrespResultField();
        const int code = result != nullptr && *result <= 3 ? static_cast<int>(*result) : -1;
        format_frf_result_type_into(target, result != nullptr ? &code : nullptr);
        break;
    }
    case 34: window_kind_into(target, d.TriggerField()); break;
    case 37: window_kind_into(target, d.SecondTriggerField()); break;
    case 35: ms_into(target, d.TriggerField() ? &d.TriggerField()->shift_ms : nullptr); break;
    case 36: ms_into(target, d.TriggerField() ? &d.TriggerField()->length_ms : nullptr); break;
    case 38: ms_into(target, d.SecondTriggerField() ? &d.SecondTriggerField()->shift_ms : nullptr); break;
    case 39: ms_into(target, d.SecondTriggerField() ? &d.SecondTriggerField()->length_ms : nullptr); break;
    case 40: format_on_off_into(target, d.TrigControlField()); break;
    case 43: format_octave_resolution_into(target, d.OctaveResolutionField()); break;
    case 44: format_octave_range_into(target, d.OctaveRangeField()); break;
    case 45: format_frequency_weighting_into(target, d.OctaveWeightingField()); break;
    case 46: count_into(target, d.LeqTimeField()); break;
    case 47: format_frequency_or_speed_into(target, d.FixedFrequencyField()); break;
    case 48: yes_no_into(target, d.FullSpectrumField()); break;
    case 49:
        // No field of the definition is known for this flag.
        format_no_only_into(target, static_cast<const int*>(nullptr));
        break;
    case 51: format_doubled_into(target, d.McsaWordAField()); break;
    case 52: format_uint16_or_undef_into(target, d.McsaWordBField()); break;
    case 53: format_line_frequency_into(target, d.McsaValueField()); break;
    case 54: format_speed_frequency_into(target, d.McsaFloatBField()); break;
    case 55: yes_no_into(target, d.McsaFlagField()); break;
    case 56: format_band_frequency_into(target, d.VelFminField(), allowZero); break;
    case 57: format_band_frequency_into(target, d.PeltoAccFminField(), allowZero); break;
    case 58: format_decimals_3_ptr_into(target, d.VelLimitsMultiplierField()); break;
    case 59: format_decimals_3_ptr_into(target, d.PeltoAccMultiplierField()); break;
    case 62: {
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
    case 1: format_invalid_value(target, la, value); break;
    case 2: format_must_be_greater(target, la, value, format_meas_param_min(problem.code, d, limits)); break;
    case 3: format_must_be_less(target, la, value, format_meas_param_max(problem.code, d, limits)); break;
    case 4: format_must_be_less_or_eq(target, la, value, format_meas_param_max(problem.code, d, limits)); break;
    case 5: format_must_be_greater_or_eq(target, la, value, format_meas_param_min(problem.code, d, limits)); break;
    case 6: target.Format(L"%s %s %s", la, m.MustBeLess, format_meas_param_label(problem.secondCode, d)); break;
    case 8: format_must_be_greater(target, la, value, L"0"); break;
    case 9: format_must_be_greater_or_eq(target, la, value, L"0"); break;
    case 11: format_must_be_greater_or_eq(target, la, value, format_meas_param_label(problem.secondCode, d)); break;
    case 12:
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
