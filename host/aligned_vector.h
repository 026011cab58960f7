// Vectors whose storage starts on a 64-byte boundary: the transform plans
// made for aligned arrays and the widest vector loads run on them at full
// speed (a plain std::vector is only 16-byte aligned).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace host {

inline constexpr std::size_t kVectorAlignment = 64;

template <class T>
struct AlignedAllocator {
    using value_type = T;
    AlignedAllocator() = default;
    template <class U>
    constexpr AlignedAllocator(const AlignedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{kVectorAlignment}));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t{kVectorAlignment}); }
    template <class U>
    bool operator==(const AlignedAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using AlignedVector = std::vector<T, AlignedAllocator<T>>;

}  // namespace host
