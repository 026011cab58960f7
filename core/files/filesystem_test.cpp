#include "core/files/filesystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/files/paths.h"
#include "host/last_error.h"
#include "host/time.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using testsupport::TempDirTest;

// Records every notification; can cancel at the n-th one.
struct RecordingListener : ILongProcessListener {
    void OnProgress() override {
        ++calls;
        if (cancel_at && calls >= cancel_at) cancel = true;
    }
    int calls = 0;
    int cancel_at = 0;
};

class FilesystemTest : public TempDirTest {};

TEST_F(FilesystemTest, CopyFileReportsProgressAndFailures) {
    Put("src.bin", std::string(3 << 20, 'x'));  // three chunks
    RecordingListener l;
    ASSERT_EQ(copy_file_counted(P(L"src.bin"), P(L"dst.bin"), true, &l, nullptr), NoError);
    EXPECT_EQ(Read("dst.bin").size(), 3u << 20);
    EXPECT_EQ(l.done, 3u << 20);
    EXPECT_EQ(l.current, 0u);
    EXPECT_GE(l.calls, 4);

    FilesystemError rec;
    EXPECT_EQ(copy_file_new(P(L"src.bin"), P(L"dst.bin"), nullptr, &rec), ItemExists);
    EXPECT_EQ(rec.error, ERROR_FILE_EXISTS);
    EXPECT_EQ(rec.function, "k2210::copy_file");
    EXPECT_STREQ(rec.file, "K2210_Filesystem");
    EXPECT_GT(rec.line, 0);
    EXPECT_EQ(rec.detail, P(L"src.bin") + L" -> " + P(L"dst.bin"));

    rec.Reset();
    EXPECT_FALSE(copy_file(&rec, P(L"missing"), P(L"x"), false, nullptr));
    EXPECT_EQ(rec.error, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(Exists("x"));
    // A file copied onto itself is refused rather than emptied.
    EXPECT_FALSE(copy_file(nullptr, P(L"src.bin"), P(L"src.bin"), false, nullptr));
    EXPECT_EQ(Read("src.bin").size(), 3u << 20);
}

TEST_F(FilesystemTest, CancelledCopyRemovesItsPartialTarget) {
    Put("big.bin", std::string(3 << 20, 'y'));
    RecordingListener l;
    l.cancel_at = 1;
    FilesystemError rec;
    EXPECT_FALSE(copy_file(&rec, P(L"big.bin"), P(L"part.bin"), true, &l));
    EXPECT_FALSE(Exists("part.bin"));
    EXPECT_EQ(rec.function, "k2210::copy_file");
}

TEST_F(FilesystemTest, CopyDirStopsAtAnExistingFile) {
    Put("src/a.txt", "a");
    Put("src/sub/b.txt", "bb");
    Put("src/z.txt", "z");
    ASSERT_TRUE(copy_dir(nullptr, P(L"src"), P(L"dst"), true, nullptr));
    EXPECT_EQ(Read("dst/sub/b.txt"), "bb");

    FilesystemError rec;
    EXPECT_FALSE(copy_dir(&rec, P(L"src"), P(L"dst"), false, nullptr));
    EXPECT_EQ(rec.function, "k2210::copy_file");
    EXPECT_EQ(rec.error, ERROR_FILE_EXISTS);

    // The target folder must exist for the wrapper.
    EXPECT_NE(copy_dir_ret(P(L"src"), P(L"nowhere"), nullptr, nullptr), NoError);
    EXPECT_FALSE(Exists("nowhere"));
    rec.Reset();
    EXPECT_FALSE(copy_dir(&rec, P(L"nosrc"), P(L"dst2"), true, nullptr));
    EXPECT_EQ(rec.function, "k2210::copy_dir");
}

// Inside a folder is what lies below it once "..", "." and every link are resolved; the
// folder itself, its neighbours whose names begin alike and a link out are not.
TEST_F(FilesystemTest, InsideAFolderIsWhatLiesBelowItAfterLinksAndDots) {
    MakeDir("work/sub");
    MakeDir("workshop");
    std::filesystem::create_symlink(root_ / "workshop", N("work/out"));
    const struct {
        std::wstring path;
        bool inside;
    } cases[] = {
        {P(L"work/a.csv"), true},          {P(L"work/sub/new/b.csv"), true}, {P(L"work\\sub\\c.csv"), true},
        {P(L"work/./d.csv"), true},        {P(L"work"), false},              {P(L"work/"), false},
        {P(L"work/../e.csv"), false},      {P(L"workshop/f.csv"), false},    {P(L"work/out/g.csv"), false},
        {P(L"work/sub/../../h.csv"), false}, {L"/etc/passwd", false},         {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_inside_folder(c.path, P(L"work")), c.inside) << std::string(c.path.begin(), c.path.end());
    EXPECT_TRUE(is_inside_folder(P(L"work/a.csv"), P(L"work/")));
    EXPECT_FALSE(is_inside_folder(P(L"work/a.csv"), L""));
}

TEST_F(FilesystemTest, CreateDirectories) {
    FilesystemError rec;
    EXPECT_TRUE(create_dir(nullptr, P(L"d")));
    EXPECT_TRUE(create_dir_inoexist(&rec, P(L"d")));
    EXPECT_FALSE(rec.IsSet());
    Put("f", "");
    EXPECT_FALSE(create_dir_inoexist(&rec, P(L"f")));
    EXPECT_EQ(rec.error, ERROR_FILE_EXISTS);
    EXPECT_EQ(rec.function, "k2210::create_dir_inoexist");

    EXPECT_EQ(create_dir_tree(P(L"x\\y\\z")), NoError);
    EXPECT_TRUE(is_directory(P(L"x/y/z")));
    EXPECT_EQ(create_dir_tree(P(L"x\\y\\z")), ItemExists);
    EXPECT_EQ(create_dir_tree(P(L"bad.")), InvalidName);
    EXPECT_EQ(create_dir_tree(P(L"bad ")), InvalidName);
    EXPECT_EQ(create_dir_tree(L""), InvalidName);
    EXPECT_TRUE(ensure_dir(P(L"x\\y\\z")));
    EXPECT_EQ(ensure_dir_ret(P(L"q\\r")), NoError);

    EXPECT_EQ(create_empty_file(P(L"e.txt")), NoError);
    EXPECT_EQ(create_empty_file(P(L"e.txt")), ItemExists);
    EXPECT_EQ(create_empty_file(P(L"e.")), InvalidName);
    EXPECT_EQ(create_empty_file(P(L"nodir\\e.txt")), InvalidPath);
}

TEST_F(FilesystemTest, DeleteAndClear) {
    Put("t/a", "12345");
    Put("t/keep", "k");
    Put("t/s/b", "1");
    RecordingListener l;
    EXPECT_TRUE(clear_dir_except(nullptr, P(L"t"), L"keep", &l));
    EXPECT_TRUE(Exists("t/keep"));
    EXPECT_FALSE(Exists("t/a"));
    EXPECT_FALSE(Exists("t/s"));
    EXPECT_EQ(l.done, 6u);

    FilesystemError rec;
    EXPECT_FALSE(clear_dir(&rec, P(L"missing"), nullptr));
    EXPECT_EQ(rec.function, "k2210::clear_dir");
    EXPECT_EQ(rec.detail, P(L"missing"));
    EXPECT_TRUE(dir_is_empty(P(L"missing")));

    EXPECT_EQ(delete_path(P(L"missing"), nullptr), NoError);
    EXPECT_EQ(delete_path(P(L"t"), nullptr), NoError);
    EXPECT_FALSE(Exists("t"));
    EXPECT_EQ(delete_file_counted(P(L"none"), nullptr), Write);
    rec.Reset();
    MakeDir("adir");
    EXPECT_FALSE(delete_file(&rec, P(L"adir")));
    EXPECT_EQ(rec.function, "k2210::delete_file");
}

TEST_F(FilesystemTest, CancelledDeleteLeavesTheRest) {
    for (int i = 0; i < 10; ++i) Put("tree/f" + std::to_string(i), "data");
    RecordingListener l;
    l.cancel_at = 2;
    FilesystemError rec;
    EXPECT_FALSE(delete_dir(&rec, P(L"tree"), &l));
    EXPECT_EQ(rec.function, "k2210::delete_dir");
    EXPECT_EQ(rec.error, ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(dir_is_empty(P(L"tree")));
}

TEST_F(FilesystemTest, LinksAreNotWalkedInto) {
    Put("outside/precious", "keep me");
    MakeDir("walk");
    std::filesystem::create_directory_symlink(N("outside"), N("walk/link"));
    EXPECT_TRUE(clear_dir(nullptr, P(L"walk"), nullptr));
    EXPECT_EQ(Read("outside/precious"), "keep me");
}

TEST_F(FilesystemTest, ListingSizesAndSorting) {
    Put("l/b.k16", "22");
    Put("l/a.K16", "1");
    Put("l/c.txt", "333");
    MakeDir("l/sub");
    Put("l/sub/deep", "4444");
    std::vector<FindData> list(1);  // not cleared
    ASSERT_EQ(list_dir(list, P(L"l"), L"*"), NoError);
    EXPECT_EQ(list.size(), 5u);
    list.clear();
    ASSERT_EQ(list_dir(list, P(L"l"), L"*.k16"), NoError);
    sort_dir_list(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].cFileName, L"a.K16");
    EXPECT_EQ(find_data_size(list[1]), 2u);
    list.clear();
    EXPECT_EQ(list_dir(list, P(L"l"), L"*.none"), NoError);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list_dir(list, P(L"nope"), L"*"), DirNotCreated);
    EXPECT_EQ(list_dir(list, L"", L"*"), DirNotCreated);

    std::uint64_t total = 0;
    add_path_size(P(L"l"), total);
    EXPECT_EQ(total, 10u);
    add_path_size(P(L"missing"), total);
    EXPECT_EQ(total, 10u);
    FilesystemError rec;
    EXPECT_FALSE(sum_dir_size(&rec, P(L"missing"), total));
    EXPECT_EQ(rec.function, "k2210::sum_dir_size");
    EXPECT_EQ(file_size(P(L"missing")), 0u);
    EXPECT_TRUE(file_exists_in(P(L"l"), L"c.txt"));
    EXPECT_TRUE(is_file(P(L"l/c.txt")));
    EXPECT_FALSE(is_file(P(L"l")));

    std::vector<FindData> timed(3);
    timed[0].ftLastWriteTime = FILETIME{3, 0};
    timed[1].ftLastWriteTime = FILETIME{1, 0};
    timed[2].ftLastWriteTime = FILETIME{2, 0};
    sort_dir_list_by_time(timed);
    EXPECT_EQ(timed[0].ftLastWriteTime.dwLowDateTime, 1u);
    EXPECT_EQ(timed[2].ftLastWriteTime.dwLowDateTime, 3u);
}

TEST_F(FilesystemTest, EnumeratorAndListener) {
    Put("e/one", "1");
    MakeDir("e/two");
    DirectoryEnumerator en(P(L"e"));
    std::vector<std::wstring> names;
    while (en.Next()) names.push_back(en.Name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_FALSE(en.HasError());
    DirectoryEnumerator bad(P(L"e/one"));
    EXPECT_TRUE(bad.HasError());
    EXPECT_FALSE(bad.Next());

    RecordingListener l;
    l.cancel = true;
    l.Reset(0);
    EXPECT_FALSE(l.cancel);
    EXPECT_EQ(l.Percent(), 0);
    l.AddTotal(200);
    l.AddDone(50);
    l.current = 50;
    EXPECT_EQ(l.Percent(), 50);
    l.SetDone(50);
    EXPECT_EQ(l.calls, 1);
    l.SetDone(60);
    EXPECT_EQ(l.calls, 2);
}

TEST_F(FilesystemTest, MoveAndSpace) {
    Put("m1", "new");
    Put("m2", "old");
    EXPECT_TRUE(move_file(nullptr, P(L"m1"), P(L"m2")));
    EXPECT_EQ(Read("m2"), "new");
    FilesystemError rec;
    EXPECT_FALSE(move_file(&rec, P(L"m1"), P(L"m3")));
    EXPECT_EQ(rec.function, "k2210::move_file");
    std::uint64_t free_bytes = 0;
    EXPECT_TRUE(space(nullptr, P(), free_bytes));
    EXPECT_GT(free_bytes, 0u);
    EXPECT_FALSE(space(&rec, P(L"missing"), free_bytes));
    EXPECT_EQ(rec.function, "k2210::space");
}

TEST_F(FilesystemTest, WriteAndBirthTimes) {
    Put("prog", "x");
    // A last write long after the file came to be: the birth time stays before it.
    const timespec times[2] = {{1700000000, 0}, {1900000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, N("prog").c_str(), times, 0), 0);
    FILETIME written{}, born{};
    ASSERT_TRUE(file_write_and_birth_time(P(L"prog"), written, born));
    EXPECT_EQ(host::filetime_to_unix(written), 1900000000);
    // Without a birth time on this file system, it is the last write.
    EXPECT_LE(host::filetime_to_unix(born), 1900000000);
    EXPECT_GT(host::filetime_to_unix(born), 0);
    FILETIME keep{7, 7};
    EXPECT_FALSE(file_write_and_birth_time(P(L"missing"), keep, keep));
    EXPECT_EQ(keep.dwLowDateTime, 7u);
}

TEST_F(FilesystemTest, MoveWithoutReplacing) {
    Put("a", "new");
    Put("b", "old");
    FilesystemError rec;
    EXPECT_FALSE(move_file_no_replace(&rec, P(L"a"), P(L"b")));
    EXPECT_EQ(rec.error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ret_from_last_error(Write), ItemExists);
    EXPECT_EQ(Read("a"), "new");
    EXPECT_EQ(Read("b"), "old");
    EXPECT_TRUE(move_file_no_replace(nullptr, P(L"a"), P(L"c")));
    EXPECT_FALSE(Exists("a"));
    EXPECT_EQ(Read("c"), "new");
    EXPECT_FALSE(move_file_no_replace(&rec, P(L"a"), P(L"d")));
}

}  // namespace
}  // namespace k2210
