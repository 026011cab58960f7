#include "measure/instrument/row_state_list.h"

#include <algorithm>

void RowStateList::Compare(int i, bool equal) {
    if (!In(i)) return;
    std::int32_t& s = states_[static_cast<std::size_t>(i)];
    if (!equal || s == kNotCompared) s = equal ? kSame : kMixed;
}

void RowStateList::MarkAllChanged() { std::fill(states_.begin(), states_.end(), kChanged); }

bool RowStateList::AnyChanged() const {
    return std::find(states_.begin(), states_.end(), kChanged) != states_.end();
}

bool RowStateList::AnySet() const {
    return std::any_of(states_.begin(), states_.end(), [](std::int32_t s) { return s != kNotCompared; });
}

bool RowStateList::AllSet() const {
    return std::none_of(states_.begin(), states_.end(), [](std::int32_t s) { return s == kNotCompared; });
}
