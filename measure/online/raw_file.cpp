#include "measure/online/raw_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/logger.h"

namespace {

void log_failure(const wchar_t* format, const CString& path) {
    const DWORD code = GetLastError();
    main_log().Log(0, format, path, static_cast<int>(code));
}

}  // namespace

RawFile::~RawFile() { Close(); }

bool RawFile::Open(const CString& path, DWORD access, DWORD share, DWORD disposition) {
    (void)share;
    Close();
    int flags = 0;
    if ((access & rawfile::kRead) && (access & rawfile::kWrite)) flags = O_RDWR;
    else if (access & rawfile::kWrite) flags = O_WRONLY;
    else flags = O_RDONLY;
    switch (disposition) {
        case rawfile::kCreateNew: flags |= O_CREAT | O_EXCL; break;
        case rawfile::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
        case rawfile::kOpenAlways: flags |= O_CREAT; break;
        case rawfile::kTruncateExisting: flags |= O_TRUNC; break;
        default: break;  // open existing
    }
    // Sets the last error as the system would: a missing folder apart from
    // a missing file, and a folder is refused.
    const int fd = host::open_file(path.GetString(), flags);
    if (fd < 0) {
        log_failure(L"File open error %s %d", path);
        return false;
    }
    handle_ = fd;
    path_ = path;
    return true;
}

bool RawFile::Read(void* buffer, DWORD count) {
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(handle_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            host::set_last_error_from_errno();
            log_failure(L"File read error %s %d", path_);
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool RawFile::Write(const void* buffer, DWORD count) {
    std::size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(handle_, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            host::set_last_error_from_errno();
            log_failure(L"File write error %s %d", path_);
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool RawFile::Seek(std::int64_t distance, DWORD method) {
    const int whence = method == rawfile::kEnd ? SEEK_END : method == rawfile::kCurrent ? SEEK_CUR : SEEK_SET;
    if (::lseek(handle_, static_cast<off_t>(distance), whence) < 0) {
        // A position before the start is the system's "negative seek" (131).
        if (errno == EINVAL) SetLastError(131);
        else host::set_last_error_from_errno();
        log_failure(L"File seek error %s %d", path_);
        return false;
    }
    return true;
}

bool RawFile::Flush() {
    if (::fsync(handle_) != 0) {
        host::set_last_error_from_errno();
        log_failure(L"File flush error %s %d", path_);
        return false;
    }
    return true;
}

bool RawFile::Close() {
    if (handle_ < 0) return true;
    const int fd = handle_;
    handle_ = -1;
    if (::close(fd) != 0) {
        host::set_last_error_from_errno();
        log_failure(L"File close error %s %d", path_);
        return false;
    }
    return true;
}
