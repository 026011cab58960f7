// A named group of user-visible texts. A concrete section derives from
// TextSection, holds one CString member per text and registers each member
// under a key with its English default; a language loader later replaces the
// members' texts by key. Readers use the members directly, without a lookup.
#pragma once

#include <cstddef>
#include <vector>

#include "host/cstring.h"

namespace k2210 {

class TranslatableText;

struct TextEntry {
    CString* target = nullptr;            // the section's live member
    const wchar_t* key = nullptr;         // static literal
    const wchar_t* defaultText = nullptr; // static literal or a bound constant's default buffer
    const wchar_t* comment = nullptr;     // translator note; may be null
    bool untranslated = true;             // the member holds the default (or was marked so)
};

class TextSection {
public:
    explicit TextSection(const wchar_t* name) : name_(name) {}
    virtual ~TextSection() = default;

    // Entries point at members of the derived object: it must stay in place.
    TextSection(const TextSection&) = delete;
    TextSection& operator=(const TextSection&) = delete;

    const wchar_t* Name() const { return name_; }

    // Registers `target` under `key` and gives it the default. A null key or
    // default, or a key already registered, registers nothing and leaves the
    // member as it is.
    void Add(CString& target, const wchar_t* key, const wchar_t* defaultText, const wchar_t* comment = nullptr);

    // As Add with the constant's default and comment; the constant is bound
    // to `target` in every case, also when nothing was registered.
    void AddText(CString& target, const wchar_t* key, TranslatableText& text);

    // Registers `target`, a member that `owner` registered too, under the key,
    // default and comment it has there; nothing when `owner` has no entry
    // for it. Both sections then show and change the one text.
    void AddShared(CString& target, const TextSection& owner);

    std::size_t Count() const { return entries_.size(); }
    // Null beyond the last entry.
    const TextEntry* Entry(std::size_t index) const { return index < entries_.size() ? &entries_[index] : nullptr; }
    const std::vector<TextEntry>& Entries() const { return entries_; }

    // Exact, case-sensitive key match; null when absent.
    const TextEntry* Find(const wchar_t* key) const;
    TextEntry* Find(const wchar_t* key);

    // Puts `text` into the member of `key`; false when the key is unknown.
    bool SetText(const wchar_t* key, const CString& text, bool untranslated = false);

    // Every member back to its default, every entry untranslated.
    void ResetDefaults();
    bool HasUntranslated() const;

private:
    bool Registered(const wchar_t* key) const;
    void Register(CString& target, const wchar_t* key, const wchar_t* defaultText, const wchar_t* comment);

    const wchar_t* name_;
    std::vector<TextEntry> entries_;
};

}  // namespace k2210

using k2210::TextEntry;
using k2210::TextSection;
