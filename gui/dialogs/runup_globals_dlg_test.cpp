#include "gui/dialogs/runup_globals_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/settings_dialog_test_util.h"
#include "platform/settings/app_settings.h"

namespace pt = param_dialog_testing;
namespace st = settings_dialog_testing;
using Dlg = RunupGlobalsDlg;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }

class RunupGlobalsDlgTest : public st::DialogTest {};

TEST_F(RunupGlobalsDlgTest, MemorySizeIsClampedToOneToTenThousandWithTheMessageAbove) {
    RunupGlobals r;
    r.maxReadings = 77;
    typed.Next({L"0", L"20000", L"10000", L"-5", L"abc", L"250"});
    std::vector<int> stored;
    auto note = [&] { return look([&](Dlg& d) { stored.push_back(d.GetData().maxMemorySize); }); };
    Dlg dlg;
    dlg.SetData(r);
    std::vector<unsigned> rows;
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) { rows = pt::row_ids(d); }), open(Dlg::kMaxMemoryRow), note(),
                          open(Dlg::kMaxMemoryRow), note(), open(Dlg::kMaxMemoryRow), note(), open(Dlg::kMaxMemoryRow),
                          note(), open(Dlg::kMaxMemoryRow), note(), open(Dlg::kMaxMemoryRow), save()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{1, 2, 3, 4, 5, ModalParamDlg::kSaveRow}));
    EXPECT_EQ(stored, (std::vector<int>{1, 10000, 10000, 10000, 1}));
    EXPECT_EQ(dlg.GetData().maxMemorySize, 250);
    EXPECT_EQ(dlg.GetData().maxReadings, 77);
    EXPECT_EQ(boxes, (std::vector<CString>{L"Error|Max Memory Size [MB]: must be less or equal to 10000",
                                           L"Error|Max Memory Size [MB]: must be less or equal to 10000"}));
}

TEST_F(RunupGlobalsDlgTest, TheLengthCaptionFollowsTheTimeUnitAndTheTrendLengthKeepsItsMagnitude) {
    RunupGlobals r;
    typed.Next({L"-3", L"-30"});
    CString captionBefore, captionAfter, lengthUndef, lengthTyped, trendAuto, trendTyped;
    std::vector<CString> units, lengthChoices, axes, trendChoices;
    std::vector<std::wstring> drawn;
    Dlg dlg;
    dlg.SetData(r);
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) {
                              captionBefore = pt::caption_of(d, Dlg::kLengthRow);
                              lengthUndef = pt::value_of(d, Dlg::kLengthRow);
                              trendAuto = pt::value_of(d, Dlg::kTrendLengthRow);
                          }),
                          open(Dlg::kTimeUnitRow), look([&](Dlg& d) { units = st::choices(d); }), pick(L"hours"),
                          look([&](Dlg& d) {
                              captionAfter = pt::caption_of(d, Dlg::kLengthRow);
                              drawn = st::drawn_texts(d);
                          }),
                          open(Dlg::kLengthRow), look([&](Dlg& d) { lengthChoices = st::choices(d); }), pick(L"user"),
                          open(Dlg::kTrendAxisRow), look([&](Dlg& d) { axes = st::choices(d); }), pick(L"real time"),
                          open(Dlg::kTrendLengthRow), look([&](Dlg& d) { trendChoices = st::choices(d); }),
                          pick(L"user"), look([&](Dlg& d) {
                              lengthTyped = pt::value_of(d, Dlg::kLengthRow);
                              trendTyped = pt::value_of(d, Dlg::kTrendLengthRow);
                          }),
                          save()}));
    EXPECT_EQ(captionBefore, CString(L"Length[days]"));
    EXPECT_EQ(captionAfter, CString(L"Length[hours]"));
    EXPECT_TRUE(st::has_text(drawn, L"Length[hours]:"));
    EXPECT_TRUE(st::has_text(drawn, L"hours"));
    EXPECT_EQ(lengthUndef, CString(L"undef"));
    EXPECT_EQ(trendAuto, CString(L"auto"));
    EXPECT_EQ(units, (std::vector<CString>{L"days", L"hours", L"minutes"}));
    EXPECT_EQ(lengthChoices, (std::vector<CString>{L"undef", L"user"}));
    EXPECT_EQ(axes, (std::vector<CString>{L"relative", L"real time"}));
    EXPECT_EQ(trendChoices, (std::vector<CString>{L"auto", L"user"}));
    EXPECT_EQ(lengthTyped, CString(L"-3"));  // the length keeps its sign
    EXPECT_EQ(trendTyped, CString(L"30"));
    EXPECT_EQ(dlg.GetData().timeUnit, 1);
    EXPECT_EQ(dlg.GetData().trendAxe, 1);
    EXPECT_EQ(dlg.GetData().onlineTrendMinutes, 30);
}

TEST_F(RunupGlobalsDlgTest, TheOwnerStoresAndSavesOnlyAfterOk) {
    app_settings().ResetForTests();
    app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    reset_settings_records();
    typed.Next({L"500", L"600"});
    {
        pt::Script<Dlg> script({open(Dlg::kMaxMemoryRow), pt::cancel<Dlg>()});
        EXPECT_FALSE(run_runup_globals_dialog());
    }
    EXPECT_EQ(settings_records().runup.maxMemorySize, 1000);
    {
        pt::Script<Dlg> script({open(Dlg::kMaxMemoryRow), save()});
        EXPECT_TRUE(run_runup_globals_dialog());
    }
    EXPECT_EQ(settings_records().runup.maxMemorySize, 600);
    EXPECT_EQ(app_settings().GetInt(L"RUNUP GLOBALS", L"max memory size", -1), 600);
    reset_settings_records();
    app_settings().ResetForTests();
}

}  // namespace
