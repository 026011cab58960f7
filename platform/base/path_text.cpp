#include "platform/base/path_text.h"

namespace {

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
