#include "measure/instrument/row_state_list.h"

#include <gtest/gtest.h>

TEST(RowStateList, ADifferenceStaysAndBeyondTheCountIsMixedButNotChanged) {
    RowStateList list;
    EXPECT_TRUE(list.AllSet());
    EXPECT_FALSE(list.AnySet());
    EXPECT_FALSE(list.AnyChanged());
    list.Resize(3);
    EXPECT_FALSE(list.AllSet());
    list.Compare(0, true);
    EXPECT_EQ(list.Get(0), RowStateList::kSame);
    list.Compare(0, false);
    list.Compare(0, true);
    EXPECT_EQ(list.Get(0), RowStateList::kMixed);
    EXPECT_TRUE(list.IsMixed(0));
    EXPECT_FALSE(list.IsNotMixed(0));
    EXPECT_EQ(list.Get(7), 0);
    EXPECT_TRUE(list.IsMixed(7));
    EXPECT_FALSE(list.IsNotMixed(7));
    EXPECT_FALSE(list.IsChanged(7));
    list.MarkChanged(7);  // ignored
    EXPECT_FALSE(list.AnyChanged());
    list.MarkChanged(1);
    EXPECT_TRUE(list.IsChanged(1));
    EXPECT_TRUE(list.AnySet());
    EXPECT_FALSE(list.AllSet());
    list.MarkAllChanged();
    EXPECT_TRUE(list.AllSet());
    list.Free();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.AnyChanged());
}
