#include "platform/base/folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/path_text.h"
#include "platform/base/utils_error.h"

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool is_folder(const std::string& native) {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A drive name such as "C:" is never created.
bool is_drive(const CString& path) { return path.GetLength() == 2 && path[1] == L':'; }

[[noreturn]] void throw_creation_error(const CString& path, DWORD code) {
    CString detail;
    detail.Format(L"Error while creating directory (%s)", path);
    throw utils::UtilsErrorWinError(detail, detail, code);
}

}  // namespace

void create_folder_tree(const CString& given, bool existing_is_fine) {
    CString path = given;
    while (path.GetLength() > 1 && is_separator(path[path.GetLength() - 1])) path.Truncate(path.GetLength() - 1);
    if (path.IsEmpty()) throw_creation_error(given, ERROR_PATH_NOT_FOUND);
    if (is_drive(path) || (path.GetLength() == 1 && is_separator(path[0]))) return;

    const std::string native = host::native_path(path.view());
    if (is_folder(native)) {
        if (existing_is_fine) return;
        throw_creation_error(given, ERROR_ALREADY_EXISTS);
    }

    const CString parent = folder_part(path);
    if (!parent.IsEmpty() && !is_folder(host::native_path(parent.view()))) create_folder_tree(parent, true);

    if (::mkdir(native.c_str(), 0777) == 0) return;
    const int err = errno;
    const DWORD code = host::set_last_error_from_errno(err, true);
    // Something else of that name is in the way: no folder can be there.
    if (err == EEXIST && is_folder(native) && existing_is_fine) return;
    throw_creation_error(given, code);
}
