#include "modules/exports/export_paths.h"

#include <cstdio>

#include "host/file_io.h"
#include "host/time.h"

namespace export_paths {

namespace {

SYSTEMTIME system_time_of(std::uint64_t time) {
    const FILETIME ft = host::u64_to_filetime(time);
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

}  // namespace

std::wstring record_time_name(std::uint64_t time) {
    const SYSTEMTIME st = system_time_of(time);
    char text[64];
    std::snprintf(text, sizeof text, "%04d_%02d_%02d_%02d_%02d_%02d_%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

std::string record_time_text(std::uint64_t time) {
    const SYSTEMTIME st = system_time_of(time);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}

bool is_replaceable_folder(const std::wstring& path) {
    std::size_t cut = path.size();
    while (cut > 0 && !host::is_path_sep(path[cut - 1])) --cut;
    const std::wstring last = path.substr(cut);
    return !last.empty() && last != L"." && last != L"..";
}

std::wstring insert_before_extension(const std::wstring& path, const std::wstring& suffix) {
    std::size_t name = path.size();
    while (name > 0 && !host::is_path_sep(path[name - 1])) --name;
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot < name) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace export_paths
