#include "platform/services/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/localisation/text_sections.h"
#include "platform/services/folders.h"
#include "platform/services/path_text.h"
#include "platform/services/utils_error.h"

namespace utils {

namespace {

namespace fs = std::filesystem;

CString fmt1(const wchar_t* format, const CString& a) {
    CString s;
    s.Format(format, a);
    return s;
}

CString fmt1(const wchar_t* format, const CString& a, const CString& b) {
    CString s;
    s.Format(format, a, b);
    return s;
}

const k2210::MessagesTexts& msg() { return k2210::messages_texts(); }

std::string native(const CString& p) { return host::native_path(p.str()); }

// Sum of the sizes of every file below the folder.
std::uintmax_t tree_bytes(const fs::path& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_regular_file(ec2)) total += it->file_size(ec2);
    }
    return total;
}

}  // namespace

void read_file(const CString& path, std::string& out) {
    std::FILE* f = host::open_stream(path, "rb");
    if (!f)
        throw UtilsErrorWinError(fmt1(L"%s (%s)", msg().ErrOpenFile, path),
                                 fmt1(L"Error while opening file (%s)", path));
    std::string data;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    if (failed) host::set_last_error_from_errno();
    std::fclose(f);
    if (failed)
        throw UtilsErrorWinError(fmt1(L"%s (%s)", msg().ErrReadFile, path),
                                 fmt1(L"Error while reading file (%s)", path));
    const auto zero = data.find('\0');
    if (zero != std::string::npos) data.resize(zero);
    // Text mode: CR LF becomes LF.
    std::string text;
    text.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        if (!(data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')) text += data[i];
    out = std::move(text);
}

bool path_exists(const CString& path) {
    struct stat st {};
    return ::stat(native(path).c_str(), &st) == 0;
}

void create_directory_single(const CString& path, bool accept_existing) {
    if (::mkdir(native(path).c_str(), 0777) == 0) return;
    const int err = errno;
    const DWORD code = host::set_last_error_from_errno(err, true);
    if (err == EEXIST && accept_existing) {
        struct stat st {};
        if (::stat(native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    }
    throw UtilsErrorWinError(fmt1(L"%s (%s)", msg().ErrCreatDir, path),
                             fmt1(L"Error while creating directory (%s)", path), code);
}

void create_dir_tree(const CString& path, bool accept_existing) {
    const CString parent = folder_part(path);
    if (!parent.IsEmpty() && !path_exists(parent)) create_dir_tree(parent, true);
    create_directory_single(path, accept_existing);
}

void create_directory(const CString& path) {
    try {
        ::create_folder_tree(path, true);
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& e) {
        throw UtilsError(fmt1(L"%s (%s)", msg().ErrCreatDir, path),
                         fmt1(L"Error while creating directory (%s)", path), e);
    }
}

void delete_path(const CString& path) {
    std::error_code ec;
    const fs::path p = native(path);
    if (!fs::exists(fs::symlink_status(p, ec))) return;
    fs::remove_all(p, ec);
    if (ec) {
        host::set_last_error_from_errno(ec.value());
        throw UtilsError(fmt1(L"%s (%s)", msg().ErrDelete, path), fmt1(L"Error while deleting path (%s)", path),
                         UtilsErrorWinError(L"delete", GetLastError()));
    }
}

void move_file(const CString& source, const CString& target) {
    if (std::rename(native(source).c_str(), native(target).c_str()) == 0) return;
    host::set_last_error_from_errno();
    CString first, detail;
    first.Format(L"%s (%s, %s)", msg().ErrMoveFile, source, target);
    detail.Format(L"Error while moving file (%s, %s)", source, target);
    throw UtilsErrorWinError(first, detail);
}

void unique_path(const CString& folder, CString& base_name, const CString& extension) {
    auto candidate = [&](const CString& name) {
        CString p = folder;
        if (!p.IsEmpty()) p += host::kPathSep;
        return p + name + extension;
    };
    if (!path_exists(candidate(base_name))) return;
    const CString base = base_name;
    for (long i = 1;; ++i) {
        CString name;
        name.Format(L"%s_(%02ld)", base, i);
        base_name = name;
        const CString full = candidate(name);
        if (i > 1000000) {
            CString text;
            text.Format(L"Error while geting unique path %s %s %s %s", folder, name, extension, full);
            throw UtilsError(text, text);
        }
        if (!path_exists(full)) return;
    }
}

void remove_empty_subfolders(const CString& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(native(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_directory(ec2) || it->is_symlink(ec2)) continue;
        if (tree_bytes(it->path()) == 0) ::rmdir(it->path().c_str());
    }
}

}  // namespace utils
