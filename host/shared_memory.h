// Named kernel objects shared between processes: a named mutex and a named
// memory region, on POSIX shared memory.
//
// Names are given in the Windows form ("Global\Name", "Local\Name" or a bare
// name) and mapped to a POSIX shared-memory name: the namespace prefix is
// dropped, a leading '/' is added and every byte outside [A-Za-z0-9._-] is
// written as "%XX", so that two different names never meet on one object.
//
// Lifetime follows the Windows rule: an object lives while any process holds
// a handle to it. Each mutex object counts the mapping handles of the region
// it guards (and its own handles); the last close unlinks the POSIX object.
// A process that dies without closing leaves its handle counted, so its
// objects stay until the machine restarts or they are unlinked by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Who may use the objects this process creates: the owner only (mode 0600),
// or, once a group is set, the owner and that group (0660); never every
// account. The name is looked up in the group database; an empty name goes
// back to owner only. False (nothing changed) for an unknown group.
bool set_shared_object_group(const std::string& group);
// The same by group id; -1 goes back to owner only.
bool set_shared_object_gid(long long gid);

// The POSIX name for a Windows object name; empty when the result would not
// fit NAME_MAX or the name is empty. With K2_SHM_NAMESPACE set in the
// environment (tests running side by side) its letters and a "." come first.
std::string posix_shm_name(std::string_view windows_name);

// A process-shared, robust, recursive mutex living in its own small
// shared-memory object. A holder that dies leaves the mutex to the next
// locker, which gets `LockResult::Abandoned` and owns it in a usable state.
class NamedMutex {
public:
    enum class LockResult { Failed, Acquired, Abandoned };

    // Opens the mutex of that name, creating it when it does not exist.
    explicit NamedMutex(std::string_view windows_name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool IsOpen() const { return state_ != nullptr; }
    const std::string& PosixName() const { return posix_name_; }

    LockResult Lock();
    // Releases one level of the calling thread's holds; false when not held.
    bool Unlock();
    // Number of nested holds of the calling thread (0 when another thread or none holds it).
    int HoldCount() const;

    // Handle counting for one companion region; call only while holding the lock.
    void AddRegionHandle();
    // Returns the count left after the release.
    std::uint32_t ReleaseRegionHandle();

private:
    struct State;
    bool Attach(bool& created);
    void Detach();

    std::string posix_name_;
    State* state_ = nullptr;
    int own_holds_ = 0;  // holds taken through this object by its thread
};

// A named region of shared memory, opened and mapped like a Windows file
// mapping: create with a size, open by name with read or write access, map a
// view of the first n bytes.
class SharedRegion {
public:
    enum Access { kRead = 1, kWrite = 2, kReadWrite = 3 };

    SharedRegion() = default;
    ~SharedRegion();
    SharedRegion(const SharedRegion&) = delete;
    SharedRegion& operator=(const SharedRegion&) = delete;

    // True when a region of that name can be opened for reading.
    static bool Exists(const std::string& posix_name);
    // Creates a new zero-filled region; false when it already exists or fails.
    bool Create(const std::string& posix_name, std::size_t size);
    // Opens an existing region with the access given.
    bool Open(const std::string& posix_name, Access access);
    bool IsOpen() const { return fd_ >= 0; }
    // Size of the region object, 0 when unknown.
    std::size_t Size() const;
    // Maps the first `size` bytes with the access given, which the handle must
    // allow; null on failure (also when the region is smaller). At most one
    // view at a time; a write view may be read as well.
    void* Map(std::size_t size, Access access);
    Access HandleAccess() const { return access_; }
    void Unmap();
    void* View() const { return view_; }
    std::size_t ViewSize() const { return view_size_; }
    void Close();
    // Removes the name; mapped views stay usable.
    static void Unlink(const std::string& posix_name);

private:
    int fd_ = -1;
    Access access_ = kRead;
    void* view_ = nullptr;
    std::size_t view_size_ = 0;
};

}  // namespace host
