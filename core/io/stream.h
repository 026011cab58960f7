// Byte streams: the one byte input and output of the binary formats.
//
// Every failing operation returns false (or a negative position) and leaves a
// k2210::Ret code in `error`; nothing of the stream clears `error` again, so a
// caller may run a chain of reads or writes and report the first code that
// broke it. Record code built on a stream stores its own codes there too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/ret.h"

namespace k2210 {

class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    // True when all `count` bytes went out.
    virtual bool Write(const void* src, std::uint32_t count) = 0;
    // True when exactly `count` bytes came in.
    virtual bool Read(void* dst, std::uint32_t count) = 0;
    virtual std::int64_t GetSize() = 0;
    virtual bool Seek(std::int64_t position) = 0;
    virtual bool Skip(std::int64_t distance) = 0;
    // 0 = the end, negative = before it.
    virtual bool SeekFromEnd(std::int64_t distance) = 0;
    virtual bool Rewind() = 0;
    // Negative on failure.
    virtual std::int64_t GetPosition() = 0;
    virtual bool Truncate(std::int64_t length) = 0;

    // Latest failure; 0 until something fails.
    Ret error = NoError;
};

// Unbuffered file stream over a descriptor; every Read or Write is one system
// transfer. Other handles (of this or another process) may read and write the
// same file at the same time.
// While no file is open, transfers, seeks and Truncate fail with
// FileDescriptor, GetPosition returns -1 and GetSize 0.
class StreamFile final : public Stream {
public:
    StreamFile() = default;
    ~StreamFile() override;

    // Each open closes a file still open first, even when the new open fails.
    bool OpenRead(const wchar_t* path);       // must exist
    bool OpenReadWrite(const wchar_t* path);  // must exist
    bool OpenAlways(const wchar_t* path);     // created if missing, content kept
    bool OpenAppend(const wchar_t* path);     // as OpenAlways, then at the end
    bool Create(const wchar_t* path);         // created or emptied
    bool Close();
    bool IsOpen();
    // Writes the file's buffers to the disk; 0 on success. Leaves `error` alone.
    int Commit();

    bool Write(const void* src, std::uint32_t count) override;
    bool Read(void* dst, std::uint32_t count) override;
    std::int64_t GetSize() override;
    bool Seek(std::int64_t position) override;
    bool Skip(std::int64_t distance) override;
    bool SeekFromEnd(std::int64_t distance) override;
    bool Rewind() override;
    std::int64_t GetPosition() override;
    // A failure returns false without a code; the position stays.
    bool Truncate(std::int64_t length) override;

private:
    bool OpenWith(const wchar_t* path, int flags);
    bool Closed();
    bool SeekTo(std::int64_t offset, int whence);

    int fd_ = -1;
};

// Stream over a buffered C FILE. GetSize reports the length on disk, which
// does not count bytes still held in the FILE's buffer.
// While no file is open, everything but the opens, Close and IsOpen fails with
// FileDescriptor (GetPosition -1, GetSize 0, Flush -1).
class StreamFileBuffered final : public Stream {
public:
    StreamFileBuffered() = default;
    ~StreamFileBuffered() override;

    bool OpenRead(const wchar_t* path);       // "rb"
    bool OpenReadWrite(const wchar_t* path);  // "r+b"
    bool OpenAppend(const wchar_t* path);     // "ab": every write goes to the end
    bool Create(const wchar_t* path);         // "wb"
    bool Close();
    bool IsOpen();
    // Flushes the FILE's buffer to the file; 0 on success.
    int Flush();

    bool Write(const void* src, std::uint32_t count) override;
    bool Read(void* dst, std::uint32_t count) override;
    std::int64_t GetSize() override;
    bool Seek(std::int64_t position) override;
    bool Skip(std::int64_t distance) override;
    bool SeekFromEnd(std::int64_t distance) override;
    bool Rewind() override;
    std::int64_t GetPosition() override;
    // Sets the length of the file on disk without flushing the buffer first.
    bool Truncate(std::int64_t length) override;

private:
    bool OpenWith(const wchar_t* path, const char* mode);
    bool Closed();
    bool SeekTo(std::int64_t offset, int whence);

    std::FILE* file_ = nullptr;
};

// Stream over memory it does not own: a fixed buffer (read and overwritten,
// never grown) or an attached byte vector that grows when written at its end.
// The position never leaves 0..size; a failed seek leaves it at the end.
class StreamMem final : public Stream {
public:
    StreamMem() = default;
    ~StreamMem() override;

    // A null pointer or a size of 0 fails with FileDescriptor.
    bool Attach(void* data, std::uint32_t size);
    // A null vector fails with FileDescriptor; an empty one is fine.
    bool AttachVector(std::vector<std::uint8_t>* vector);
    bool Detach();

    bool Write(const void* src, std::uint32_t count) override;
    bool Read(void* dst, std::uint32_t count) override;
    std::int64_t GetSize() override;
    bool Seek(std::int64_t position) override;
    bool Skip(std::int64_t distance) override;
    bool SeekFromEnd(std::int64_t distance) override;
    bool Rewind() override;
    std::int64_t GetPosition() override;
    // Leaves the memory as it is; only pulls the position back. Always true.
    bool Truncate(std::int64_t length) override;

private:
    void Clear();
    // Re-reads the attached vector's storage, so the stream never addresses
    // memory the vector has given up.
    void Sync();
    bool MoveTo(std::int64_t base, std::int64_t distance);

    std::uint8_t* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::vector<std::uint8_t>* vector_ = nullptr;
    std::uint32_t position_ = 0;
};

}  // namespace k2210
