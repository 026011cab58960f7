#include "dsp/averaging_backups.h"

#include <filesystem>
#include <mutex>
#include <vector>

#include "core/files/file_time.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/codepage.h"
#include "host/cstring.h"
#include "host/time.h"
#include "platform/paths/app_paths.h"

namespace {
constexpr std::uint64_t kMaxAge = 28ull * 86400ull * 10000000ull;
}  // namespace

std::wstring sanitize_backup_name(const std::wstring& name) {
    std::wstring out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (c == L'.' && i + 1 < name.size() && name[i + 1] == L'.') {
            out += L'_';
            while (i + 1 < name.size() && name[i + 1] == L'.') ++i;
            continue;
        }
        const bool bad = c < 32 || c == 127 || std::wstring(L"\\/:*?\"<>|").find(c) != std::wstring::npos;
        out += bad ? L'_' : c;
    }
    return out;
}

std::wstring backup_path_in(const std::wstring& folder, const std::wstring& name, std::int32_t id,
                            std::int32_t channel, const std::wstring& kind) {
    {
        static std::mutex lock;
        std::lock_guard<std::mutex> guard(lock);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(host::to_utf8(folder)), ec);
    }
    CString file;
    file.Format(L"%s_id%d_ch%d_%s.bck", sanitize_backup_name(name).c_str(), id, channel,
                sanitize_backup_name(kind).c_str());
    return k2210::join_path(folder, std::wstring(file.GetString()));
}

std::wstring backup_path(const std::wstring& name, std::int32_t id, std::int32_t channel, const std::wstring& kind) {
    return backup_path_in(averaging_dir(), name, id, channel, kind);
}

void purge_backups_in(const std::wstring& folder, const std::wstring& keepName, std::uint64_t localNow) {
    const std::wstring keep = sanitize_backup_name(keepName);
    std::vector<k2210::FindData> entries;
    if (k2210::list_dir(entries, folder, L"*") != k2210::NoError) return;
    for (const k2210::FindData& e : entries) {
        if (k2210::find_data_is_dir(e)) continue;
        if (e.cFileName.find(keep) != std::wstring::npos) continue;
        FILETIME local{};
        FileTimeToLocalFileTime(&e.ftLastWriteTime, &local);
        // A file written "after now" (the clock was set back) is not old.
        const std::uint64_t written = host::filetime_to_u64(local);
        if (written >= localNow || localNow - written <= kMaxAge) continue;
        k2210::delete_file(nullptr, k2210::join_path(folder, e.cFileName));
    }
    if (k2210::is_directory(folder) && k2210::dir_is_empty(folder)) k2210::delete_dir(nullptr, folder, nullptr);
}

void purge_backups(const std::wstring& keep) {
    if (app_paths().data_dir.empty()) return;  // no data folder set up: nothing of ours to purge
    purge_backups_in(averaging_dir(), keep, host::filetime_to_u64(k2210::local_filetime_now()));
}
