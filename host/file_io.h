// File primitives under the stream classes: wide paths in, POSIX calls out.
// Every failure sets the thread's last error (Win32 numbering) from errno.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace host {

// The separator our path helpers put between folders. Helpers that split
// paths accept both '/' and '\\', so paths typed the platform's old way still work.
inline constexpr wchar_t kPathSep = L'/';
inline constexpr const wchar_t* kPathSepText = L"/";
inline constexpr bool is_path_sep(wchar_t c) { return c == L'/' || c == L'\\'; }

// Wide path -> the operating system's narrow path: UTF-8, with '\\' turned
// into '/', so that paths built with either separator reach the same file.
std::string native_path(std::wstring_view path);
// Narrow OS path -> wide path (UTF-8 decoded; separators kept as '/').
std::wstring wide_path(std::string_view native);

// Low-level open; `posix_flags` are O_* flags (O_CLOEXEC is always added),
// files are created 0666 & ~umask. Returns the descriptor, or -1 with the last
// error set: ERROR_FILE_NOT_FOUND for a missing file, ERROR_PATH_NOT_FOUND
// when its folder is missing, ERROR_FILE_EXISTS for O_CREAT|O_EXCL on an
// existing file, ERROR_ACCESS_DENIED for a folder (unless O_DIRECTORY is
// asked).
int open_file(const wchar_t* path, int posix_flags);
// Buffered open with an fopen mode ("rb", "r+b", "ab", "wb", "r", "w", "a";
// 'b' and 't' change nothing here, 'x' creates only a new file). Another mode
// fails with ERROR_INVALID_PARAMETER; failures set the last error as above.
std::FILE* open_stream(const wchar_t* path, const char* mode);

// A new empty file of this user's alone (0600) in the temporary folder ($TMPDIR, else /tmp),
// named `prefix` and six characters no other file has (mkstemp): nothing another account
// placed there is written through. Its native path; empty (last error set) on a failure.
std::string make_temp_file(const std::string& prefix);

// Write the file's buffers to the disk: 0 on success, else -1.
int commit_file(int fd);
// Set the file's length: 0 on success, else -1.
int change_size(int fd, std::int64_t size);
// The file's length, or -1.
std::int64_t file_length(int fd);

}  // namespace host
