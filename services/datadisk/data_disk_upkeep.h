// Keeping the data disk tidy at start-up: old update files beyond "max update
// files", and, when free space is below "obsolete project space" percent,
// projects whose "script" was not touched for "obsolete project days" (asked
// on large disks) and project folders without "script".
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "host/cstring.h"

namespace k2210 {

// Free bytes (available to the caller) and total bytes of the disk holding
// a folder. Tests install their own; an empty function restores statvfs.
using DiskSpaceQuery = std::function<bool(const std::wstring& folder, std::uint64_t& free_bytes,
                                          std::uint64_t& total_bytes)>;
DiskSpaceQuery set_disk_space_query(DiskSpaceQuery query);

void maintain_data_disk();
// Returns with `skip_all` set when the user chose "Skip All".
void clear_obsolete_disk_projects(const std::wstring& module_folder, std::int64_t age_limit_s,
                                  const CString& module_display_name, bool ask, bool& skip_all);
void clear_old_disk_files(const std::wstring& folder, std::int64_t age_limit_s);
// The file's modification time is older than now minus the limit; false when
// it cannot be read.
bool is_older_than(const std::wstring& path, std::time_t now, std::int64_t age_limit_s);
// The update files ("*.up3", "*.driver") of the folder, sorted without
// regard to case; the second form lists preferred_data_disk_path.
std::vector<CString> list_update_files(const std::wstring& folder);
std::vector<CString> list_update_files();
// Delete the subfolders (files: the entries) that have no namesake in the
// reference folder; folders holding "script.kvr" stay. Nothing when the
// reference folder cannot be listed.
void prune_disk_folders(const std::wstring& folder, const std::wstring& reference);
void prune_disk_files(const std::wstring& folder, const std::wstring& reference);

}  // namespace k2210
