// RowStateList: one state per parameter row id when a settings dialog edits
// several channels or boards at once: whether the objects agree on the row's
// value, and whether the user changed it (only changed rows are copied to every
// object afterwards).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RowStateList {
public:
    static constexpr std::int32_t kNotCompared = 0, kSame = 1, kMixed = 2, kChanged = 3;

    void Clear() { states_.clear(); }
    void Free() { std::vector<std::int32_t>().swap(states_); }
    void Resize(int n) { states_.assign(n > 0 ? static_cast<std::size_t>(n) : 0, kNotCompared); }
    int Count() const { return static_cast<int>(states_.size()); }
    std::int32_t Get(int i) const { return In(i) ? states_[static_cast<std::size_t>(i)] : kNotCompared; }
    void Set(int i, std::int32_t state) {
        if (In(i)) states_[static_cast<std::size_t>(i)] = state;
    }
    // A difference once seen stays: a mixed row never becomes the same again.
    void Compare(int i, bool equal);
    void MarkChanged(int i) { Set(i, kChanged); }
    void MarkAllChanged();
    bool IsChanged(int i) const { return In(i) && Get(i) == kChanged; }
    bool IsMixed(int i) const { return !In(i) || Get(i) == kMixed; }
    bool IsNotMixed(int i) const { return In(i) && Get(i) != kMixed; }
    bool AnyChanged() const;
    bool AnySet() const;
    bool AllSet() const;

private:
    bool In(int i) const { return i >= 0 && i < Count(); }
    std::vector<std::int32_t> states_;
};
