#include "core/files/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/files/paths.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "host/time.h"

namespace k2210 {
namespace {

constexpr const char* kSourceName = "K2210_Filesystem";
// The platform's error of a copy stopped by its progress routine.
constexpr DWORD kErrorRequestAborted = 1235;
constexpr std::size_t kCopyChunk = 1 << 20;

std::string native(const std::wstring& p) { return host::native_path(p); }

// Fills a record (when given) with the last error, right after the failed call.
void fail(FilesystemError* rec, const char* function, int line, const std::wstring& detail) {
    if (!rec) return;
    rec->error = GetLastError();
    rec->function = function;
    rec->line = line;
    rec->file = kSourceName;
    rec->detail = detail;
}
#define K2_FAIL(rec, fn, detail) fail(rec, fn, __LINE__, detail)

std::wstring two_paths(const std::wstring& a, const std::wstring& b) { return a + L" -> " + b; }

void set_error(int err, bool path_context = false) { host::set_last_error_from_errno(err, path_context); }

FILETIME to_filetime(const struct timespec& t) { return host::unix_to_filetime(t.tv_sec, t.tv_nsec); }

void fill_find_data(const struct stat& st, const std::wstring& name, FindData& out) {
    out = FindData();
    if (S_ISDIR(st.st_mode)) {
        out.dwFileAttributes = kFileAttributeDirectory;
    } else {
        out.dwFileAttributes = (st.st_mode & S_IWUSR) ? kFileAttributeNormal : kFileAttributeReadOnly;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        out.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        out.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    out.ftCreationTime = to_filetime(st.st_ctim);
    out.ftLastAccessTime = to_filetime(st.st_atim);
    out.ftLastWriteTime = to_filetime(st.st_mtim);
    out.cFileName = name;
}

// stat that follows links, falling back to the link itself when it dangles.
bool stat_path(const std::string& p, struct stat& st) {
    if (::stat(p.c_str(), &st) == 0) return true;
    return ::lstat(p.c_str(), &st) == 0;
}

bool write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The platform's copy with progress: sets the last error on failure and never
// leaves a partial target behind (a cancelled copy included).
bool copy_file_raw(const std::wstring& source, const std::wstring& target, bool fail_if_exists,
                   ILongProcessListener* listener) {
    const std::string src = native(source), dst = native(target);
    const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        set_error(errno);
        return false;
    }
    struct stat sst {};
    if (::fstat(in, &sst) != 0 || S_ISDIR(sst.st_mode)) {
        const int err = errno;
        ::close(in);
        if (S_ISDIR(sst.st_mode)) SetLastError(ERROR_ACCESS_DENIED);
        else set_error(err);
        return false;
    }
    struct stat tst {};
    if (!fail_if_exists && ::stat(dst.c_str(), &tst) == 0 && tst.st_dev == sst.st_dev && tst.st_ino == sst.st_ino) {
        // Copying a file onto itself would empty it first.
        ::close(in);
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC);
    const int out = ::open(dst.c_str(), flags, 0666);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        if (err == EEXIST) SetLastError(ERROR_FILE_EXISTS);
        else set_error(err, true);
        return false;
    }
    std::unique_ptr<char[]> buffer(new char[kCopyChunk]);
    const auto size = static_cast<std::uint64_t>(sst.st_size);
    std::uint64_t copied = 0;
    bool ok = true;
    bool cancelled = false;
    int err = 0;
    for (;;) {
        const ssize_t r = ::read(in, buffer.get(), kCopyChunk);
        if (r < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ok = false;
            break;
        }
        if (r > 0 && !write_all(out, buffer.get(), static_cast<std::size_t>(r))) {
            err = errno;
            ok = false;
            break;
        }
        copied += static_cast<std::uint64_t>(r);
        // After each chunk, and once for an empty file.
        if (r > 0 || copied == 0) {
            if (copy_progress_routine(size, copied, listener) == kProgressCancel) {
                cancelled = true;
                ok = false;
                break;
            }
        }
        if (r == 0) break;
    }
    if (ok) {
        ::fchmod(out, sst.st_mode & 07777);
        const struct timespec times[2] = {sst.st_atim, sst.st_mtim};
        ::futimens(out, times);
        // On the disk before anyone renames it into place.
        if (::fsync(out) != 0 && errno != EINVAL) {
            err = errno;
            ok = false;
        }
    }
    if (::close(out) != 0 && ok) {
        err = errno;
        ok = false;
    }
    ::close(in);
    if (!ok) {
        ::unlink(dst.c_str());
        if (cancelled) SetLastError(kErrorRequestAborted);
        else set_error(err);
        return false;
    }
    return true;
}

bool clear_impl(FilesystemError* rec, const std::wstring& folder, const std::wstring* keep,
                ILongProcessListener* listener) {
    DirectoryEnumerator en(folder);
    while (en.Next()) {
        if (listener && listener->cancel) return true;
        if (keep && en.Name() == *keep) continue;
        if (en.IsDirectory()) {
            if (!clear_impl(rec, en.Path(), nullptr, listener)) return false;
            if (::rmdir(native(en.Path()).c_str()) != 0) {
                set_error(errno);
                K2_FAIL(rec, "k2210::delete_dir", en.Path());
                return false;
            }
        } else {
            if (listener) listener->done += file_size(en.Path());
            if (::unlink(native(en.Path()).c_str()) != 0) {
                set_error(errno);
                K2_FAIL(rec, "k2210::delete_file", en.Path());
                return false;
            }
            if (listener) listener->OnProgress();
        }
    }
    if (en.HasError()) {
        K2_FAIL(rec, "k2210::clear_dir", folder);
        return false;
    }
    return true;
}

bool has_bad_ending(const std::wstring& path) {
    return path.empty() || std::iswspace(static_cast<wint_t>(path.back())) || path.back() == L'.';
}

// "*" any run, "?" one character, case-insensitive as the platform's search;
// "*.*" matches every name.
bool wildcard_match(const wchar_t* p, const wchar_t* s) {
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*s) {
        if (*p == L'?' || (*p != L'*' && std::towlower(static_cast<wint_t>(*p)) == std::towlower(static_cast<wint_t>(*s)))) {
            ++p;
            ++s;
        } else if (*p == L'*') {
            star = p++;
            resume = s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == L'*') ++p;
    return *p == 0;
}

bool pattern_matches(const std::wstring& pattern, const std::wstring& name) {
    if (pattern.empty() || pattern == L"*" || pattern == L"*.*") return true;
    return wildcard_match(pattern.c_str(), name.c_str());
}

// The folder holding `path` ("." for a bare name).
std::wstring parent_folder(const std::wstring& path) {
    const std::wstring parent = parent_path(path);
    return parent.empty() ? std::wstring(L".") : parent;
}

}  // namespace

int ILongProcessListener::Percent() const {
    if (total == 0) return 0;
    return static_cast<int>((done + current) * 100 / total);
}

// --- DirectoryEnumerator

DirectoryEnumerator::DirectoryEnumerator(const std::wstring& folder) : folder_(folder) {
    DIR* d = ::opendir(native(folder).c_str());
    if (!d) {
        set_error(errno, true);
        error_ = true;
        return;
    }
    handle_ = d;
}

DirectoryEnumerator::~DirectoryEnumerator() { Close(); }

void DirectoryEnumerator::Close() {
    if (handle_) {
        ::closedir(static_cast<DIR*>(handle_));
        handle_ = nullptr;
    }
}

bool DirectoryEnumerator::Next() {
    if (error_ || !handle_) return false;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(static_cast<DIR*>(handle_));
        if (!e) {
            if (errno != 0) {
                set_error(errno);
                error_ = true;
            } else {
                SetLastError(ERROR_NO_MORE_FILES);
            }
            return false;
        }
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        name_ = host::wide_path(n);
        path_ = folder_ + host::kPathSepText + name_;
        struct stat st {};
        if (stat_path(native(path_), st)) fill_find_data(st, name_, data_);
        else data_ = FindData{};
        return true;
    }
}

bool DirectoryEnumerator::IsDirectory() const {
    // A link is not walked into: a walk never leaves its own tree (and a link
    // loop cannot recurse for ever); deleting a link removes the link only.
    struct stat st {};
    return ::lstat(native(path_).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// --- primitives

DWORD copy_progress_routine(std::uint64_t /*file_size*/, std::uint64_t transferred, void* context) {
    auto* listener = static_cast<ILongProcessListener*>(context);
    if (!listener) return kProgressContinue;
    if (listener->cancel) return kProgressCancel;
    listener->current = transferred;
    listener->OnProgress();
    return kProgressContinue;
}

bool copy_file(FilesystemError* rec, const std::wstring& source, const std::wstring& target, bool fail_if_exists,
               ILongProcessListener* listener) {
    if (!copy_file_raw(source, target, fail_if_exists, listener)) {
        K2_FAIL(rec, "k2210::copy_file", two_paths(source, target));
        return false;
    }
    // The new name must outlive a power loss as the data does: callers delete
    // the source or the old content once this returns.
    sync_dir(parent_folder(target));
    return true;
}

bool copy_dir(FilesystemError* rec, const std::wstring& source, const std::wstring& target, bool create_target,
              ILongProcessListener* listener) {
    if (create_target && !create_dir(rec, target)) return false;
    DirectoryEnumerator en(source);
    while (en.Next()) {
        if (listener && listener->cancel) return true;
        const std::wstring to = target + host::kPathSepText + en.Name();
        if (en.IsDirectory()) {
            if (!copy_dir(rec, en.Path(), to, true, listener)) return false;
        } else {
            if (!copy_file_raw(en.Path(), to, true, listener)) {
                K2_FAIL(rec, "k2210::copy_file", two_paths(en.Path(), to));
                return false;
            }
            if (listener) {
                listener->current = 0;
                listener->done += file_size(to);
                listener->OnProgress();
            }
        }
    }
    if (en.HasError()) {
        K2_FAIL(rec, "k2210::copy_dir", two_paths(source, target));
        return false;
    }
    // Once per folder: the names of the copies made in it reach the disk.
    sync_dir(target);
    return true;
}

bool create_dir(FilesystemError* rec, const std::wstring& path) {
    if (::mkdir(native(path).c_str(), 0777) != 0) {
        set_error(errno, true);
        K2_FAIL(rec, "k2210::create_dir", path);
        return false;
    }
    return true;
}

bool create_dir_inoexist(FilesystemError* rec, const std::wstring& path) {
    struct stat st {};
    if (::stat(native(path).c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        SetLastError(ERROR_FILE_EXISTS);
        K2_FAIL(rec, "k2210::create_dir_inoexist", path);
        return false;
    }
    return create_dir(rec, path);
}

bool delete_file(FilesystemError* rec, const std::wstring& path) {
    const std::string p = native(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);  // the platform refuses a folder here
        K2_FAIL(rec, "k2210::delete_file", path);
        return false;
    }
    if (::unlink(p.c_str()) != 0) {
        set_error(errno);
        K2_FAIL(rec, "k2210::delete_file", path);
        return false;
    }
    return true;
}

bool delete_dir(FilesystemError* rec, const std::wstring& folder, ILongProcessListener* listener) {
    // A link to a folder goes alone: what it points to lies outside this tree.
    struct stat st {};
    if (::lstat(native(folder).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (::unlink(native(folder).c_str()) != 0) {
            set_error(errno);
            K2_FAIL(rec, "k2210::delete_dir", folder);
            return false;
        }
        return true;
    }
    if (!clear_dir(rec, folder, listener)) return false;
    if (::rmdir(native(folder).c_str()) != 0) {
        set_error(errno);
        K2_FAIL(rec, "k2210::delete_dir", folder);
        return false;
    }
    return true;
}

bool clear_dir(FilesystemError* rec, const std::wstring& folder, ILongProcessListener* listener) {
    return clear_impl(rec, folder, nullptr, listener);
}

bool clear_dir_except(FilesystemError* rec, const std::wstring& folder, const std::wstring& keep,
                      ILongProcessListener* listener) {
    return clear_impl(rec, folder, &keep, listener);
}

bool move_file(FilesystemError* rec, const std::wstring& source, const std::wstring& target) {
    if (::rename(native(source).c_str(), native(target).c_str()) != 0) {
        set_error(errno, true);
        K2_FAIL(rec, "k2210::move_file", two_paths(source, target));
        return false;
    }
    // A rename must be on the disk before the step after it (deleting the
    // backup of a replaced file, say) can be.
    const std::wstring to_folder = parent_folder(target), from_folder = parent_folder(source);
    sync_dir(to_folder);
    if (from_folder != to_folder) sync_dir(from_folder);
    return true;
}

namespace {

// rename(2) that fails with EEXIST instead of replacing the target. Where the
// file system refuses the flag, a hard link cannot replace either; where it
// has no links (FAT volumes), only a test before the rename is left.
int rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return 0;
        const int e = errno;
        ::unlink(to.c_str());
        errno = e;
        return -1;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return -1;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

}  // namespace

bool move_file_no_replace(FilesystemError* rec, const std::wstring& source, const std::wstring& target) {
    if (rename_no_replace(native(source), native(target)) != 0) {
        set_error(errno, true);
        K2_FAIL(rec, "k2210::move_file_no_replace", two_paths(source, target));
        return false;
    }
    const std::wstring to_folder = parent_folder(target), from_folder = parent_folder(source);
    sync_dir(to_folder);
    if (from_folder != to_folder) sync_dir(from_folder);
    return true;
}

bool sync_dir(const std::wstring& folder) {
    const int fd = ::open(native(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: the volume has nothing to sync
    ::close(fd);
    return ok;
}

bool sync_file(const std::wstring& path) {
    const int fd = ::open(native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool space(FilesystemError* rec, const std::wstring& folder, std::uint64_t& free_bytes) {
    struct statvfs s {};
    if (::statvfs(native(folder).c_str(), &s) != 0) {
        set_error(errno, true);
        K2_FAIL(rec, "k2210::space", folder);
        return false;
    }
    free_bytes = static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
    return true;
}

bool sum_dir_size(FilesystemError* rec, const std::wstring& folder, std::uint64_t& total) {
    DirectoryEnumerator en(folder);
    while (en.Next()) {
        if (en.IsDirectory()) {
            if (!sum_dir_size(rec, en.Path(), total)) return false;
        } else {
            total += file_size(en.Path());
        }
    }
    if (en.HasError()) {
        K2_FAIL(rec, "k2210::sum_dir_size", folder);
        return false;
    }
    return true;
}

// --- wrappers

Ret copy_file_counted(const std::wstring& source, const std::wstring& target, bool fail_if_exists,
                      ILongProcessListener* listener, FilesystemError* rec) {
    if (!copy_file(rec, source, target, fail_if_exists, listener)) return ret_from_last_error(Write);
    if (listener) {
        listener->current = 0;
        listener->AddDone(file_size(source));
    }
    return NoError;
}

Ret copy_file_new(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener,
                  FilesystemError* rec) {
    return copy_file_counted(source, target, true, listener, rec);
}

Ret copy_dir_ret(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener,
                 FilesystemError* rec) {
    return copy_dir(rec, source, target, false, listener) ? NoError : ret_from_last_error(Write);
}

Ret clear_dir_except_ret(const std::wstring& folder, const std::wstring& keep, FilesystemError* rec,
                         ILongProcessListener* listener) {
    return clear_dir_except(rec, folder, keep, listener) ? NoError : ret_from_last_error(Write);
}

Ret delete_dir_ret(const std::wstring& folder, ILongProcessListener* listener) {
    return delete_dir(nullptr, folder, listener) ? NoError : ret_from_last_error(Write);
}

Ret delete_file_counted(const std::wstring& path, ILongProcessListener* listener) {
    const std::uint64_t size = listener ? file_size(path) : 0;
    if (!delete_file(nullptr, path)) return Write;
    if (listener) listener->AddDone(size);
    return NoError;
}

Ret delete_path(const std::wstring& path, ILongProcessListener* listener) {
    if (!waccess_exists(path)) return NoError;
    if (is_directory(path)) return delete_dir(nullptr, path, listener) ? NoError : ret_from_last_error(Write);
    return delete_file_counted(path, listener);
}

Ret create_dir_tree(const std::wstring& path) {
    if (has_bad_ending(path)) return InvalidName;
    if (create_dir(nullptr, path)) return NoError;
    if (GetLastError() == ERROR_PATH_NOT_FOUND) {
        const std::wstring parent = parent_path(path);
        if (!parent.empty() && parent.size() < path.size() && create_dir_tree(parent) == NoError)
            return create_dir_tree(path);
    }
    return ret_from_last_error(Write);
}

bool ensure_dir(const std::wstring& path) { return is_directory(path) || create_dir_tree(path) == NoError; }

Ret ensure_dir_ret(const std::wstring& path) { return is_directory(path) ? NoError : create_dir_tree(path); }

bool file_write_and_birth_time(const std::wstring& path, FILETIME& written, FILETIME& born) {
    struct statx sx {};
    if (::statx(AT_FDCWD, host::native_path(path).c_str(), 0, STATX_MTIME | STATX_BTIME, &sx) != 0 ||
        !(sx.stx_mask & STATX_MTIME))
        return false;
    written = host::unix_to_filetime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    born = (sx.stx_mask & STATX_BTIME) ? host::unix_to_filetime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec) : written;
    return true;
}

Ret create_empty_file(const std::wstring& path) {
    if (has_bad_ending(path)) return InvalidName;
    const int fd = ::open(native(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        set_error(errno, true);
        return ret_from_last_error(Write);
    }
    ::close(fd);
    return NoError;
}

Ret list_dir(std::vector<FindData>& out, const std::wstring& folder, const std::wstring& pattern) {
    if (folder.empty()) return DirNotCreated;
    DIR* d = ::opendir(native(folder).c_str());
    if (!d) {
        set_error(errno, true);
        return DirNotCreated;
    }
    std::vector<FindData> found;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        const std::wstring name = host::wide_path(n);
        if (!pattern_matches(pattern, name)) continue;
        struct stat st {};
        if (!stat_path(native(folder + host::kPathSepText + name), st)) continue;  // gone meanwhile
        FindData fd;
        fill_find_data(st, name, fd);
        found.push_back(std::move(fd));
    }
    ::closedir(d);
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return NoError;
}

// --- tests and sizes

bool waccess_exists(const std::wstring& path) {
    if (path.empty()) return false;
    return ::access(native(path).c_str(), F_OK) == 0;
}
bool file_exists(const std::wstring& path) { return waccess_exists(path); }
bool file_exists_cstr(const wchar_t* path) { return path && waccess_exists(path); }
bool file_exists_in(const std::wstring& folder, const std::wstring& name) {
    return waccess_exists(folder.empty() ? name : join_path(folder, name));
}

bool is_directory(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool is_inside_folder(const std::wstring& path, const std::wstring& folder) {
    if (path.empty() || folder.empty()) return false;
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(native(path), ec), ec);
    if (ec) return false;
    const std::filesystem::path f =
        std::filesystem::weakly_canonical(std::filesystem::absolute(native(folder), ec), ec);
    if (ec) return false;
    // Compared part by part; the empty last part of a name written with a trailing '/' counts
    // for nothing.
    std::vector<std::filesystem::path> inner, outer;
    for (const auto& part : p)
        if (!part.empty()) inner.push_back(part);
    for (const auto& part : f)
        if (!part.empty()) outer.push_back(part);
    return inner.size() > outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

bool is_file(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(native(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}
bool is_file_cstr(const wchar_t* path) { return path && is_file(path); }

std::uint64_t file_size(const std::wstring& path) {
    struct stat st {};
    if (path.empty() || ::stat(native(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}
std::uint64_t file_size_cstr(const wchar_t* path) { return path ? file_size(path) : 0; }

bool dir_is_empty(const std::wstring& path) {
    if (!waccess_exists(path)) return true;
    DirectoryEnumerator en(path);
    return !en.Next();
}

void add_path_size(const std::wstring& path, std::uint64_t& total) {
    if (is_directory(path)) sum_dir_size(nullptr, path, total);
    else if (waccess_exists(path)) total += file_size(path);
}

bool sum_dir_size_of(const std::wstring& folder, std::uint64_t& total) { return sum_dir_size(nullptr, folder, total); }

std::uint64_t find_data_size(const FindData& e) {
    return (static_cast<std::uint64_t>(e.nFileSizeHigh) << 32) | e.nFileSizeLow;
}
bool find_data_is_dir(const FindData& e) { return (e.dwFileAttributes & kFileAttributeDirectory) != 0; }

std::uint64_t entry_size(const FindData& entry, const std::wstring& path) {
    if (!find_data_is_dir(entry)) return find_data_size(entry);
    std::uint64_t total = 0;
    sum_dir_size(nullptr, path, total);
    return total;
}

void sort_dir_list(std::vector<FindData>& list) {
    std::vector<std::pair<std::u16string, FindData>> keyed;
    keyed.reserve(list.size());
    for (auto& e : list) keyed.emplace_back(host::to_utf16(e.cFileName), std::move(e));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = std::move(keyed[i].second);
}

void sort_dir_list_by_time(std::vector<FindData>& list) {
    std::stable_sort(list.begin(), list.end(), [](const FindData& a, const FindData& b) {
        return CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) < 0;
    });
}

std::FILE* open_text_read(const std::wstring& path) { return host::open_stream(path.c_str(), "r"); }
std::FILE* open_text_write(const std::wstring& path) { return host::open_stream(path.c_str(), "w"); }
void close_text(std::FILE* f) {
    if (f) std::fclose(f);
}

}  // namespace k2210
