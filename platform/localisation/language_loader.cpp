#include "platform/localisation/language_loader.h"

#include <cwctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/file_io.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/paths/app_paths.h"

namespace k2210 {

namespace {

namespace fs = std::filesystem;

bool is_file(const std::wstring& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(host::native_path(path)), ec);
}

// "Czech.old" -> "Czech", "German_v2" -> "German"; a cut at the first
// character is not made.
CString cut_language_name(CString name) {
    const int dot = name.Find(L'.');
    if (dot > 0) name.Truncate(dot);
    const int underscore = name.Find(L'_');
    if (underscore > 0) name.Truncate(underscore);
    return name;
}

bool has_txt_extension(const std::wstring& name) {
    if (name.size() < 4) return false;
    std::wstring ext = name.substr(name.size() - 4);
    for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
    return ext == L".txt";
}

}  // namespace

std::wstring language_file_path(const std::wstring& languageDir, const CString& name) {
    return ::join_path(languageDir, std::wstring(name.GetString()) + L".txt");
}

std::wstring brand_language_file_path(const std::wstring& brandDir, const CString& brand, const CString& name) {
    const std::wstring b(brand.GetString());
    return ::join_path(::join_path(brandDir, b), std::wstring(name.GetString()) + L"_" + b + L".txt");
}

bool load_language(LanguageChoice& choice, bool allowOther) {
    const std::wstring languagePath = language_file_path(choice.languageDir, choice.language);
    std::wstring brandPath;
    if (!choice.brand.IsEmpty()) {
        const std::wstring candidate = brand_language_file_path(choice.brandDir, choice.brand, choice.language);
        if (is_file(candidate)) brandPath = candidate;
    }
    if (is_file(languagePath)) {
        text_catalogue().Load(languagePath.c_str(), brandPath.c_str());
        return true;
    }
    if (choice.language == kBuiltInLanguage) {
        TextCatalogue& catalogue = text_catalogue();
        catalogue.ResetDefaults();
        if (!brandPath.empty()) catalogue.LoadFile(brandPath.c_str());
        catalogue.ApplyLocale();
        return true;
    }
    if (!allowOther) return false;

    std::vector<std::wstring> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(host::native_path(choice.languageDir)), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        const std::wstring name = host::wide_path(it->path().filename().string());
        if (has_txt_extension(name)) names.push_back(name);
    }
    for (const std::wstring& name : names) {
        choice.language = cut_language_name(CString(name.c_str()));
        if (load_language(choice, false)) {
            if (choice.saveGlobals) choice.saveGlobals();
            return true;
        }
    }
    return false;
}

}  // namespace k2210
