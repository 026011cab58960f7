#include "host/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

TEST(LastErrorTest, ErrnoTable) {
    struct Case {
        int err;
        bool path;
        DWORD want;
    };
    const Case cases[] = {
        {0, false, ERROR_SUCCESS},
        {ENOENT, false, ERROR_FILE_NOT_FOUND},
        {ENOENT, true, ERROR_PATH_NOT_FOUND},
        {ENOTDIR, false, ERROR_PATH_NOT_FOUND},
        {EEXIST, false, ERROR_ALREADY_EXISTS},
        {ENOSPC, false, ERROR_DISK_FULL},
        {EDQUOT, false, ERROR_DISK_FULL},
        {EINVAL, false, ERROR_INVALID_NAME},
        {ENAMETOOLONG, false, ERROR_INVALID_NAME},
        {ENOTEMPTY, false, ERROR_DIR_NOT_EMPTY},
        {EACCES, false, ERROR_ACCESS_DENIED},
        {EPERM, false, ERROR_ACCESS_DENIED},
        {EISDIR, false, ERROR_ACCESS_DENIED},
        {EROFS, false, ERROR_WRITE_PROTECT},
        {EBADF, false, ERROR_INVALID_HANDLE},
        {ENOMEM, false, ERROR_NOT_ENOUGH_MEMORY},
        {EMFILE, false, ERROR_TOO_MANY_OPEN_FILES},
        {EBUSY, false, ERROR_BUSY},
        {EIO, false, ERROR_IO_DEVICE},
        {EXDEV, false, ERROR_NOT_SAME_DEVICE},
        {ETIMEDOUT, false, ERROR_TIMEOUT},
        {ECANCELED, false, ERROR_CANCELLED},
        {EPIPE, false, ERROR_BROKEN_PIPE},
        {EPROTO, false, ERROR_GEN_FAILURE},
        {123456, false, ERROR_GEN_FAILURE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::win32_error_from_errno(c.err, c.path), c.want) << "errno " << c.err << " path " << c.path;
    }
}

TEST(LastErrorTest, IsPerThreadAndSetFromErrno) {
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD other = 0xFFFF;
    std::thread([&] { other = GetLastError(); SetLastError(ERROR_BUSY); }).join();
    EXPECT_EQ(other, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    errno = ENOSPC;
    EXPECT_EQ(host::set_last_error_from_errno(), ERROR_DISK_FULL);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(host::set_last_error_from_errno(ENOENT, true), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}
