#include "core/params/exceptions.h"

#include "core/params/param.h"

namespace k2210 {

ParamMessageTexts::ParamMessageTexts() : TextSection(L"Messages") {
#define PARAM_MESSAGE(member, key, text) Add(member, key, text);
#include "core/params/param_messages.def"
#undef PARAM_MESSAGE
}

ParamMessageTexts& param_message_texts() {
    static ParamMessageTexts texts;
    return texts;
}

namespace Exceptions {

CString ParamException::Compose(const CString& text) const {
    if (param == nullptr) return text;
    return param->GetName() + L": " + text;
}

CString IncompatibleValue::GetMessage() const { return Compose(param_message_texts().incompatibleValue); }
CString InvalidText::GetMessage() const { return Compose(param_message_texts().invalidText); }
CString InvalidValue::GetMessage() const { return Compose(param_message_texts().invalidValue); }
CString UnknownConstrain::GetMessage() const { return Compose(param_message_texts().unknownConstrain); }
CString MustBeGreater::GetMessage() const { return ComposeLimit(param_message_texts().mustBeGreater); }
CString MustBeGreaterOrEq::GetMessage() const { return ComposeLimit(param_message_texts().mustBeGreaterOrEq); }
CString MustBeLess::GetMessage() const { return ComposeLimit(param_message_texts().mustBeLess); }
CString MustBeLessOrEq::GetMessage() const { return ComposeLimit(param_message_texts().mustBeLessOrEq); }
CString MustBeNotEq::GetMessage() const { return ComposeLimit(param_message_texts().mustBeNotEq); }

}  // namespace Exceptions
}  // namespace k2210
