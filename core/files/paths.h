// Text operations on paths and names, the module folders, and the search for
// the removable data disk by its volume label. Paths join with "\"; every
// split accepts "\" and "/" alike (host::native_path turns both into "/").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace k2210 {

std::wstring join_path(const std::wstring& a, const std::wstring& b);
std::wstring join_path3(const std::wstring& a, const std::wstring& b, const std::wstring& c);
std::wstring join_path4(const std::wstring& a, const std::wstring& b, const std::wstring& c, const std::wstring& d);
void append_path(const wchar_t* path, const wchar_t* name, std::wstring& out);
std::wstring parent_path(const std::wstring& path);
std::wstring file_name_of(const std::wstring& path);
std::wstring file_title_of(const std::wstring& path);
bool path_ends_with(const std::wstring& path, const std::wstring& suffix);
std::wstring insert_suffix(const std::wstring& name, const std::wstring& suffix);
std::wstring make_copy_name(const std::wstring& name);
// folder\base01, folder\base02, ... : the first that does not exist.
std::wstring unique_numbered_path(const std::wstring& folder, const std::wstring& base);
bool is_valid_path_name(const std::wstring& name);
bool is_valid_file_name(const std::wstring& name);
// Whether a name read from outside (a description, a setting) joined to a
// folder stays inside it: relative, no ".." part, no drive, not the folder
// itself ("", "." alone). "sub\\file" and "./file" stay inside.
bool stays_inside_folder(const std::wstring& name);

std::wstring analyser_dir(const std::wstring& base);
std::wstring balancer_dir(const std::wstring& base);
std::wstring recorder_dir(const std::wstring& base);
std::wstring route_dir(const std::wstring& base);
std::wstring runup_dir(const std::wstring& base);

// A mounted volume: its root (the mount point) and its label.
struct VolumeInfo {
    std::wstring root;
    std::wstring label;
};

// Where the volume list comes from. The system's source reads the labels of
// /dev/disk/by-label and the mount points of /proc/self/mountinfo; tests set
// a fixture. An empty function restores the system's source.
struct MountTable {
    std::string mountinfo;  // the text of a mountinfo file
    // (label as the by-label folder names it, device path the link resolves to)
    std::vector<std::pair<std::string, std::string>> labels;
};
using MountTableSource = std::function<MountTable()>;
void set_mount_table_source(MountTableSource source);
MountTable read_system_mount_table();
// The labelled volumes that are mounted, ordered by root.
std::vector<VolumeInfo> volumes_from_mount_table(const MountTable& table);

// The root of the first volume whose label matches: its first n characters when
// n > 0, else the whole label. Empty when none.
std::wstring find_drive_by_label(const std::wstring& label, int n);
// The data disk: the volume labelled exactly "QMx_DISC"; else the first one
// whose label begins with "QM" ("QM7_DISC" among them). Empty when none.
std::wstring find_data_disk();
bool disk_free_space(const std::wstring& path, std::uint64_t& free_bytes, std::uint64_t& total_bytes);

}  // namespace k2210
