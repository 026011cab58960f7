// The entry of a number shown in a value display: the text entry dialog opens
// on the display's value, the typed text must read as a whole number (or a
// number) and pass every validator of a list, and only then is it written back
// into the display. The balancer's entry fields and the waveform animation's
// settings use it; the validators are the bounds of core/params/limits.h.
#pragma once

#include <memory>
#include <vector>

#include "core/params/limits.h"
#include "host/cstring.h"

class Display3;

using IntValidatorList = std::vector<std::shared_ptr<k2210::Extreme<int>>>;

// Edits the display's value. Prompt: "<label> <unit>" (the label without its
// colon), preceded by "<name>: " when the name is not empty; `caption` titles
// the dialog. A text that is no
// number shows "<prompt>: invalid value", a refused value its validator's
// message, and the dialog opens again on the typed text. True when a valid
// value was put into the display; false on Cancel (the display unchanged).
bool edit_display_int(Display3& display, const IntValidatorList& validators, const CString& name,
                      const CString& caption);
bool edit_display_double(Display3& display, const k2210::BoundList& validators, const CString& name,
                         const CString& caption);

// True when the validator accepts the value; else a box captioned
// "<name>: <reason> <limit>" (a double limit with three significant digits),
// or "<name>: invalid value" for a reason without a limit, and false. An
// empty name leaves the message at the reason.
bool check_limits_int(int value, const k2210::Extreme<int>& validator, const CString& name);
bool check_limits_double(double value, const k2210::Extreme<double>& validator, const CString& name);

// The message of a refusal code 1 to 4 with its limit text; any other code
// gives the "invalid value" message without a limit.
CString limit_refusal_text(int code, const CString& name, const CString& limitText);

// The whole text as one number (blanks around it allowed): false for an empty
// text, anything behind the number, an out-of-range whole number and, for the
// double, a value that is not finite ("inf", "nan", an overflow).
bool read_entry_int(const CString& text, int& value);
bool read_entry_double(const CString& text, double& value);
