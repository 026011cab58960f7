// The "Overwrite %s?" question of the record conversions, asked with Yes and
// No through the installed user dialogs. True for Yes.
#pragma once

#include <functional>
#include <string>

using OverwriteQuestion = std::function<bool(const std::wstring& name)>;

bool ask_overwrite(const std::wstring& name);
