#include "measure/instrument/meas_setup_holder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct BoardSetup {
    int board = -1;
    void* extra = reinterpret_cast<void*>(1);
};

TEST(SystemMeasSetupHolder, AssignBuildsTheBoardSetupAndAttachesTheExtraObject) {
    int refreshes = 0;
    MeasSetupHolder<BoardSetup>::BoardTable table{
        [&] { return ++refreshes; },
        [](std::shared_ptr<BoardSetup>& out, int board) {
            out = std::make_shared<BoardSetup>();
            out->board = board;
        },
        [](BoardSetup& s, void* extra) { s.extra = extra; }};
    MeasSetupHolder<BoardSetup> holder;
    int extra_object = 0;
    holder.SetExtra(&extra_object);
    k2210::MeasRecord record;
    record.settingA = 42;
    holder.Assign(record, 5, true, 2, false, table);
    EXPECT_EQ(refreshes, 1);
    ASSERT_TRUE(holder.SharedSetup());
    EXPECT_EQ(holder.SharedSetup()->board, 2);
    EXPECT_EQ(holder.SharedSetup()->extra, &extra_object);
    EXPECT_EQ(holder.Value(), 5);

    const auto first = holder.SharedSetup();
    holder.Assign(record, 6, false, 1, true, table);
    EXPECT_EQ(refreshes, 1);  // skipped
    EXPECT_NE(holder.SharedSetup(), first);  // replaced
    EXPECT_EQ(holder.SharedSetup()->extra, nullptr);

    k2210::MeasRecord out;
    void* extra = nullptr;
    holder.CopyOut(out, &extra);
    EXPECT_EQ(out.settingA, 42u);
    EXPECT_EQ(extra, &extra_object);
    holder.CopyOut(out);
}

}  // namespace
