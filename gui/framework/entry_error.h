// The message box of a rejected entry in a numeric entry field: the field
// calls it when its value check throws, then passes the exception on.
#pragma once

#include "core/params/exceptions.h"
#include "host/cstring.h"

// The box's text: label + ": " + the message, or the message alone without a label.
CString entry_error_text(const CString& label, const k2210::Exceptions::Exception& error);
CString entry_error_text(const CString& label, const CString& message);
// A modal box with OK, captioned "Error" (Messages). The second form takes a
// refusal's message as it stands (the value checkers' own exceptions).
void show_entry_error(const CString& label, const k2210::Exceptions::Exception& error);
void show_entry_error(const CString& label, const CString& message);
