// A NaN passes no range: every ranged Check refuses it as an invalid value
// before it compares (a comparison with NaN would fail with a misleading
// limit text, or not at all).
#pragma once

#include "core/params/exceptions.h"

namespace k2210 {

template <class T>
void refuse_nan(const Param* param, const T& value) {
    if (value != value) throw Exceptions::InvalidValue(param);
}

}  // namespace k2210
