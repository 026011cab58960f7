#include "dsp/averaging_backups.h"

#include <vector>

#include "core/files/file_time.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/time.h"
#include "platform/paths/app_paths.h"

namespace {
constexpr std::uint64_t kMaxAge = 28ull * 86400ull * 10000000ull;
}  // namespace

void purge_backups_in(const std::wstring& folder, const std::wstring& keep, std::uint64_t localNow) {
    std::vector<k2210::FindData> entries;
    if (k2210::list_dir(entries, folder, L"*") != k2210::NoError) return;
    for (const k2210::FindData& e : entries) {
        if (k2210::find_data_is_dir(e)) continue;
        if (e.cFileName.find(keep) != std::wstring::npos) continue;
        FILETIME local{};
        FileTimeToLocalFileTime(&e.ftLastWriteTime, &local);
        // Unsigned: a file written after now is as old as it gets.
        if (localNow - host::filetime_to_u64(local) <= kMaxAge) continue;
        k2210::delete_file(nullptr, k2210::join_path(folder, e.cFileName));
    }
    if (k2210::is_directory(folder) && k2210::dir_is_empty(folder)) k2210::delete_dir(nullptr, folder, nullptr);
}

void purge_backups(const std::wstring& keep) {
    if (app_paths().data_dir.empty()) return;  // no data folder set up: nothing of ours to purge
    purge_backups_in(averaging_dir(), keep, host::filetime_to_u64(k2210::local_filetime_now()));
}
