// Critical sections: recursive, as the platform's are.
#pragma once

#include <mutex>

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    bool Lock() { m_.lock(); return true; }
    bool Unlock() { m_.unlock(); return true; }
    bool TryLock() { return m_.try_lock(); }
    // For std::lock_guard / std::unique_lock.
    void lock() { m_.lock(); }
    void unlock() { m_.unlock(); }
    bool try_lock() { return m_.try_lock(); }

private:
    std::recursive_mutex m_;
};

// Scope lock over a critical section.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* cs, bool initial_lock = false) : cs_(cs) {
        if (initial_lock) Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    bool Lock() {
        if (cs_ && !locked_) { cs_->Lock(); locked_ = true; }
        return locked_;
    }
    bool Unlock() {
        if (cs_ && locked_) { cs_->Unlock(); locked_ = false; }
        return true;
    }
    bool IsLocked() const { return locked_; }

private:
    CCriticalSection* cs_;
    bool locked_ = false;
};
