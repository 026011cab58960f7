// The shape shared by the code-to-text formatters: a short table from a code
// to the current text of a catalogue entry (or a fixed text), looked up at
// every call so that a language change shows in the next text, and the
// returning form made from the in-place one.
#pragma once

#include <cwctype>
#include <initializer_list>
#include <utility>

#include "host/cstring.h"
#include "platform/format/number_format.h"

namespace formatting {

struct TextChoice {
    long long value;
    const wchar_t* text;
};

// The text of `value` in `choices`; kUnknownValueText when it is not listed.
inline void choose_text_into(CString& target, long long value, std::initializer_list<TextChoice> choices) {
    for (const TextChoice& c : choices) {
        if (c.value == value) {
            target = c.text;
            return;
        }
    }
    target = kUnknownValueText;
}

// The same through a pointer to the stored code; kNullObjectText for null.
template <class T>
void choose_text_into(CString& target, const T* value, std::initializer_list<TextChoice> choices) {
    if (value == nullptr) {
        target = kNullObjectText;
        return;
    }
    choose_text_into(target, static_cast<long long>(*value), choices);
}

// The returning form of an in-place formatter: the same characters in a new text.
template <class... P, class... A>
CString returning(void (*into)(CString&, P...), A&&... args) {
    CString s;
    into(s, std::forward<A>(args)...);
    return s;
}

// The first character upper-cased.
inline CString with_capital(CString text) {
    if (!text.IsEmpty()) text.SetAt(0, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[0]))));
    return text;
}

// Lower-cased copy.
inline CString lower_case(CString text) {
    text.MakeLower();
    return text;
}

}  // namespace formatting
