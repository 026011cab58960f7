// Picks the language file named by the "language" setting (and the brand's
// override file) and loads it into the text catalogue; when that file is
// missing, tries the other language files of the folder. The catalogue's own
// texts are a language too, `kBuiltInLanguage`, which needs no file.
#pragma once

#include <functional>
#include <string>

#include "host/cstring.h"

namespace k2210 {

// The language of the catalogue's own texts: always there, a file of that name replaces them.
inline constexpr wchar_t kBuiltInLanguage[] = L"ENG";

struct LanguageChoice {
    std::wstring languageDir;  // the folder of the language files
    std::wstring brandDir;     // the folder of the brands' override files
    CString brand;             // the instrument's brand; empty for none
    CString language;          // the "language" setting; a search changes it
    // Persists the setting once a searched-for language has loaded.
    std::function<void()> saveGlobals;
};

// languageDir + "\" + name + ".txt"
std::wstring language_file_path(const std::wstring& languageDir, const CString& name);
// brandDir + "\" + brand + "\" + name + "_" + brand + ".txt"
std::wstring brand_language_file_path(const std::wstring& brandDir, const CString& brand, const CString& name);

// True when a language file was loaded, or the built-in language was chosen and has no file
// (the catalogue's own texts, with the brand's file on top). With `allowOther`, a missing file
// makes it try every "*.txt" of the folder in listing order, under its name
// cut before the first "." and then the first "_" (unless either is the
// first character); the first that loads is saved as the setting. Without
// any, the catalogue keeps its texts and the setting holds the last name tried.
bool load_language(LanguageChoice& choice, bool allowOther);

}  // namespace k2210
