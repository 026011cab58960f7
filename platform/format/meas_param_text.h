// The rows of the measurement dialog: for every parameter id (1 to 62) of a
// measurement definition its row caption, its value, the texts of its lowest
// and highest allowed value from the limits table, and the message of a
// problem that the definition check found.
#pragma once

#include <vector>

#include "core/defs/definition.h"
#include "core/params/meas_limits.h"
#include "host/cstring.h"

// The caption of parameter `id`; ids 49, and 9 for other than motor-current
// definitions, leave the target as it is; unknown ids print "???".
void format_meas_param_label_into(CString& target, int id, const k2210::DataCellTypeParam& definition);
CString format_meas_param_label(int id, const k2210::DataCellTypeParam& definition);
// The value of parameter `id`; a parameter the definition does not have, and
// an id without a value text, print "???". `allowZero` prints band limits
// of 0 as numbers rather than "none".
void format_meas_param_value_into(CString& target, int id, const k2210::DataCellTypeParam& definition, bool allowZero);
CString format_meas_param_value(int id, const k2210::DataCellTypeParam& definition, bool allowZero);
// The lowest and highest allowed value of parameter `id`; "???" where the
// limits (or the limits table) have none.
void format_meas_param_min_into(CString& target, int id, const k2210::DataCellTypeParam& definition,
                                const k2210::MeasLimits* limits);
CString format_meas_param_min(int id, const k2210::DataCellTypeParam& definition, const k2210::MeasLimits* limits);
void format_meas_param_max_into(CString& target, int id, const k2210::DataCellTypeParam& definition,
                                const k2210::MeasLimits* limits);
CString format_meas_param_max(int id, const k2210::DataCellTypeParam& definition, const k2210::MeasLimits* limits);

// Motor-current frequencies: 0 and below "detect" (the line frequency) or
// "tacho" (the speed), else "%.3f" in the frequency (speed) unit, stripped.
void format_line_frequency_into(CString& target, const float* hertz);
CString format_line_frequency(const float* hertz);
void format_speed_frequency_into(CString& target, const float* hertz);
CString format_speed_frequency(const float* hertz);

// The message of a problem ("Lines: must be less or equal to 3276800");
// kinds without a message leave the target as it is.
void format_meas_param_problem_into(CString& target, const k2210::ParamIssue& problem,
                                    const k2210::DataCellTypeParam& definition, const k2210::MeasLimits* limits);
CString format_meas_param_problem(const k2210::ParamIssue& problem, const k2210::DataCellTypeParam& definition,
                                  const k2210::MeasLimits* limits);
// Appends the message of every problem, in order, empty ones included.
void format_meas_param_problems(const std::vector<k2210::ParamIssue>& problems,
                                const k2210::DataCellTypeParam& definition, const k2210::MeasLimits* limits,
                                std::vector<CString>& texts);
