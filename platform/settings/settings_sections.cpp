#include "platform/settings/settings_sections.h"

std::wstring numbered_section(const std::wstring& base, int n) { return base + std::to_wstring(n); }

std::wstring list_section(const std::wstring& base, int n) { return base + L" " + std::to_wstring(n); }
