#include "core/records/item_tree_sorter.h"

#include <deque>
#include <string>

#include <gtest/gtest.h>

using namespace k2210;

namespace {

struct Item {
    std::int32_t id;
    std::int32_t parentId;
};

// A project's list: the items, the pointer list and a fresh index map.
struct Project {
    std::deque<Item> store;
    std::vector<Item*> items;
    ItemIndexMap index;

    explicit Project(std::initializer_list<Item> list) {
        for (const Item& i : list) {
            store.push_back(i);
            items.push_back(&store.back());
        }
        Reindex();
    }
    void Reindex() {
        index.clear();
        for (std::uint32_t i = 0; i < items.size(); ++i) index[items[i]->id] = i;
    }
    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> out;
        for (const Item* i : items) out.push_back(i->id);
        return out;
    }
    Ret Sort() { return BasicItemTreeSorter<Item>(items, index).Sort(); }
};

// Ids: root 1, machine A 10, place A1 11, machine B 20, place B1 21.
constexpr std::int32_t R = 1, A = 10, A1 = 11, B = 20, B1 = 21;

}  // namespace

TEST(ItemTreeOrder, OrderedListStaysAsItIs) {
    Project p{{R, R}, {A, R}, {A1, A}, {B, R}, {B1, B}};
    p.index.erase(A1);  // a missing map entry does not matter
    const ItemIndexMap before = p.index;
    EXPECT_FALSE(item_list_needs_order(p.items, p.index));
    EXPECT_EQ(p.Sort(), NoError);
    EXPECT_EQ(p.Ids(), (std::vector<std::int32_t>{R, A, A1, B, B1}));
    EXPECT_EQ(p.index, before);

    Project empty{};
    EXPECT_FALSE(item_list_needs_order(empty.items, empty.index));
    EXPECT_EQ(empty.Sort(), NoError);
}

TEST(ItemTreeOrder, OutOfOrderListIsReorderedAndReindexed) {
    Project p{{A1, A}, {R, R}, {A, R}, {B1, B}, {B, R}};
    EXPECT_FALSE(item_follows_parent(0, p.items, p.index));
    EXPECT_TRUE(item_list_needs_order(p.items, p.index));
    EXPECT_EQ(p.Sort(), NoError);
    EXPECT_EQ(p.Ids(), (std::vector<std::int32_t>{R, A, A1, B, B1}));
    ASSERT_EQ(p.index.size(), 5u);
    for (std::uint32_t i = 0; i < p.items.size(); ++i) EXPECT_EQ(p.index.at(p.items[i]->id), i);
    EXPECT_FALSE(item_list_needs_order(p.items, p.index));

    // A root whose parent is missing from the list counts as the root.
    Project q{{A, 99}, {A1, A}, {B, 99}};
    EXPECT_EQ(q.Sort(), ItemExists);
    Project r{{A1, A}, {A, 99}};
    EXPECT_EQ(r.Sort(), NoError);
    EXPECT_EQ(r.Ids(), (std::vector<std::int32_t>{A, A1}));
}

TEST(ItemTreeOrder, DamagedTreesFailAndChangeNothing) {
    constexpr std::int32_t X = 30, P = 31;
    struct Case {
        const char* what;
        Project project;
        Ret expected;
    } cases[] = {
        {"two own parents", Project{{A, R}, {R, R}, {B, B}}, ItemExists},
        {"a cycle, no root", Project{{A, B}, {B, A1}, {A1, A}}, ParrentNotFound},
        {"second root under a missing parent", Project{{R, R}, {A, R}, {P, X}, {X, 77}}, ItemExists},
        {"place and machine unreachable", Project{{R, R}, {A, R}, {P, X}, {X, P}}, CorruptedData},
        // Repeated ids: X shares the root's id, so the children lists of 1 and
        // 2 feed each other for ever.
        {"repeated id loop", Project{{1, 1}, {1, 2}, {2, 1}}, CorruptedData},
        // Repeated ids whose duplicates would make up the count of the
        // unreachable items: never placed twice, never lost.
        {"duplicates hide lost items", Project{{1, 1}, {2, 1}, {2, 1}, {3, 2}, {6, 2}, {4, 5}, {5, 4}}, CorruptedData},
    };
    for (Case& c : cases) {
        const std::vector<Item*> items = c.project.items;
        const ItemIndexMap index = c.project.index;
        EXPECT_EQ(c.project.Sort(), c.expected) << c.what;
        EXPECT_EQ(c.project.items, items) << c.what;
        EXPECT_EQ(c.project.index, index) << c.what;
    }
}

TEST(ItemTreeOrder, LookupsSurviveAStaleMap) {
    Project p{{R, R}, {A, R}, {A1, A}};
    p.index[A1] = 1;  // points at machine A
    p.index[B] = 7;   // past the list
    EXPECT_EQ(item_index_of(A1, p.items, p.index), 2u);
    EXPECT_EQ(item_by_id(A1, p.items, p.index), p.items[2]);
    EXPECT_EQ(item_index_of(B, p.items, p.index), 3u);
    EXPECT_EQ(item_by_id(B, p.items, p.index), nullptr);
    EXPECT_EQ(item_index_of(-1, p.items, p.index), 3u);
    EXPECT_EQ(item_index_of(4242, p.items, p.index), 3u);
    EXPECT_TRUE(item_follows_parent(2, p.items, p.index));
    EXPECT_FALSE(item_follows_parent(3, p.items, p.index));
}

TEST(ItemTreeOrder, ParentLoopEndsTheOrderTest) {
    // The item before the tested one climbs a loop of parents that never
    // reaches the tested item's parent nor an item that is its own parent.
    Project p{{R, R}, {2, 3}, {3, 2}, {4, R}};
    EXPECT_FALSE(item_follows_parent(3, p.items, p.index));
    EXPECT_EQ(p.Sort(), CorruptedData);
}

TEST(ItemTreeOrder, DeepReversedChainSortsWithoutRecursion) {
    // Item k is the child of item k-1; stored leaf first. Deep enough that a
    // recursive walk would overflow a small stack.
    constexpr std::int32_t n = 200000;
    std::vector<Item> store(n);
    std::vector<Item*> items;
    ItemIndexMap index;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t id = n - 1 - i;
        store[static_cast<std::size_t>(i)] = {id, id == 0 ? 0 : id - 1};
        items.push_back(&store[static_cast<std::size_t>(i)]);
        index[id] = static_cast<std::uint32_t>(i);
    }
    BasicItemTreeSorter<Item> sorter(items, index);
    ASSERT_EQ(sorter.Sort(), NoError);
    for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(items[static_cast<std::size_t>(i)]->id, i);
    EXPECT_EQ(index.at(n - 1), static_cast<std::uint32_t>(n - 1));
}

TEST(ItemTreeOrder, ProjectCellRecords) {
    std::deque<CellRecord> cells(3);
    const std::uint32_t ids[][2] = {{11, 10}, {1, 1}, {10, 1}};
    std::vector<CellRecord*> items;
    for (std::size_t i = 0; i < 3; ++i) {
        cells[i].id = ids[i][0];
        cells[i].parentId = ids[i][1];
        items.push_back(&cells[i]);
    }
    ItemIndexMap index;
    ItemTreeSorter sorter(items, index);
    ASSERT_EQ(sorter.Sort(), NoError);
    EXPECT_EQ(items[0]->id, 1u);
    EXPECT_EQ(items[1]->id, 10u);
    EXPECT_EQ(items[2]->id, 11u);
    EXPECT_EQ(index, (ItemIndexMap{{1, 0}, {10, 1}, {11, 2}}));
}

TEST(ItemTreeOrder, RepeatedIdsCannotMakeTheOrderTestQuadratic) {
    // A deep chain, then items that repeat the id x: each (x, parent root)
    // follows a child of x, whose ancestors by id run through the deep item
    // that the index map holds for x. Every such test climbs the whole chain
    // again; without a shared budget the list passes after k * k steps.
    constexpr std::int32_t k = 4000, r = 1, x = 2;
    std::deque<Item> store;
    std::vector<Item*> items;
    ItemIndexMap index;
    auto add = [&](std::int32_t id, std::int32_t parent) {
        store.push_back({id, parent});
        items.push_back(&store.back());
        index[id] = static_cast<std::uint32_t>(items.size() - 1);  // the last index of a repeated id, as loaded
    };
    add(r, r);
    for (std::int32_t i = 0; i < k; ++i) add(100 + i, i == 0 ? r : 100 + i - 1);
    for (std::int32_t j = 0; j < k; ++j) {
        add(x, r);
        add(1000000 + j, x);
    }
    add(x, 100 + k - 1);  // the deep x, last: the map points at it
    ASSERT_EQ(index.at(x), items.size() - 1);
    EXPECT_TRUE(item_follows_parent(k + 3, items, index));  // one test alone still climbs the chain
    EXPECT_TRUE(item_list_needs_order(items, index));
    const std::vector<Item*> before = items;
    const ItemIndexMap beforeIndex = index;
    BasicItemTreeSorter<Item> sorter(items, index);
    EXPECT_EQ(sorter.Sort(), CorruptedData);  // the children of x would be placed twice
    EXPECT_EQ(items, before);
    EXPECT_EQ(index, beforeIndex);

    // Without the repeats the same depth passes well inside the budget: the
    // chain, then items that climb back to the root one after another.
    Project legit{{r, r}};
    for (std::int32_t i = 0; i < k; ++i) legit.store.push_back({100 + i, i == 0 ? r : 100 + i - 1});
    for (std::int32_t j = 0; j < k; ++j) legit.store.push_back({1000000 + j, j == 0 ? 100 + k - 1 : r});
    legit.items.clear();
    for (Item& i : legit.store) legit.items.push_back(&i);
    legit.Reindex();
    EXPECT_FALSE(item_list_needs_order(legit.items, legit.index));
}
