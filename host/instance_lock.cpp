#include "host/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/last_error.h"

namespace host {

InstanceLock::Result InstanceLock::Take(const std::string& folder, const std::string& name) {
    Release();
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return Result::kFailed;
    }
    const std::string path = folder + "/" + name;
    // Never follow a link planted in the folder, and never lock another user's file: whoever
    // holds that one would decide whether the programs start.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        set_last_error_from_errno(errno, true);
        return Result::kFailed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return Result::kFailed;
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return Result::kFailed;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return Result::kHeldElsewhere;
        }
        set_last_error_from_errno(err);
        return Result::kFailed;
    }
    fd_ = fd;
    return Result::kTaken;
}

std::string user_runtime_folder() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir == nullptr || dir[0] != '/') return std::string();
    struct stat st {};
    if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
        return std::string();
    return dir;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace host
