#include "gui/dialogs/language_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "gui/dialogs/keyboard_dlg.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/localisation/text_sections.h"
#include "platform/config/config.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"

namespace pt = param_dialog_testing;

namespace {

class LanguageDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        k2210::text_catalogue().RegisterSections();
        k2210::text_catalogue().ResetDefaults();
        // The language folder lies beside the program: a stand-in program in the test's folder.
        std::filesystem::create_directories(root_ / "prog");
        set_program_path_for_tests(host::from_utf8((root_ / "prog" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        folder_ = host::native_path(app_paths().language_dir);
        std::filesystem::create_directories(folder_);
        Start(0, 800, 600, false);
    }
    void TearDown() override {
        set_program_path_for_tests(L"");
        // The texts of a loaded language file go back to the built-in ones.
        k2210::text_catalogue().ResetDefaults();
        KeysTest::TearDown();
    }
    // A language file: the catalogue's own texts with the language row's caption as given.
    void PutLanguage(const char* file, const wchar_t* caption = L"Sprache") {
        std::wstring text = k2210::text_catalogue().ToText();
        const std::wstring from = L"Language=*Language";
        const auto at = text.find(from);
        ASSERT_NE(at, std::wstring::npos);
        text.replace(at, from.size(), std::wstring(L"Language=") + caption);
        std::ofstream(folder_ / file, std::ios::binary) << "\xFF\xFE" + host::to_utf16le_bytes(text);
    }
    std::filesystem::path folder_;
};

TEST_F(LanguageDlgTest, ListsTheLanguageFilesAndTakesTheChosenName) {
    PutLanguage("DEU.txt");
    PutLanguage("ENG.txt");
    PutLanguage("ENG_old.txt");
    PutLanguage("FRA.v2.txt");
    instrument_globals().language = L"ENG";
    LanguageDlg d;
    d.SetData(instrument_globals());
    std::vector<CString> names = d.Languages();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{L"DEU", L"ENG", L"FRA"}));
    CString shown;
    pt::Script<LanguageDlg> script({pt::pick<LanguageDlg>(L"DEU"),
                                    pt::look<LanguageDlg>([&](LanguageDlg& dd) {
                                        shown = pt::value_of(dd, LanguageDlg::kLanguageRow);
                                    }),
                                    pt::save<LanguageDlg>()});
    // One row: its list opens at once.
    ASSERT_TRUE(d.RunModal());
    EXPECT_EQ(shown, L"DEU");
    EXPECT_EQ(d.GetData().language, L"DEU");
    EXPECT_EQ(instrument_globals().language, L"ENG");
}

// The catalogue's own English needs no file: it is offered with an empty folder, and beside a
// second language it is there to be chosen back, which brings the built-in texts again.
TEST_F(LanguageDlgTest, TheBuiltInLanguageIsOfferedWithoutAFileAndChosenBack) {
    instrument_globals().language = L"ENG";
    {
        LanguageDlg d;
        d.SetData(instrument_globals());
        EXPECT_EQ(d.Languages(), (std::vector<CString>{L"ENG"}));
        // One row: its list opens at once, Enter takes the language.
        CString shown;
        int offered = 0;
        pt::Script<LanguageDlg> script({pt::look<LanguageDlg>([&](LanguageDlg& dd) {
                                            offered = dd.submenu ? dd.submenu->GetCount() : 0;
                                        }),
                                        pt::pick<LanguageDlg>(L"ENG"),
                                        pt::look<LanguageDlg>([&](LanguageDlg& dd) {
                                            shown = pt::value_of(dd, LanguageDlg::kLanguageRow);
                                        }),
                                        pt::save<LanguageDlg>()});
        ASSERT_TRUE(d.RunModal());
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(shown, L"ENG");
        EXPECT_EQ(d.GetData().language, L"ENG");
    }
    PutLanguage("DEU.txt");
    SettingsDialogOwner owner;
    {
        pt::Script<LanguageDlg> script({pt::pick<LanguageDlg>(L"DEU"), pt::save<LanguageDlg>()});
        EXPECT_TRUE(run_language_settings(owner));
    }
    EXPECT_EQ(k2210::global_dlg_texts().Language, L"Sprache");
    LanguageDlg d;
    d.SetData(instrument_globals());
    EXPECT_EQ(d.Languages(), (std::vector<CString>{L"ENG", L"DEU"}));
    {
        pt::Script<LanguageDlg> script({pt::pick<LanguageDlg>(L"ENG"), pt::save<LanguageDlg>()});
        EXPECT_TRUE(run_language_settings(owner));
    }
    EXPECT_EQ(instrument_globals().language, L"ENG");
    EXPECT_EQ(k2210::global_dlg_texts().Language, L"Language");
}

TEST_F(LanguageDlgTest, OwnerReloadsTheTextsOfTheNewLanguage) {
    PutLanguage("DEU.txt");
    PutLanguage("ENG.txt", L"Language");
    instrument_globals().language = L"ENG";
    int reloads = 0, redraws = 0;
    SettingsDialogOwner owner;
    owner.reloadInterface = [&] { ++reloads; };
    owner.redrawScreen = [&] { ++redraws; };
    {
        pt::Script<LanguageDlg> script({pt::pick<LanguageDlg>(L"DEU"), pt::save<LanguageDlg>()});
        EXPECT_TRUE(run_language_settings(owner));
    }
    EXPECT_EQ(instrument_globals().language, L"DEU");
    EXPECT_EQ(k2210::global_dlg_texts().Language, L"Sprache");
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(redraws, 1);
    // The same language again: nothing reloaded.
    {
        pt::Script<LanguageDlg> script({pt::pick<LanguageDlg>(L"DEU"), pt::save<LanguageDlg>()});
        EXPECT_TRUE(run_language_settings(owner));
    }
    EXPECT_EQ(reloads, 1);
}

TEST_F(LanguageDlgTest, TheChosenLanguageIsInTheSettingsFile) {
    app_settings().ResetForTests();
    app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    PutLanguage("DEU.txt");
    PutLanguage("ENG.txt", L"Language");
    instrument_globals().language = L"ENG";
    {
        pt::Script<LanguageDlg> script({pt::pick<LanguageDlg>(L"DEU"), pt::save<LanguageDlg>()});
        EXPECT_TRUE(run_language_settings(SettingsDialogOwner{}));
    }
    const Tools::Config file(P(L"QM7.cfg"));
    EXPECT_EQ(file.Find(L"globals", L"language", L"-"), L"DEU");
    app_settings().ResetForTests();
}

TEST_F(LanguageDlgTest, KeyboardBacklightRowEditsTheCopy) {
    instrument_globals().keyboardBacklight = false;
    int redraws = 0;
    SettingsDialogOwner owner;
    owner.redrawScreen = [&] { ++redraws; };
    CString shown;
    {
        pt::Script<KeyboardDlg> script({pt::pick<KeyboardDlg>(L"on"), pt::look<KeyboardDlg>([&](KeyboardDlg& dd) {
                                            shown = pt::value_of(dd, KeyboardDlg::kBacklightRow);
                                        }),
                                        pt::save<KeyboardDlg>()});
        EXPECT_TRUE(run_keyboard_settings(owner));
    }
    EXPECT_EQ(shown, L"on");
    EXPECT_TRUE(instrument_globals().keyboardBacklight);
    EXPECT_EQ(redraws, 1);
}

}  // namespace
