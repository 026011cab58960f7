#include "core/params/variable.h"

#include "core/params/param_texts.h"

namespace k2210 {

CString Variable::ToText() const { return param_texts::User().Current(); }

CString VariableTimeUnit::ToText() const {
    if (code_ == 0) return param_texts::Minutes().Current();
    if (code_ == 1) return param_texts::Seconds().Current();
    return param_texts::User().Current();
}

}  // namespace k2210
