#include "services/datadisk/data_disk_upkeep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "services/datadisk/data_disk_test_util.h"

namespace {

namespace fs = std::filesystem;
using data_disk_testing::DataDiskTest;

class DataDiskUpkeepTest : public DataDiskTest {
protected:
    // A project folder whose "script" was last written `days` ago.
    void Project(const std::string& rel, int days) {
        Put(DiskRel(rel + "/script"), "s");
        fs::last_write_time(N(DiskRel(rel + "/script")),
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * days));
    }
    void LowSpaceOnALargeDisk() {
        free_bytes_ = 1000000000ull;
        total_bytes_ = 32000000000ull;  // above 5 x 2^32: the user is asked
    }
};

TEST_F(DataDiskUpkeepTest, KeepsTheLastUpdateFilesInCaseInsensitiveOrder) {
    for (const char* name : {"b.up3", "A.up3", "c.driver", "D.up3", "e.driver", "F.up3", "g.up3"}) Put(DiskRel(name), "u");
    Put(DiskRel("other.txt"), "x");
    const auto names = k2210::list_update_files(disk_);
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], L"A.up3");
    EXPECT_EQ(names[2], L"c.driver");

    instrument_globals().maxUpdateFiles = 0;  // keeps all
    k2210::maintain_data_disk();
    EXPECT_EQ(k2210::list_update_files(disk_).size(), 7u);

    instrument_globals().maxUpdateFiles = 5;
    k2210::maintain_data_disk();
    EXPECT_FALSE(Exists(DiskRel("A.up3")));
    EXPECT_FALSE(Exists(DiskRel("b.up3")));
    EXPECT_TRUE(Exists(DiskRel("c.driver")));
    EXPECT_TRUE(Exists(DiskRel("g.up3")));
    EXPECT_TRUE(Exists(DiskRel("other.txt")));

    instrument_globals().maxUpdateFiles = -3;  // a damaged setting deletes nothing
    k2210::maintain_data_disk();
    EXPECT_EQ(k2210::list_update_files(disk_).size(), 5u);
}

TEST_F(DataDiskUpkeepTest, LowSpaceDeletesOldProjectsOnYesAndFoldersWithoutScriptUnasked) {
    LowSpaceOnALargeDisk();
    instrument_globals().obsoleteProjectDays = 30;
    Project("QM7analyser/old", 40);
    Project("QM7analyser/kept", 40);
    Project("QM7analyser/recent", 2);
    Put(DiskRel("QM7analyser/noscript/data"), "d");
    // Listing order: kept, noscript, old, recent.
    dialogs_->answers = {msg_buttons::kNo, msg_buttons::kYes};
    k2210::maintain_data_disk();
    EXPECT_TRUE(Exists(DiskRel("QM7analyser/kept")));
    EXPECT_FALSE(Exists(DiskRel("QM7analyser/noscript")));
    EXPECT_FALSE(Exists(DiskRel("QM7analyser/old")));
    EXPECT_TRUE(Exists(DiskRel("QM7analyser/recent")));
    const auto asked = dialogs_->Messages();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, L"Delete \"Analyzer/kept\" from QM7_DISC?");
    EXPECT_EQ(asked[0].second, L"The project has not been used for a long time. Deleting it from QM7_DISC will not "
                               L"delete it from the instrument.");
    EXPECT_EQ(asked[0].buttons, msg_buttons::kYes | msg_buttons::kNo | msg_buttons::kCustom);
    EXPECT_EQ(asked[0].custom_label, L"Skip\nAll");
}

TEST_F(DataDiskUpkeepTest, SkipAllInTheAnalyserFolderSparesRouteAndRunup) {
    LowSpaceOnALargeDisk();
    Project("QM7analyser/a1", 100);
    Project("QM7analyser/a2", 100);
    Project("QM7route/r", 100);
    Put(DiskRel("QM7runup/noscript/x"), "x");
    dialogs_->answers = {msg_buttons::kCustom};
    k2210::maintain_data_disk();
    EXPECT_EQ(dialogs_->asked.size(), 1u);
    EXPECT_TRUE(Exists(DiskRel("QM7analyser/a1")));
    EXPECT_TRUE(Exists(DiskRel("QM7analyser/a2")));
    EXPECT_TRUE(Exists(DiskRel("QM7route/r")));
    EXPECT_TRUE(Exists(DiskRel("QM7runup/noscript")));
}

TEST_F(DataDiskUpkeepTest, EnoughSpaceASmallDiskOrAZeroSizedOneDecideWhatGoes) {
    Project("QM7route/old", 100);
    Put(DiskRel("QM7route/noscript/x"), "x");
    free_bytes_ = 600;  // 60 % free, the limit is 50 %
    total_bytes_ = 1000;
    k2210::maintain_data_disk();
    EXPECT_TRUE(Exists(DiskRel("QM7route/noscript")));

    free_bytes_ = 0;  // a disk reporting no size at all
    total_bytes_ = 0;
    k2210::maintain_data_disk();
    EXPECT_TRUE(Exists(DiskRel("QM7route/noscript")));

    free_bytes_ = 100;  // a small disk: nobody is asked
    total_bytes_ = 1000;
    k2210::maintain_data_disk();
    EXPECT_FALSE(Exists(DiskRel("QM7route/noscript")));
    EXPECT_FALSE(Exists(DiskRel("QM7route/old")));
    EXPECT_TRUE(dialogs_->asked.empty());
}

TEST_F(DataDiskUpkeepTest, OldFilesAndPruning) {
    Put("f/old.txt", "o");
    Put("f/new.txt", "n");
    MakeDir("f/sub");
    fs::last_write_time(N("f/old.txt"), fs::file_time_type::clock::now() - std::chrono::hours(48));
    k2210::clear_old_disk_files(P(L"f"), 24 * 3600);
    EXPECT_FALSE(Exists("f/old.txt"));
    EXPECT_TRUE(Exists("f/new.txt"));
    EXPECT_TRUE(Exists("f/sub"));
    EXPECT_FALSE(k2210::is_older_than(P(L"f/missing"), std::time(nullptr), 0));

    Put("disk/keep/a", "a");
    Put("disk/gone/a", "a");
    Put("disk/pc/script.kvr", "");
    MakeDir("ref/keep");
    k2210::prune_disk_folders(P(L"disk"), P(L"missing-reference"));
    EXPECT_TRUE(Exists("disk/gone"));
    k2210::prune_disk_folders(P(L"disk"), P(L"ref"));
    EXPECT_TRUE(Exists("disk/keep"));
    EXPECT_FALSE(Exists("disk/gone"));
    EXPECT_TRUE(Exists("disk/pc"));

    Put("files/a.wav", "a");
    Put("files/b.wav", "b");
    Put("reff/a.wav", "a");
    k2210::prune_disk_files(P(L"files"), P(L"reff"));
    EXPECT_TRUE(Exists("files/a.wav"));
    EXPECT_FALSE(Exists("files/b.wav"));
}

}  // namespace
