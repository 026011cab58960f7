#include "platform/files/log_folder_upkeep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;

class LogFolderUpkeep : public testsupport::TempDirTest {
protected:
    // A file of `bytes` bytes written `days` days ago.
    void PutAged(const std::string& rel, std::size_t bytes, int days) const {
        Put(rel, std::string(bytes, 'x'));
        fs::last_write_time(N(rel), fs::file_time_type::clock::now() - std::chrono::hours(24 * days));
    }
    static std::size_t Count(const fs::path& folder) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(LogFolderUpkeep, UnderBothBudgetsOnlySubfoldersLoseOldEntries) {
    PutAged("old.log", 10, 200);
    PutAged("sub/old.log", 10, 101);
    PutAged("sub/recent.log", 10, 99);
    utils::prune_log_folder(P());
    EXPECT_TRUE(Exists("old.log"));  // the top level is left alone while within budget
    EXPECT_FALSE(Exists("sub/old.log"));
    EXPECT_TRUE(Exists("sub/recent.log"));
}

TEST_F(LogFolderUpkeep, OverTheCountOldEntriesGoFirstThenTheOldest) {
    // 8 entries against a budget of 5: the two old ones go, and that suffices.
    for (int i = 0; i < 6; ++i) PutAged("f" + std::to_string(i) + ".log", 1, i);
    PutAged("aged.log", 1, 150);
    PutAged("agedfolder/x.log", 1, 0);  // fresh inside, so the folder keeps its own old time
    fs::last_write_time(N("agedfolder"), fs::file_time_type::clock::now() - std::chrono::hours(24 * 150));
    utils::prune_log_folder(P(), 3, 6, 1000, 1000);
    EXPECT_EQ(Count(N("")), 6u);
    EXPECT_FALSE(Exists("aged.log"));
    EXPECT_FALSE(Exists("agedfolder"));

    // Still over: the oldest go until the keep count is met.
    PutAged("new.log", 1, 0);
    utils::prune_log_folder(P(), 3, 6, 1000, 1000);
    EXPECT_EQ(Count(N("")), 3u);
    EXPECT_TRUE(Exists("new.log"));
    EXPECT_TRUE(Exists("f0.log"));
    EXPECT_TRUE(Exists("f1.log"));
    EXPECT_FALSE(Exists("f2.log"));
}

TEST_F(LogFolderUpkeep, OverTheBytesTheOldestGoUntilTheKeepSize) {
    PutAged("a.log", 400, 5);
    PutAged("b/c.log", 400, 4);  // a folder counts with everything in it
    PutAged("d.log", 400, 3);
    fs::last_write_time(N("b"), fs::file_time_type::clock::now() - std::chrono::hours(24 * 4));
    utils::prune_log_folder(P(), 250, 500, 500, 1000);
    EXPECT_FALSE(Exists("a.log"));
    EXPECT_FALSE(Exists("b"));
    EXPECT_TRUE(Exists("d.log"));
}

TEST_F(LogFolderUpkeep, AMissingFolderIsNoFailure) {
    utils::prune_log_folder(P(L"missing"));
    utils::delete_entries_older_than(P(L"missing"), 0);
    EXPECT_FALSE(Exists("missing"));
}

}  // namespace
