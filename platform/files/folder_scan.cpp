#include "platform/files/folder_scan.h"

#include <fnmatch.h>

#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/base/path_text.h"

FolderScan::FolderScan(const CString& folder, const CString& pattern) : folder_(folder) {
    pattern_ = host::to_utf8(std::wstring(pattern.GetString()));
    if (pattern_.empty() || pattern_ == "*.*") pattern_ = "*";
    dir_ = ::opendir(host::native_path(std::wstring(folder.GetString())).c_str());
    // The system's order does not put "." and ".." first: they are skipped by name.
    if (dir_ != nullptr) Next();
}

FolderScan::~FolderScan() {
    if (dir_ != nullptr) ::closedir(dir_);
}

bool FolderScan::Next() {
    found_ = false;
    have_stat_ = false;
    if (dir_ == nullptr) return false;
    while (const dirent* e = ::readdir(dir_)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (::fnmatch(pattern_.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        name_ = CString(host::from_utf8(name));
        const std::string path = host::native_path(std::wstring(FullPath().GetString()));
        have_stat_ = ::lstat(path.c_str(), &stat_) == 0;
        found_ = true;
        return true;
    }
    return false;
}

CString FolderScan::FullPath() const { return join_cpath(folder_, name_); }

std::uint64_t FolderScan::Size() const {
    return have_stat_ && S_ISREG(stat_.st_mode) ? static_cast<std::uint64_t>(stat_.st_size) : 0;
}

bool FolderScan::IsFolder() const { return have_stat_ && S_ISDIR(stat_.st_mode); }
