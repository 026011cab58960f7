// The advanced balancer's plain-text balancing report (UTF-8 without mark,
// CR LF lines) and the reader of its comma-separated test input.
#pragma once

#include <string>

#include "host/cstring.h"
#include "modules/balancing/adv_balancer_project.h"

namespace balancing {

class VtoolComparison;

inline constexpr const wchar_t* kReportFolder = L"QM7balancer_protocol";
inline constexpr const wchar_t* kTestInputFolder = L"vtools";
inline constexpr const wchar_t* kTestInputName = L"input.txt";

// The report's text: header, the remove-trial lines, every run's vectors and
// calculated corrections. `date` is the date line's value.
std::string format_adv_balancer_report(const AdvBalancerProject& project, const CString& name, const CString& date,
                                       int defaultDetection);

// The date line's value: the last-write time of the project's "script", the
// current time when it is missing, as local date and time.
CString adv_balancer_report_date(const AdvBalancerProject& project);

// Writes the report "<name>.txt" into `disk`\QM7balancer_protocol (created
// when missing; an existing report is overwritten). Returns the text of the
// message box: "Balancing Report saved" or "... not saved". An empty disk
// path, or a folder that cannot be created, writes nothing and returns an
// empty text.
CString export_adv_balancer_report(const AdvBalancerProject& project, const CString& name, const std::wstring& disk,
                                   int defaultDetection);

// Reads the test input: for runs 0..P, per point amplitude and phase, then
// for trial runs the trial mass and angle, each value a number followed by
// everything up to the next comma. Every pair is stored at once; a value
// that is missing is stored as no value, a malformed one as 0, and it ends
// the reading. Each value goes to the harness as text when there is one.
void read_adv_balancer_test_input(AdvBalancerProject& project, const std::wstring& file, VtoolComparison* harness);

}  // namespace balancing
