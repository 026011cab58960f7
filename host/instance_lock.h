// The single-instance lock: an advisory lock (flock) on a file in a
// machine-wide folder. Both programs take the same file, so only one of them
// runs on a host at a time; the kernel frees the lock when the holding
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

    // Takes the lock on folder/name (the file is made when missing, readable
    // and lockable by every user). kHeldElsewhere when another process
    // holds it; kFailed (last error set) when the file cannot be opened.
    // The descriptor is not inherited by programs started later.
    Result Take(const std::string& folder, const std::string& name);
    // Frees the lock (closing the file); nothing when not held.
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace host
