#include "project/base/project_base.h"

#include <cerrno>

#include "core/files/filesystem.h"
#include "core/files/paths.h"

namespace k2210 {

std::wstring Project::ProjectFolder() const { return join_path(parentFolder, name); }

namespace {
bool is_forbidden(wchar_t c) {
    switch (c) {
        case L'/': case L'\\': case L':': case L'*': case L'?': case L'"': case L'<': case L'>': case L'|':
            return true;
        default:
            return false;
    }
}
}  // namespace

void sanitize_file_name(std::wstring& text) {
    for (wchar_t& c : text)
        if (is_forbidden(c)) c = L'_';
}

void sanitize_file_name(CString& text) {
    std::wstring w(text.GetString());
    sanitize_file_name(w);
    text = w.c_str();
}

Ret rename_project(const std::wstring& parentFolder, const std::wstring& newName, const std::wstring& oldName) {
    // Both are entries of the folder: a name that is a path of its own moves nothing.
    if (!is_valid_file_name(newName) || !is_valid_file_name(oldName)) return InvalidName;
    const std::wstring target = join_path(parentFolder, newName);
    if (waccess_exists(target)) return ItemExists;
    // The target was checked to be absent; the move never replaces a folder
    // that appeared in between either.
    if (!move_file_no_replace(nullptr, join_path(parentFolder, oldName), target)) return Write;
    return NoError;
}

Ret lock_project(const std::wstring& parentFolder, const std::wstring& name) {
    const std::wstring path = join_path3(parentFolder, name, kLockFileName);
    // Created exclusively, so two callers never both get 0.
    if (create_empty_file(path) == NoError) return NoError;
    return file_exists(path) ? ProjectLocked : FileDescriptor;
}

Ret unlock_project(const std::wstring& parentFolder, const std::wstring& name) {
    const std::wstring path = join_path3(parentFolder, name, kLockFileName);
    if (!waccess_exists(path)) return NoError;
    delete_file(nullptr, path);
    return waccess_exists(path) ? Write : NoError;
}

bool is_project_locked(const std::wstring& parentFolder, const std::wstring& name) {
    return file_exists(join_path3(parentFolder, name, kLockFileName));
}

Ret delete_project(const std::wstring& parentFolder, const std::wstring& name) {
    return delete_dir_ret(join_path(parentFolder, name), nullptr);
}

}  // namespace k2210
