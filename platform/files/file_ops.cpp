#include "platform/files/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/folders.h"
#include "platform/base/path_text.h"
#include "platform/base/product_identity.h"
#include "platform/base/utils_error.h"
#include "platform/files/data_disk.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"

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

// Reads a JSON file that need not exist: a missing file leaves `value` null.
// A file that does not parse throws the parser's messages.
void read_optional_json(const std::wstring& path, Json::Value& value) {
    std::string messages;
    const k2210::Ret r = k2210::read_json_file(messages, path, value, false);
    if (r == k2210::CompatibilityError) {
        const CString text(host::from_utf8(messages));
        throw UtilsError(text, text);
    }
    check_ret(r);
}

// Writes "<path>.tmp" and renames it over `path`: the previous file stays
// whole until the new one is complete.
void write_json_replacing(const std::wstring& path, const Json::Value& value) {
    const std::wstring temp = path + L".tmp";
    const k2210::Ret r = k2210::write_json_file(temp, value);
    if (r != k2210::NoError) {
        ::unlink(host::native_path(temp).c_str());
        check_ret(r);
    }
    // On the disk before it replaces the old file, or a power loss could
    // leave an empty file in its place.
    k2210::sync_file(temp);
    if (std::rename(host::native_path(temp).c_str(), host::native_path(path).c_str()) != 0) {
        host::set_last_error_from_errno();
        const CString target(path);
        ::unlink(host::native_path(temp).c_str());
        throw UtilsErrorWinError(fmt1(L"%s (%s)", msg().ErrMoveFile, target),
                                 fmt1(L"Error while moving file (%s)", target));
    }
    k2210::sync_dir(k2210::parent_path(path));
}

// Runs `step`; its UtilsError becomes the inner error of (text, detail).
// A user abort passes unchanged.
template <class Step>
void wrapped(const CString& text, const CString& detail, Step step) {
    try {
        step();
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& e) {
        throw UtilsError(text, detail, e);
    }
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

void set_creation_time_now(const CString& path) {
    auto fail = [&](const wchar_t* what) {
        CString text;
        text.Format(L"SetFileCreationToCurrentTime %s: %s", path, what);
        throw UtilsErrorWinError(text, text);
    };
    const std::string original = native(path);
    struct stat link {};
    if (::lstat(original.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Replacing the link by a copy of its target would cut the link.
        SetLastError(ERROR_ACCESS_DENIED);
        fail(L"Error while setting creation time");
    }
    const int fd = ::open(original.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        host::set_last_error_from_errno();
        fail(L"Error while opening file");
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted) host::set_last_error_from_errno();
    if (::close(fd) != 0) {
        host::set_last_error_from_errno();
        fail(L"Error while closing file");
    }
    if (!statted) fail(L"Error while converintg time");
    if (!S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        fail(L"Error while setting creation time");
    }
    // The copy keeps content and permissions; the old access and write
    // times are put back before it replaces the original.
    const std::string fresh = original + ".tmp";
    std::error_code ec;
    fs::copy_file(original, fresh, fs::copy_options::overwrite_existing, ec);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (!ec && ::utimensat(AT_FDCWD, fresh.c_str(), times, 0) != 0) ec.assign(errno, std::generic_category());
    if (!ec && std::rename(fresh.c_str(), original.c_str()) != 0) ec.assign(errno, std::generic_category());
    if (ec) {
        host::set_last_error_from_errno(ec.value());
        ::unlink(fresh.c_str());
        fail(L"Error while setting creation time");
    }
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

void find_data_disk(CString& path) {
    const std::wstring root = k2210::wait_for_data_disk();
    if (root.empty()) {
        path.Empty();
        throw UtilsError(replace_product_word(msg().QM7DiscNotFound), L"QM7_DISC not found");
    }
    path = CString(k2210::join_path(root, path.str()));
}

void read_nodra_common_params(k2210::SerialList& list) {
    const CString text(L"Error while reading nodra common params");
    wrapped(text, text, [&] {
        Json::Value value;
        read_optional_json(nodra_json_path(), value);
        list.FromJson(value);
    });
}

void write_nodra_common_params(const k2210::SerialList& list) {
    const CString text(L"Error while writing nodra common param");
    wrapped(text, text, [&] {
        create_directory(CString(sensors_dir()));
        Json::Value value(Json::objectValue);
        list.ToJson(value);
        write_json_replacing(nodra_json_path(), value);
    });
}

void read_sensors_list(k2210::SensorViewList& list) {
    wrapped(k2210::sensor_dlg_texts().ErrReadingSensorsList, L"Error while reading sensors list", [&] {
        list.views.clear();
        Json::Value value;
        read_optional_json(sensors_json_path(), value);
        list.FromJson(value);
    });
}

void write_sensors_list(const k2210::SensorViewList& list) {
    wrapped(k2210::sensor_dlg_texts().ErrWritingSensorsList, L"Error while writing sensors list", [&] {
        create_directory(CString(sensors_dir()));
        Json::Value value(Json::objectValue);
        list.ToJson(value);
        write_json_replacing(sensors_json_path(), value);
    });
}

}  // namespace utils
