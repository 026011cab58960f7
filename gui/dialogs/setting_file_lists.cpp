#include "gui/dialogs/setting_file_lists.h"

#include <algorithm>
#include <string>

#include "core/files/filesystem.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "platform/localisation/language_loader.h"
#include "platform/paths/app_paths.h"

namespace dialog_numbers {

void list_colour_schemes(std::vector<CString>& names, const CString& folder) {
    names.clear();
    std::vector<k2210::FindData> entries;
    if (k2210::list_dir(entries, folder.str(), L"*") != 0) entries.clear();
    for (const auto& e : entries) {
        const std::wstring& file = e.cFileName;
        if (file.size() <= 4 || k2210::is_directory(folder.str() + L"/" + file)) continue;
        if (file.compare(file.size() - 4, 4, L".col") != 0) continue;
        names.emplace_back(file.substr(0, file.size() - 4).c_str());
    }
}

int list_languages(std::vector<CString>& names, const CString& language) {
    list_setting_files(names, CString(app_paths().language_dir.c_str()), true);
    // The catalogue's own language is there without a file.
    const CString builtIn(k2210::kBuiltInLanguage);
    if (std::find(names.begin(), names.end(), builtIn) == names.end()) names.insert(names.begin(), builtIn);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == language) return static_cast<int>(i);
    return -1;
}

}  // namespace dialog_numbers
