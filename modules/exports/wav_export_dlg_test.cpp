#include "modules/exports/wav_export_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/settings_dialog_test_util.h"
#include "platform/settings/app_settings.h"

namespace pt = param_dialog_testing;
namespace st = settings_dialog_testing;
using Dlg = WavExportDlg;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }

class WavExportDlgTest : public st::DialogTest {};

TEST_F(WavExportDlgTest, RangesOutsideOneTenthToTwelveVoltsAreRefusedAndKept) {
    WavExportSettings s;  // "max"
    typed.Next({L"0.05", L"12.5", L"abc", L"12", L"0.1"});
    std::vector<CString> shown;
    auto note = [&] { return look([&](Dlg& d) { shown.push_back(pt::value_of(d, Dlg::kRangeRow)); }); };
    std::vector<pt::Script<Dlg>::Step> steps{note()};
    for (int i = 0; i < 5; ++i)
        for (auto step : {open(Dlg::kRangeRow), pick(L"user"), note()}) steps.push_back(step);
    steps.push_back(save());
    Dlg dlg;
    dlg.SetData(s);
    ASSERT_TRUE(Run(dlg, steps));
    EXPECT_EQ(shown, (std::vector<CString>{L"max", L"max", L"max", L"max", L"12", L"0.1"}));
    EXPECT_EQ(boxes, (std::vector<CString>{L"Error|Range [V]: must be greater or equal to 0.1",
                                           L"Error|Range [V]: must be less or equal to 12",
                                           L"Error|Range [V]: must be greater or equal to 0.1"}));
    EXPECT_EQ(dlg.GetData().rangeType, 0);
    EXPECT_DOUBLE_EQ(dlg.GetData().rangeValue, 0.1);
}

TEST_F(WavExportDlgTest, RowsListsAndGains) {
    WavExportSettings s;
    s.acValues = {1.0, 0.5};
    s.rangeType = 0;
    s.rangeValue = 0.0;  // shows "auto"
    typed.Next({L"-2"});
    std::vector<unsigned> rows;
    std::vector<CString> ranges, gains, mixer;
    CString rangeBefore, rangeAfter;
    std::vector<std::wstring> drawn;
    Dlg dlg;
    dlg.SetData(s);
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) {
                              rows = pt::row_ids(d);
                              rangeBefore = pt::value_of(d, Dlg::kRangeRow);
                              drawn = st::drawn_texts(d);
                          }),
                          open(Dlg::kRangeRow), look([&](Dlg& d) { ranges = st::choices(d); }), pick(L"max"),
                          look([&](Dlg& d) { rangeAfter = pt::value_of(d, Dlg::kRangeRow); }), open(5),
                          look([&](Dlg& d) { gains = st::choices(d); }), pick(L"user"), open(4), pick(L"0"),
                          open(Dlg::kMixerRow), look([&](Dlg& d) { mixer = st::choices(d); }), pick(L"on"),
                          save()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{4, 5, 3, 2, 1, ModalParamDlg::kSaveRow}));
    EXPECT_TRUE(st::has_text(drawn, L"AC2:"));
    EXPECT_TRUE(st::has_text(drawn, L"Tacho / External:"));
    EXPECT_TRUE(st::has_text(drawn, L"Range [V]:"));
    EXPECT_EQ(rangeBefore, CString(L"auto"));
    EXPECT_EQ(ranges, (std::vector<CString>{L"1.5", L"max", L"auto", L"user"}));
    EXPECT_EQ(rangeAfter, CString(L"max"));
    EXPECT_EQ(typed.entries.size(), 1u);  // "max" opened no entry
    EXPECT_EQ(gains, (std::vector<CString>{L"1", L"0", L"user"}));
    EXPECT_EQ(mixer, (std::vector<CString>{L"on", L"off"}));
    const WavExportSettings out = dlg.GetData();
    EXPECT_EQ(out.rangeType, 1);
    EXPECT_EQ(out.acValues, (std::vector<double>{0.0, 2.0}));
    EXPECT_TRUE(out.mixer);
    EXPECT_FALSE(out.tacho);
}

TEST_F(WavExportDlgTest, WithoutGainsOnlyTachoMixerAndRangeAreShownAndTheOwnerSavesAfterOk) {
    app_settings().ResetForTests();
    app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    reset_settings_records();
    settings_records().wavExport.acValues.clear();
    typed.Next({L"5"});
    std::vector<unsigned> rows;
    {
        pt::Script<Dlg> script(
            {look([&](Dlg& d) { rows = pt::row_ids(d); }), open(Dlg::kRangeRow), pick(L"user"), save()});
        EXPECT_TRUE(run_wav_export_dialog());
    }
    EXPECT_EQ(rows, (std::vector<unsigned>{3, 2, 1, ModalParamDlg::kSaveRow}));
    EXPECT_EQ(settings_records().wavExport.rangeType, 0);
    EXPECT_EQ(settings_records().wavExport.rangeValue, 5.0);
    EXPECT_EQ(app_settings().GetInt(L"Wav Export", L"range.type", -1), 0);
    reset_settings_records();
    app_settings().ResetForTests();
}

}  // namespace
