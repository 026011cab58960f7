#include "core/text/translatable_text.h"

namespace k2210 {

TranslatableText::TranslatableText(const CString& defaultText, const wchar_t* comment)
    : default_(defaultText), current_(&default_), comment_(comment) {}

bool TranslatableText::Equals(const CString& text) const {
    if (text == *current_) return true;
    return IsBound() && text == default_;
}

}  // namespace k2210
