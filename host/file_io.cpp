#include "host/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/codepage.h"
#include "host/last_error.h"

namespace host {

namespace {

bool folder_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The last error for a failed open of `path` with `err`: a missing file is
// told apart from a missing folder by looking at the folder part.
void set_open_error(const std::string& path, int err) {
    if (err == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);  // only O_EXCL / 'x' creation gets here
        return;
    }
    if (err == ENOENT) {
        bool folder_missing = path.empty();
        if (!folder_missing) {
            const std::size_t slash = path.find_last_of('/');
            if (slash != std::string::npos) folder_missing = !folder_exists(slash == 0 ? "/" : path.substr(0, slash));
        }
        set_last_error_from_errno(ENOENT, folder_missing);
        return;
    }
    set_last_error_from_errno(err);
}

// A path for the OS, or false (last error set) when it cannot be one.
bool to_os_path(const wchar_t* path, std::string& out) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    out = native_path(path);
    return true;
}

// Opening a folder as a file is refused, as the platform does.
bool refuse_folder(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return true;
    }
    return false;
}

}  // namespace

std::string native_path(std::wstring_view path) {
    std::string out = to_utf8(path);
    // A backslash byte never occurs inside a multi-byte UTF-8 sequence.
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::wstring wide_path(std::string_view native) { return from_utf8(native); }

int open_file(const wchar_t* path, int posix_flags) {
    std::string p;
    if (!to_os_path(path, p)) return -1;
    int fd;
    do {
        fd = ::open(p.c_str(), posix_flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        set_open_error(p, errno);
        return -1;
    }
    if ((posix_flags & O_DIRECTORY) == 0 && refuse_folder(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* open_stream(const wchar_t* path, const char* mode) {
    // Rebuild the mode from the parts we know, so that no other C library
    // extension (such as a ",ccs=" suffix) slips through.
    std::string m;
    if (mode != nullptr && (mode[0] == 'r' || mode[0] == 'w' || mode[0] == 'a')) {
        bool plus = false, excl = false, ok = true;
        for (const char* c = mode + 1; *c != '\0'; ++c) {
            if (*c == '+') plus = true;
            else if (*c == 'x' && mode[0] == 'w') excl = true;
            else if (*c != 'b' && *c != 't') ok = false;
        }
        if (ok) m = std::string(1, mode[0]) + (plus ? "+" : "") + (excl ? "x" : "") + "e";
    }
    if (m.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string p;
    if (!to_os_path(path, p)) return nullptr;
    std::FILE* f = std::fopen(p.c_str(), m.c_str());
    if (f == nullptr) {
        set_open_error(p, errno);
        return nullptr;
    }
    if (refuse_folder(::fileno(f))) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

std::string make_temp_file(const std::string& prefix) {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir != nullptr && dir[0] != 0 ? dir : "/tmp") + "/" + prefix + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        set_last_error_from_errno();
        return std::string();
    }
    ::close(fd);
    return name;
}

int commit_file(int fd) {
    if (::fsync(fd) != 0) {
        set_last_error_from_errno();
        return -1;
    }
    return 0;
}

int change_size(int fd, std::int64_t size) {
    if (size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    int r;
    do {
        r = ::ftruncate(fd, static_cast<off_t>(size));
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        // A descriptor opened for reading only is a denied access, not a bad name.
        const int fl = ::fcntl(fd, F_GETFL);
        if ((err == EINVAL || err == EBADF) && fl != -1 && (fl & O_ACCMODE) == O_RDONLY) SetLastError(ERROR_ACCESS_DENIED);
        else set_last_error_from_errno(err);
        return -1;
    }
    return 0;
}

std::int64_t file_length(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        set_last_error_from_errno();
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

}  // namespace host
