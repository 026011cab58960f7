// For tests: what a failing utility operation tells the user first.
#pragma once

#include "host/cstring.h"
#include "platform/base/utils_error.h"

namespace utils_testing {

// The first line of the UtilsError that `action` throws; "(no error)" when
// it throws none.
template <class Action>
CString thrown_front(Action&& action) {
    try {
        action();
    } catch (const utils::UtilsError& e) {
        return e.Front();
    }
    return L"(no error)";
}

}  // namespace utils_testing
