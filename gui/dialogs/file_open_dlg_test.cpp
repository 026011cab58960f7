#include "gui/dialogs/file_open_dlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "host/codepage.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

class FileOpenDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(0, 1280, 800, false);
        k2210::ensure_dir(P(L"data/sub"));
        for (const wchar_t* f : {L"data/b.csv", L"data/A.CSV", L"data/notes.txt", L"data/sub/c.csv"})
            std::ofstream(host::to_utf8(P(f))) << "x";
    }
    static std::vector<std::wstring> Rows(const FileOpenDlg& d) {
        std::vector<std::wstring> out;
        for (int i = 0; i < d.list.GetCount(); ++i) out.push_back(d.list.GetCell(i)->GetText().str());
        return out;
    }
    // Moves the selection to the row with the text and takes it.
    static void Take(FileOpenDlg& d, const wchar_t* text) {
        const int i = d.list.IndexOfText(text);
        ASSERT_GE(i, 0) << CString(text).GetString();
        d.list.Select(i, true);
        ht::key(VK_RETURN);
        ht::run_until_idle();
    }
};

TEST_F(FileOpenDlgTest, FoldersParentAndFilterRowsLeadToAnExistingFile) {
    FileOpenDlg dlg(L"Csv path", FileOpenDlg::CsvFilters(), P(L"data/b.csv"), P());
    std::vector<std::wstring> first, inSub, back, all;
    int preselected = -1, backSelected = -1;
    CString caption;
    ht::Later look(50, [&] {
        first = Rows(dlg);
        preselected = dlg.list.GetSelectedIndex();
        caption = dlg.caption;
        Take(dlg, L"[sub]");
        inSub = Rows(dlg);
        Take(dlg, L"..");
        back = Rows(dlg);
        backSelected = dlg.list.GetSelectedIndex();
        Take(dlg, L"All Files (*.*)");
        all = Rows(dlg);
        Take(dlg, L"notes.txt");
    });
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(first, (std::vector<std::wstring>{L"..", L"[sub]", L"A.CSV", L"b.csv", L"All Files (*.*)"}));
    EXPECT_EQ(preselected, 3);
    // The folder, shortened to the dialog's width when the test's folder is deep.
    EXPECT_TRUE(caption.str().starts_with(L"Csv path\n/")) << caption.GetString();
    EXPECT_TRUE(caption.str().ends_with(L"/data  csv files (*.csv)")) << caption.GetString();
    EXPECT_EQ(inSub, (std::vector<std::wstring>{L"..", L"c.csv", L"All Files (*.*)"}));
    EXPECT_EQ(back, first);
    EXPECT_EQ(backSelected, 1);  // on the folder just left
    EXPECT_EQ(all, (std::vector<std::wstring>{L"..", L"[sub]", L"A.CSV", L"b.csv", L"notes.txt", L"csv files (*.csv)"}));
    EXPECT_EQ(dlg.GetPath(), P(L"data/notes.txt"));
}

TEST_F(FileOpenDlgTest, AMissingStartFolderStartsInTheFallbackAndAVanishedFileIsNotTaken) {
    FileOpenDlg dlg(L"", FileOpenDlg::CsvFilters(), P(L"gone/x.csv"), P(L"data"));
    std::vector<std::wstring> after;
    ht::Later look(50, [&] {
        k2210::delete_file(nullptr, P(L"data/b.csv"));
        Take(dlg, L"b.csv");  // listed, but no longer there: the list is read again
        after = Rows(dlg);
        ht::key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.RunModal(), 2);
    EXPECT_EQ(dlg.GetFolder(), P(L"data"));
    EXPECT_EQ(after, (std::vector<std::wstring>{L"..", L"[sub]", L"A.CSV", L"All Files (*.*)"}));
    EXPECT_TRUE(dlg.GetPath().empty());
}

TEST_F(FileOpenDlgTest, ADeepFolderGivesUpItsFirstFoldersInTheCaption) {
    std::wstring deep = P(L"data");
    for (int i = 0; i < 30; ++i) deep = k2210::join_path(deep, L"f" + std::to_wstring(i));
    deep = k2210::join_path(deep, L"results");
    ASSERT_TRUE(k2210::ensure_dir(deep));
    FileOpenDlg dlg(L"Csv path", FileOpenDlg::CsvFilters(), k2210::join_path(deep, L"x.csv"), P());
    ht::Later look(50, [] { ht::key(VK_ESCAPE); });
    EXPECT_EQ(dlg.RunModal(), 2);
    const int lineBreak = dlg.caption.Find(L'\n');
    ASSERT_GT(lineBreak, 0);
    const CString line = dlg.caption.Mid(lineBreak + 1);
    EXPECT_TRUE(line.str().ends_with(L"/results  csv files (*.csv)")) << line.GetString();
    EXPECT_NE(line.Find(L"/.../"), -1) << line.GetString();
    EXPECT_LE(measure_text_with_font(dlg.font, line).cx, CRect(theme::workArea).Width() * 3 / 4 - 16);
    EXPECT_EQ(dlg.GetFolder(), deep);  // the folder itself stays whole
}

TEST_F(FileOpenDlgTest, ADoubleTapOpensAFolderAndTakesAFile) {
    FileOpenDlg dlg(L"", FileOpenDlg::CsvFilters(), P(L"data/b.csv"), P());
    auto tap = [&dlg](const wchar_t* text) {
        const int i = dlg.list.IndexOfText(text);
        ASSERT_GE(i, 0) << CString(text).GetString();
        ht::double_click(&dlg.list, dlg.list.CellRect(i).CenterPoint());
        ht::run_until_idle();
    };
    ht::Later look(50, [&] {
        tap(L"[sub]");
        tap(L"c.csv");
    });
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(dlg.GetPath(), P(L"data/sub/c.csv"));
}

}  // namespace
