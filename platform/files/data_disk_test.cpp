#include "platform/files/data_disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/files/paths.h"
#include "host/codepage.h"
#include "platform/base/product_identity.h"
#include "platform/base/utils_test_util.h"
#include "platform/files/file_ops.h"
#include "platform/paths/paths_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace {

namespace fs = std::filesystem;

// A work folder of its own, no labelled volume unless a test mounts one, and
// no waiting window.
class DataDiskTest : public paths_testing::InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        init_paths(W(root_ / "work"));
        k2210::set_mount_table_source([this] { return table_; });
        k2210::set_data_disk_wait_window(nullptr);
    }
    void TearDown() override {
        instrument_globals().useFlash = true;
        k2210::set_data_disk_wait_window(nullptr);
        k2210::set_mount_table_source(nullptr);
        InstallTest::TearDown();
    }
    // A volume labelled `label` mounted at root_/mnt.
    void Mount(const std::string& label) {
        fs::create_directories(root_ / "mnt");
        table_.mountinfo = "36 35 8:17 / " + (root_ / "mnt").string() + " rw,relatime - vfat /dev/sdb1 rw\n";
        table_.labels = {{label, "/dev/sdb1"}};
    }
    // A file where the fallback folder would go: it can be neither used nor made.
    void BlockFallback() { std::ofstream(root_ / "work" / "QM8_DISC") << "x"; }

    k2210::MountTable table_;
};

TEST_F(DataDiskTest, LabelledVolumeFirstThenTheFallbackFolderElseNone) {
    Mount("QM7_DISC");
    EXPECT_EQ(k2210::data_disk_path(), W(root_ / "mnt"));
    EXPECT_FALSE(fs::exists(root_ / "work" / "QM8_DISC"));

    Mount("OTHER");
    EXPECT_EQ(k2210::data_disk_path(), W(root_ / "work" / "QM8_DISC"));
    EXPECT_TRUE(fs::is_directory(root_ / "work" / "QM8_DISC"));

    fs::remove(root_ / "work" / "QM8_DISC");
    BlockFallback();
    EXPECT_EQ(k2210::data_disk_path(), L"");
}

TEST_F(DataDiskTest, WaitingEndsWhenTheDiskAppearsOrTheUserGivesUp) {
    BlockFallback();
    std::vector<bool> showings;
    k2210::set_data_disk_wait_window([&](bool offer_give_up) {
        showings.push_back(offer_give_up);
        Mount("QM8_DISC");  // the user plugs the disk in
        return false;
    });
    EXPECT_EQ(k2210::wait_for_data_disk(), W(root_ / "mnt"));
    EXPECT_EQ(showings, std::vector<bool>{false});

    table_ = {};
    k2210::set_data_disk_wait_window([](bool) { return true; });
    EXPECT_EQ(k2210::wait_for_data_disk(), L"");
    k2210::set_data_disk_wait_window(nullptr);  // no window: nobody to wait for
    EXPECT_EQ(k2210::wait_for_data_disk(), L"");
}

TEST_F(DataDiskTest, EngineBuildUsesOnlyTheLabelledVolumeAndOnlyWithUseFlash) {
    ScopedProductProgram engine(ProductProgram::Stationcore);
    int showings = 0;
    k2210::set_data_disk_wait_window([&](bool) {
        ++showings;
        return true;
    });

    // No volume: no stand-in folder either.
    EXPECT_TRUE(k2210::data_disk_in_use());
    EXPECT_EQ(k2210::data_disk_path(), L"");
    EXPECT_FALSE(fs::exists(root_ / "work" / "QM8_DISC"));
    EXPECT_EQ(k2210::wait_for_data_disk(), L"");
    EXPECT_EQ(showings, 1);  // the wait is lumendeck's, with its window
    Mount("QM7_DISC");
    EXPECT_EQ(k2210::data_disk_path(), W(root_ / "mnt"));

    // "use flash" off: no disk at all, and no waiting window.
    instrument_globals().useFlash = false;
    EXPECT_FALSE(k2210::data_disk_in_use());
    EXPECT_EQ(k2210::data_disk_path(), L"");
    EXPECT_EQ(k2210::wait_for_data_disk(), L"");
    EXPECT_EQ(showings, 1);

    // lumendeck ignores the setting.
    ScopedProductProgram interactive(ProductProgram::Lumendeck);
    EXPECT_TRUE(k2210::data_disk_in_use());
    EXPECT_EQ(k2210::data_disk_path(), W(root_ / "mnt"));
    table_ = {};
    EXPECT_EQ(k2210::data_disk_path(), W(root_ / "work" / "QM8_DISC"));
}

TEST_F(DataDiskTest, FindDataDiskJoinsTheRootOrClearsThePathAndThrows) {
    Mount("QM7_DISC");
    CString path(L"QM7analyser\\p1");
    utils::find_data_disk(path);
    EXPECT_EQ(path, CString(k2210::join_path(W(root_ / "mnt"), L"QM7analyser\\p1")));

    table_ = {};
    BlockFallback();
    path = L"QM7route";
    EXPECT_EQ(utils_testing::thrown_front([&] { utils::find_data_disk(path); }), CString(L"QM8_DISC not found"));
    EXPECT_TRUE(path.IsEmpty());
}

}  // namespace
