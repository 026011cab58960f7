// Upkeep of the log folder at every start: old entries go first, then the
// oldest ones until the folder is back under its entry and byte budgets.
#pragma once

#include <cstdint>
#include <string>

namespace utils {

// 100 days in 100-ns units, the age beyond which old logs may go.
inline constexpr std::int64_t kLogFolderAge = 86400000000000LL;

// Deletes every entry of `folder` (files, and folders with their contents)
// whose last-write time lies more than `age` (100-ns units) before now. An
// entry that cannot be deleted is skipped.
void delete_entries_older_than(const std::wstring& folder, std::int64_t age);

// First the old entries of every sub-folder go. Then, when the folder holds
// more than `maxCount` entries or `maxBytes` bytes (all files below it), its
// own old entries go; when it is still over either budget, its entries are
// deleted oldest first until at most `keepCount` entries and `keepBytes`
// bytes remain. An entry that cannot be deleted is skipped and counts on.
void prune_log_folder(const std::wstring& folder, std::uint32_t keepCount = 250, std::uint32_t maxCount = 500,
                      std::uint64_t keepBytes = 250000000, std::uint64_t maxBytes = 500000000,
                      std::int64_t age = kLogFolderAge);

}  // namespace utils
