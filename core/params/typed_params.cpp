#include "core/params/typed_params.h"

namespace k2210 {

bool ParamDstBoolOnOff::TextToValue(const CString& text) const {
    if (text == param_texts::On().Default()) return true;
    if (text == param_texts::Off().Default()) return false;
    if (text == CString(L"true")) return true;
    if (text == CString(L"false")) return false;
    if (param_texts::On().Equals(text)) return true;
    if (param_texts::Off().Equals(text)) return false;
    if (param_texts::Yes().Equals(text)) return true;
    if (param_texts::No().Equals(text)) return false;
    throw Exceptions::InvalidText(this);
}

bool ParamDstBoolYesNo::TextToValue(const CString& text) const {
    if (param_texts::Yes().Equals(text)) return true;
    if (param_texts::No().Equals(text)) return false;
    if (param_texts::On().Equals(text)) return true;
    if (param_texts::Off().Equals(text)) return false;
    if (text == CString(L"true")) return true;
    if (text == CString(L"false")) return false;
    throw Exceptions::InvalidText(this);
}

}  // namespace k2210
