// Section names of numbered records.
#pragma once

#include <string>

// "%s%d": "sensor" + 1 -> "sensor1".
std::wstring numbered_section(const std::wstring& base, int n);
// "%s %d": "MCA SENSOR" + 1 -> "MCA SENSOR 1".
std::wstring list_section(const std::wstring& base, int n);
