#include "platform/files/item_order_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/files/filesystem.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/base/path_text.h"
#include "platform/base/text_fragments.h"
#include "platform/base/utils_error.h"

namespace {

bool contains(const std::vector<CString>& list, const CString& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void delete_quietly(const CString& path) {
    if (path.IsEmpty()) return;
    std::error_code ec;
    std::filesystem::remove(host::native_path(std::wstring(path.GetString())), ec);
}

}  // namespace

k2210::Ret read_lines_utf8(const CString& path, std::vector<CString>& lines, bool must_exist) {
    const std::string native = host::native_path(std::wstring(path.GetString()));
    std::FILE* f = std::fopen(native.c_str(), "rbe");
    if (f == nullptr) return (!must_exist && errno == ENOENT) ? k2210::NoError : k2210::FileDescriptor;
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            lines.push_back(CString(host::from_utf8(line)));
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return k2210::Read;
    if (!line.empty()) lines.push_back(CString(host::from_utf8(line)));
    return k2210::NoError;
}

k2210::Ret write_lines_utf8(const CString& path, const std::vector<CString>& lines) {
    const std::string native = host::native_path(std::wstring(path.GetString()));
    std::FILE* f = std::fopen(native.c_str(), "wbe");
    if (f == nullptr) return k2210::FileDescriptor;
    k2210::Ret result = k2210::NoError;
    for (const CString& text : lines) {
        std::string bytes = host::to_utf8(std::wstring(text.GetString()));
        bytes.push_back('\n');
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            result = k2210::Write;
            break;
        }
    }
    if (std::fclose(f) != 0 && result == k2210::NoError) result = k2210::Write;
    return result;
}

bool ensure_dir_or_report(const CString& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(host::native_path(std::wstring(path.GetString())), ec)) return true;
    const k2210::Ret code = k2210::create_dir_tree(std::wstring(path.GetString()));
    if (code == 0) return true;
    CString second;
    second.Format(L"%s\n%s", path, k2210::ret_text(code));
    utils::UtilsError error(k2210::ret_text(k2210::DirNotCreated), second);
    error.AddLine(second);  // under the caption: which folder, and why
    error.Show();
    return false;
}

std::vector<CString> ItemOrderFile::Load(const std::vector<CString>& current, const CString& path) {
    path_ = path;
    stored_.clear();
    // A damaged or unreadable file only costs the custom order.
    if (read_lines_utf8(path, stored_, false) != 0) stored_.clear();
    std::vector<CString> result;
    for (const CString& name : stored_)
        if (contains(current, name) && !contains(result, name)) result.push_back(name);
    const bool sorted = cstrings_strictly_ascending(result);
    for (const CString& name : current)
        if (!contains(result, name)) result.push_back(name);
    if (sorted) {
        sort_cstrings(result);
        delete_quietly(path_);
        stored_.clear();
    }
    saving_off_ = false;
    return result;
}

k2210::Ret ItemOrderFile::Save(const std::vector<CString>& names) {
    if (saving_off_) return k2210::NoError;
    if (cstrings_strictly_ascending(names)) {
        delete_quietly(path_);
        stored_.clear();
        saving_off_ = true;
        return k2210::NoError;
    }
    if (names == stored_) return k2210::NoError;
    if (path_.IsEmpty()) return k2210::FileDescriptor;
    const CString folder = split_folder(path_).first;
    if (!folder.IsEmpty() && !ensure_dir_or_report(folder)) return k2210::Write;
    return write_lines_utf8(path_, names);
}

void ItemOrderFile::Clear() {
    delete_quietly(path_);
    stored_.clear();
    saving_off_ = true;
}
