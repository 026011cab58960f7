// A small named block of shared memory with a named mutex beside it, opened by
// a short identifier from several processes.
//
// Memory layout (capacity + 12 bytes, little-endian):
//   0 int32 valid     1 while the owner serves the block, 0 after Invalidate
//   4 int32 capacity  payload size fixed at creation
//   8 int32 length    bytes stored by the last Write
//  12 payload
// The valid flag, not the existence of the memory, tells readers whether the
// block is still served. No operation throws or logs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/shared_memory.h"

class SharedMemoryBlock {
public:
    enum Mode : std::int32_t { kRead = 0, kWrite = 1, kReadWrite = 2, kClosed = 3 };
    static constexpr std::int32_t kHeaderSize = 12;
    // Room for the Windows names, terminator excluded.
    static constexpr std::size_t kMappingNameRoom = 511;
    static constexpr std::size_t kMutexNameRoom = 127;

    // Formats both names and opens or creates the mutex; touches no mapping.
    // An identifier that makes a name too long leaves an object on which
    // every operation fails (no name is ever cut).
    explicit SharedMemoryBlock(const std::string& id);
    ~SharedMemoryBlock();
    SharedMemoryBlock(const SharedMemoryBlock&) = delete;
    SharedMemoryBlock& operator=(const SharedMemoryBlock&) = delete;

    // Creates the block with a zeroed payload, or attaches to an existing
    // one (marking it valid); false when an existing one has another capacity.
    bool Create(std::int32_t capacity);
    // Attaches with mode kRead, kWrite or kReadWrite. With mark_valid (write
    // modes only) an invalidated block is marked valid again; without it an
    // invalid block is not opened.
    bool Open(std::int32_t mode, bool mark_valid);
    bool Close();
    // True when the block is open for writing, or once reopened for writing
    // (read-write, else write-only); an invalidated block stays closed.
    bool EnsureWritable();
    // Clears the valid flag; the object is closed afterwards in every case.
    bool Invalidate();
    std::int32_t IsValid();
    bool Exists() const;
    std::int32_t GetCapacity();
    std::int32_t GetLength();
    // The payload while a view is mapped and the block is valid, else null.
    void* GetPayload();
    std::int32_t GetMode() const { return mode_; }
    // size: bytes wanted on entry, bytes copied on return.
    bool Read(void* buffer, std::int32_t& size);
    bool Write(const void* data, std::int32_t size);
    // A mutex left by a holder that died counts as obtained: its guarded
    // fields are plain words, and refusing it would block everyone for ever.
    bool Lock();
    bool Unlock();

    const std::string& MappingName() const { return mapping_name_; }
    const std::string& MutexName() const { return mutex_name_; }

private:
    bool Probe() const;
    bool OpenHandle(host::SharedRegion::Access access);
    bool CreateHandle(std::size_t size);
    bool Attach(host::SharedRegion::Access access);
    std::int32_t Field(int offset) const;
    void SetField(int offset, std::int32_t value);
    bool ViewHeld() const { return region_.View() != nullptr; }

    std::unique_ptr<host::NamedMutex> mutex_;
    std::string mapping_name_;
    std::string mutex_name_;
    std::string region_posix_name_;
    host::SharedRegion region_;
    std::int32_t mode_ = kClosed;
};
