#include "core/buffers/graph_marks.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(GraphMarks, PairsLinksAndLookup) {
    GraphMarkList list;
    EXPECT_TRUE(list.IsShown());
    for (int i = 0; i < 4; ++i) list.Add(GraphMark(10.0 * i, 1.0, i, L"", 0));
    list.AddPair(GraphMark(50.0, 2.0, 5, L"fL-fp", 1), GraphMark(70.0, 2.0, 6, L"fL+fp", 1));
    ASSERT_EQ(list.Links().size(), 1u);
    EXPECT_EQ(list.Links()[0], std::make_pair(4, 5));
    EXPECT_EQ(list.FindByKind(6).label, L"fL+fp");
    EXPECT_EQ(list.FindByKind(5).endPosition, 50.0);
    EXPECT_EQ(list.FindByKind(5).height, 2.0);
    try {
        (void)list.FindByKind(9);
        ADD_FAILURE() << "no mark of kind 9";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    list.SetShown(false);
    list.Clear();
    EXPECT_TRUE(list.Marks().empty());
    EXPECT_TRUE(list.Links().empty());
    EXPECT_FALSE(list.IsShown());
    list.AddPair(GraphMark(), GraphMark());
    list.Init();
    EXPECT_TRUE(list.IsShown());
    EXPECT_TRUE(list.Marks().empty());
    EXPECT_TRUE(list.Links().empty());

    GraphMark m;
    m.endPosition = 3.0;
    m.Init(7.0, 1.5, 4, L"x", 1);
    EXPECT_EQ(m.endPosition, 7.0);
    EXPECT_EQ(m.flag, 1);
}

}  // namespace
}  // namespace k2210
