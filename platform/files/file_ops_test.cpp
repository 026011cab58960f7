#include "platform/files/file_ops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

#include "host/codepage.h"
#include "platform/base/utils_test_util.h"
#include "platform/paths/paths_test_util.h"

namespace {

namespace fs = std::filesystem;
using utils_testing::thrown_front;

class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "fopsXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    CString at(const std::string& rel) const { return CString(host::from_utf8((dir_ / rel).string())); }
    void put(const std::string& rel, const std::string& bytes) {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }
    fs::path dir_;
};

TEST_F(FileOpsTest, ReadFileStopsAtZeroAndTranslatesCrLfAndMissingFilesThrow) {
    put("t.txt", std::string("a\r\nb\0c", 6));
    std::string s;
    utils::read_file(at("t.txt"), s);
    EXPECT_EQ(s, "a\nb");
    EXPECT_THROW(utils::read_file(at("none.txt"), s), utils::UtilsErrorWinError);
}

TEST_F(FileOpsTest, CreatesTreesAndRefusesAnExistingFolderWhenAsked) {
    utils::create_dir_tree(at("a/b/c"), false);
    EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));
    EXPECT_THROW(utils::create_dir_tree(at("a/b/c"), false), utils::UtilsErrorWinError);
    EXPECT_NO_THROW(utils::create_dir_tree(at("a/b/c"), true));
    put("file", "x");
    EXPECT_THROW(utils::create_directory_single(at("file"), true), utils::UtilsError);
    utils::create_directory(at("x\\y"));
    EXPECT_TRUE(fs::is_directory(dir_ / "x/y"));
}

TEST_F(FileOpsTest, MoveReplacesTargetAndDeleteRemovesTrees) {
    put("s", "new");
    put("t", "old");
    utils::move_file(at("s"), at("t"));
    std::ifstream in(dir_ / "t");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
    EXPECT_THROW(utils::move_file(at("s"), at("t")), utils::UtilsErrorWinError);

    put("tree/a/b.txt", "x");
    utils::delete_path(at("tree"));
    EXPECT_FALSE(fs::exists(dir_ / "tree"));
    EXPECT_NO_THROW(utils::delete_path(at("tree")));
}

TEST_F(FileOpsTest, UniquePathAddsTheFirstFreeNumber) {
    CString name = L"rec";
    utils::unique_path(at(""), name, L".txt");
    EXPECT_EQ(name, CString(L"rec"));
    for (const char* n : {"rec.txt", "rec_(01).txt", "rec_(02).txt"}) put(n, "");
    utils::unique_path(at(""), name, L".txt");
    EXPECT_EQ(name, CString(L"rec_(03)"));
}

TEST_F(FileOpsTest, RemoveEmptySubfoldersKeepsFoldersHoldingBytes) {
    put("full/deep/f.bin", "x");
    fs::create_directories(dir_ / "empty");
    fs::create_directories(dir_ / "nested/inner");
    put("zero/z.bin", "");
    utils::remove_empty_subfolders(at(""));
    EXPECT_TRUE(fs::exists(dir_ / "full"));
    EXPECT_FALSE(fs::exists(dir_ / "empty"));
    EXPECT_TRUE(fs::exists(dir_ / "nested"));  // only empty subfolders: not itself empty
    EXPECT_TRUE(fs::exists(dir_ / "zero"));    // a zero-byte file: the folder is not empty
}

}  // namespace

namespace {

// The two JSON files of the sensors folder, in a work folder of their own.
class SensorFilesTest : public paths_testing::InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        init_paths(W(root_ / "work"));
        sensors_ = root_ / "work" / "data" / "Sensors";
    }
    static k2210::SensorView View(const char* name, float sensitivity) {
        k2210::SensorView v;
        v.SetName(name);
        v.sensitivity = sensitivity;
        return v;
    }
    fs::path sensors_;
};

TEST_F(SensorFilesTest, NodraListRoundTripsAndAMissingFileKeepsTheList) {
    k2210::SerialList list;
    list.serials = {7, 8};
    utils::read_nodra_common_params(list);
    EXPECT_EQ(list.serials, (std::vector<std::uint32_t>{7, 8}));

    list.serials = {1, 4294967295u, 3};
    utils::write_nodra_common_params(list);
    EXPECT_TRUE(fs::is_regular_file(sensors_ / "nodra.json"));
    EXPECT_FALSE(fs::exists(sensors_ / "nodra.json.tmp"));
    k2210::SerialList back;
    utils::read_nodra_common_params(back);
    EXPECT_EQ(back.serials, list.serials);
}

TEST_F(SensorFilesTest, SensorListRoundTripsAndAMissingFileEmptiesIt) {
    k2210::SensorViewList list;
    list.views["old"] = View("old", 1.0f);
    utils::read_sensors_list(list);
    EXPECT_TRUE(list.views.empty());

    list.views["acc 100"] = View("acc 100", 100.0f);
    list.views["vel"] = View("vel", 20.0f);
    utils::write_sensors_list(list);
    k2210::SensorViewList back;
    utils::read_sensors_list(back);
    ASSERT_EQ(back.views.size(), 2u);
    EXPECT_EQ(back.views.at("acc 100"), list.views.at("acc 100"));
    EXPECT_EQ(back.views.at("vel").sensitivity, 20.0f);
}

TEST_F(SensorFilesTest, DamagedFilesThrowTheParsersWordsUnderTheReadersLine) {
    fs::create_directories(sensors_);
    std::ofstream(sensors_ / "nodra.json") << "{\"sns\": [1, 2";
    std::ofstream(sensors_ / "sensors.json") << "\xFF\xFE{";
    k2210::SerialList nodra;
    nodra.serials = {5};
    try {
        utils::read_nodra_common_params(nodra);
        ADD_FAILURE() << "a damaged file was read";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.Front(), CString(L"Error while reading nodra common params"));
        EXPECT_GE(e.Lines().size(), 2u);
    }
    EXPECT_EQ(nodra.serials, std::vector<std::uint32_t>{5});

    k2210::SensorViewList sensors;
    sensors.views["x"] = View("x", 1.0f);
    EXPECT_EQ(thrown_front([&] { utils::read_sensors_list(sensors); }), CString(L"Error while reading sensors list."));
    EXPECT_TRUE(sensors.views.empty());
}

TEST_F(SensorFilesTest, AFailedWriteLeavesThePreviousFileWhole) {
    k2210::SensorViewList list;
    list.views["keep"] = View("keep", 1.0f);
    utils::write_sensors_list(list);
    // The new content cannot be written: a folder stands where it would go.
    fs::create_directories(sensors_ / "sensors.json.tmp");
    list.views["new"] = View("new", 2.0f);
    EXPECT_EQ(thrown_front([&] { utils::write_sensors_list(list); }), CString(L"Error while writing sensors list."));
    k2210::SensorViewList back;
    utils::read_sensors_list(back);
    ASSERT_EQ(back.views.size(), 1u);
    EXPECT_EQ(back.views.count("keep"), 1u);

    // A sensors folder that cannot be made is reported by the writer too.
    fs::remove_all(sensors_);
    std::ofstream(sensors_) << "x";
    EXPECT_THROW(utils::write_nodra_common_params(k2210::SerialList{}), utils::UtilsError);
}

}  // namespace

namespace {

// Birth time where the file system keeps one, else the change time; both
// are "now" for a file that was just made.
std::int64_t born_ns(const fs::path& p) {
    struct statx sx {};
    if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) != 0) return -1;
    const statx_timestamp t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

TEST_F(FileOpsTest, CreationTimeNowKeepsContentWriteTimeAndMode) {
    put("f.wav", std::string("RIFF\0data", 9));
    const fs::path f = dir_ / "f.wav";
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto old_write = fs::last_write_time(f) - std::chrono::hours(48);
    fs::last_write_time(f, old_write);
    const std::int64_t born_before = born_ns(f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    utils::set_creation_time_now(at("f.wav"));

    EXPECT_GT(born_ns(f), born_before);
    EXPECT_EQ(fs::last_write_time(f), old_write);
    EXPECT_EQ(fs::status(f).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::ifstream in(f, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("RIFF\0data", 9));
    EXPECT_FALSE(fs::exists(dir_ / "f.wav.tmp"));

    EXPECT_EQ(thrown_front([&] { utils::set_creation_time_now(at("none.wav")); }),
              CString(L"SetFileCreationToCurrentTime " + at("none.wav").str() + L": Error while opening file"));
    fs::create_symlink(f, dir_ / "link.wav");
    EXPECT_THROW(utils::set_creation_time_now(at("link.wav")), utils::UtilsErrorWinError);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.wav"));
}

}  // namespace
