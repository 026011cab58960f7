// The backup files of the long-term averages in the "Averaging" folder of
// the data folder: a measurement run that opens purges the old ones.
#pragma once

#include <cstdint>
#include <string>

// A point name as it may enter a file name: separators, ".." and the
// characters file names do not allow become "_".
std::wstring sanitize_backup_name(const std::wstring& name);

// "<Averaging>/<name>_id<id>_ch<channel>_<kind>.bck" (channel 1-based, the
// name sanitised); makes the folder when missing, under one process-wide
// lock (errors ignored). The `_in` form takes the folder.
std::wstring backup_path(const std::wstring& name, std::int32_t id, std::int32_t channel, const std::wstring& kind);
std::wstring backup_path_in(const std::wstring& folder, const std::wstring& name, std::int32_t id,
                            std::int32_t channel, const std::wstring& kind);

// Deletes every file of the averaging folder whose name does not contain
// `keep` (sanitised as the backup names are) and whose last write (local time) lies more than 28 days before now;
// a file dated after now (the clock was set back) stays. The folder goes when
// it is left empty. A file that cannot be deleted is skipped.
void purge_backups(const std::wstring& keep);
// The same on a given folder and local time (FILETIME units).
void purge_backups_in(const std::wstring& folder, const std::wstring& keep, std::uint64_t localNow);
