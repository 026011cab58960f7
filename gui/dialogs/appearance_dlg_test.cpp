#include "gui/dialogs/appearance_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/files/paths.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "platform/files/data_disk.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"

namespace pt = param_dialog_testing;
using Dlg = CAppearanceDlg;

namespace {

class AppearanceDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        init_paths(host::from_utf8((root_ / "work").string()));
        std::filesystem::create_directories(Native(app_paths().colors_dir));
    }
    void TearDown() override {
        graph_colors().SetDark();
        KeysTest::TearDown();
    }
    static std::filesystem::path Native(const std::wstring& path) { return host::native_path(path); }
    static std::filesystem::path Scheme(const wchar_t* file) {
        return Native(k2210::join_path(app_paths().colors_dir, file));
    }
    static void PutScheme(const wchar_t* file) { std::ofstream(Scheme(file)) << "[Graph]\r\n"; }
    // Runs the dialog on the globals with the steps; true after OK.
    bool Run(Dlg& d, std::vector<pt::Script<Dlg>::Step> steps) {
        d.SetData(instrument_globals());
        pt::Script<Dlg> script(std::move(steps));
        const bool ok = d.RunModal();
        boxes = script.boxes;
        EXPECT_TRUE(script.Finished());
        return ok;
    }
    static std::vector<CString> ListTexts(const Dlg& d) {
        std::vector<CString> out;
        for (int i = 0; d.submenu && i < d.submenu->GetCount(); ++i) out.push_back(d.submenu->GetCellText(i));
        return out;
    }
    std::vector<CString> boxes;
};

TEST_F(AppearanceDlgTest, OldStyleRowsAndCreateWritesTheLiveColoursToTheDataDisk) {
    Start(0, 800, 600, false);
    PutScheme(L"Blue.col");
    PutScheme(L"notes.txt");
    instrument_globals().colorScheme = 0;
    Dlg d;
    std::vector<unsigned> ids;
    std::vector<CString> list;
    ASSERT_TRUE(Run(d, {pt::look<Dlg>([&](Dlg& dd) { ids = pt::row_ids(dd); }), pt::open<Dlg>(Dlg::kColorSchemeRow),
                        pt::look<Dlg>([&](Dlg& dd) { list = ListTexts(dd); }), pt::pick<Dlg>(L"create"),
                        pt::save<Dlg>()}));
    EXPECT_EQ(ids, (std::vector<unsigned>{Dlg::kInterfaceStyleRow, Dlg::kColorSchemeRow, Dlg::kButtonTextColorRow, 0}));
    EXPECT_EQ(list, (std::vector<CString>{L"black", L"white", L"Blue", L"create"}));
    const std::wstring disk = k2210::data_disk_path();
    ASSERT_FALSE(disk.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(Native(k2210::join_path(disk, L"black.col.cpy"))));
    std::int32_t style = -1;
    bool right = true;
    EXPECT_EQ(d.GetData(style, right).colorScheme, 0);
    EXPECT_EQ(style, 0);
    EXPECT_FALSE(right);
}

TEST_F(AppearanceDlgTest, NewStyleChosenOnAnOldStyleShowsTheRightButtonsRowAtOnce) {
    Start(0, 800, 600, false);
    Dlg d;
    bool before = true, after = false;
    ASSERT_TRUE(Run(d, {pt::look<Dlg>([&](Dlg& dd) { before = pt::has_row(dd, Dlg::kRightButtonsRow); }),
                        pt::open<Dlg>(Dlg::kInterfaceStyleRow), pt::pick<Dlg>(L"New (QM8)"),
                        pt::look<Dlg>([&](Dlg& dd) { after = pt::has_row(dd, Dlg::kRightButtonsRow); }),
                        pt::open<Dlg>(Dlg::kRightButtonsRow), pt::pick<Dlg>(L"yes"), pt::save<Dlg>()}));
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    std::int32_t style = 0;
    bool right = false;
    d.GetData(style, right);
    EXPECT_EQ(style, 2);
    EXPECT_TRUE(right);
}

TEST_F(AppearanceDlgTest, NewStyleOffersNoCreateAndNoButtonColour) {
    Start(2, 1125, 800, true);
    Dlg d;
    std::vector<unsigned> ids;
    std::vector<CString> list;
    ASSERT_TRUE(Run(d, {pt::look<Dlg>([&](Dlg& dd) { ids = pt::row_ids(dd); }), pt::open<Dlg>(Dlg::kColorSchemeRow),
                        pt::look<Dlg>([&](Dlg& dd) { list = ListTexts(dd); }), pt::pick<Dlg>(L"white"),
                        pt::save<Dlg>()}));
    EXPECT_EQ(ids, (std::vector<unsigned>{Dlg::kInterfaceStyleRow, Dlg::kRightButtonsRow, Dlg::kColorSchemeRow, 0}));
    EXPECT_EQ(list, (std::vector<CString>{L"black", L"white"}));
    std::int32_t style = 0;
    bool right = false;
    EXPECT_EQ(d.GetData(style, right).colorScheme, 1);
}

TEST_F(AppearanceDlgTest, DeletingTheSchemeInUseRemovesItsFileAndMakesTheLiveSchemeBlackEvenAfterEscape) {
    Start(0, 800, 600, false);
    PutScheme(L"Blue.col");
    PutScheme(L"Blue.old.col");
    instrument_globals().colorScheme = 2;
    instrument_globals().colorSchemeName = L"Blue";
    Dlg d;
    CString selected, value;
    std::vector<CString> after;
    EXPECT_FALSE(Run(d, {pt::open<Dlg>(Dlg::kColorSchemeRow), pt::look<Dlg>([&](Dlg& dd) {
                             selected = dd.submenu->GetSelectedText();
                             dd.submenu->Select(dd.submenu->IndexOfText(L"Blue"), true);
                             host::ui::testing::key(VK_F3);
                         }),
                         pt::look<Dlg>([&](Dlg& dd) {
                             after = ListTexts(dd);
                             value = pt::value_of(dd, Dlg::kColorSchemeRow);
                         }),
                         pt::cancel<Dlg>(), pt::cancel<Dlg>()}));
    EXPECT_EQ(selected, L"Blue");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Delete Blue?|");
    EXPECT_FALSE(std::filesystem::exists(Scheme(L"Blue.col")));
    EXPECT_TRUE(std::filesystem::exists(Scheme(L"Blue.old.col")));
    EXPECT_EQ(after, (std::vector<CString>{L"black", L"white", L"Blue.old", L"create"}));
    EXPECT_EQ(value, L"black");
    EXPECT_EQ(instrument_globals().colorScheme, 0);
    EXPECT_TRUE(instrument_globals().colorSchemeName.empty());
}

TEST_F(AppearanceDlgTest, DeletingAnotherSchemeKeepsTheOneInUse) {
    Start(0, 800, 600, false);
    PutScheme(L"Blue.col");
    PutScheme(L"Blue.old.col");
    instrument_globals().colorScheme = 2;
    instrument_globals().colorSchemeName = L"Blue";
    Dlg d;
    ASSERT_TRUE(Run(d, {pt::open<Dlg>(Dlg::kColorSchemeRow), pt::look<Dlg>([&](Dlg& dd) {
                            dd.submenu->Select(dd.submenu->IndexOfText(L"Blue.old"), true);
                            host::ui::testing::key(VK_F3);
                        }),
                        pt::cancel<Dlg>(), pt::save<Dlg>()}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Delete Blue.old?|");
    EXPECT_TRUE(std::filesystem::exists(Scheme(L"Blue.col")));
    EXPECT_FALSE(std::filesystem::exists(Scheme(L"Blue.old.col")));
    std::int32_t style = 0;
    bool right = false;
    EXPECT_EQ(d.GetData(style, right).colorSchemeName, L"Blue");
    EXPECT_EQ(instrument_globals().colorScheme, 2);
}

// What the "Del" place shows: key 1 of the key panel (its label and the texts
// it draws) or button 4 of the soft bar (its label), and whether it acts.
struct DeleteKeySeen {
    CString label;
    std::vector<CString> drawn;
    bool enabled = false;
};
DeleteKeySeen delete_key_seen(bool panel) {
    DeleteKeySeen seen;
    if (!panel) {
        seen.label = dialog_bar().record(4).Label();
        seen.enabled = dialog_bar().record(4).enabled != 0;
        return seen;
    }
    seen.label = keyboard_panel_keys().GetKeyText(1);
    seen.enabled = keyboard_panel_keys().IsKeyEnabled(VK_F3);
    CMyButton& key = keyboard_panel_windows().keys[1];
    key.Invalidate();
    for (const auto& r : host::ui::testing::texts(&key)) seen.drawn.emplace_back(r.text.c_str());
    return seen;
}

TEST_F(AppearanceDlgTest, TheDeleteKeyFollowsTheSchemeListAndGoesWithIt) {
    for (const bool panel : {true, false}) {
        if (panel)
            Start(2, 1125, 800, true);
        else
            Start(0, 800, 600, false);
        PutScheme(L"Blue.col");
        instrument_globals().colorScheme = 0;
        Dlg d;
        std::vector<DeleteKeySeen> seen;
        auto note = [&](Dlg&) { seen.push_back(delete_key_seen(panel)); };
        ASSERT_TRUE(Run(d, {pt::open<Dlg>(Dlg::kColorSchemeRow), pt::look<Dlg>(note), pt::look<Dlg>([](Dlg& dd) {
                                dd.submenu->Select(dd.submenu->IndexOfText(L"Blue"), true);
                                dd.OnSubmenuSelectionChanged();
                            }),
                            pt::look<Dlg>(note), pt::cancel<Dlg>(), pt::look<Dlg>(note),
                            pt::open<Dlg>(Dlg::kInterfaceStyleRow), pt::look<Dlg>(note), pt::cancel<Dlg>(),
                            pt::save<Dlg>()}))
            << panel;
        const CString del = k2210::buttons_texts().Delete;
        ASSERT_EQ(seen.size(), 4u);
        // On "black" the key is there but does nothing; on "Blue" it deletes.
        EXPECT_EQ(seen[0].label, del) << panel;
        EXPECT_FALSE(seen[0].enabled) << panel;
        EXPECT_EQ(seen[1].label, del) << panel;
        EXPECT_TRUE(seen[1].enabled) << panel;
        if (panel) {
            EXPECT_EQ(seen[1].drawn, std::vector<CString>{del});
        }
        // The list closed, and the list of another row: no "Del" at all.
        for (std::size_t i : {2u, 3u}) {
            EXPECT_TRUE(seen[i].label.IsEmpty()) << panel << " " << i;
            EXPECT_FALSE(seen[i].enabled) << panel << " " << i;
            for (const CString& t : seen[i].drawn) EXPECT_NE(t, del) << panel << " " << i;
        }
        remove_instrument_keys();
    }
}

// Answers every question box with No.
class AnswerNo : public CWnd {
public:
    AnswerNo() {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 10);
    }
    int answered = 0;

protected:
    void OnTimer(UINT_PTR) override {
        if (!dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) return;
        ++answered;
        host::ui::testing::key(VK_ESCAPE);
    }
};

TEST_F(AppearanceDlgTest, OwnerReloadsColoursAndOffersTheRestartForANewStyle) {
    Start(0, 800, 600, false);
    std::ofstream(Scheme(L"Blue.col")) << "[Graph]\r\nbackground=1;2;3\r\n";
    int redraws = 0, restarts = 0;
    SettingsDialogOwner owner;
    owner.redrawScreen = [&] { ++redraws; };
    owner.restartProgram = [&] { ++restarts; };
    {
        pt::Script<Dlg> script({pt::open<Dlg>(Dlg::kColorSchemeRow), pt::pick<Dlg>(L"Blue"), pt::save<Dlg>()});
        EXPECT_TRUE(run_appearance_settings(owner));
        EXPECT_TRUE(script.boxes.empty());
    }
    EXPECT_EQ(instrument_globals().colorScheme, 2);
    EXPECT_EQ(instrument_globals().colorSchemeName, L"Blue");
    EXPECT_EQ(graph_colors().background, RGB(1, 2, 3));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(restarts, 0);
    {
        pt::Script<Dlg> script({pt::open<Dlg>(Dlg::kInterfaceStyleRow), pt::pick<Dlg>(L"New (QM8)"), pt::save<Dlg>()});
        EXPECT_TRUE(run_appearance_settings(owner));
        ASSERT_EQ(script.boxes.size(), 1u);
        // The caption label may break the long question into lines.
        CString shown = script.boxes[0];
        shown.Replace(L"\r\n", L" ");
        shown.Replace(L'\n', L' ');
        EXPECT_EQ(shown, k2210::common_texts().RestartNow + L"|") << host::to_utf8(shown.str());
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(redraws, 2);
    // No restart: the screen is drawn again with what changed.
    {
        // The script stops at Save, so that the question is answered No (Escape) here.
        pt::Script<Dlg>* self = nullptr;
        pt::Script<Dlg> script({pt::open<Dlg>(Dlg::kInterfaceStyleRow), pt::pick<Dlg>(L"Old (QM7 II)"),
                                [&self](Dlg&) {
                                    self->KillTimer(1);
                                    host::ui::testing::key(VK_LEFT);
                                }});
        self = &script;
        AnswerNo no;
        EXPECT_TRUE(run_appearance_settings(owner));
        EXPECT_EQ(no.answered, 1);
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(redraws, 3);
}

TEST_F(AppearanceDlgTest, OwnerReloadsTheColoursAfterCancelWhenTheSchemeInUseWasDeleted) {
    Start(0, 800, 600, false);
    std::ofstream(Scheme(L"Blue.col")) << "[Graph]\r\nbackground=1;2;3\r\n";
    instrument_globals().colorScheme = 2;
    instrument_globals().colorSchemeName = L"Blue";
    graph_colors().Select();
    ASSERT_EQ(graph_colors().background, RGB(1, 2, 3));
    int redraws = 0;
    SettingsDialogOwner owner;
    owner.redrawScreen = [&] { ++redraws; };
    pt::Script<Dlg> script({pt::open<Dlg>(Dlg::kColorSchemeRow), pt::look<Dlg>([](Dlg& dd) {
                                dd.submenu->Select(dd.submenu->IndexOfText(L"Blue"), true);
                                host::ui::testing::key(VK_F3);
                            }),
                            pt::cancel<Dlg>(), pt::cancel<Dlg>()});
    EXPECT_FALSE(run_appearance_settings(owner));
    EXPECT_EQ(instrument_globals().colorScheme, 0);
    const GraphColors dark;
    EXPECT_EQ(graph_colors().background, dark.background);
    EXPECT_EQ(redraws, 1);
}

}  // namespace
