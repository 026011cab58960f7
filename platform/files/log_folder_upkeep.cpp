#include "platform/files/log_folder_upkeep.h"

#include <vector>

#include "core/files/filesystem.h"
#include "host/file_io.h"
#include "host/time.h"

namespace utils {

namespace {

std::wstring join(const std::wstring& folder, const std::wstring& name) { return folder + host::kPathSepText + name; }

std::vector<k2210::FindData> entries_of(const std::wstring& folder) {
    std::vector<k2210::FindData> list;
    k2210::list_dir(list, folder, L"*");
    return list;
}

void measure(const std::wstring& folder, std::uint64_t& bytes, std::uint64_t& count) {
    bytes = 0;
    k2210::sum_dir_size(nullptr, folder, bytes);
    count = entries_of(folder).size();
}

}  // namespace

void delete_entries_older_than(const std::wstring& folder, std::int64_t age) {
    // Listing times and the clock are both UTC file times, so the age is
    // measured the same way whatever the time zone.
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::int64_t reference = static_cast<std::int64_t>(host::filetime_to_u64(now));
    for (const k2210::FindData& e : entries_of(folder)) {
        const std::int64_t written = static_cast<std::int64_t>(host::filetime_to_u64(e.ftLastWriteTime));
        if (reference - written > age) k2210::delete_path(join(folder, e.cFileName), nullptr);
    }
}

void prune_log_folder(const std::wstring& folder, std::uint32_t keepCount, std::uint32_t maxCount,
                      std::uint64_t keepBytes, std::uint64_t maxBytes, std::int64_t age) {
    for (const k2210::FindData& e : entries_of(folder))
        if (k2210::find_data_is_dir(e)) delete_entries_older_than(join(folder, e.cFileName), age);

    std::uint64_t bytes = 0;
    std::uint64_t count = 0;
    measure(folder, bytes, count);
    if (bytes <= maxBytes && count <= maxCount) return;
    delete_entries_older_than(folder, age);

    measure(folder, bytes, count);
    if (bytes <= maxBytes && count <= maxCount) return;
    std::vector<k2210::FindData> list = entries_of(folder);
    k2210::sort_dir_list_by_time(list);
    for (const k2210::FindData& e : list) {
        if (bytes <= keepBytes && count <= keepCount) break;
        const std::wstring path = join(folder, e.cFileName);
        const std::uint64_t size = k2210::entry_size(e, path);
        if (k2210::delete_path(path, nullptr) != k2210::NoError) continue;
        bytes = bytes > size ? bytes - size : 0;
        --count;
    }
}

}  // namespace utils
