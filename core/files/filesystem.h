// File-system helpers: create, copy, move, delete, list and measure files and
// folders, with failure records in Win32 numbering, byte progress and cancel.
//
// Two layers: the primitives (`k2210::copy_file`, ...) return a bool and fill
// an optional `FilesystemError`; the wrappers return a `k2210::Ret`. Paths are
// wide texts; both separators are accepted and the OS sees '/' only.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ret.h"
#include "host/time.h"
#include "host/win_types.h"

namespace k2210 {

// The failure record of the primitives. Filled only on failure, never cleared
// on success: a caller that reuses one resets it first. Filled = non-empty function.
struct FilesystemError {
    DWORD error = 0;           // the Win32 error read right after the failed call
    std::string function;      // "k2210::copy_file", ...
    std::int32_t line = 0;     // source line of the failing call in the helpers
    const char* file = nullptr;  // "K2210_Filesystem"
    std::wstring detail;       // the path, or source " -> " target

    bool IsSet() const { return !function.empty(); }
    void Reset() { *this = FilesystemError(); }
};

// Progress sink of long file operations. The owner (user-interface side) sets
// `cancel`; the operations only read it. Counters are in bytes.
class ILongProcessListener {
public:
    ILongProcessListener() = default;
    virtual ~ILongProcessListener() = default;
    // Called on the working thread after each change worth showing.
    virtual void OnProgress() = 0;

    void Reset(std::uint64_t new_total) {
        total = new_total;
        done = 0;
        current = 0;
        cancel = false;
    }
    void AddTotal(std::uint64_t n) { total += n; }
    void AddDone(std::uint64_t n) {
        done += n;
        OnProgress();
    }
    void SetDone(std::uint64_t n) {
        if (n != done) {
            done = n;
            OnProgress();
        }
    }
    // (done + current) x 100 / total, 0 while the total is 0.
    int Percent() const;

    // Atomic: written by the user-interface thread while the worker reads it.
    std::atomic<bool> cancel{false};
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::uint64_t current = 0;
};

constexpr DWORD kFileAttributeReadOnly = 0x01;
constexpr DWORD kFileAttributeDirectory = 0x10;
constexpr DWORD kFileAttributeNormal = 0x80;

// One listing entry, the fields of the platform's find record.
struct FindData {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime{};
    FILETIME ftLastAccessTime{};
    FILETIME ftLastWriteTime{};
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    std::wstring cFileName;
    std::wstring cAlternateFileName;
};

// Walks one folder's entries (without "." and ".."), each exactly once.
class DirectoryEnumerator {
public:
    explicit DirectoryEnumerator(const std::wstring& folder);
    ~DirectoryEnumerator();
    DirectoryEnumerator(const DirectoryEnumerator&) = delete;
    DirectoryEnumerator& operator=(const DirectoryEnumerator&) = delete;

    bool Next();
    const std::wstring& Name() const { return name_; }
    const std::wstring& Path() const { return path_; }
    const FindData& Data() const { return data_; }
    bool HasError() const { return error_; }
    bool IsDirectory() const;
    void Close();

private:
    std::wstring folder_;
    std::wstring name_;
    std::wstring path_;
    void* handle_ = nullptr;  // DIR*
    FindData data_;
    bool error_ = false;
};

// --- primitives
bool copy_file(FilesystemError* rec, const std::wstring& source, const std::wstring& target, bool fail_if_exists,
               ILongProcessListener* listener);
bool copy_dir(FilesystemError* rec, const std::wstring& source, const std::wstring& target, bool create_target,
              ILongProcessListener* listener);
bool create_dir(FilesystemError* rec, const std::wstring& path);
bool create_dir_inoexist(FilesystemError* rec, const std::wstring& path);
bool delete_file(FilesystemError* rec, const std::wstring& path);
bool delete_dir(FilesystemError* rec, const std::wstring& folder, ILongProcessListener* listener);
bool clear_dir(FilesystemError* rec, const std::wstring& folder, ILongProcessListener* listener);
bool clear_dir_except(FilesystemError* rec, const std::wstring& folder, const std::wstring& keep,
                      ILongProcessListener* listener);
bool move_file(FilesystemError* rec, const std::wstring& source, const std::wstring& target);
// As move_file, but never replaces: an existing target fails (ERROR_ALREADY_EXISTS).
bool move_file_no_replace(FilesystemError* rec, const std::wstring& source, const std::wstring& target);
bool space(FilesystemError* rec, const std::wstring& folder, std::uint64_t& free_bytes);
// Makes the folder's entries (names created, renamed or removed in it) durable
// on the disk. Best effort: false when the folder cannot be synced.
bool sync_dir(const std::wstring& folder);
// Puts a written file's data on the disk (before a rename makes it the real one).
bool sync_file(const std::wstring& path);
bool sum_dir_size(FilesystemError* rec, const std::wstring& folder, std::uint64_t& total);

enum CopyProgressResult : DWORD { kProgressContinue = 0, kProgressCancel = 1 };
// Called by the file copy after each chunk, with the listener as context.
DWORD copy_progress_routine(std::uint64_t file_size, std::uint64_t transferred, void* context);

// --- wrappers returning a code (ret_from_last_error with the fallback 24 unless said)
Ret copy_file_counted(const std::wstring& source, const std::wstring& target, bool fail_if_exists,
                      ILongProcessListener* listener, FilesystemError* rec);
Ret copy_file_new(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener,
                  FilesystemError* rec);
Ret copy_dir_ret(const std::wstring& source, const std::wstring& target, ILongProcessListener* listener,
                 FilesystemError* rec);
Ret clear_dir_except_ret(const std::wstring& folder, const std::wstring& keep, FilesystemError* rec,
                         ILongProcessListener* listener);
Ret delete_dir_ret(const std::wstring& folder, ILongProcessListener* listener);
Ret delete_path(const std::wstring& path, ILongProcessListener* listener);
Ret delete_file_counted(const std::wstring& path, ILongProcessListener* listener);
// 12 for an empty path or one ending in white space or "."; 9 when it exists.
Ret create_dir_tree(const std::wstring& path);
bool ensure_dir(const std::wstring& path);
// The file's last-write time and its birth time, both UTC. Where the file
// system keeps no birth time, `born` is the last-write time. False, with both
// untouched, when the file cannot be reached.
bool file_write_and_birth_time(const std::wstring& path, FILETIME& written, FILETIME& born);
Ret ensure_dir_ret(const std::wstring& path);
Ret create_empty_file(const std::wstring& path);
// Appends the entries of folder\pattern ("*" and "?" wildcards); 14 for a missing folder.
Ret list_dir(std::vector<FindData>& out, const std::wstring& folder, const std::wstring& pattern);

// --- tests and sizes
bool waccess_exists(const std::wstring& path);
bool file_exists(const std::wstring& path);
bool file_exists_cstr(const wchar_t* path);
bool file_exists_in(const std::wstring& folder, const std::wstring& name);
bool is_directory(const std::wstring& path);
bool is_file(const std::wstring& path);
bool is_file_cstr(const wchar_t* path);
std::uint64_t file_size(const std::wstring& path);
std::uint64_t file_size_cstr(const wchar_t* path);
bool dir_is_empty(const std::wstring& path);
// Whether `path` names something inside `folder` (not the folder itself), both made absolute
// and every link of their existing parts followed: a path read from outside (a setting) is
// checked with it before anything is written there. False when either is empty.
bool is_inside_folder(const std::wstring& path, const std::wstring& folder);
void add_path_size(const std::wstring& path, std::uint64_t& total);
bool sum_dir_size_of(const std::wstring& folder, std::uint64_t& total);
std::uint64_t entry_size(const FindData& entry, const std::wstring& path);
std::uint64_t find_data_size(const FindData& entry);
bool find_data_is_dir(const FindData& entry);

// Listing orders: by name as UTF-16 code units; by last-write time.
void sort_dir_list(std::vector<FindData>& list);
void sort_dir_list_by_time(std::vector<FindData>& list);

// Text files: "r" / "w" (truncating); null when the file cannot be opened.
std::FILE* open_text_read(const std::wstring& path);
std::FILE* open_text_write(const std::wstring& path);
void close_text(std::FILE* f);

}  // namespace k2210
