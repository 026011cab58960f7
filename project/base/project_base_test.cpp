#include "project/base/project_base.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir_test.h"

using namespace k2210;

TEST(ProjectBase, SanitizeReplacesTheNineForbiddenCharacters) {
    const struct {
        std::wstring in, out;
    } cases[] = {
        {L"", L""},
        {L"/\\:*?\"<>|", L"_________"},
        {L"Pump 1: in/out", L"Pump 1_ in_out"},
        {L"ok.name-x", L"ok.name-x"},
    };
    for (const auto& c : cases) {
        std::wstring w = c.in;
        sanitize_file_name(w);
        EXPECT_EQ(w, c.out);
        CString s(c.in.c_str());
        sanitize_file_name(s);
        EXPECT_EQ(std::wstring(s.GetString()), c.out);
    }
}

class ProjectFolders : public testsupport::TempDirTest {};

TEST_F(ProjectFolders, RenameRefusesAnExistingTargetAndChangesNothing) {
    MakeDir("a");
    Put("a/script", "x");
    MakeDir("b");
    EXPECT_EQ(rename_project(P(), L"a", L"a"), ItemExists);  // the folder's own name exists
    EXPECT_EQ(rename_project(P(), L"b", L"a"), ItemExists);
    EXPECT_EQ(Read("a/script"), "x");
    EXPECT_EQ(rename_project(P(), L"c", L"missing"), Write);
    EXPECT_FALSE(Exists("c"));
    EXPECT_EQ(rename_project(P(), L"c", L"a"), NoError);
    EXPECT_EQ(Read("c/script"), "x");
    EXPECT_FALSE(Exists("a"));
}

// A name that is a path of its own ("../x", "a/b", "..") moves nothing out of the folder nor
// into a folder of another project.
TEST_F(ProjectFolders, RenameRefusesNamesThatLeaveTheFolder) {
    MakeDir("work/a");
    MakeDir("work/b");
    for (const wchar_t* name : {L"../../evil", L"../evil", L"b/a", L"b\\a", L"..", L".", L""}) {
        EXPECT_EQ(rename_project(P(L"work"), name, L"a"), InvalidName);
        EXPECT_EQ(rename_project(P(L"work"), L"fine", name), InvalidName);
    }
    EXPECT_TRUE(Exists("work/a"));
    EXPECT_FALSE(Exists("evil"));
    EXPECT_FALSE(Exists("work/b/a"));
}

TEST_F(ProjectFolders, LockUnlockAndDelete) {
    MakeDir("p");
    EXPECT_FALSE(is_project_locked(P(), L"p"));
    EXPECT_EQ(unlock_project(P(), L"p"), NoError);  // not locked
    EXPECT_EQ(lock_project(P(), L"p"), NoError);
    EXPECT_TRUE(is_project_locked(P(), L"p"));
    EXPECT_EQ(Read("p/lock"), "");
    EXPECT_EQ(lock_project(P(), L"p"), ProjectLocked);
    EXPECT_EQ(unlock_project(P(), L"p"), NoError);
    EXPECT_FALSE(is_project_locked(P(), L"p"));
    EXPECT_TRUE(Exists("p"));
    EXPECT_EQ(lock_project(P(), L"missing"), FileDescriptor);
    Put("p/data/x", "1");
    EXPECT_EQ(delete_project(P(), L"p"), NoError);
    EXPECT_FALSE(Exists("p"));
}
