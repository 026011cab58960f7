#include "platform/settings/shared_memory_block.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr int kValidOffset = 0;
constexpr int kCapacityOffset = 4;
constexpr int kLengthOffset = 8;

using Access = host::SharedRegion::Access;

Access access_of_mode(std::int32_t mode) {
    switch (mode) {
        case SharedMemoryBlock::kRead:
            return host::SharedRegion::kRead;
        case SharedMemoryBlock::kWrite:
            return host::SharedRegion::kWrite;
        default:
            return host::SharedRegion::kReadWrite;
    }
}

// Releases the block's mutex on every path out of a guarded operation.
class Guard {
public:
    explicit Guard(SharedMemoryBlock& block) : block_(block), held_(block.Lock()) {}
    ~Guard() {
        if (held_) block_.Unlock();
    }
    bool Held() const { return held_; }

private:
    SharedMemoryBlock& block_;
    bool held_;
};

}  // namespace

SharedMemoryBlock::SharedMemoryBlock(const std::string& id)
    : mapping_name_("Global\\SharedTarvelData-" + id), mutex_name_("Global\\SharedTarvelMutex-" + id) {
    const bool names_fit = !id.empty() && id.find('\0') == std::string::npos &&
                           mapping_name_.size() <= kMappingNameRoom && mutex_name_.size() <= kMutexNameRoom;
    if (!names_fit) return;
    region_posix_name_ = host::posix_shm_name(mapping_name_);
    if (region_posix_name_.empty()) return;
    auto mutex = std::make_unique<host::NamedMutex>(mutex_name_);
    if (mutex->IsOpen()) mutex_ = std::move(mutex);
}

SharedMemoryBlock::~SharedMemoryBlock() {
    Close();
    // NamedMutex releases whatever this object still holds when it goes.
    mutex_.reset();
}

bool SharedMemoryBlock::Lock() {
    if (!mutex_) return false;
    return mutex_->Lock() != host::NamedMutex::LockResult::Failed;
}

bool SharedMemoryBlock::Unlock() {
    if (!mutex_) return false;
    return mutex_->Unlock();
}

bool SharedMemoryBlock::Probe() const { return host::SharedRegion::Exists(region_posix_name_); }

bool SharedMemoryBlock::Exists() const { return Probe(); }

// Opening and closing handles is counted under the mutex, so the memory goes
// away exactly when the last holder closes it.
bool SharedMemoryBlock::OpenHandle(Access access) {
    Guard guard(*this);
    if (!region_.Open(region_posix_name_, access)) return false;
    if (mutex_) mutex_->AddRegionHandle();
    return true;
}

bool SharedMemoryBlock::CreateHandle(std::size_t size) {
    Guard guard(*this);
    if (!region_.Create(region_posix_name_, size)) return false;
    if (mutex_) mutex_->AddRegionHandle();
    return true;
}

bool SharedMemoryBlock::Close() {
    if (region_.IsOpen()) {
        mode_ = kClosed;
        Guard guard(*this);
        region_.Close();
        if (mutex_ && guard.Held() && mutex_->ReleaseRegionHandle() == 0) host::SharedRegion::Unlink(region_posix_name_);
    }
    return true;
}

bool SharedMemoryBlock::EnsureWritable() {
    if (mode_ == kWrite || mode_ == kReadWrite) return true;
    Close();
    return Open(kReadWrite, false) || Open(kWrite, false);
}

std::int32_t SharedMemoryBlock::Field(int offset) const {
    std::int32_t v = 0;
    std::memcpy(&v, static_cast<const char*>(region_.View()) + offset, sizeof v);
    return v;
}

void SharedMemoryBlock::SetField(int offset, std::int32_t value) {
    std::memcpy(static_cast<char*>(region_.View()) + offset, &value, sizeof value);
}

bool SharedMemoryBlock::Attach(Access access) {
    if (!region_.IsOpen() && !OpenHandle(access)) return false;
    region_.Unmap();
    if (!region_.Map(kHeaderSize, access)) {
        Close();
        return false;
    }
    const std::int32_t capacity = Field(kCapacityOffset);
    region_.Unmap();
    // A damaged header must not make us map beyond the memory.
    if (capacity < 0 || capacity > INT32_MAX - kHeaderSize ||
        !region_.Map(static_cast<std::size_t>(capacity) + kHeaderSize, access)) {
        Close();
        return false;
    }
    return true;
}

bool SharedMemoryBlock::Create(std::int32_t capacity) {
    if (region_posix_name_.empty() || capacity < 0 || capacity > INT32_MAX - kHeaderSize) return false;
    const auto attach_existing = [&]() {
        if (!Attach(host::SharedRegion::kReadWrite)) return false;
        if (Field(kValidOffset) == 0) SetField(kValidOffset, 1);
        mode_ = kReadWrite;
        if (GetCapacity() == capacity) return true;
        Close();
        return false;
    };
    if (Probe()) return attach_existing();

    Guard guard(*this);
    if (!CreateHandle(static_cast<std::size_t>(capacity) + kHeaderSize)) {
        // Another process made it between the probe and the lock.
        if (errno == EEXIST) return attach_existing();
        return false;
    }
    if (!region_.Map(kHeaderSize, host::SharedRegion::kReadWrite)) {
        Close();
        return false;
    }
    SetField(kCapacityOffset, capacity);
    SetField(kLengthOffset, 0);
    SetField(kValidOffset, 1);
    region_.Unmap();
    if (!Attach(host::SharedRegion::kReadWrite)) return false;
    if (IsValid() == 0) return false;
    mode_ = kReadWrite;
    std::memset(static_cast<char*>(region_.View()) + kHeaderSize, 0, static_cast<std::size_t>(capacity));
    return true;
}

bool SharedMemoryBlock::Open(std::int32_t mode, bool mark_valid) {
    if (mode < kRead || mode > kReadWrite) return false;
    if (mark_valid && mode == kRead) return false;
    if (!Probe()) return false;
    if (!Attach(access_of_mode(mode))) return false;
    if (mark_valid) {
        if (Field(kValidOffset) == 0) SetField(kValidOffset, 1);
        mode_ = mode;
        return true;
    }
    if (IsValid() == 0) {
        Close();
        return false;
    }
    mode_ = mode;
    return true;
}

std::int32_t SharedMemoryBlock::IsValid() {
    if (!Probe()) return 0;
    Guard guard(*this);
    std::int32_t flag = 0;
    if (ViewHeld()) {
        flag = Field(kValidOffset);
        if (flag == 0) Close();
    } else {
        if (!Open(kRead, false)) return 0;
        flag = Field(kValidOffset);
        Close();
    }
    return flag;
}

bool SharedMemoryBlock::Invalidate() {
    if (!Probe()) return false;
    Guard guard(*this);
    if (ViewHeld() && (mode_ == kWrite || mode_ == kReadWrite)) {
        SetField(kValidOffset, 0);
        Close();
        return true;
    }
    Close();
    if (!Attach(host::SharedRegion::kWrite)) return false;
    if (IsValid() == 0) {
        Close();
        return false;
    }
    mode_ = kWrite;
    SetField(kValidOffset, 0);
    Close();
    return true;
}

std::int32_t SharedMemoryBlock::GetCapacity() {
    if (!Probe()) return 0;
    Guard guard(*this);
    if (ViewHeld()) return Field(kCapacityOffset);
    if (!Attach(host::SharedRegion::kRead)) return 0;
    if (IsValid() == 0) {
        Close();
        return 0;
    }
    mode_ = kRead;
    const std::int32_t value = Field(kCapacityOffset);
    Close();
    return value;
}

std::int32_t SharedMemoryBlock::GetLength() {
    if (!Probe()) return 0;
    Guard guard(*this);
    if (ViewHeld()) return Field(kLengthOffset);
    if (!Attach(host::SharedRegion::kRead)) return 0;
    if (IsValid() == 0) {
        Close();
        return 0;
    }
    mode_ = kRead;
    const std::int32_t value = Field(kLengthOffset);
    Close();
    return value;
}

void* SharedMemoryBlock::GetPayload() {
    if (!ViewHeld() || Field(kValidOffset) == 0) return nullptr;
    return static_cast<char*>(region_.View()) + kHeaderSize;
}

bool SharedMemoryBlock::Read(void* buffer, std::int32_t& size) {
    if (size < 0 || (!buffer && size > 0)) return false;
    if (!region_.IsOpen()) return false;
    if (IsValid() == 0) {
        size = 0;
        return false;
    }
    Guard guard(*this);
    if (!guard.Held() || !ViewHeld()) return false;
    // Trust no header word beyond the view we mapped.
    const std::int32_t room = static_cast<std::int32_t>(region_.ViewSize()) - kHeaderSize;
    const std::int32_t n = std::max(0, std::min({size, GetLength(), room}));
    size = n;
    std::memcpy(buffer, static_cast<const char*>(region_.View()) + kHeaderSize, static_cast<std::size_t>(n));
    return true;
}

bool SharedMemoryBlock::Write(const void* data, std::int32_t size) {
    if (size < 0 || (!data && size > 0)) return false;
    if (!region_.IsOpen() || mode_ == kRead || mode_ == kClosed) return false;
    if (size > GetCapacity()) return false;
    if (IsValid() == 0) return false;
    Guard guard(*this);
    if (!guard.Held() || !ViewHeld()) return false;
    if (static_cast<std::size_t>(size) + kHeaderSize > region_.ViewSize()) return false;
    SetField(kLengthOffset, size);
    std::memcpy(static_cast<char*>(region_.View()) + kHeaderSize, data, static_cast<std::size_t>(size));
    return true;
}
