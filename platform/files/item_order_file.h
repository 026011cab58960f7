// A user's custom order of list items, kept across runs as a text file of
// item names (UTF-8, one per line, each ended by a line feed) only while it
// differs from the sorted order.
#pragma once

#include <vector>

#include "core/ret.h"
#include "host/cstring.h"

class ItemOrderFile {
public:
    // The current items in display order: the stored order first (names no
    // longer present dropped), then the new items. A sorted stored order is
    // forgotten: the result is sorted and the file deleted.
    std::vector<CString> Load(const std::vector<CString>& current, const CString& path);
    // 0, or the code of the failed write (24, 26).
    k2210::Ret Save(const std::vector<CString>& names);
    // Deletes the file; saves do nothing until the next Load.
    void Clear();

    const CString& Path() const { return path_; }
    const std::vector<CString>& Stored() const { return stored_; }

private:
    CString path_;
    std::vector<CString> stored_;
    bool saving_off_ = false;
};

// Lines of UTF-8 text, each up to a line feed. 0; 26 when the file cannot be
// opened (or, with must_exist false, 0 and nothing read for a missing file);
// 25 on a read error.
k2210::Ret read_lines_utf8(const CString& path, std::vector<CString>& lines, bool must_exist);
// Every text as UTF-8 and a line feed: 0, 26 when the file cannot be
// created, 24 at the first failed write.
k2210::Ret write_lines_utf8(const CString& path, const std::vector<CString>& lines);
// Creates a missing folder; on failure shows the error and gives false.
bool ensure_dir_or_report(const CString& path);
