#include "host/last_error.h"

#include <cerrno>

namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD code) { t_last_error = code; }

namespace host {

DWORD win32_error_from_errno(int err, bool path_context) {
    switch (err) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return path_context ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        // FAT volumes answer EINVAL for names they cannot hold.
        case EINVAL:
        case ENAMETOOLONG: return ERROR_INVALID_NAME;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case EACCES:
        case EPERM:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EROFS: return ERROR_WRITE_PROTECT;
        case EBADF: return ERROR_INVALID_HANDLE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case EBUSY: return ERROR_BUSY;
        case EIO: return ERROR_IO_DEVICE;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ETIMEDOUT: return ERROR_TIMEOUT;
        case ECANCELED: return ERROR_CANCELLED;
        case EPIPE: return ERROR_BROKEN_PIPE;
        default: return ERROR_GEN_FAILURE;
    }
}

DWORD set_last_error_from_errno() { return set_last_error_from_errno(errno, false); }

DWORD set_last_error_from_errno(int err, bool path_context) {
    const DWORD code = win32_error_from_errno(err, path_context);
    SetLastError(code);
    return code;
}

}  // namespace host
