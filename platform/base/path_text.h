// Pieces of a path text, and paths joined or changed as text. Paths are
// written with backslashes in the instrument code and with slashes by the
// host layer, so both count as separators here.
#pragma once

#include <utility>

#include "host/cstring.h"

// (stem, extension) split at the last "." of the whole path; the extension
// keeps its dot. Without a dot, or when everything before the last dot is
// dots (".cfg"), the stem is the whole path and the extension is empty.
// The dot may lie in a folder name: "a.b\\run" gives ("a", ".b\\run").
std::pair<CString, CString> split_extension(const CString& path);

// The file name after the last separator, without its extension.
CString file_title(const CString& path);

// The part before the last separator; empty when there is none.
CString folder_part(const CString& path);

// --- joining and changing

CString file_name_part(const CString& path);
CString join_cpath(const CString& folder, const CString& name);
CString join_cpath3(const CString& a, const CString& b, const CString& c);
std::pair<CString, CString> split_folder(const CString& path);
CString replace_extension(const CString& path, const CString& extension);
void change_extension(CString& path, const CString& extension);
CString extension_part(const CString& path);
CString strip_extension(const CString& name);
CString backup_name(const CString& path);
CString temp_name(const CString& path);
