#include "platform/format/balancing_text.h"

#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

k2210::BalancerTexts& balancer() { return k2210::balancer_texts(); }
k2210::BalancerErrorTexts& errors() { return k2210::balancer_error_texts(); }

}  // namespace

void format_run_name_into(CString& target, int run, int trialRuns) {
    if (run == 0) target = balancer().InitialRunx;
    else if (run > trialRuns) target.Format(L"%s %d", balancer().CorrectionRunx, static_cast<long long>(run) - trialRuns);
    else if (trialRuns == 1) target = balancer().TrialRunx;
    else target.Format(L"%s %d", balancer().TrialRunx, run);
}
CString format_run_name(int run, int trialRuns) { return returning(format_run_name_into, run, trialRuns); }

void format_correction_weight_name_into(CString& target, unsigned int number, unsigned int first) {
    if (number < first) target = kUnknownValueText;
    else target.Format(L"%s %d", balancer().CorrectionWeightx, static_cast<unsigned long long>(number - first) + 1);
}
CString format_correction_weight_name(unsigned int number, unsigned int first) {
    return returning(format_correction_weight_name_into, number, first);
}

void format_plane_problem(CString& target, const wchar_t* problem, bool perPlane, int plane) {
    if (!perPlane) target = problem;
    else target.Format(L"%s %d: %s", balancer().Plane, static_cast<long long>(plane) + 1, problem);
}

void format_point_problem(CString& target, const wchar_t* problem, bool perPoint, int point) {
    if (!perPoint) target = problem;
    else target.Format(L"%s %c: %s", balancer().Point, static_cast<wchar_t>(L'A' + point), problem);
}

void format_trial_low_effect(CString& target, bool perPlane, int plane) {
    format_plane_problem(target, errors().TrialLowEffect, perPlane, plane);
}
void format_trial_not_defined(CString& target, bool perPlane, int plane) {
    format_plane_problem(target, errors().TrialNotDefined, perPlane, plane);
}
void format_amplitude_error(CString& target, bool perPoint, int point) {
    format_point_problem(target, errors().AmplitudeError, perPoint, point);
}
void format_dynamic_factor_error(CString& target, bool perPoint, int point) {
    format_point_problem(target, errors().DynamicFactorError, perPoint, point);
}
void format_speed_change_error(CString& target, bool perPoint, int point) {
    format_point_problem(target, errors().Speed, perPoint, point);
}
void format_speed_error(CString& target, bool perPoint, int point) {
    format_point_problem(target, errors().SpeedError, perPoint, point);
}
void format_undefined_values(CString& target, bool perPoint, int point) {
    format_point_problem(target, errors().UndefVals, perPoint, point);
}
void format_unstable_phase(CString& target, bool perPoint, int point) {
    format_point_problem(target, errors().UnstableOrUndefPhase, perPoint, point);
}

std::vector<CString> format_balancer_problems(std::int32_t flags) {
    const k2210::BalancerErrorTexts& t = errors();
    const struct {
        std::int32_t bit;
        const CString& text;
    } order[] = {{0x1, t.UndefVals},       {0x2, t.Speed},           {0x10, t.SpeedError},
                 {0x4, t.TrialNotDefined}, {0x20, t.DynamicFactorError}, {0x40, t.UnstableOrUndefPhase},
                 {0x80, t.AmplitudeError}, {0x8, t.TrialLowEffect}};
    std::vector<CString> list;
    for (const auto& o : order) {
        if ((flags & o.bit) != 0) list.push_back(o.text);
    }
    if (flags < 0) list.push_back(k2210::error_texts().Unknown);
    return list;
}
