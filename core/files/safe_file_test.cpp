#include "core/files/safe_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "core/files/paths.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

class SafeFileTest : public testsupport::TempDirTest {
protected:
    void TearDown() override {
        set_free_space_query(nullptr);
        TempDirTest::TearDown();
    }
};

TEST_F(SafeFileTest, RecoverAfterInterruptedReplace) {
    struct Case {
        bool target, bck, tmp;
        const char* expected;  // content of "t" afterwards
    } const cases[] = {
        {false, true, true, "old"},   // between the two renames: the old content comes back
        {true, true, true, "cur"},    // target in place: remains go
        {false, false, true, ""},     // a copy to a new target, maybe part way: the target stays missing
        {false, true, false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::filesystem::remove_all(N("t"));
        if (c.target) Put("t", "cur");
        if (c.bck) Put("t.bck", "old");
        if (c.tmp) Put("t.tmp", "new");
        recover_safe_replace(P(L"t"));
        EXPECT_EQ(Exists("t"), *c.expected != '\0');
        EXPECT_EQ(Read("t"), c.expected);
        EXPECT_FALSE(Exists("t.bck"));
        EXPECT_FALSE(Exists("t.tmp"));
    }
}

TEST_F(SafeFileTest, ContentAndFolderReplacements) {
    // Content: a stale ".tmp" goes, the target gets the bytes, nothing stays beside it.
    Put("c", "old");
    Put("c.tmp", "stale");
    ASSERT_EQ(replace_file_content_safe(P(L"c"), "new", 3), NoError);
    EXPECT_EQ(Read("c"), "new");
    EXPECT_FALSE(Exists("c.tmp"));
    EXPECT_EQ(replace_file_content_safe(P(L"no/c"), "x", 1), FileDescriptor);

    // A replacement that is not committed leaves the target as it was.
    {
        FileReplacement r(P(L"c"));
        ASSERT_EQ(r.Open(), NoError);
        ASSERT_TRUE(r.stream.Write("partial", 7));
    }
    EXPECT_EQ(Read("c"), "new");
    EXPECT_FALSE(Exists("c.tmp"));
    {
        FileReplacement r(P(L"c"));
        ASSERT_EQ(r.Open(), NoError);
        ASSERT_TRUE(r.stream.Write("whole", 5));
        ASSERT_EQ(r.Commit(), NoError);
    }
    EXPECT_EQ(Read("c"), "whole");

    // Folders: into a missing place, over an old folder, and after a replace
    // that stopped with the old folder under ".bck".
    Put("f1/a", "1");
    ASSERT_EQ(replace_dir_safe(P(L"f1"), P(L"out")), NoError);
    EXPECT_EQ(Read("out/a"), "1");
    Put("f2/b", "2");
    ASSERT_EQ(replace_dir_safe(P(L"f2"), P(L"out")), NoError);
    EXPECT_EQ(Read("out/b"), "2");
    EXPECT_FALSE(Exists("out/a"));
    EXPECT_FALSE(Exists("f2"));
    std::filesystem::rename(N("out"), N("out.bck"));
    recover_dir_replace(P(L"out"));
    EXPECT_EQ(Read("out/b"), "2");
    Put("out.bck/old", "x");
    recover_dir_replace(P(L"out"));
    EXPECT_FALSE(Exists("out.bck"));
}

TEST_F(SafeFileTest, ReplaceKeepsOldOrNew) {
    Put("new", "NEW CONTENT");
    Put("t", "old content");
    Put("t.tmp", "stale");
    ASSERT_EQ(copy_file_replace_safe(P(L"new"), P(L"t"), nullptr), NoError);
    EXPECT_EQ(Read("t"), "NEW CONTENT");
    EXPECT_FALSE(Exists("t.tmp"));
    EXPECT_FALSE(Exists("t.bck"));

    // An unreadable source: 24, the target untouched, nothing left behind.
    EXPECT_EQ(copy_file_replace_safe(P(L"missing"), P(L"t"), nullptr), Write);
    EXPECT_EQ(Read("t"), "NEW CONTENT");
    EXPECT_FALSE(Exists("t.tmp"));
    MakeDir("adir");
    EXPECT_EQ(copy_file_replace_safe(P(L"adir"), P(L"t"), nullptr), Write);
    EXPECT_EQ(Read("t"), "NEW CONTENT");
    EXPECT_FALSE(Exists("t.tmp"));

    // A missing target is copied through ".tmp"; a stale ".tmp" goes, and a
    // failure is the last-error code with nothing left behind.
    Put("fresh.tmp", "stale");
    EXPECT_EQ(copy_file_replace_safe(P(L"new"), P(L"fresh"), nullptr), NoError);
    EXPECT_EQ(Read("fresh"), "NEW CONTENT");
    EXPECT_FALSE(Exists("fresh.tmp"));
    EXPECT_EQ(copy_file_replace_safe(P(L"new"), P(L"nodir\\x"), nullptr), InvalidPath);
    EXPECT_NE(copy_file_replace_safe(P(L"missing"), P(L"fresh2"), nullptr), NoError);
    EXPECT_FALSE(Exists("fresh2"));
    EXPECT_FALSE(Exists("fresh2.tmp"));
    // A replace interrupted between its renames: the old content comes back
    // and is replaced.
    Put("kept.bck", "old");
    EXPECT_EQ(copy_file_replace_safe(P(L"new"), P(L"kept"), nullptr), NoError);
    EXPECT_EQ(Read("kept"), "NEW CONTENT");
    EXPECT_FALSE(Exists("kept.bck"));
}

// A process killed at random moments while it replaces a file: after each kill
// the repair finds the old or the new content whole.
TEST_F(SafeFileTest, KilledReplaceNeverLosesTheFile) {
    const std::string a(50000, 'a'), b(70000, 'b');
    Put("a", a);
    Put("b", b);
    Put("t", a);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    for (int i = 0; i < 200; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) copy_file_replace_safe(P(n % 2 ? L"a" : L"b"), P(L"t"), nullptr);
        }
        ::usleep(static_cast<useconds_t>(delay_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        recover_safe_replace(P(L"t"));
        const std::string now = Read("t");
        ASSERT_TRUE(now == a || now == b) << "kill " << i << ": " << now.size() << " bytes";
        EXPECT_FALSE(Exists("t.tmp"));
        EXPECT_FALSE(Exists("t.bck"));
    }
}

// The same for a target that does not exist yet: after each kill and the
// repair the target is missing or whole, never a part of the copy.
TEST_F(SafeFileTest, KilledFreshCopyNeverLeavesAPart) {
    const std::string a(200000, 'a');
    Put("a", a);
    std::mt19937 rng(4321);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    int whole = 0;
    for (int i = 0; i < 200; ++i) {
        std::filesystem::remove(N("t"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                copy_file_replace_safe(P(L"a"), P(L"t"), nullptr);
                std::filesystem::remove(N("t"));
            }
        }
        ::usleep(static_cast<useconds_t>(delay_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        recover_safe_replace(P(L"t"));
        if (Exists("t")) {
            ASSERT_TRUE(Read("t") == a) << "kill " << i << ": " << Read("t").size() << " bytes";
            ++whole;
        }
        EXPECT_FALSE(Exists("t.tmp"));
        EXPECT_FALSE(Exists("t.bck"));
    }
    std::printf("200 kills, %d whole copies\n", whole);
}

TEST_F(SafeFileTest, DeletionSuffix) {
    Put("f", "12345");
    Put("f.err", "older");
    struct L : ILongProcessListener {
        void OnProgress() override {}
    } l;
    EXPECT_EQ(delete_file_safe(P(L"f"), &l), NoError);
    EXPECT_FALSE(Exists("f"));
    EXPECT_FALSE(Exists("f.err"));
    EXPECT_EQ(l.done, 5u);
    Put("g.err", "x");
    EXPECT_EQ(delete_file_safe(P(L"g.err"), nullptr), NoError);
    EXPECT_FALSE(Exists("g.err"));
    EXPECT_EQ(delete_file_safe(P(L"none"), nullptr), NoError);
    // The older deletion name cannot be removed.
    Put("h", "h");
    Put("h.err/inside", "x");
    EXPECT_EQ(delete_file_safe(P(L"h"), nullptr), Write);
    EXPECT_EQ(Read("h"), "h");

    Put("v.err", "back");
    EXPECT_EQ(validate_file(P(L"v")), NoError);
    EXPECT_EQ(Read("v"), "back");
    EXPECT_EQ(validate_file(P(L"none")), NoError);
    // A fresh copy in place is kept; the stale deletion name goes.
    Put("w", "fresh");
    Put("w.err", "stale");
    EXPECT_EQ(validate_file(P(L"w")), NoError);
    EXPECT_EQ(Read("w"), "fresh");
    EXPECT_FALSE(Exists("w.err"));
}

TEST_F(SafeFileTest, FolderMarkerSteps) {
    EXPECT_EQ(prepare_dir(P(L"new\\deep")), NoError);
    EXPECT_TRUE(Exists("new/deep/error.qm7"));
    Put("old/x", "x");
    Put("old/s/y", "y");
    EXPECT_EQ(prepare_dir(P(L"old")), NoError);
    EXPECT_TRUE(Exists("old/error.qm7"));
    EXPECT_FALSE(Exists("old/x"));
    EXPECT_FALSE(Exists("old/s"));
    EXPECT_EQ(validate_dir(P(L"old")), NoError);
    EXPECT_FALSE(Exists("old/error.qm7"));
    EXPECT_EQ(validate_dir(P(L"gone")), ValidityError);
    EXPECT_EQ(prepare_dir(P(L"bad.")), InvalidName);
    EXPECT_EQ(probe_dir_writable(P(L"nodir"), L"m"), FileDescriptor);

    Put("d/a", "1");
    EXPECT_EQ(delete_dir_safe(P(L"d"), nullptr), NoError);
    EXPECT_FALSE(Exists("d"));
    EXPECT_EQ(delete_path_safe(P(L"d"), nullptr), NoError);
    Put("q/n.txt", "n");
    EXPECT_EQ(delete_file_in_dir(P(L"q"), L"n.txt"), NoError);
    EXPECT_FALSE(Exists("q/n.txt"));
}

// A folder is renamed away before it is emptied: a cancel (or a kill) leaves
// remains that no listing shows and the next cleaning listing removes.
TEST_F(SafeFileTest, ADeletedFolderIsRenamedAwayFirst) {
    for (int i = 0; i < 5; ++i) Put("d/f" + std::to_string(i), "x");
    Put("d.err/stale", "an earlier deletion's remains");
    struct Cancel : ILongProcessListener {
        void OnProgress() override { cancel = true; }
    } l;
    EXPECT_EQ(delete_path_safe(P(L"d"), &l), NoError);
    EXPECT_FALSE(Exists("d"));
    EXPECT_TRUE(Exists("d.err"));
    EXPECT_FALSE(Exists("d.err/stale"));
    std::vector<FindData> list;
    EXPECT_EQ(list_valid_subdirs(list, P(), nullptr, L"*"), NoError);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(Exists("d.err"));

    Put("e/f", "x");
    EXPECT_EQ(delete_dir_safe(P(L"e"), nullptr), NoError);
    EXPECT_FALSE(Exists("e"));
    EXPECT_FALSE(Exists("e.err"));
}

// A new folder appears only whole: filled under ".tmp", renamed into place.
TEST_F(SafeFileTest, AMadeFolderAppearsOnlyWhole) {
    Put("p/new.tmp/left", "what a killed build left");
    std::wstring filled;
    EXPECT_EQ(make_dir_whole(P(L"p/new"),
                             [&](const std::wstring& fresh) {
                                 filled = fresh;
                                 EXPECT_FALSE(Exists("p/new"));
                                 EXPECT_FALSE(Exists("p/new.tmp/left"));
                                 Put("p/new.tmp/script", "s");
                                 return NoError;
                             }),
              NoError);
    EXPECT_EQ(filled, P(L"p/new") + L".tmp");
    EXPECT_EQ(Read("p/new/script"), "s");
    EXPECT_FALSE(Exists("p/new.tmp"));
    // Parents are made; a failing fill leaves nothing; a taken name is left as it is.
    EXPECT_EQ(make_dir_whole(P(L"q/r/s"), [](const std::wstring&) { return NoError; }), NoError);
    EXPECT_TRUE(Exists("q/r/s"));
    EXPECT_EQ(make_dir_whole(P(L"p/bad"),
                             [&](const std::wstring& fresh) {
                                 Put("p/bad.tmp/part", "x");
                                 EXPECT_EQ(fresh, P(L"p/bad.tmp"));
                                 return Write;
                             }),
              Write);
    EXPECT_FALSE(Exists("p/bad"));
    EXPECT_FALSE(Exists("p/bad.tmp"));
    int fills = 0;
    const auto count = [&](const std::wstring&) {
        ++fills;
        return NoError;
    };
    EXPECT_EQ(make_dir_whole(P(L"p/new"), count), ItemExists);
    EXPECT_EQ(make_dir_whole(P(L"p/dot."), count), InvalidName);
    EXPECT_EQ(make_dir_whole(P(L"p/blank "), count), InvalidName);
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(Read("p/new/script"), "s");

    // The listings skip and remove the temporaries of both.
    Put("p/other.tmp/script", "s");
    Put("p/gone.err/script", "s");
    std::vector<FindData> list;
    ASSERT_EQ(list_valid_subdirs(list, P(L"p"), nullptr, L"*"), NoError);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].cFileName, L"new");
    EXPECT_FALSE(Exists("p/other.tmp"));
    EXPECT_FALSE(Exists("p/gone.err"));
    Put("p/other.tmp/script", "s");
    ASSERT_EQ(list_dir_cleanup(list, P(L"p"), L"*"), NoError);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(Exists("p/other.tmp"));
}

TEST_F(SafeFileTest, CleaningListings) {
    Put("p/broken/error.qm7", "");
    Put("p/broken/proj.dat", "x");
    Put("p/good/proj.dat", "x");
    Put("p/other/readme", "x");
    Put("p/file.bin", "x");
    std::vector<FindData> list;
    ASSERT_EQ(list_valid_subdirs(list, P(L"p"), L"proj.dat", L"*"), NoError);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].cFileName, L"good");
    EXPECT_FALSE(Exists("p/broken"));
    EXPECT_TRUE(Exists("p/other"));  // dropped, not deleted
    ASSERT_EQ(list_valid_subdirs(list, P(L"p"), nullptr, L"*"), NoError);
    EXPECT_EQ(list.size(), 2u);

    Put("f/a.bin", "a");
    Put("f/a.bin.err", "e");
    Put("f/sub/x", "x");
    ASSERT_EQ(list_files_cleanup(list, P(L"f"), L"*"), NoError);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].cFileName, L"a.bin");
    EXPECT_FALSE(Exists("f/a.bin.err"));
    EXPECT_FALSE(Exists("f/sub"));

    Put("g/keep/x", "x");
    Put("g/part/error.qm7", "");
    Put("g/z.err", "");
    Put("g/y", "");
    ASSERT_EQ(list_dir_cleanup(list, P(L"g"), L"*"), NoError);
    sort_dir_list(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].cFileName, L"keep");
    EXPECT_EQ(list[1].cFileName, L"y");

    list.resize(3);
    EXPECT_EQ(list_dir_cleanup(list, P(L"missing"), L"*"), DirNotCreated);
    EXPECT_TRUE(list.empty());
}

// A link in a cleaned folder goes alone; the folder it points to keeps its files.
TEST_F(SafeFileTest, CleaningRemovesLinksNotWhatTheyPointTo) {
    Put("outside/keep.txt", "precious");
    MakeDir("f");
    std::filesystem::create_directory_symlink(N("outside"), N("f/ln"));
    std::vector<FindData> list;
    ASSERT_EQ(list_files_cleanup(list, P(L"f"), L"*"), NoError);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(std::filesystem::is_symlink(N("f/ln")));
    EXPECT_EQ(Read("outside/keep.txt"), "precious");
}

TEST_F(SafeFileTest, SpaceAndSizeChecks) {
    Put("k", std::string(1000, 'k'));
    std::uint64_t volume_free = 1000 + kSpaceMargin;
    set_free_space_query([&](const std::wstring&, std::uint64_t& free_bytes) {
        free_bytes = volume_free;
        return true;
    });
    EXPECT_FALSE(has_space_for_copy(P(L"k"), P()));
    volume_free += 1;
    EXPECT_TRUE(has_space_for_copy(P(L"k"), P()));
    EXPECT_TRUE(has_space_for_copy(P(L"missing"), P()));
    EXPECT_FALSE(has_free_space(volume_free, P()));
    EXPECT_TRUE(has_free_space(0, P()));
    set_free_space_query([](const std::wstring&, std::uint64_t&) { return false; });
    EXPECT_TRUE(has_space_for_copy(P(L"k"), P()));

    auto sparse = [&](const std::string& rel, std::uint64_t size) {
        Put(rel, "");
        std::filesystem::resize_file(N(rel), size);
    };
    sparse("big/fits", kFat32Limit);
    EXPECT_TRUE(fits_fat32(P(L"big\\fits")));
    EXPECT_TRUE(fits_fat32(P(L"big")));
    sparse("big/sub/huge", kFat32Limit + 1);
    EXPECT_FALSE(fits_fat32(P(L"big\\sub\\huge")));
    EXPECT_FALSE(fits_fat32(P(L"big")));
    EXPECT_TRUE(fits_fat32(P(L"missing")));
}

}  // namespace
}  // namespace k2210
