#include "measure/engine/multi_record_list.h"

#include <gtest/gtest.h>

#include "core/datafile/record_playback_test_util.h"
#include "measure/sources/playback/board_playback.h"
#include "platform/settings/board_table.h"
#include "testsupport/temp_dir_test.h"

namespace {

class MultiRecordListTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // "a", "b" and "c" hold data, "empty" none; anything else is no record.
        set_record_opener([](const std::wstring&, const std::wstring& name, bool) -> std::shared_ptr<k2210::RecordPlayback> {
            if (name == L"empty") return std::make_shared<record_playback_testing::MemoryRecord>(0);
            if (name != L"a" && name != L"b" && name != L"c") return nullptr;
            auto r = std::make_shared<record_playback_testing::MemoryRecord>(3);
            r->name = name;
            return r;
        });
        table_.InitCnt(1, 1);
    }
    void TearDown() override {
        set_record_opener(nullptr);
        TempDirTest::TearDown();
    }
    Instrument table_;
};

TEST_F(MultiRecordListTest, RecordsWithDataInNameOrderOneAfterAnother) {
    for (const char* d : {"c", "a", "empty", "other", "b"}) Put(std::string(d) + "/header", "x");
    Put("loose.txt", "x");
    MultiRecordList list(P(), table_);
    EXPECT_EQ(list.Names(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    ASSERT_TRUE(list.Next());
    EXPECT_EQ(table_.boards[0].recordName, L"a");
    // A cancel stops once; the list then goes on where it was.
    list.Cancel();
    EXPECT_FALSE(list.Next());
    ASSERT_TRUE(list.Next());
    EXPECT_EQ(table_.boards[0].recordName, L"b");
    ASSERT_TRUE(list.Next());
    EXPECT_FALSE(list.Next());
}

TEST_F(MultiRecordListTest, EmptyFolderGivesNothing) {
    MultiRecordList list(P(), table_);
    EXPECT_TRUE(list.Names().empty());
    EXPECT_FALSE(list.Next());
}

}  // namespace
