#include "modules/bumptest/bump_test_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"
#include "platform/settings/board_table.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = BumpTestDialog;
using Script = pt::Script<Dlg>;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }

std::vector<CString> choices(const Dlg& d) {
    std::vector<CString> out;
    for (int i = 0; d.submenu != nullptr && i < d.submenu->GetCount(); ++i) out.push_back(d.submenu->GetCellText(i));
    return out;
}

class BumpTestDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        savedBoards_ = instrument().boards;
        savedBoardCount_ = instrument().boardCount;
        instrument().boards.assign(1, BoardEntry());
        instrument().boardCount = 1;
        Start(0, 1280, 800, false);
    }
    void TearDown() override {
        instrument().boards = savedBoards_;
        instrument().boardCount = savedBoardCount_;
        format_settings::reset_defaults();
        KeysTest::TearDown();
    }
    bool Run(Dlg& dlg, const BumpTestSettings& s, std::vector<Script::Step> steps) {
        dlg.SetData(s);
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    pt::TypedTexts typed_;
    std::unique_ptr<Script> script_;

private:
    std::vector<BoardEntry> savedBoards_;
    int savedBoardCount_ = 0;
};

TEST_F(BumpTestDialogTest, TheDefaultRecordShowsItsValuesAndComesBackWithADefinedUnit) {
    for (const bool cpm : {false, true}) {
        if (cpm) format_settings::set_frequency_unit_id(k2210::units::CPM.id);
        Dlg dlg;
        BumpTestSettings s;
        s.pretrigPercent = -10;
        s.trigLevelPercent = 60;
        std::vector<CString> values;
        CString rangeCaption;
        ASSERT_TRUE(Run(dlg, s, {look([&](Dlg& d) {
                                     for (unsigned id : {1u, 2u, 3u, 4u, 5u}) values.push_back(pt::value_of(d, id));
                                     rangeCaption = pt::caption_of(d, Dlg::kRangeRow);
                                 }),
                                 save()}));
        EXPECT_EQ(values, (std::vector<CString>{L"1", L"4", cpm ? L"24000" : L"400", L"mm/s", L"no"}));
        EXPECT_EQ(rangeCaption, CString(cpm ? L"Range [CPM]" : L"Range [Hz]"));
        BumpTestSettings expected = s;
        expected.unit = k2210::units::MmPerS;
        EXPECT_EQ(dlg.GetData(), expected);
        EXPECT_NE(dlg.GetData(), s);  // the undefined unit counts as a change
    }
}

TEST_F(BumpTestDialogTest, TypedHitsTakeTheLeadingWholeNumberUpTo255) {
    struct Case {
        const wchar_t* typed;
        int hits;
    };
    for (const Case& c : std::vector<Case>{
             {L"300", 255},
             {L"12abc", 12},
             {L"99999999999", 255},
             {L"abc", 7},
             {L"0", 7},
             {L"-3", 7}}) {
        Dlg dlg;
        BumpTestSettings s;
        s.hits = 7;
        typed_.Next({c.typed});
        ASSERT_TRUE(Run(dlg, s, {open(Dlg::kHitsRow), save()})) << c.typed;
        EXPECT_EQ(dlg.GetData().hits, c.hits) << c.typed;
        EXPECT_TRUE(script_->boxes.empty()) << c.typed;  // a refused count is ignored silently
        ASSERT_EQ(typed_.entries.size(), 1u);
        EXPECT_EQ(typed_.entries[0].caption, CString(L"Hits"));
        EXPECT_EQ(typed_.entries[0].text, CString(L"7"));
        typed_.entries.clear();
    }
}

TEST_F(BumpTestDialogTest, TheUnitListFollowsTheChannelsSensorAndTheUnitsSystem) {
    instrument().boards[0].measPlace.sensors[1].unit = k2210::units::G;        // an accelerometer
    instrument().boards[0].measPlace.sensors[2].unit = k2210::units::MmPerS;
    k2210::Unit user;
    user.SetUser(L"psi-ish");
    instrument().boards[0].measPlace.sensors[3].unit = user;
    struct Case {
        std::uint8_t channel;
        int system;
        std::vector<CString> units;
    };
    const std::vector<Case> cases = {
        {1, 0, {L"g", L"m/s²", L"mm/s", L"m/s", L"µm", L"mm", L"mV", L"V"}},
        {1, 1, {L"g", L"ips", L"mil", L"mV", L"V"}},
        {2, 0, {L"mm/s", L"m/s", L"µm", L"mm", L"mV", L"V"}},
        {3, 0, {L"mV", L"V", L"psi-ish"}},
    };
    for (const Case& c : cases) {
        format_settings::set_units_type(c.system);
        Dlg dlg;
        BumpTestSettings s;
        s.channel = c.channel;
        std::vector<CString> offered;
        CString unit;
        ASSERT_TRUE(Run(dlg, s, {open(Dlg::kUnitRow), look([&](Dlg& d) { offered = choices(d); }), pick(L"mV"),
                                 look([&](Dlg& d) { unit = pt::value_of(d, Dlg::kUnitRow); }), save()}));
        EXPECT_EQ(offered, c.units) << int(c.channel) << " " << c.system;
        EXPECT_EQ(unit, CString(L"mV"));
        EXPECT_EQ(dlg.GetData().unit, k2210::units::MV);
    }
}

TEST_F(BumpTestDialogTest, ChannelRangeAndNegativeAveragingAreChosen) {
    instrument().boards.assign(2, BoardEntry());
    instrument().boardCount = 2;
    Dlg dlg;
    std::vector<CString> channels, ranges;
    ASSERT_TRUE(Run(dlg, BumpTestSettings(),
                    {open(Dlg::kChannelRow), look([&](Dlg& d) { channels = choices(d); }), pick(L"6"),
                     open(Dlg::kRangeRow), look([&](Dlg& d) { ranges = choices(d); }), pick(L"1600"),
                     open(Dlg::kNegativeAveragingRow), pick(L"yes"), save()}));
    EXPECT_EQ(channels, (std::vector<CString>{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}));
    EXPECT_EQ(ranges, (std::vector<CString>{L"3200", L"1600", L"800", L"400", L"200"}));
    EXPECT_EQ(dlg.GetData().channel, 5);
    EXPECT_EQ(dlg.GetData().rangeHz, 1600.0f);
    EXPECT_TRUE(dlg.GetData().negAveraging);
    EXPECT_EQ(dlg.GetData().pretrigPercent, 25);
}

}  // namespace
