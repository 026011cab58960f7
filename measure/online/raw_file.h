// A thin owner of one open file that logs every failure with the file's
// path and the system error. Never throws; after a failure the object stays
// usable. The processors write their output files through it and the packet
// queue keeps its packet files through it.
#pragma once

#include <cstdint>

#include "host/cstring.h"
#include "host/win_types.h"

namespace rawfile {
// Desired access.
constexpr DWORD kRead = 0x80000000u;
constexpr DWORD kWrite = 0x40000000u;
// Share mode (kept for the callers' intent; POSIX files are never locked).
constexpr DWORD kShareRead = 1;
// Creation disposition.
constexpr DWORD kCreateNew = 1;         // created; fails when the file exists
constexpr DWORD kCreateAlways = 2;      // created, an old file of the name is replaced
constexpr DWORD kOpenExisting = 3;      // must exist
constexpr DWORD kOpenAlways = 4;        // opened, created when missing
constexpr DWORD kTruncateExisting = 5;  // must exist; emptied
// Seek methods.
constexpr DWORD kBegin = 0;
constexpr DWORD kCurrent = 1;
constexpr DWORD kEnd = 2;
}  // namespace rawfile

class RawFile {
public:
    RawFile() = default;
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool Open(const CString& path, DWORD access, DWORD share, DWORD disposition);
    // True only when exactly `count` bytes were read (a short read logs nothing).
    bool Read(void* buffer, DWORD count);
    bool Write(const void* buffer, DWORD count);
    bool Seek(std::int64_t distance, DWORD method);
    bool Flush();
    // True when no file was open or it closed; the handle is invalid afterwards.
    bool Close();

    bool IsOpen() const { return handle_ >= 0; }
    const CString& Path() const { return path_; }

private:
    int handle_ = -1;
    CString path_;
};
