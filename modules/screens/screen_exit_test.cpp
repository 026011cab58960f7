#include "modules/screens/screen_exit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>

#include "gui/framework/msg_dlg.h"
#include "host/codepage.h"
#include "measure/sources/signal_source_list.h"
#include "modules/screens/screen_test_util.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/log_test_util.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace ht = host::ui::testing;
namespace fs = std::filesystem;

namespace {

class ExitAndLanguageTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        savedInstrument_ = std::make_unique<Instrument>(std::move(instrument()));
        instrument() = Instrument();
        // The language folders sit beside the program: a stand-in program in the test's folder.
        set_program_path_for_tests(P(L"program/lumendeck"));
        init_paths(P(L"work"));
        app_settings().ResetForTests();
        app_settings().SetPaths(app_paths().settings_file_path, P(L"Profiles"));
        acp_ = GetACP();
        k2210::text_catalogue().RegisterSections();
        k2210::text_catalogue().ResetDefaults();
        exit_requests().logOff = false;
    }
    void TearDown() override {
        exit_requests().logOff = false;
        k2210::text_catalogue().ResetDefaults();
        SetACP(acp_);
        std::setlocale(LC_ALL, "C");
        app_settings().ResetForTests();
        set_program_path_for_tests(L"");
        init_paths(P(L"work"));
        ScreenTest::TearDown();
        instrument() = std::move(*savedInstrument_);
    }
    static void Write(const fs::path& path, const std::wstring& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "\xFF\xFE" + host::to_utf16le_bytes(text);
    }
    std::unique_ptr<Instrument> savedInstrument_;
    UINT acp_ = 0;
};

// A host that counts WM_CLOSE instead of closing.
class CloseCounter : public screen_testing::ScreenHost {
public:
    int closes = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CLOSE) {
            ++closes;
            return 0;
        }
        return ScreenHost::WindowProc(msg, wp, lp);
    }
};

class UserExitTest : public ui_theme_testing::ThemedWindowTest<CloseCounter> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        exit_requests().logOff = false;
        PlaceMainWindow(2, 1280, 800, false, nullptr);
    }
    void TearDown() override {
        exit_requests().logOff = false;
        main_.reset();
        ui_.reset();
        ThemedWindowTest::TearDown();
    }
};

TEST_F(UserExitTest, InAWindowThereIsNoQuestion) {
    log_testing::MainLogCapture log;
    instrument_globals().virtualUseWindow = true;
    UserExit(false);
    ht::run_until_idle();
    EXPECT_EQ(main_->closes, 1);
    EXPECT_FALSE(exit_requests().logOff);
    UserExit(true);
    ht::run_until_idle();
    EXPECT_EQ(main_->closes, 2);
    EXPECT_TRUE(exit_requests().logOff);
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "User Exit (logoff = 0)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "User Exit (logoff = 1)"), texts.end());
}

TEST_F(UserExitTest, FullScreenAsksAndNoKeepsTheProgramRunning) {
    instrument_globals().virtualUseWindow = false;
    CString asked;
    ht::Later no(1, [&] {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) asked = box->caption();
        ht::key(VK_ESCAPE);
    });
    UserExit(true);
    ht::run_until_idle();
    EXPECT_EQ(asked, CString(L"Log off?"));
    EXPECT_EQ(main_->closes, 0);
    EXPECT_FALSE(exit_requests().logOff);

    ht::Later yes(1, [&] {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) asked = box->caption();
        ht::key(VK_RETURN);
    });
    UserExit(false);
    ht::run_until_idle();
    EXPECT_EQ(asked, CString(L"Power off the instrument?"));
    EXPECT_EQ(main_->closes, 1);
    EXPECT_FALSE(exit_requests().logOff);
}

TEST_F(ExitAndLanguageTest, TheSettingsLanguageLoadsWithTheInstrumentsBrandFile) {
    instrument_globals().language = L"Czech";
    std::wstring text = k2210::text_catalogue().ToText();
    const std::wstring from = L"SelectProfile=*Select profile";
    text.replace(text.find(from), from.size(), L"SelectProfile=Profil");
    Write(fs::path(app_paths().language_dir) / "Czech.txt", text);
    instrument().brand = 1;
    const std::wstring brand = brand_name_text(1);
    ASSERT_FALSE(brand.empty());
    Write(fs::path(app_paths().language_brand_dir) / brand / ("Czech_" + host::to_utf8(brand) + ".txt"),
          L"[Profiles]\r\nFactory=Brand\r\n\r\n");
    EXPECT_TRUE(load_language(false));
    EXPECT_EQ(k2210::profiles_texts().SelectProfile, CString(L"Profil"));
    EXPECT_EQ(k2210::profiles_texts().Factory, CString(L"Brand"));

    instrument().brand = 0;  // no brand: the language file alone
    EXPECT_TRUE(load_language(false));
    EXPECT_EQ(k2210::profiles_texts().Factory, CString(L"Factory"));
}

TEST_F(ExitAndLanguageTest, AMissingLanguageIsSearchedForAndTheFoundOneSaved) {
    instrument_globals().language = L"Klingon";
    // "German_v2" is tried as "German", which is there.
    Write(fs::path(app_paths().language_dir) / "German_v2.txt", L"[Profiles]\r\nFactory=Alt\r\n\r\n");
    Write(fs::path(app_paths().language_dir) / "German.txt", L"[Profiles]\r\nFactory=Werk\r\n\r\n");
    EXPECT_FALSE(load_language(false));
    EXPECT_EQ(instrument_globals().language, L"Klingon");
    EXPECT_TRUE(load_language(true));
    EXPECT_EQ(instrument_globals().language, L"German");
    EXPECT_EQ(k2210::profiles_texts().Factory, CString(L"Werk"));
    std::vector<k2210::FindData> files;
    ListLanguageFiles(files);
    EXPECT_EQ(files.size(), 2u);
    // The saved globals hold the found language.
    std::ifstream saved(fs::path(app_paths().settings_file_path), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    std::wstring wide;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    EXPECT_TRUE(bytes.find("German") != std::string::npos || wide.find(L"German") != std::wstring::npos);
}

// A screen that notes the hooks the settings application calls.
class HookScreen : public screen_testing::TestScreen {
public:
    void OnGlobalSettingsChanged() override { log.push_back("global"); }
    void OnGraphPropertiesChanged() override { log.push_back("graph"); }
    void OnSensorSettingsChanged() override { log.push_back("sensor"); }
};

TEST_F(ExitAndLanguageTest, ApplyingChangedSettingsTellsTheScreenInOrder) {
    StartHost(2, 1280, 800, false);
    HookScreen s;
    s.CreateWindowIn(main_.get());
    s.log.clear();
    instrument().InitCnt(1, 2);
    ASSERT_EQ(instrument().boards.size(), 2u);
    EXPECT_TRUE(RefreshBoardsTrue());
    for (const BoardEntry& e : instrument().boards) {
        EXPECT_TRUE(e.icpSnapshot.has_value());
        EXPECT_FALSE(e.ChannelsChanged());
    }
    s.ApplySettingsChange();
    EXPECT_EQ(s.log, (std::vector<std::string>{"global", "graph", "sensor"}));
    for (const BoardEntry& e : instrument().boards) EXPECT_FALSE(e.icpSnapshot.has_value());
}

}  // namespace
