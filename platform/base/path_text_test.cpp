#include "platform/base/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, SplitExtension) {
    struct Case {
        const wchar_t* path;
        const wchar_t* stem;
        const wchar_t* extension;
    };
    const Case cases[] = {
        {L"D:\\logs\\run.log", L"D:\\logs\\run", L".log"},
        {L"a.b.c", L"a.b", L".c"},  // only the last dot splits
        {L".cfg", L".cfg", L""},    // a name that starts with its only dot
        {L"..", L"..", L""},
        {L"...x", L"...x", L""},
        {L"noext", L"noext", L""},
        {L"", L"", L""},
        {L"name.", L"name", L"."},
        // The dot of a folder counts too: callers that need the file's own
        // extension look at the file name alone.
        {L"D:\\v1.2\\run", L"D:\\v1", L".2\\run"},
    };
    for (const Case& c : cases) {
        const auto [stem, extension] = split_extension(c.path);
        EXPECT_EQ(stem, CString(c.stem)) << c.path;
        EXPECT_EQ(extension, CString(c.extension)) << c.path;
    }
}

TEST(PathText, FileTitleAndFolderPartTakeEitherSeparator) {
    struct Case {
        const wchar_t* path;
        const wchar_t* title;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {L"D:\\logs\\run.log", L"run", L"D:\\logs"},
        {L"/var/log/run.1.log", L"run.1", L"/var/log"},
        {L"D:\\v1.2\\run", L"run", L"D:\\v1.2"},
        {L"mixed/dir\\file.txt", L"file", L"mixed/dir"},
        {L"plain.txt", L"plain", L""},
        {L"dir\\", L"", L"dir"},
        {L"\\.cfg", L".cfg", L""},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file_title(c.path), CString(c.title)) << c.path;
        EXPECT_EQ(folder_part(c.path), CString(c.folder)) << c.path;
    }
}

TEST(PathText, JoiningAndChangingPieces) {
    EXPECT_EQ(file_name_part(L"C:\\a\\b.cfg"), CString(L"b.cfg"));
    EXPECT_EQ(join_cpath(L"", L"n"), CString(L"n"));
    EXPECT_EQ(join_cpath(L"d\\", L"n"), CString(L"d\\n"));
    EXPECT_EQ(join_cpath3(L"a", L"b", L"c"), CString(L"a/b/c"));
    EXPECT_EQ(split_folder(L"a\\b").second, CString(L"\\b"));
    EXPECT_EQ(split_folder(L"b").second, CString(L"b"));
    EXPECT_EQ(replace_extension(L"x\\a.b.txt", L".cfg"), CString(L"x\\a.b.cfg"));
    CString p = L"name";
    change_extension(p, L"lin");
    EXPECT_EQ(p, CString(L"name.lin"));
    change_extension(p, L"txt");
    EXPECT_EQ(p, CString(L"name.txt"));
    EXPECT_EQ(extension_part(L"a.b"), CString(L".b"));
    EXPECT_EQ(strip_extension(L"noext"), CString(L"noext"));
    EXPECT_EQ(temp_name(L"f"), CString(L"f.tmp"));
    EXPECT_EQ(backup_name(L"f"), CString(L"f.backup"));
}

}  // namespace
