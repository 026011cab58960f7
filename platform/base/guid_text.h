// GUIDs as text, and new random ones.
#pragma once

#include "host/cstring.h"
#include "host/win_types.h"

// Registry form with braces and upper-case digits:
// {4D36E978-E325-11CE-BFC1-08002BE10318}.
CString guid_text(const GUID& guid);
// A random (version 4) GUID from the system's entropy source.
GUID new_guid();
