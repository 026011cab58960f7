#include "modules/exports/global_settings_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/format/format_settings.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"

namespace pt = param_dialog_testing;
using Dlg = CGlobalSettingsDialog;

namespace {

class GlobalSettingsDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        // The language folder lies beside the program: a stand-in program in the test's folder.
        std::filesystem::create_directories(root_ / "prog");
        set_program_path_for_tests(host::from_utf8((root_ / "prog" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        std::filesystem::create_directories(host::native_path(app_paths().language_dir));
    }
    void TearDown() override {
        set_program_path_for_tests(L"");
        format_settings::set_frequency_unit_id(13);
        format_settings::set_speed_unit_id(13);
        KeysTest::TearDown();
    }
    static void PutLanguages(std::initializer_list<const char*> files) {
        for (const char* f : files)
            std::ofstream(std::filesystem::path(host::native_path(app_paths().language_dir)) / f) << "x";
    }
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

TEST_F(GlobalSettingsDialogTest, LineFrequencyIsShownAndTypedInTheFrequencyUnitAndKeptInHertz) {
    Start(0, 800, 600, false);
    instrument_globals().frequencyUnit = 14;
    instrument_globals().utilityFreq = 0;
    pt::TypedTexts typed;
    typed.Next({L"3000"});
    Dlg d;
    std::vector<CString> list;
    CString caption, shown;
    ASSERT_TRUE(Run(d, {pt::open<Dlg>(Dlg::kLineFrequencyRow), pt::look<Dlg>([&](Dlg& dd) { list = ListTexts(dd); }),
                        pt::pick<Dlg>(L"user"), pt::look<Dlg>([&](Dlg& dd) {
                            caption = pt::caption_of(dd, Dlg::kLineFrequencyRow);
                            shown = pt::value_of(dd, Dlg::kLineFrequencyRow);
                        }),
                        pt::save<Dlg>()}));
    EXPECT_EQ(list, (std::vector<CString>{L"undef", L"3000", L"3600", L"user"}));
    EXPECT_EQ(caption, L"Power/Line Frequency[RPM]");
    EXPECT_EQ(shown, L"3000");
    EXPECT_DOUBLE_EQ(d.GetData().utilityFreq, 50.0);
    ASSERT_EQ(typed.entries.size(), 1u);
    EXPECT_EQ(typed.entries[0].caption, L"Power/Line Frequency[RPM]");
    EXPECT_DOUBLE_EQ(instrument_globals().utilityFreq, 0.0);
}

TEST_F(GlobalSettingsDialogTest, TypedLineFrequencyTakesTheMagnitudeAndRefusesUnreadableText) {
    Start(0, 800, 600, false);
    instrument_globals().frequencyUnit = 13;
    instrument_globals().utilityFreq = 60;
    Dlg d;
    std::vector<double> stored;
    std::vector<CString> shown;
    ASSERT_TRUE(Run(d, {pt::look<Dlg>([&](Dlg& dd) {
                            shown.push_back(pt::value_of(dd, Dlg::kLineFrequencyRow));
                            for (const wchar_t* t : {L"-50", L"abc", L"1e999", L"49.5"}) {
                                dd.ApplyEditedValue(t, Dlg::kLineFrequencyRow);
                                stored.push_back(dd.GetData().utilityFreq);
                            }
                            dd.Refresh(false);
                            shown.push_back(pt::value_of(dd, Dlg::kLineFrequencyRow));
                        }),
                        pt::save<Dlg>()}));
    EXPECT_EQ(stored, (std::vector<double>{50, 50, 50, 49.5}));
    EXPECT_EQ(shown, (std::vector<CString>{L"60", L"49.5"}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], L"Error|Power/Line Frequency[Hz]: invalid value");
}

TEST_F(GlobalSettingsDialogTest, WithoutRouteValuesOnlyOnIsOfferedAndAnyChoiceSavesTheRoute) {
    Start(0, 800, 600, false);
    instrument_globals().routeGraphVisibility = false;
    instrument_globals().routeSave = false;
    instrument_globals().routeForward = false;
    Dlg d;
    std::vector<CString> saveList, forwardList;
    ASSERT_TRUE(Run(d, {pt::open<Dlg>(Dlg::kRouteSaveRow), pt::look<Dlg>([&](Dlg& dd) { saveList = ListTexts(dd); }),
                        pt::cancel<Dlg>(), pt::open<Dlg>(Dlg::kRouteForwardRow),
                        pt::look<Dlg>([&](Dlg& dd) { forwardList = ListTexts(dd); }), pt::cancel<Dlg>(),
                        pt::open<Dlg>(Dlg::kGridRow), pt::pick<Dlg>(L"off"), pt::save<Dlg>()}));
    EXPECT_EQ(saveList, (std::vector<CString>{L"on"}));
    EXPECT_EQ(forwardList, (std::vector<CString>{L"on"}));
    EXPECT_TRUE(d.GetData().routeSave);
    EXPECT_FALSE(d.GetData().routeForward);
    EXPECT_FALSE(d.GetData().graphGrid);
}

TEST_F(GlobalSettingsDialogTest, LanguageAndDateRowsOnTheOldStylesOnly) {
    PutLanguages({"DEU.txt", "ENG.txt", "ENG_old.txt"});
    instrument_globals().language = L"ENG";
    for (const int type : {0, 2}) {
        Start(type, type == 2 ? 1125 : 800, type == 2 ? 800 : 600, type == 2);
        Dlg d;
        bool date = false, language = false;
        std::vector<CString> list;
        std::vector<pt::Script<Dlg>::Step> steps = {pt::look<Dlg>([&](Dlg& dd) {
            date = pt::has_row(dd, Dlg::kDateFormatRow);
            language = pt::has_row(dd, Dlg::kLanguageRow);
        })};
        if (type == 0) {
            steps.push_back(pt::open<Dlg>(Dlg::kLanguageRow));
            steps.push_back(pt::look<Dlg>([&](Dlg& dd) { list = ListTexts(dd); }));
            steps.push_back(pt::pick<Dlg>(L"DEU"));
        }
        steps.push_back(pt::save<Dlg>());
        ASSERT_TRUE(Run(d, steps));
        std::vector<CString> names = d.Languages();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<CString>{L"DEU", L"ENG"}));
        EXPECT_EQ(date, type == 0) << type;
        EXPECT_EQ(language, type == 0) << type;
        if (type == 0) {
            std::sort(list.begin(), list.end());
            EXPECT_EQ(list, names);
            EXPECT_EQ(d.GetData().language, L"DEU");
        }
        remove_instrument_keys();
    }
}

TEST_F(GlobalSettingsDialogTest, OneLanguageFileHidesTheLanguageRow) {
    PutLanguages({"ENG.txt", "ENG_old.txt"});
    Start(0, 800, 600, false);
    Dlg d;
    bool language = true;
    ASSERT_TRUE(Run(d, {pt::look<Dlg>([&](Dlg& dd) { language = pt::has_row(dd, Dlg::kLanguageRow); }),
                        pt::save<Dlg>()}));
    EXPECT_FALSE(language);
}

TEST_F(GlobalSettingsDialogTest, RowValuesOfTheCodes) {
    Start(0, 800, 600, false);
    InstrumentGlobals& g = instrument_globals();
    g.wavEncoding = 1;
    g.speedUnit = 999;
    g.anglesCounting = true;
    g.cascadeSpectra = 256;
    g.recPlayStart = 7;
    Dlg d;
    CString wav, speed, angles, cascade, start;
    std::vector<CString> cascadeList;
    ASSERT_TRUE(Run(d, {pt::look<Dlg>([&](Dlg& dd) {
                            wav = pt::value_of(dd, Dlg::kWavEncodingRow);
                            speed = pt::value_of(dd, Dlg::kSpeedUnitRow);
                            angles = pt::value_of(dd, Dlg::kAnglesCountingRow);
                            cascade = pt::value_of(dd, Dlg::kCascadeRow);
                            start = pt::value_of(dd, Dlg::kRecPlayStartRow);
                        }),
                        pt::open<Dlg>(Dlg::kCascadeRow), pt::look<Dlg>([&](Dlg& dd) { cascadeList = ListTexts(dd); }),
                        pt::pick<Dlg>(L"1024"), pt::save<Dlg>()}));
    EXPECT_EQ(wav, L"PCM, 16 bit");
    EXPECT_EQ(speed, L"");
    EXPECT_EQ(angles, L"against rotation (\u00B0\u1D2C\u1D3F)");
    EXPECT_EQ(cascade, L"256");
    EXPECT_EQ(start, L"???");
    EXPECT_EQ(cascadeList, (std::vector<CString>{L"32", L"64", L"128", L"512", L"1024"}));
    EXPECT_EQ(d.GetData().cascadeSpectra, 1024);
}

TEST_F(GlobalSettingsDialogTest, OwnerTakesTheUnitsAndPostsSettingsAppliedOnTheNewStyle) {
    Start(2, 1125, 800, true);
    instrument_globals().frequencyUnit = 13;
    int redraws = 0, clocks = 0;
    SettingsDialogOwner owner;
    owner.redrawScreen = [&] { ++redraws; };
    owner.refreshClock = [&] { ++clocks; };
    {
        pt::Script<Dlg> script({pt::open<Dlg>(Dlg::kFrequencyUnitRow), pt::pick<Dlg>(L"CPM"), pt::cancel<Dlg>()});
        EXPECT_FALSE(run_global_settings(owner));
    }
    EXPECT_EQ(instrument_globals().frequencyUnit, 13);
    {
        pt::Script<Dlg> script({pt::open<Dlg>(Dlg::kFrequencyUnitRow), pt::pick<Dlg>(L"CPM"), pt::save<Dlg>()});
        EXPECT_TRUE(run_global_settings(owner));
    }
    host::ui::testing::run_until_idle();
    EXPECT_EQ(instrument_globals().frequencyUnit, 24);
    EXPECT_EQ(format_settings::frequency_unit_id(), 24);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(clocks, 1);
    const auto& posted = main_->appMessages;
    EXPECT_NE(std::find(posted.begin(), posted.end(), WM_SETTINGS_APPLIED), posted.end());
}

}  // namespace
