// Checks every parameter of a list against its own value.
#pragma once

#include <vector>

#include "core/params/param.h"
#include "host/cstring.h"

namespace k2210 {

// Runs CheckOwn of each parameter in list order. A refusal adds its message
// to `messages` and makes the result false; without a list the walk stops
// at the first refusal. Never throws a parameter exception.
bool check_param_list(const ParamList& params, std::vector<CString>* messages);

}  // namespace k2210
