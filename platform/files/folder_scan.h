// The entries of one folder, one at a time, without "." and "..".
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>

#include "host/cstring.h"

class FolderScan {
public:
    // The entries of the folder whose names match the pattern ("*" for all;
    // letter case is ignored, as the platform's names do).
    FolderScan(const CString& folder, const CString& pattern);
    ~FolderScan();
    FolderScan(const FolderScan&) = delete;
    FolderScan& operator=(const FolderScan&) = delete;

    // False for a missing or empty folder, and after the last entry.
    bool IsValid() const { return found_; }
    bool Next();
    CString FullPath() const;
    CString Name() const { return name_; }
    std::uint64_t Size() const;
    // A link to a folder is not a folder here, so walks never leave the tree.
    bool IsFolder() const;

private:
    bool found_ = false;
    CString folder_;
    std::string pattern_;
    DIR* dir_ = nullptr;
    CString name_;
    struct stat stat_ {};
    bool have_stat_ = false;
};
