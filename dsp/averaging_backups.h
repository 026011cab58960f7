// The backup files of the long-term averages in the "Averaging" folder of
// the data folder: a measurement run that opens purges the old ones.
#pragma once

#include <cstdint>
#include <string>

// Deletes every file of the averaging folder whose name does not contain
// `keep` and whose last write (local time) lies more than 28 days before now;
// a file dated after now counts as old too. The folder goes when it is left
// empty. A file that cannot be deleted is skipped.
void purge_backups(const std::wstring& keep);
// The same on a given folder and local time (FILETIME units).
void purge_backups_in(const std::wstring& folder, const std::wstring& keep, std::uint64_t localNow);
