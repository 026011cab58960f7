#include "core/text/text_section.h"

#include <cwchar>

#include "core/text/translatable_text.h"

namespace k2210 {

bool TextSection::Registered(const wchar_t* key) const {
    return Find(key) != nullptr;
}

const TextEntry* TextSection::Find(const wchar_t* key) const {
    if (!key) return nullptr;
    for (const TextEntry& e : entries_) {
        if (e.key == key || std::wcscmp(e.key, key) == 0) return &e;
    }
    return nullptr;
}

TextEntry* TextSection::Find(const wchar_t* key) {
    return const_cast<TextEntry*>(static_cast<const TextSection*>(this)->Find(key));
}

void TextSection::Register(CString& target, const wchar_t* key, const wchar_t* defaultText, const wchar_t* comment) {
    if (!key || !defaultText || Registered(key)) return;
    target = defaultText;
    entries_.push_back(TextEntry{&target, key, defaultText, comment, true});
}

void TextSection::Add(CString& target, const wchar_t* key, const wchar_t* defaultText, const wchar_t* comment) {
    Register(target, key, defaultText, comment);
}

void TextSection::AddText(CString& target, const wchar_t* key, TranslatableText& text) {
    Register(target, key, text.Default().GetString(), text.Comment());
    text.Bind(target);
}

void TextSection::AddShared(CString& target, const TextSection& owner) {
    for (const TextEntry& e : owner.entries_) {
        if (e.target == &target) {
            Register(target, e.key, e.defaultText, e.comment);
            return;
        }
    }
}

bool TextSection::SetText(const wchar_t* key, const CString& text, bool untranslated) {
    TextEntry* e = Find(key);
    if (!e) return false;
    *e->target = text;
    e->untranslated = untranslated;
    return true;
}

void TextSection::ResetDefaults() {
    for (TextEntry& e : entries_) {
        *e.target = e.defaultText;
        e.untranslated = true;
    }
}

bool TextSection::HasUntranslated() const {
    for (const TextEntry& e : entries_) {
        if (e.untranslated) return true;
    }
    return false;
}

}  // namespace k2210
