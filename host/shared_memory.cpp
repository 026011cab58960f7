#include "host/shared_memory.h"

#include "host/file_modes.h"

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace host {

namespace {

// Objects are made for the owner only; other accounts get nothing, unless a
// group is configured: then its members may use them too (never everyone).
constexpr mode_t kObjectMode = 0600;
constexpr mode_t kGroupMode = 0660;
std::atomic<long long> g_object_group{-1};

// Gives a new object to the configured group; false when that fails.
bool apply_object_group(int fd) {
    const long long group = g_object_group.load();
    if (group < 0) return true;
    return fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0 && fchmod(fd, kGroupMode) == 0;
}

bool plain_name_char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

void short_pause() { usleep(1000); }

// An object of this name made by another account is never joined: its maker
// could read or steer what this process shares.
bool owned_by_us(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    if (st.st_uid == geteuid()) return true;
    errno = EACCES;
    return false;
}

}  // namespace

bool set_shared_object_group(const std::string& group) {
    if (group.empty()) {
        g_object_group = -1;
        if (file_creation_restricted()) restrict_file_creation(false);
        return true;
    }
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (getgrnam_r(group.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
    g_object_group = static_cast<long long>(found->gr_gid);
    // The group that shares the station's objects may write its files too.
    if (file_creation_restricted()) restrict_file_creation(true);
    return true;
}

bool set_shared_object_gid(long long gid) {
    if (gid < -1) return false;
    g_object_group = gid;
    if (file_creation_restricted()) restrict_file_creation(gid >= 0);
    return true;
}

std::string posix_shm_name(std::string_view windows_name) {
    for (std::string_view prefix : {std::string_view("Global\\"), std::string_view("Local\\")}) {
        if (windows_name.substr(0, prefix.size()) == prefix) {
            windows_name.remove_prefix(prefix.size());
            break;
        }
    }
    if (windows_name.empty()) return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "/";
    // Test processes that run side by side keep their objects apart: a
    // namespace in the environment goes in front of every name.
    if (const char* ns = std::getenv("K2_SHM_NAMESPACE"); ns != nullptr && *ns != '\0') {
        for (const char* c = ns; *c != '\0'; ++c)
            if (plain_name_char(static_cast<unsigned char>(*c))) out += *c;
        out += '.';
    }
    for (unsigned char c : windows_name) {
        if (plain_name_char(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // NAME_MAX counts the name without its leading slash.
    if (out.size() - 1 > NAME_MAX) return {};
    return out;
}

// ---------------------------------------------------------------------------
// NamedMutex

struct NamedMutex::State {
    std::atomic<std::uint32_t> ready;  // 1 once the creator initialised the mutex
    std::uint32_t dead;                // set under the lock when the name was removed
    std::uint32_t mutex_handles;
    std::uint32_t region_handles;
    pthread_mutex_t mutex;
};

NamedMutex::NamedMutex(std::string_view windows_name) : posix_name_(posix_shm_name(windows_name)) {
    if (posix_name_.empty()) return;
    // A mutex whose last holder removed it just now is made anew: retry a few times.
    for (int attempt = 0; attempt < 50 && !state_; ++attempt) {
        bool created = false;
        if (!Attach(created)) {
            if (created) break;
            continue;
        }
        int rc = pthread_mutex_lock(&state_->mutex);
        if (rc == EOWNERDEAD) {
            pthread_mutex_consistent(&state_->mutex);
            rc = 0;
        }
        if (rc != 0) {
            Detach();
            break;
        }
        if (state_->dead) {
            pthread_mutex_unlock(&state_->mutex);
            munmap(state_, sizeof(State));
            state_ = nullptr;
            continue;
        }
        ++state_->mutex_handles;
        pthread_mutex_unlock(&state_->mutex);
    }
}

bool NamedMutex::Attach(bool& created) {
    created = false;
    int fd = shm_open(posix_name_.c_str(), O_RDWR | O_CREAT | O_EXCL, kObjectMode);
    if (fd >= 0) {
        created = true;
        if (!apply_object_group(fd) || ftruncate(fd, sizeof(State)) != 0) {
            close(fd);
            shm_unlink(posix_name_.c_str());
            return false;
        }
        void* p = mmap(nullptr, sizeof(State), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (p == MAP_FAILED) {
            shm_unlink(posix_name_.c_str());
            return false;
        }
        auto* s = static_cast<State*>(p);
        s->dead = 0;
        s->mutex_handles = 0;
        s->region_handles = 0;
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        const int rc = pthread_mutex_init(&s->mutex, &attr);
        pthread_mutexattr_destroy(&attr);
        if (rc != 0) {
            munmap(p, sizeof(State));
            shm_unlink(posix_name_.c_str());
            return false;
        }
        s->ready.store(1, std::memory_order_release);
        state_ = s;
        return true;
    }
    if (errno != EEXIST) {
        created = true;  // a real failure: do not retry
        return false;
    }
    fd = shm_open(posix_name_.c_str(), O_RDWR, 0);
    if (fd < 0) return false;  // removed meanwhile: retry
    if (!owned_by_us(fd)) {
        close(fd);
        created = true;  // refused: do not retry
        return false;
    }
    // The creator may still be sizing the object.
    struct stat st {};
    for (int i = 0; i < 1000; ++i) {
        if (fstat(fd, &st) != 0) break;
        if (static_cast<std::size_t>(st.st_size) >= sizeof(State)) break;
        short_pause();
    }
    if (static_cast<std::size_t>(st.st_size) < sizeof(State)) {
        close(fd);
        return false;
    }
    void* p = mmap(nullptr, sizeof(State), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) return false;
    auto* s = static_cast<State*>(p);
    for (int i = 0; i < 1000 && s->ready.load(std::memory_order_acquire) == 0; ++i) short_pause();
    if (s->ready.load(std::memory_order_acquire) == 0) {
        munmap(p, sizeof(State));
        return false;
    }
    state_ = s;
    return true;
}

void NamedMutex::Detach() {
    if (!state_) return;
    munmap(state_, sizeof(State));
    state_ = nullptr;
}

NamedMutex::~NamedMutex() {
    if (!state_) return;
    while (own_holds_ > 0) Unlock();
    int rc = pthread_mutex_lock(&state_->mutex);
    if (rc == EOWNERDEAD) {
        pthread_mutex_consistent(&state_->mutex);
        rc = 0;
    }
    if (rc == 0) {
        if (state_->mutex_handles > 0) --state_->mutex_handles;
        if (state_->mutex_handles == 0 && !state_->dead) {
            state_->dead = 1;
            shm_unlink(posix_name_.c_str());
        }
        pthread_mutex_unlock(&state_->mutex);
    }
    Detach();
}

NamedMutex::LockResult NamedMutex::Lock() {
    if (!state_) return LockResult::Failed;
    const int rc = pthread_mutex_lock(&state_->mutex);
    if (rc == 0) {
        ++own_holds_;
        return LockResult::Acquired;
    }
    if (rc == EOWNERDEAD) {
        // The holder died: the guarded data are plain fields, so make the
        // mutex usable again and hand it over.
        pthread_mutex_consistent(&state_->mutex);
        ++own_holds_;
        return LockResult::Abandoned;
    }
    return LockResult::Failed;
}

bool NamedMutex::Unlock() {
    if (!state_ || own_holds_ <= 0) return false;
    if (pthread_mutex_unlock(&state_->mutex) != 0) return false;
    --own_holds_;
    return true;
}

int NamedMutex::HoldCount() const { return own_holds_; }

void NamedMutex::AddRegionHandle() {
    if (state_) ++state_->region_handles;
}

std::uint32_t NamedMutex::ReleaseRegionHandle() {
    if (!state_) return 1;
    if (state_->region_handles > 0) --state_->region_handles;
    return state_->region_handles;
}

// ---------------------------------------------------------------------------
// SharedRegion

SharedRegion::~SharedRegion() { Close(); }

bool SharedRegion::Exists(const std::string& posix_name) {
    if (posix_name.empty()) return false;
    const int fd = shm_open(posix_name.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool SharedRegion::Create(const std::string& posix_name, std::size_t size) {
    Close();
    if (posix_name.empty() || size == 0) {
        errno = EINVAL;
        return false;
    }
    const int fd = shm_open(posix_name.c_str(), O_RDWR | O_CREAT | O_EXCL, kObjectMode);
    if (fd < 0) return false;
    if (!apply_object_group(fd) || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        const int err = errno;
        close(fd);
        shm_unlink(posix_name.c_str());
        errno = err;
        return false;
    }
    fd_ = fd;
    access_ = kReadWrite;
    return true;
}

bool SharedRegion::Open(const std::string& posix_name, Access access) {
    Close();
    if (posix_name.empty()) {
        errno = EINVAL;
        return false;
    }
    // Memory cannot be mapped write-only: a write handle may read as well.
    const int flags = access == kRead ? O_RDONLY : O_RDWR;
    const int fd = shm_open(posix_name.c_str(), flags, 0);
    if (fd < 0) return false;
    if (!owned_by_us(fd)) {
        const int err = errno;
        close(fd);
        errno = err;
        return false;
    }
    fd_ = fd;
    access_ = access;
    return true;
}

std::size_t SharedRegion::Size() const {
    if (fd_ < 0) return 0;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<std::size_t>(st.st_size);
}

void* SharedRegion::Map(std::size_t size, Access access) {
    Unmap();
    if (fd_ < 0 || size == 0 || Size() < size) return nullptr;
    if ((access & kWrite) && !(access_ & kWrite)) return nullptr;
    const int prot = access == kRead ? PROT_READ : PROT_READ | PROT_WRITE;
    void* p = mmap(nullptr, size, prot, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) return nullptr;
    view_ = p;
    view_size_ = size;
    return p;
}

void SharedRegion::Unmap() {
    if (view_) munmap(view_, view_size_);
    view_ = nullptr;
    view_size_ = 0;
}

void SharedRegion::Close() {
    Unmap();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void SharedRegion::Unlink(const std::string& posix_name) {
    if (!posix_name.empty()) shm_unlink(posix_name.c_str());
}

}  // namespace host
