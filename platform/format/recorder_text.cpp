#include "platform/format/recorder_text.h"

#include "platform/format/channel_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/option_text.h"
#include "platform/format/text_choice.h"
#include "platform/format/validation_text.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

const float* float_limit(const k2210::ParamIssue& problem) {
    const auto* typed = dynamic_cast<const k2210::LimitValueTempl<float>*>(problem.limit.get());
    return typed != nullptr ? &typed->value : nullptr;
}

void invalid_value(CString& target, const k2210::ParamIssue& problem) {
    format_invalid_value(target, format_record_item_label(problem.code), nullptr);
}

}  // namespace

void format_record_item_label_into(CString& target, int item) {
    const k2210::RecordDlgTexts& r = k2210::record_dlg_texts();
    const k2210::TrigDlgTexts& t = k2210::trig_dlg_texts();
    switch (item) {
    case 104:
        target.Format(L"%s [%s]", k2210::meas_dlg_texts().SamplingFreq, format_settings::frequency_symbol());
        break;
    case 106: target = k2210::menu_sensors_texts().Ac; break;
    case 107: target = k2210::menu_sensors_texts().Dc; break;
    case 108: target = k2210::common_texts().Speed; break;
    case 110: target = r.RequiredTime; break;
    case 111: target = r.RecTrigger; break;
    case 112: target = t.TresholdLevel; break;
    case 113: target = t.TresholdChannel; break;
    case 114: target = r.Pretrig; break;
    default: target = kUnknownValueText; break;
    }
}
CString format_record_item_label(int item) { return returning(format_record_item_label_into, item); }

void format_record_item_value_into(CString& target, const k2210::raw::RecordSettings* settings, int item) {
    if (settings == nullptr) {
        target = kNullObjectText;
        return;
    }
    switch (item) {
    case 110: format_record_minutes_into(target, &settings->recordLength); break;
    case 111: format_record_trigger_into(target, &settings->startOfRecord); break;
    case 112: format_param_value_into(target, &settings->trigLevel); break;
    case 113: format_channel_number_into(target, &settings->trigChannel, 1); break;
    case 114: format_param_value_into(target, &settings->pretrigger); break;
    default: target = kUnknownValueText; break;
    }
}
CString format_record_item_value(const k2210::raw::RecordSettings* settings, int item) {
    return returning(format_record_item_value_into, settings, item);
}

void format_record_sampling_value_into(CString& target, const k2210::raw::RecordFormat* format, int item) {
    if (format == nullptr) {
        target = kNullObjectText;
    } else if (item == 104) {
        const int rate = format->rate > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(format->rate);
        format_int_frequency_into(target, &rate);
    } else {
        target = kUnknownValueText;
    }
}
CString format_record_sampling_value(const k2210::raw::RecordFormat* format, int item) {
    return returning(format_record_sampling_value_into, format, item);
}

void format_record_item_min_into(CString& target, int item) {
    static const float zero = 0.0f;
    if (item == 110) target = k2210::record_dlg_texts().RequiredTimeManuallyStopped;
    else if (item == 114) format_param_value_into(target, &zero);
    else target = kUnknownValueText;
}
CString format_record_item_min(int item) { return returning(format_record_item_min_into, item); }

void format_record_item_max_into(CString& target, int item, const float* limit) {
    if (item != 114) target = kUnknownValueText;
    else format_record_minutes_into(target, limit);
}
CString format_record_item_max(int item, const float* limit) { return returning(format_record_item_max_into, item, limit); }

void format_record_problem_into(CString& target, const k2210::ParamIssue& problem) {
    const CString l = format_record_item_label(problem.code);
    switch (problem.kind) {
    case k2210::ParamIssue::kNotAllowed:
    case k2210::ParamIssue::kRecording: invalid_value(target, problem); break;
    case k2210::ParamIssue::kMustBeGreater:
        format_must_be_greater(target, l, nullptr, format_record_item_min(problem.code));
        break;
    case k2210::ParamIssue::kMustBeLess:
        format_must_be_less(target, l, nullptr, format_record_item_max(problem.code, float_limit(problem)));
        break;
    case k2210::ParamIssue::kMaximumExceeded:
        format_must_be_less_or_eq(target, l, nullptr, format_record_item_max(problem.code, float_limit(problem)));
        break;
    case k2210::ParamIssue::kBelowMinimum:
        format_must_be_greater_or_eq(target, l, nullptr, format_record_item_min(problem.code));
        break;
    case k2210::ParamIssue::kWrongOrder:
        format_must_be_less(target, l, nullptr, format_record_item_label(problem.secondCode));
        break;
    case k2210::ParamIssue::kNotPositive: format_must_be_greater(target, l, nullptr, L"0"); break;
    case k2210::ParamIssue::kNegative: format_must_be_greater_or_eq(target, l, nullptr, L"0"); break;
    case k2210::ParamIssue::kBelowSecond:
        format_must_be_greater_or_eq(target, l, nullptr, format_record_item_label(problem.secondCode));
        break;
    default: break;
    }
}
CString format_record_problem(const k2210::ParamIssue& problem) {
    // A copy shares the limit; its text is filled as the in-place form does.
    const k2210::ParamIssue copy = problem;
    CString s;
    format_record_problem_into(s, copy);
    return s;
}

void format_record_problem_short_into(CString& target, const k2210::ParamIssue& problem) {
    if (problem.kind == 1) invalid_value(target, problem);
}
CString format_record_problem_short(const k2210::ParamIssue& problem) {
    CString s;
    format_record_problem_short_into(s, problem);
    return s;
}
