#include "core/files/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/files/filesystem.h"
#include "host/codepage.h"
#include "host/cstring.h"
#include "host/file_io.h"

namespace k2210 {
namespace {


std::size_t last_sep(const std::wstring& p) { return p.find_last_of(L"\\/"); }

bool is_blank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

bool valid_name(const std::wstring& name, const wchar_t* forbidden, bool no_leading_dot) {
    if (name.empty()) return false;
    const auto first = std::find_if(name.begin(), name.end(), [](wchar_t c) { return !is_blank(c); });
    if (first == name.end()) return false;
    if (no_leading_dot && *first == L'.') return false;
    return name.find_first_of(forbidden) == std::wstring::npos;
}

std::mutex g_source_mutex;
MountTableSource g_source;

// Octal escapes of mountinfo ("\040" is a blank).
std::string unescape_octal(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && s.size() - i >= 4 && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7' &&
            s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Hexadecimal escapes of the by-label names ("\x20" is a blank).
std::string unescape_hex(const std::string& s) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && s.size() - i >= 4 && s[i + 1] == 'x' && hex(s[i + 2]) >= 0 && hex(s[i + 3]) >= 0) {
            out += static_cast<char>(hex(s[i + 2]) * 16 + hex(s[i + 3]));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<VolumeInfo> current_volumes() {
    MountTableSource source;
    {
        std::lock_guard<std::mutex> lock(g_source_mutex);
        source = g_source;
    }
    return volumes_from_mount_table(source ? source() : read_system_mount_table());
}

}  // namespace

std::wstring join_path(const std::wstring& a, const std::wstring& b) {
    if (a.empty()) return b;
    return a + host::kPathSepText + b;
}

std::wstring join_path3(const std::wstring& a, const std::wstring& b, const std::wstring& c) {
    std::wstring out;
    if (!a.empty()) out = a + host::kPathSepText;
    if (!b.empty()) out += b + host::kPathSepText;
    return out + c;
}

std::wstring join_path4(const std::wstring& a, const std::wstring& b, const std::wstring& c, const std::wstring& d) {
    std::wstring out;
    if (!a.empty()) out = a + host::kPathSepText;
    if (!b.empty()) out += b + host::kPathSepText;
    if (!c.empty()) out += c + host::kPathSepText;
    return out + d;
}

void append_path(const wchar_t* path, const wchar_t* name, std::wstring& out) {
    out = join_path(path ? path : L"", name ? name : L"");
}

std::wstring parent_path(const std::wstring& path) {
    const std::size_t p = last_sep(path);
    return p == std::wstring::npos ? std::wstring() : path.substr(0, p);
}

std::wstring file_name_of(const std::wstring& path) {
    const std::size_t p = last_sep(path);
    return p == std::wstring::npos ? path : path.substr(p + 1);
}

std::wstring file_title_of(const std::wstring& path) {
    const std::wstring name = file_name_of(path);
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return name;
    return name.substr(0, dot);
}

bool path_ends_with(const std::wstring& path, const std::wstring& suffix) {
    if (suffix.size() > path.size()) return false;
    return path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::wstring insert_suffix(const std::wstring& name, const std::wstring& suffix) {
    if (suffix.empty()) return name;
    const std::size_t at = name.find(suffix);
    if (at == std::wstring::npos) return name + suffix;
    return name.substr(0, at) + suffix;
}

std::wstring make_copy_name(const std::wstring& name) { return insert_suffix(name, L"_copy"); }

std::wstring unique_numbered_path(const std::wstring& folder, const std::wstring& base) {
    // No fixed buffer: a long base name cut to a fixed length would give the
    // same candidate for every number and never end.
    for (int n = 1; n < INT_MAX; ++n) {
        const std::wstring candidate = join_path(folder, host::wformat(L"%s%02d", base, n));
        if (!file_exists(candidate)) return candidate;
    }
    return std::wstring();
}

bool is_valid_path_name(const std::wstring& name) { return valid_name(name, L"./\\|?*<>:\"", false); }
bool is_valid_file_name(const std::wstring& name) { return valid_name(name, L"/\\|?*<>:\"", true); }

bool stays_inside_folder(const std::wstring& name) {
    if (name.empty() || name.find(L':') != std::wstring::npos || name.find(L'\0') != std::wstring::npos)
        return false;
    if (name.front() == L'/' || name.front() == L'\\') return false;
    bool names_something = false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = name.size();
        const std::wstring part = name.substr(start, end - start);
        if (part == L"..") return false;
        if (!part.empty() && part != L".") names_something = true;
        start = end + 1;
    }
    return names_something;
}

std::wstring analyser_dir(const std::wstring& base) { return join_path(base, L"QM7analyser"); }
std::wstring balancer_dir(const std::wstring& base) { return join_path(base, L"QM7balancer"); }
std::wstring recorder_dir(const std::wstring& base) { return join_path(base, L"QM7recorder"); }
std::wstring route_dir(const std::wstring& base) { return join_path(base, L"QM7route"); }
std::wstring runup_dir(const std::wstring& base) { return join_path(base, L"QM7runup"); }

void set_mount_table_source(MountTableSource source) {
    std::lock_guard<std::mutex> lock(g_source_mutex);
    g_source = std::move(source);
}

MountTable read_system_mount_table() {
    MountTable table;
    {
        std::ifstream in("/proc/self/mountinfo");
        std::stringstream ss;
        ss << in.rdbuf();
        table.mountinfo = ss.str();
    }
    const char* dir = "/dev/disk/by-label";
    if (DIR* d = ::opendir(dir)) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string link = std::string(dir) + "/" + name;
            if (char* real = ::realpath(link.c_str(), nullptr)) {
                table.labels.emplace_back(name, real);
                std::free(real);
            }
        }
        ::closedir(d);
    }
    return table;
}

std::vector<VolumeInfo> volumes_from_mount_table(const MountTable& table) {
    std::vector<VolumeInfo> out;
    std::istringstream lines(table.mountinfo);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional...] - fstype source super-options
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() < 7) continue;
        const auto dash = std::find(f.begin() + 6, f.end(), std::string("-"));
        if (dash == f.end() || f.end() - dash < 3) continue;
        const std::string source = unescape_octal(*(dash + 2));
        const std::string root_in_fs = unescape_octal(f[3]);
        if (root_in_fs != "/") continue;  // a bind mount of a sub-folder is not the volume's root
        const std::string mount_point = unescape_octal(f[4]);
        for (const auto& [label, device] : table.labels) {
            if (device == source) {
                out.push_back(VolumeInfo{host::wide_path(mount_point), host::from_utf8(unescape_hex(label))});
                break;
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const VolumeInfo& a, const VolumeInfo& b) { return a.root < b.root; });
    // A volume mounted twice counts once, at its first root.
    std::vector<VolumeInfo> unique;
    for (const auto& v : out) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const VolumeInfo& u) { return u.label == v.label && u.root == v.root; });
        if (!seen) unique.push_back(v);
    }
    return unique;
}

std::wstring find_drive_by_label(const std::wstring& label, int n) {
    for (const auto& v : current_volumes()) {
        const bool match = n > 0 ? v.label.compare(0, static_cast<std::size_t>(n), label, 0, static_cast<std::size_t>(n)) == 0
                                 : v.label == label;
        if (match) return v.root;
    }
    return std::wstring();
}

std::wstring find_data_disk() {
    const std::wstring disk = find_drive_by_label(L"QMx_DISC", -1);
    if (!disk.empty()) return disk;
    // Any label that begins with "QM", the instrument's "QM7_DISC" among them.
    return find_drive_by_label(L"QM8_DISC", 2);
}

bool disk_free_space(const std::wstring& path, std::uint64_t& free_bytes, std::uint64_t& total_bytes) {
    std::wstring folder = path;
    if (is_file(path)) folder = parent_path(path);
    if (folder.empty()) folder = L".";
    struct statvfs s {};
    if (::statvfs(host::native_path(folder).c_str(), &s) != 0) return false;
    free_bytes = static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
    total_bytes = static_cast<std::uint64_t>(s.f_blocks) * s.f_frsize;
    return true;
}

}  // namespace k2210
