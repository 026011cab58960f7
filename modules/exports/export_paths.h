// Names and target checks the measurement exports share.
#pragma once

#include <cstdint>
#include <string>

namespace export_paths {

// "%04d_%02d_%02d_%02d_%02d_%02d_%03d" of a record time (FILETIME ticks, no
// time-zone change).
std::wstring record_time_name(std::uint64_t time);
// "YYYY-MM-DD hh:mm:ss.mmm" of a record time.
std::string record_time_text(std::uint64_t time);
// A folder the exports replace whole must name a folder of its own: false
// when its last part is empty, "." or "..".
bool is_replaceable_folder(const std::wstring& path);
// The path with `suffix` in front of the last '.' of its file name, or
// appended when the name has none.
std::wstring insert_before_extension(const std::wstring& path, const std::wstring& suffix);

}  // namespace export_paths
