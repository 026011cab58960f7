// A text that the program holds as a constant but that a language file can
// replace: it shows its own default until a text section binds it to the
// section's live member, and from then on shows whatever that member holds.
#pragma once

#include "host/cstring.h"

namespace k2210 {

class TranslatableText {
public:
    TranslatableText(const CString& defaultText, const wchar_t* comment = nullptr);

    // While unbound, the text in use points into this object, so a copy or a
    // move would point at the wrong object.
    TranslatableText(const TranslatableText&) = delete;
    TranslatableText& operator=(const TranslatableText&) = delete;
    TranslatableText(TranslatableText&&) = delete;
    TranslatableText& operator=(TranslatableText&&) = delete;

    const CString& Current() const { return *current_; }
    const wchar_t* CurrentText() const { return current_->GetString(); }
    const CString& Default() const { return default_; }
    const wchar_t* Comment() const { return comment_; }
    bool IsBound() const { return current_ != &default_; }

    // `target` becomes the text in use; it must outlive every later read.
    void Bind(CString& target) { current_ = &target; }

    // True for the text in use, and for a bound object also for the default,
    // so that a value stored in English still matches after a language load.
    bool Equals(const CString& text) const;

private:
    CString default_;
    const CString* current_;
    const wchar_t* comment_;
};

}  // namespace k2210

using k2210::TranslatableText;
