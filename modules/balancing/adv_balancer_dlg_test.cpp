#include "modules/balancing/adv_balancer_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"

namespace pt = param_dialog_testing;
using Dlg = balancing::AdvBalancerDlg;
using Script = pt::Script<Dlg>;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }
auto cancel() { return pt::cancel<Dlg>(); }

class AdvBalancerDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(0, 1280, 800, false);
    }
    bool Run(Dlg& dlg, std::vector<Script::Step> steps) {
        dlg.SetChannelCount(4);
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    static balancing::AdvBalancerSettings Settings(int planes, int points) {
        balancing::AdvBalancerSettings s;
        s.planeCount = planes;
        s.pointCount = points;
        s.Normalize();
        return s;
    }
    std::unique_ptr<Script> script_;
};

TEST_F(AdvBalancerDlgTest, RowsFollowTheCountsAndTheCountsEachOther) {
    Dlg dlg(Settings(1, 3));
    std::vector<unsigned> rows;
    CString plane5, pointE;
    std::vector<CString> points;
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) { rows = pt::row_ids(d); }),
                          // 5 planes with 3 points raise the points to 5.
                          open(Dlg::kPlanesRow), pick(L"5"), look([&](Dlg& d) {
                              plane5 = pt::value_of(d, Dlg::kFirstRemoveTrialRow + 4);
                              pointE = pt::value_of(d, Dlg::kFirstChannelRow + 4);
                          }),
                          open(Dlg::kPointsRow), look([&](Dlg& d) {
                              for (int i = 0; i < d.submenu->GetCount(); ++i) points.push_back(d.submenu->GetCellText(i));
                          }),
                          pick(L"6"), save()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{115, 116, 127, 135, 32, 1000, 1001, 1002, 2000, 126, 0}));
    EXPECT_EQ(plane5, CString(L"yes"));  // a new plane removes its trial weight
    EXPECT_EQ(pointE, CString(L"1"));    // a new point is on channel 0 (shown from 1)
    EXPECT_EQ(points, (std::vector<CString>{L"5", L"6", L"7", L"8"}));
    EXPECT_EQ(dlg.GetSettings().planeCount, 5);
    EXPECT_EQ(dlg.GetSettings().pointCount, 6);
    EXPECT_EQ(dlg.GetSettings().removeTrial.size(), 5u);

    // Fewer points than planes lower the planes; with 8 planes only 8 points are offered.
    Dlg lower(Settings(4, 4));
    lower.GetSettings().planeCount = 4;
    lower.GetSettings().pointCount = 2;
    ASSERT_TRUE(Run(lower, {open(Dlg::kPointsRow), pick(L"4"), open(Dlg::kPlanesRow), pick(L"8"), open(Dlg::kPointsRow),
                            look([&](Dlg& d) {
                                ASSERT_EQ(d.submenu->GetCount(), 1);
                                EXPECT_EQ(d.submenu->GetCellText(0), CString(L"8"));
                            }),
                            pick(L"8"), save()}));
    EXPECT_EQ(lower.GetSettings().planeCount, 8);
    EXPECT_EQ(lower.GetSettings().pointCount, 8);
}

TEST_F(AdvBalancerDlgTest, ValueTextsChannelsOffTypedValuesAndCancel) {
    auto s = Settings(2, 2);
    s.pointChannels = {-1, 2};
    s.averages = 1;
    s.resolution = 8;
    Dlg dlg(s);
    pt::TypedTexts typed;
    typed.Next({L"12x", L"16"});
    CString avg, channelA, resolution, third;
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) {
                              avg = pt::value_of(d, Dlg::kAveragesRow);
                              channelA = pt::value_of(d, Dlg::kFirstChannelRow);
                              resolution = pt::value_of(d, Dlg::kResolutionRow);
                          }),
                          open(Dlg::kAveragesRow), pick(L"4"),
                          open(Dlg::kAveragesRow), pick(L"user"),  // "12x" is not a number: 4 stays
                          open(Dlg::kResolutionRow), pick(L"user"),
                          open(Dlg::kFirstChannelRow + 1), pick(L"off"), open(Dlg::kMeasModeRow),
                          pick(L"online meter"), save()}));
    EXPECT_EQ(avg, CString(L"off"));
    EXPECT_EQ(channelA, CString(L"off"));
    EXPECT_EQ(resolution, CString(L"speed / 8"));
    EXPECT_EQ(dlg.GetSettings().averages, 4);
    EXPECT_EQ(dlg.GetSettings().resolution, 16);
    EXPECT_EQ(dlg.GetSettings().pointChannels, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(dlg.GetSettings().measMode, 0);

    Dlg cancelled(s);
    EXPECT_FALSE(Run(cancelled, {open(Dlg::kPlanesRow), pick(L"3"), cancel()}));
}

}  // namespace
