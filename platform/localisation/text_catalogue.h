// The text catalogue: the registered text sections in their fixed order, and
// the language files that replace their texts (UTF-16LE, "[section]" headers,
// "key=value" lines, "*" for an untranslated value, " #" before a translator
// comment, "\n" for a line break).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/text/text_section.h"
#include "host/cstring.h"

namespace k2210 {

class TextCatalogue {
public:
    // Longest chunk of a line taken in one read; a longer line arrives in
    // chunks of this length, each counting as a line.
    static constexpr int kMaxLineChars = 1023;

    // Appends `section` unless its name is null, empty or already registered.
    void AddSection(TextSection* section);

    // Registers every section in catalogue order and fills the key-label map.
    // Calling it again adds nothing.
    void RegisterSections();

    void ResetDefaults();
    bool HasUntranslated() const;

    // Resets every section, reads the language file and, when that matched
    // the catalogue exactly, the brand file on top. True when what was read
    // differs from the catalogue.
    bool Load(const wchar_t* languagePath, const wchar_t* brandPath);

    // Reads one language file into the sections. False when the file cannot
    // be opened or matches the catalogue exactly; true when it differs.
    // Every problem met (damaged bytes, cut lines, unknown sections, refused
    // translations) is logged and kept in Problems().
    bool LoadFile(const wchar_t* path);

    // Writes the whole catalogue as a language file; false when the file
    // cannot be written.
    bool SaveFile(const wchar_t* path) const;

    const std::vector<TextSection*>& Sections() const { return sections_; }
    int RegisteredCount() const { return registeredCount_; }
    const std::vector<CString>& Problems() const { return problems_; }

    // Locale and code page from section "Localization"; run after every file read.
    void ApplyLocale();

    // Language-file text of the whole catalogue (what SaveFile writes, without BOM).
    std::wstring ToText() const;

private:
    void Report(const CString& problem);

    std::vector<TextSection*> sections_;
    int registeredCount_ = 0;
    std::vector<CString> problems_;
};

// The one catalogue of the process.
TextCatalogue& text_catalogue();

// Section text by narrow key name, for the limit-setup labels. Holds pointers
// to the members, so a lookup gives the current (translated) text.
class KeyLabelMap {
public:
    // Inserts the pair, or points an existing name at `text`.
    void Set(const std::string& name, CString* text);
    // Null when the name is unknown.
    const CString* Find(const std::string& name) const;
    // The text of the name; for an unknown name the name itself, read as
    // UTF-8 (as the ANSI code page when it is no valid UTF-8).
    CString Get(const std::string& name) const;
    std::size_t Size() const { return map_.size(); }

private:
    std::map<std::string, CString*> map_;
};

KeyLabelMap& key_label_map();

// Places at which `pattern` occurs in `text`, overlapping ones included;
// 0 for a null or empty pattern, or a null text.
int count_occurrences(const wchar_t* text, const wchar_t* pattern);

// The printf conversions of `text` in order, one token each ("d", "s",
// "ld", "*d" ...); "%%" is no conversion, nor is a "%" that starts none.
std::vector<std::wstring> format_conversions(const wchar_t* text);

// The POSIX locale names tried for a language's "Locale" text, best first.
std::vector<std::string> posix_locale_candidates(const CString& localeName);

}  // namespace k2210
