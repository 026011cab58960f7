#include "services/datadisk/data_disk_upkeep.h"

#include <sys/stat.h>

#include <mutex>
#include <utility>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "host/file_io.h"
#include "platform/base/logger.h"
#include "platform/base/text_fragments.h"
#include "services/datadisk/data_disk_exchange.h"
#include "platform/files/data_disk.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/user_dialogs.h"

namespace k2210 {

namespace {

std::mutex g_space_mutex;
DiskSpaceQuery g_space_query;

bool query_space(const std::wstring& folder, std::uint64_t& free_bytes, std::uint64_t& total_bytes) {
    DiskSpaceQuery query;
    {
        std::lock_guard lock(g_space_mutex);
        query = g_space_query;
    }
    if (query) return query(folder, free_bytes, total_bytes);
    return disk_free_space(folder, free_bytes, total_bytes);
}

bool modification_time(const std::wstring& path, std::time_t& time) {
    struct stat s {};
    if (::stat(host::native_path(path).c_str(), &s) != 0) return false;
    time = s.st_mtime;
    return true;
}

// Large disks hold many projects: there the user decides project by project.
constexpr std::uint64_t kAskAboveBytes = 21474836480ull;  // 5 x 2^32

void delete_logged(const std::wstring& path, bool folder) {
    main_log().Log(0, L"Deleting %s...", path.c_str());
    if (folder) {
        delete_dir_safe(path, nullptr);
    } else {
        delete_file_safe(path, nullptr);
    }
    main_log().Log(0, L"%s deleted", path.c_str());
}

bool has_namesake(const std::vector<FindData>& list, const std::wstring& name) {
    for (const FindData& e : list)
        if (e.cFileName == name) return true;
    return false;
}

}  // namespace

DiskSpaceQuery set_disk_space_query(DiskSpaceQuery query) {
    std::lock_guard lock(g_space_mutex);
    return std::exchange(g_space_query, std::move(query));
}

void maintain_data_disk() {
    const std::wstring root = wait_for_data_disk();
    if (root.empty()) return;
    const InstrumentGlobals& globals = instrument_globals();

    // A negative count would delete more names than there are: it keeps all, as 0 does.
    const std::int32_t keep = globals.maxUpdateFiles;
    if (keep > 0) {
        const std::wstring folder = preferred_data_disk_path();
        const std::vector<CString> names = list_update_files(folder);
        if (names.size() > static_cast<std::size_t>(keep)) {
            main_log().Log(0, L"Clearing updates");
            const std::size_t count = names.size() - static_cast<std::size_t>(keep);
            for (std::size_t i = 0; i < count; ++i)
                delete_file_safe(join_path(folder, std::wstring(names[i].GetString())), nullptr);
            main_log().Log(0, L"Updates cleared");
        }
    }

    std::uint64_t free_bytes = 0;
    std::uint64_t total_bytes = 0;
    // A disk that reports no size tells nothing about its space: nothing is deleted for it.
    if (!query_space(root, free_bytes, total_bytes) || total_bytes == 0) return;
    const int percent = static_cast<int>(static_cast<double>(free_bytes) / static_cast<double>(total_bytes) * 100.0);
    if (percent >= globals.obsoleteProjectSpace) return;
    main_log().Log(0, L"Clearing obsolete projects...");
    const std::int64_t limit = static_cast<std::int64_t>(globals.obsoleteProjectDays) * 24 * 3600;
    const bool ask = total_bytes > kAskAboveBytes;
    const std::pair<const wchar_t*, CString> modules[] = {{datadisk::kAnalyserFolder, k2210::moduls_texts().Analyzer},
                                                          {datadisk::kRouteFolder, k2210::moduls_texts().Route},
                                                          {datadisk::kRunupFolder, k2210::moduls_texts().Runup}};
    bool skip_all = false;
    for (const auto& [folder, display] : modules) {
        clear_obsolete_disk_projects(join_path(root, folder), limit, display, ask, skip_all);
        if (skip_all) break;
    }
}

void clear_obsolete_disk_projects(const std::wstring& module_folder, std::int64_t age_limit_s,
                                  const CString& module_display_name, bool ask, bool& skip_all) {
    const std::time_t now = std::time(nullptr);
    std::vector<FindData> entries;
    list_dir(entries, module_folder, L"*");
    sort_dir_list(entries);
    for (const FindData& entry : entries) {
        if (!find_data_is_dir(entry)) continue;
        const std::wstring project = join_path(module_folder, entry.cFileName);
        const std::wstring script = join_path(project, datadisk::kProjectMarker);
        if (file_exists(script)) {
            std::time_t modified = 0;
            if (!modification_time(script, modified)) continue;
            if (now - modified <= age_limit_s) continue;
            if (ask) {
                CString name;
                name.Format(L"\"%s/%s\"", module_display_name, entry.cFileName.c_str());
                CString question;
                question.Format(k2210::messages_texts().DeleteFromFlashQuestion, name);
                const int answer = user_dialogs().MessageBox(
                    question, msg_buttons::kYes | msg_buttons::kNo | msg_buttons::kCustom,
                    k2210::messages_texts().DeleteFromFlashNotification, k2210::buttons_texts().SkipAll);
                if (answer == msg_buttons::kCustom) {
                    skip_all = true;
                    return;
                }
                if (answer != msg_buttons::kYes) continue;
            }
        }
        delete_logged(project, true);
    }
}

void clear_old_disk_files(const std::wstring& folder, std::int64_t age_limit_s) {
    const std::time_t now = std::time(nullptr);
    std::vector<FindData> entries;
    list_dir(entries, folder, L"*");
    for (const FindData& entry : entries) {
        if (find_data_is_dir(entry)) continue;
        const std::wstring path = join_path(folder, entry.cFileName);
        if (is_older_than(path, now, age_limit_s)) delete_logged(path, false);
    }
}

bool is_older_than(const std::wstring& path, std::time_t now, std::int64_t age_limit_s) {
    std::time_t modified = 0;
    if (!modification_time(path, modified)) return false;
    return static_cast<std::int64_t>(modified) < static_cast<std::int64_t>(now) - age_limit_s;
}

std::vector<CString> list_update_files(const std::wstring& folder) {
    std::vector<CString> names;
    for (const wchar_t* extension : {L"up3", L"driver"}) {
        CString pattern;
        pattern.Format(L"*.%s", extension);
        std::vector<FindData> entries;
        list_dir(entries, folder, std::wstring(pattern.GetString()));
        for (const FindData& entry : entries)
            if (!find_data_is_dir(entry)) names.emplace_back(entry.cFileName.c_str());
    }
    sort_cstrings(names);
    return names;
}

std::vector<CString> list_update_files() { return list_update_files(preferred_data_disk_path()); }

void prune_disk_folders(const std::wstring& folder, const std::wstring& reference) {
    std::vector<FindData> reference_entries;
    if (list_dir(reference_entries, reference, L"*") != NoError) return;
    std::vector<FindData> entries;
    list_dir(entries, folder, L"*");
    for (const FindData& entry : entries) {
        if (!find_data_is_dir(entry) || has_namesake(reference_entries, entry.cFileName)) continue;
        const std::wstring path = join_path(folder, entry.cFileName);
        if (file_exists_in(path, datadisk::kImportMarker)) continue;
        delete_dir_safe(path, nullptr);
    }
}

void prune_disk_files(const std::wstring& folder, const std::wstring& reference) {
    std::vector<FindData> reference_entries;
    if (list_files_cleanup(reference_entries, reference, L"*") != NoError) return;
    std::vector<FindData> entries;
    list_files_cleanup(entries, folder, L"*");
    for (const FindData& entry : entries) {
        if (has_namesake(reference_entries, entry.cFileName)) continue;
        const std::wstring path = join_path(folder, entry.cFileName);
        if (find_data_is_dir(entry) && file_exists_in(path, datadisk::kImportMarker)) continue;
        delete_path_safe(path, nullptr);
    }
}

}  // namespace k2210
