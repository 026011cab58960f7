// Names of the runs and correction weights of a balancing job and the texts
// of the problems found in a run's results, per plane or per measuring point.
#pragma once

#include <cstdint>
#include <vector>

#include "host/cstring.h"

// Run 0 "Initial Run"; 1 to T "Trial Run" (numbered when T > 1); above T
// "Correction Run n" counted from T + 1.
void format_run_name_into(CString& target, int run, int trialRuns);
CString format_run_name(int run, int trialRuns);
// "Correction Weight n" counted from `first`; "???" below it.
void format_correction_weight_name_into(CString& target, unsigned int number, unsigned int first);
CString format_correction_weight_name(unsigned int number, unsigned int first);

// The problem text alone, or "Plane 2: text" / "Point B: text" when the
// results are per plane / per point.
void format_plane_problem(CString& target, const wchar_t* problem, bool perPlane, int plane);
void format_point_problem(CString& target, const wchar_t* problem, bool perPoint, int point);

void format_trial_low_effect(CString& target, bool perPlane, int plane);
void format_trial_not_defined(CString& target, bool perPlane, int plane);
void format_amplitude_error(CString& target, bool perPoint, int point);
void format_dynamic_factor_error(CString& target, bool perPoint, int point);
void format_speed_change_error(CString& target, bool perPoint, int point);
void format_speed_error(CString& target, bool perPoint, int point);
void format_undefined_values(CString& target, bool perPoint, int point);
void format_unstable_phase(CString& target, bool perPoint, int point);

// One text per problem flag that is set, in a fixed order (not bit order);
// the sign bit is an unknown problem.
std::vector<CString> format_balancer_problems(std::int32_t flags);
