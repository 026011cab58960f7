#include "core/files/paths.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

TEST(Paths, JoinAndSplit) {
    EXPECT_EQ(join_path(L"", L"x"), L"x");
    EXPECT_EQ(join_path(L"a", L""), L"a/");
    EXPECT_EQ(join_path(L"a\\", L"b"), L"a\\/b");
    EXPECT_EQ(join_path3(L"", L"", L"name"), L"name");
    EXPECT_EQ(join_path3(L"/mnt", L"", L"name"), L"/mnt/name");
    EXPECT_EQ(join_path4(L"a", L"b", L"", L"d"), L"a/b/d");
    std::wstring out;
    append_path(L"dir", L"n", out);
    EXPECT_EQ(out, L"dir/n");
    append_path(nullptr, L"n", out);
    EXPECT_EQ(out, L"n");

    EXPECT_EQ(parent_path(L"file.txt"), L"");
    EXPECT_EQ(parent_path(L"C:\\dir\\f"), L"C:\\dir");
    EXPECT_EQ(parent_path(L"/tmp/x\\f"), L"/tmp/x");
    EXPECT_EQ(file_name_of(L"C:\\dir\\"), L"");
    EXPECT_EQ(file_name_of(L"/a/b"), L"b");
    EXPECT_EQ(file_title_of(L"C:\\dir\\a.b.c"), L"a.b");
    EXPECT_EQ(file_title_of(L"C:\\dir\\noext"), L"noext");
    EXPECT_EQ(file_title_of(L"C:\\dir\\.hidden"), L"");
    EXPECT_TRUE(path_ends_with(L"a.bin.err", L".err"));
    EXPECT_FALSE(path_ends_with(L"a.bin.ERR", L".err"));
    EXPECT_FALSE(path_ends_with(L"rr", L".err"));
}

TEST(Paths, DerivedNamesAndChecks) {
    EXPECT_EQ(make_copy_name(L"proj"), L"proj_copy");
    EXPECT_EQ(make_copy_name(L"proj_copy3"), L"proj_copy");
    EXPECT_EQ(make_copy_name(L"proj_copy_copy"), L"proj_copy");
    EXPECT_EQ(insert_suffix(L"rotor", L"_tmp"), L"rotor_tmp");
    EXPECT_EQ(analyser_dir(L"D"), L"D/QM7analyser");
    EXPECT_EQ(runup_dir(L""), L"QM7runup");
    EXPECT_EQ(balancer_dir(L"D"), L"D/QM7balancer");
    EXPECT_EQ(recorder_dir(L"D"), L"D/QM7recorder");
    EXPECT_EQ(route_dir(L"D"), L"D/QM7route");

    for (const wchar_t* bad : {L"my.project", L"   ", L"", L"a:b", L"a/b", L"a\\b", L"a\"b", L"a*"})
        EXPECT_FALSE(is_valid_path_name(bad)) << bad;
    EXPECT_TRUE(is_valid_path_name(L" a b "));
    for (const wchar_t* bad : {L".hidden", L" .x", L"", L"\t", L"a|b", L"a?b"})
        EXPECT_FALSE(is_valid_file_name(bad)) << bad;
    EXPECT_TRUE(is_valid_file_name(L"a.b"));
    EXPECT_TRUE(is_valid_file_name(L"x."));
}

TEST(Paths, NamesFromOutsideStayInsideTheirFolder) {
    for (const wchar_t* out : {L"", L".", L"./", L"..", L"../x.json", L"..\\x", L"a/../../b", L"a\\..\\..\\b", L"/etc/passwd",
                               L"\\x", L"C:\\x", L"a/..", L"a\\.."})
        EXPECT_FALSE(stays_inside_folder(out)) << out;
    EXPECT_FALSE(stays_inside_folder(std::wstring(L"a\0/../b", 8)));
    for (const wchar_t* in : {L"x.json", L"./a.json", L"sub/x.json", L"sub\\x", L"motor \u00e9", L"..a", L"a..", L"a/./b"})
        EXPECT_TRUE(stays_inside_folder(in)) << in;
}

class PathsDiskTest : public testsupport::TempDirTest {
protected:
    void TearDown() override {
        set_mount_table_source(nullptr);
        TempDirTest::TearDown();
    }
    static void UseTable(std::string mountinfo, std::vector<std::pair<std::string, std::string>> labels) {
        set_mount_table_source([=] { return MountTable{mountinfo, labels}; });
    }
};

TEST_F(PathsDiskTest, UniqueNumberedPath) {
    MakeDir("p01");
    EXPECT_EQ(unique_numbered_path(P(), L"p"), P(L"p02"));
    Put("p02", "");
    EXPECT_EQ(unique_numbered_path(P(), L"p"), P(L"p03"));
}

// Mount lines: id parent major:minor root mount-point options - fstype source super-options
const char* const kMounts =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 22 8:17 / /media/usb/QM7\\040disk rw,nosuid - vfat /dev/sdb1 rw\n"
    "41 22 8:33 / /media/usb/b rw - vfat /dev/sdc1 rw\n"
    "42 22 8:49 / /media/usb/a rw - vfat /dev/sdd1 rw\n"
    "43 22 8:65 /sub /mnt/bind rw - vfat /dev/sdd1 rw\n"
    "broken line\n";

TEST_F(PathsDiskTest, DataDiskByLabel) {
    // "QMx_DISC" wins whatever the order of the mount points.
    UseTable(kMounts, {{"QM7_DISC", "/dev/sdd1"}, {"QMx_DISC", "/dev/sdc1"}, {"SYSTEM", "/dev/sda1"}});
    EXPECT_EQ(find_data_disk(), L"/media/usb/b");
    EXPECT_EQ(find_drive_by_label(L"QM7_DISC", -1), L"/media/usb/a");
    EXPECT_EQ(find_drive_by_label(L"QM9_XYZ", 2), L"/media/usb/a");  // the first "QM" volume by root
    EXPECT_EQ(find_drive_by_label(L"NONE", -1), L"");

    UseTable(kMounts, {{"QM7_DISC", "/dev/sdd1"}});
    EXPECT_EQ(find_data_disk(), L"/media/usb/a");
    UseTable(kMounts, {{"QM8_DISC", "/dev/sdb1"}});
    EXPECT_EQ(find_data_disk(), L"/media/usb/QM7 disk");
    // Without "QMx_DISC", any label that begins with "QM" is the data disk:
    // the first such volume by root. Other beginnings, or "qm", are not.
    UseTable(kMounts, {{"QMUSIC", "/dev/sdb1"}, {"QM7_DISC_OLD", "/dev/sdc1"}, {"qmx_disc", "/dev/sdd1"}});
    EXPECT_EQ(find_data_disk(), L"/media/usb/QM7 disk");
    UseTable(kMounts, {{"QM", "/dev/sdc1"}, {"qmx_disc", "/dev/sdd1"}});
    EXPECT_EQ(find_data_disk(), L"/media/usb/b");
    UseTable(kMounts, {{"Q", "/dev/sdb1"}, {"XQM7_DISC", "/dev/sdc1"}, {"qm7_disc", "/dev/sdd1"}});
    EXPECT_EQ(find_data_disk(), L"");
    // Labelled but not mounted.
    UseTable(kMounts, {{"QMx_DISC", "/dev/sde1"}});
    EXPECT_EQ(find_data_disk(), L"");
}

TEST_F(PathsDiskTest, LabelEscapesAndOddTables) {
    const auto volumes = volumes_from_mount_table(MountTable{kMounts, {{"MY\\x20DISK", "/dev/sdb1"}}});
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].label, L"MY DISK");
    EXPECT_EQ(volumes[0].root, L"/media/usb/QM7 disk");
    EXPECT_TRUE(volumes_from_mount_table(MountTable{"", {{"A", "/dev/x"}}}).empty());
    EXPECT_TRUE(volumes_from_mount_table(MountTable{"1 2 3 4 5 6 - \n\\\n", {{"A", "-"}}}).empty());
}

TEST_F(PathsDiskTest, FreeSpace) {
    Put("f", "1");
    std::uint64_t free_bytes = 0, total = 0;
    EXPECT_TRUE(disk_free_space(P(L"f"), free_bytes, total));
    EXPECT_GE(total, free_bytes);
    EXPECT_FALSE(disk_free_space(P(L"missing\\x"), free_bytes, total));
}

}  // namespace
}  // namespace k2210
