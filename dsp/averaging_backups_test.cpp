#include "dsp/averaging_backups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/files/file_time.h"
#include "host/time.h"

namespace fs = std::filesystem;

namespace {
void touch(const fs::path& p, std::chrono::hours age) {
    std::ofstream(p) << "x";
    fs::last_write_time(p, fs::file_time_type::clock::now() - age);
}
}  // namespace

// Old backups of other measurements go, the kept name, recent files and
// folders stay; a file dated in the future (the clock was set back) is
// not old; an emptied folder goes.
TEST(AveragingBackups, PurgesOldFilesOfOtherMeasurements) {
    const fs::path dir = fs::path(::testing::TempDir()) / "averaging_purge";
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    using std::chrono::hours;
    touch(dir / "pump_1.avg", hours(24 * 30));
    touch(dir / "fan_1.avg", hours(24 * 30));
    touch(dir / "pump_2.avg", hours(24));
    touch(dir / "pump_3.avg", hours(-48));
    const std::uint64_t now = host::filetime_to_u64(k2210::local_filetime_now());
    purge_backups_in(dir.wstring(), L"fan", now);
    EXPECT_FALSE(fs::exists(dir / "pump_1.avg"));
    EXPECT_TRUE(fs::exists(dir / "fan_1.avg"));
    EXPECT_TRUE(fs::exists(dir / "pump_2.avg"));
    EXPECT_TRUE(fs::exists(dir / "pump_3.avg"));
    EXPECT_TRUE(fs::exists(dir / "sub"));

    const fs::path lone = fs::path(::testing::TempDir()) / "averaging_purge_lone";
    fs::remove_all(lone);
    fs::create_directories(lone);
    touch(lone / "a.avg", hours(24 * 40));
    purge_backups_in(lone.wstring(), L"b", now);
    EXPECT_FALSE(fs::exists(lone));
    fs::remove_all(dir);
}

// Point names are outside input: they never leave the folder nor name a
// file the system refuses, and the purge keeps a name mapped alike.
TEST(AveragingBackups, PointNamesAreSanitised) {
    EXPECT_EQ(sanitize_backup_name(L"../../x"), L"____x");
    EXPECT_EQ(sanitize_backup_name(L"a:b*c?.d|e"), L"a_b_c_.d_e");
    EXPECT_EQ(sanitize_backup_name(L"pump 1"), L"pump 1");
    const fs::path dir = fs::path(::testing::TempDir()) / "averaging_names" / "Averaging";
    fs::remove_all(dir.parent_path());
    const std::wstring path = backup_path_in(dir.wstring(), L"../../x", 5, 2, L"unbal");
    EXPECT_EQ(fs::path(path).parent_path(), dir);
    EXPECT_EQ(fs::path(path).filename().string(), "____x_id5_ch2_unbal.bck");
    EXPECT_TRUE(fs::is_directory(dir));

    touch(path, std::chrono::hours(24 * 30));
    touch(dir / "other_id6_ch1_machine.bck", std::chrono::hours(24 * 30));
    const std::uint64_t now = host::filetime_to_u64(k2210::local_filetime_now());
    purge_backups_in(dir.wstring(), L"../../x", now);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(dir / "other_id6_ch1_machine.bck"));
    fs::remove_all(dir.parent_path());
}
