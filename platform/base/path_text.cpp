#include "platform/base/path_text.h"

#include "host/file_io.h"

namespace {

bool is_sep(wchar_t c) { return c == L'\\' || c == L'/'; }

int last_separator(const CString& path) {
    const std::size_t at = path.str().find_last_of(L"\\/");
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::pair<CString, CString> split_extension(const CString& path) {
    const int dot = path.ReverseFind(L'.');
    if (dot < 0) return {path, CString()};
    bool only_dots = true;
    for (int i = 0; i < dot; ++i) {
        if (path[i] != L'.') { only_dots = false; break; }
    }
    if (only_dots) return {path, CString()};
    return {path.Left(dot), path.Mid(dot)};
}

CString file_title(const CString& path) {
    const int sep = last_separator(path);
    return split_extension(sep < 0 ? path : path.Mid(sep + 1)).first;
}

CString folder_part(const CString& path) {
    const int sep = last_separator(path);
    return sep < 0 ? CString() : path.Left(sep);
}

CString file_name_part(const CString& path) {
    const int p = last_separator(path);
    return p < 0 ? path : path.Mid(p + 1);
}

CString join_cpath(const CString& folder, const CString& name) {
    if (folder.IsEmpty()) return name;
    if (is_sep(folder.str().back())) return folder + name;
    return folder + host::kPathSepText + name;
}

CString join_cpath3(const CString& a, const CString& b, const CString& c) { return join_cpath(join_cpath(a, b), c); }

std::pair<CString, CString> split_folder(const CString& path) {
    const int p = last_separator(path);
    if (p < 0) return {CString(), path};
    return {path.Left(p), path.Mid(p)};
}

CString replace_extension(const CString& path, const CString& extension) {
    return split_extension(path).first + extension;
}

void change_extension(CString& path, const CString& extension) {
    const int p = path.ReverseFind(L'.');
    if (p >= 0)
        path = path.Left(p + 1) + extension;
    else
        path = path + L"." + extension;
}

CString extension_part(const CString& path) {
    const int p = path.ReverseFind(L'.');
    return p < 0 ? CString() : path.Mid(p);
}

CString strip_extension(const CString& name) {
    const int p = name.ReverseFind(L'.');
    return p < 0 ? name : name.Left(p);
}

CString backup_name(const CString& path) { return path + L".backup"; }
CString temp_name(const CString& path) { return path + L".tmp"; }
