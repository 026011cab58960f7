// The single-instance lock: an advisory lock (flock) on a file in a folder
// only this user writes. Both programs take the same file, so only one of them
// runs for the user at a time; the kernel frees the lock when the holding
// process ends, however it ends.
#pragma once

#include <string>

namespace host {

class InstanceLock {
public:
    enum class Result { kTaken, kHeldElsewhere, kFailed };

    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on folder/name (the file is made when missing, for its
    // owner alone). kHeldElsewhere when another process holds it; kFailed
    // (last error set) when the file cannot be opened, is no plain file or
    // belongs to another user. The descriptor is not inherited by programs
    // started later.
    Result Take(const std::string& folder, const std::string& name);
    // Frees the lock (closing the file); nothing when not held.
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// This user's runtime folder ($XDG_RUNTIME_DIR) when it is a folder of this
// user that no other account may write; empty otherwise.
std::string user_runtime_folder();

}  // namespace host
