#include "modules/startup/log_folder_upkeep.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/logger.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LogFolderUpkeepTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        MakeDir("log");
        main_log().Open(CString(P(L"main/upkeep.log").c_str()), 10000, 1, 0, "upkeep");
    }
    // A file of `bytes` bytes (sparse: nothing is written) written `age` ago.
    void Entry(const std::string& rel, std::uintmax_t bytes, std::chrono::seconds age) {
        Put(rel, "");
        fs::resize_file(N(rel), bytes);
        fs::last_write_time(N(rel), fs::file_time_type::clock::now() - age);
    }
    std::size_t Count(const std::string& rel) const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(N(rel))) ++n;
        return n;
    }
    std::string MainLog() const {
        std::string all;
        for (const auto& e : fs::directory_iterator(N("main"))) {
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }
};

constexpr std::uint64_t kHundredDays = 86400000000000ull;

TEST_F(LogFolderUpkeepTest, SixHundredFreshEntriesArePrunedToTheNewest250) {
    for (int i = 0; i < 600; ++i) Entry("log/f" + std::to_string(i), 10, std::chrono::seconds(600 - i));
    prune_log_folder(P(L"log"));
    EXPECT_EQ(Count("log"), 250u);
    EXPECT_FALSE(Exists("log/f349"));
    EXPECT_TRUE(Exists("log/f350"));
    EXPECT_TRUE(Exists("log/f599"));
}

TEST_F(LogFolderUpkeepTest, FewButLargeEntriesArePrunedByBytesWithFoldersCountedWhole) {
    // Ten entries, 600 MB in all; the oldest is a folder holding 300 MB.
    Entry("log/old/a", 150000000, 100s);
    Entry("log/old/sub/b", 150000000, 100s);
    fs::last_write_time(N("log/old"), fs::file_time_type::clock::now() - 100s);
    for (int i = 0; i < 9; ++i) Entry("log/f" + std::to_string(i), 33333333, std::chrono::seconds(50 - i));
    prune_log_folder(P(L"log"));
    EXPECT_FALSE(Exists("log/old"));
    // 300 MB left after the folder went: the two oldest files follow.
    EXPECT_FALSE(Exists("log/f0"));
    EXPECT_FALSE(Exists("log/f1"));
    EXPECT_TRUE(Exists("log/f2"));
    EXPECT_EQ(Count("log"), 7u);
}

TEST_F(LogFolderUpkeepTest, AgeLimitAppliesInsideSubfoldersAlwaysAndAtTheTopOnlyWhenOverTheBounds) {
    const auto old = std::chrono::hours(24 * 101);
    Entry("log/sub/old", 10, old);
    Entry("log/sub/new", 10, 10s);
    Entry("log/old", 10, old);
    prune_log_folder(P(L"log"));
    EXPECT_FALSE(Exists("log/sub/old"));
    EXPECT_TRUE(Exists("log/sub/new"));
    EXPECT_TRUE(Exists("log/old"));  // the folder is within its bounds

    delete_entries_older_than(P(L"log"), kHundredDays);
    EXPECT_FALSE(Exists("log/old"));
    EXPECT_TRUE(Exists("log/sub"));
}

TEST_F(LogFolderUpkeepTest, AnEntryWithoutItsOwnTimeCountsAsOldestWithoutOverflow) {
    // A link has no time of its own here: it is taken as the oldest entry
    // (the difference to now must not overflow on the way).
    Entry("log/new", 10, 10s);
    fs::create_symlink(N("nowhere"), N("log/link"));
    delete_entries_older_than(P(L"log"), kHundredDays);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(N("log/link"))));
    EXPECT_TRUE(Exists("log/new"));
}

TEST_F(LogFolderUpkeepTest, UsbDriverListing) {
    log_usb_driver_files(P(L"log"), L"start", P(L"devcon.exe"));
    EXPECT_NE(MainLog().find("Devcon: devcon path not exists"), std::string::npos);
    EXPECT_FALSE(Exists("log/start_(usb).log"));

    Put("devcon.exe", "#!/bin/sh\necho \"$1 $2\"\necho listed >&2\nexit 4\n");
    ::chmod(N("devcon.exe").c_str(), 0700);
    log_usb_driver_files(P(L"log"), L"start", P(L"devcon.exe"));
    EXPECT_EQ(Read("log/start_(usb).log"), "driverfiles *usb*\nlisted\n");
    EXPECT_NE(MainLog().find("Devcon: exit code = 4"), std::string::npos);
    // The listing is never written over.
    log_usb_driver_files(P(L"log"), L"start", P(L"devcon.exe"));
    EXPECT_NE(MainLog().find("Devcon: Error while creating file Err "), std::string::npos);
}

TEST_F(LogFolderUpkeepTest, RecordingTmpFoldersAreDeleted) {
    Put("rec/one/tmp/part.bin", "x");
    Put("rec/one/data", "x");
    Put("rec/two/other", "x");
    delete_recording_tmp_folders(P(L"rec"));
    EXPECT_FALSE(Exists("rec/one/tmp"));
    EXPECT_TRUE(Exists("rec/one/data"));
    EXPECT_TRUE(Exists("rec/two/other"));
    const std::string log = MainLog();
    EXPECT_NE(log.find("Deleting tmp directory " + N("rec/one/tmp").string() + "...OK"), std::string::npos) << log;
}

}  // namespace
