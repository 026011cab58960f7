#include "gui/dialogs/stethoscope_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/settings_dialog_test_util.h"

namespace pt = param_dialog_testing;
namespace st = settings_dialog_testing;
using Dlg = StethoscopeDialog;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }

class StethoscopeDialogTest : public st::DialogTest {};

TEST_F(StethoscopeDialogTest, WithoutRecordPlaybackOnlyStereoIsShown) {
    StethoscopeSettings s;
    std::vector<unsigned> rows;
    std::vector<std::wstring> drawn;
    std::vector<CString> stereo;
    Dlg dlg;
    dlg.SetData(s, 1.0, 0);
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) {
                              rows = pt::row_ids(d);
                              drawn = st::drawn_texts(d);
                          }),
                          // the one row's list is open at once
                          look([&](Dlg& d) { stereo = st::choices(d); }), pick(L"yes"),
                          save()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{Dlg::kStereoRow, ModalParamDlg::kSaveRow}));
    EXPECT_TRUE(st::has_text(drawn, L"Stereo:"));
    EXPECT_FALSE(st::has_text(drawn, L"Playback speed:"));
    EXPECT_EQ(stereo, (std::vector<CString>{L"yes", L"no"}));
    EXPECT_TRUE(dlg.GetData().stereo);
}

TEST_F(StethoscopeDialogTest, TypedSpeedsAboveZeroAreLimitedToTenAndOthersChangeNothing) {
    StethoscopeSettings s;
    typed.Next({L"25", L"0", L"-1", L"abc", L"0.333", L"1.5"});
    std::vector<CString> shown, speeds;
    auto note = [&] { return look([&](Dlg& d) { shown.push_back(pt::value_of(d, Dlg::kPlaybackSpeedRow)); }); };
    auto type = [&] { return std::vector<pt::Script<Dlg>::Step>{open(Dlg::kPlaybackSpeedRow), pick(L"user"), note()}; };
    std::vector<pt::Script<Dlg>::Step> steps{note(), open(Dlg::kPlaybackSpeedRow),
                                             look([&](Dlg& d) { speeds = st::choices(d); }), pick(L"0.25x"), note()};
    for (int i = 0; i < 6; ++i)
        for (auto& step : type()) steps.push_back(step);
    steps.push_back(save());
    Dlg dlg;
    dlg.SetData(s, 1.0, 1);
    ASSERT_TRUE(Run(dlg, steps));
    EXPECT_EQ(speeds, (std::vector<CString>{L"0.1x", L"0.25x", L"0.5x", L"1x", L"2x", L"5x", L"10x", L"user"}));
    EXPECT_EQ(shown, (std::vector<CString>{L"1x", L"0.25x", L"10x", L"10x", L"10x", L"10x", L"0.333x", L"1.5x"}));
    EXPECT_DOUBLE_EQ(dlg.GetPlaybackSpeed(), 1.5);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
