// Lookups by id over an analyser project's flat item list, and the pass that
// puts the list into tree order after it was loaded from the project file:
// the root first, every item directly after its parent or after a sibling's
// subtree (depth-first pre-order).
//
// The list (pointers to the project's items) and the id -> index map belong
// to the project; the map may be stale, so every lookup checks the item it
// points at and falls back to a search of the list. Only an item's id and
// parent id are read (both signed 32-bit here); the functions are templates so
// that the project's cell records and the light items of tests and benchmarks
// take the same code.
//
// A damaged project file may repeat ids or chain parents in a loop: every walk
// here is bounded by the item count, the walks of one order test together by
// a multiple of it, the subtree walk uses its own stack, and an item is never
// placed twice.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/records/cell_record.h"
#include "core/ret.h"

namespace k2210 {

using ItemIndexMap = std::map<std::int32_t, std::uint32_t>;

namespace item_order_detail {
template <class Item>
std::int32_t id_of(const Item& item) {
    return static_cast<std::int32_t>(item.id);
}
template <class Item>
std::int32_t parent_of(const Item& item) {
    return static_cast<std::int32_t>(item.parentId);
}
}  // namespace item_order_detail

// The list index of the item with `id`; the item count for the id -1 and when
// no item has the id.
template <class Item>
std::uint32_t item_index_of(std::int32_t id, const std::vector<Item*>& items, const ItemIndexMap& index) {
    const auto count = static_cast<std::uint32_t>(items.size());
    if (id == -1) return count;
    const auto it = index.find(id);
    if (it != index.end() && it->second < count && item_order_detail::id_of(*items[it->second]) == id)
        return it->second;
    for (std::uint32_t i = 0; i < count; ++i)
        if (item_order_detail::id_of(*items[i]) == id) return i;
    return count;
}

// The item with `id`, or null.
template <class Item>
Item* item_by_id(std::int32_t id, const std::vector<Item*>& items, const ItemIndexMap& index) {
    const std::uint32_t i = item_index_of(id, items, index);
    return i < items.size() ? items[i] : nullptr;
}

namespace item_order_detail {
// The ancestor walk of the order test below. Every step takes one from
// `budget`; an empty budget ends the walk (not in order).
template <class Item>
bool follows_parent(std::uint32_t at, const std::vector<Item*>& items, const ItemIndexMap& index,
                    std::size_t& budget) {
    if (at >= items.size()) return false;
    const Item& item = *items[at];
    const std::int32_t parent = parent_of(item);
    if (at == 0) return parent == id_of(item) || item_by_id(parent, items, index) == nullptr;
    const Item* current = items[at - 1];
    for (std::size_t steps = 0; current != nullptr && steps < items.size() && budget > 0; ++steps, --budget) {
        if (id_of(*current) == parent) return true;
        if (parent_of(*current) == id_of(*current)) return false;
        current = item_by_id(parent_of(*current), items, index);
    }
    return false;
}
}  // namespace item_order_detail

// Whether the item at `at` stands in tree order after the item before it:
// the first item must be a root (its own parent, or a parent not in the
// list); any other item's parent must be the item before it or one of that
// item's ancestors. The ancestor walk takes at most as many steps as the list
// has items, so a parent loop ends it (not in order).
template <class Item>
bool item_follows_parent(std::uint32_t at, const std::vector<Item*>& items, const ItemIndexMap& index) {
    std::size_t budget = items.size();
    return item_order_detail::follows_parent(at, items, index, budget);
}

// True when some item does not stand in tree order; false for an empty list.
// The walks of a list in tree order take fewer than two steps an item in all
// (each climbs no higher than the next item's parent); repeated ids add at
// most the tree's depth per repeat. A damaged file can make every walk climb
// a long chain again, so the walks share a budget linear in the item count;
// once it is spent the list counts as not in order and the sorting pass, which
// takes linear time, decides.
template <class Item>
bool item_list_needs_order(const std::vector<Item*>& items, const ItemIndexMap& index) {
    std::size_t budget = 8 * items.size() + 64;
    for (std::uint32_t i = 0; i < items.size(); ++i)
        if (!item_order_detail::follows_parent(i, items, index, budget)) return true;
    return false;
}

// The ordering pass over one project's item list and index map (referenced,
// not owned).
template <class Item>
class BasicItemTreeSorter {
public:
    BasicItemTreeSorter(std::vector<Item*>& items, ItemIndexMap& index) : items_(items), index_(index) {}

    // 0 when the list is empty or already in order (nothing changes), or when
    // it was put in order (the index map is then rebuilt, the last index of a
    // repeated id kept). ItemExists (9) for more than one root,
    // ParrentNotFound (16) for none, CorruptedData (30) when not every item is
    // reached exactly once from the root; on these the list and the map keep
    // their content.
    Ret Sort() {
        using namespace item_order_detail;
        if (items_.empty() || !item_list_needs_order(items_, index_)) return NoError;
        children_.clear();
        output_.clear();
        std::unordered_set<std::int32_t> ids;
        ids.reserve(items_.size());
        for (const Item* item : items_) ids.insert(id_of(*item));
        Item* root = nullptr;
        for (Item* item : items_) {
            const std::int32_t parent = parent_of(*item);
            if (parent != id_of(*item) && ids.contains(parent)) {
                children_[parent].push_back(item);
            } else {
                if (root != nullptr) return ItemExists;
                root = item;
            }
        }
        if (root == nullptr) return ParrentNotFound;
        output_.reserve(items_.size());
        if (!AddSubtree(root) || output_.size() != items_.size()) return CorruptedData;
        items_.swap(output_);
        output_.clear();
        index_.clear();
        for (std::uint32_t i = 0; i < items_.size(); ++i) index_[id_of(*items_[i])] = i;
        return NoError;
    }

    // Appends `item` and, depth first, the subtrees of its children in the
    // order they were collected. False (the walk stopped) when an item would
    // be placed twice or the output would outgrow the list: repeated ids can
    // make a loop of the children lists.
    bool AddSubtree(Item* item) {
        using Frame = std::pair<const std::vector<Item*>*, std::size_t>;
        std::unordered_set<const Item*> placed(output_.begin(), output_.end());
        placed.reserve(items_.size());
        std::vector<Frame> stack;
        auto place = [&](Item* next) {
            if (output_.size() >= items_.size() || !placed.insert(next).second) return false;
            output_.push_back(next);
            const auto it = children_.find(item_order_detail::id_of(*next));
            if (it != children_.end()) stack.emplace_back(&it->second, 0);
            return true;
        };
        if (!place(item)) return false;
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.second == top.first->size()) {
                stack.pop_back();
                continue;
            }
            Item* next = (*top.first)[top.second++];
            if (!place(next)) return false;  // `top` may dangle now; not used again
        }
        return true;
    }

private:
    std::vector<Item*>& items_;
    ItemIndexMap& index_;
    // Parent id -> that parent's children in list order. Which container maps
    // them does not show: the walk takes each parent's children in list order.
    std::unordered_map<std::int32_t, std::vector<Item*>> children_;
    std::vector<Item*> output_;
};

using ItemTreeSorter = BasicItemTreeSorter<CellRecord>;

}  // namespace k2210
