#include "gui/dialogs/meas_settings_dialog.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = CMeasSettingsDialog;
using Script = pt::Script<Dlg>;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }
auto cancel() { return pt::cancel<Dlg>(); }

std::vector<CString> choices(const Dlg& d) {
    std::vector<CString> out;
    for (int i = 0; d.submenu != nullptr && i < d.submenu->GetCount(); ++i) out.push_back(d.submenu->GetCellText(i));
    return out;
}

void expect_boxes(const std::vector<CString>& shown, const std::vector<const wchar_t*>& expected) {
    EXPECT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size() && i < expected.size(); ++i)
        EXPECT_EQ(shown[i], CString(expected[i])) << i << ": " << shown[i].GetString();
}

class MeasSettingsDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        savedBoards_ = instrument().boards;
        savedBoardCount_ = instrument().boardCount;
        Start(0, 1280, 800, false);
    }
    void TearDown() override {
        app_settings().ResetForTests();
        instrument().boards = savedBoards_;
        instrument().boardCount = savedBoardCount_;
        format_settings::reset_defaults();
        KeysTest::TearDown();
    }
    // A board table of `count` boards, each with the record's trigger settings.
    void Boards(int count, const k2210::TriggerSettings& trigger) {
        instrument().boards.assign(static_cast<std::size_t>(count), BoardEntry());
        instrument().boardCount = count;
        for (BoardEntry& b : instrument().boards) b.measPlace.trigger = trigger;
    }
    // Runs the dialog over the record on board 0 of the table; true after OK.
    bool Run(Dlg& dlg, const k2210::TriggerSettings& trigger, std::vector<Script::Step> steps) {
        dlg.SetData(trigger, limits_, instrument().GetBoardEntry(0));
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }

    k2210::MeasLimits limits_;
    pt::TypedTexts typed_;
    std::unique_ptr<Script> script_;

private:
    std::vector<BoardEntry> savedBoards_;
    int savedBoardCount_ = 0;
};

TEST_F(MeasSettingsDialogTest, OnTwoBoardsAStoredAmplitudeTriggerBecomesFreerunInEveryBoardsSettings) {
    app_settings().ResetForTests();
    app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    k2210::TriggerSettings t;
    t.trig = Dlg::kAmplitude;
    t.pretrig = 25;
    Boards(2, t);
    std::vector<unsigned> rows;
    CString source;
    std::vector<CString> offered;
    script_ = std::make_unique<Script>(std::vector<Script::Step>{
        look([&](Dlg& d) {
            rows = pt::row_ids(d);
            source = pt::value_of(d, Dlg::kTriggerSourceRow);
        }),
        open(Dlg::kTriggerSourceRow), look([&](Dlg& d) {
            offered = choices(d);
            ht::key(VK_ESCAPE);
        }),
        save()});
    EXPECT_TRUE(run_meas_settings_dialog());
    EXPECT_TRUE(script_->Finished());
    EXPECT_EQ(source, CString(L"freerun"));
    EXPECT_EQ(rows, (std::vector<unsigned>{80, 84, 85, 86, 87, 88, 79, 81, ModalParamDlg::kSaveRow}));
    EXPECT_EQ(offered, (std::vector<CString>{L"freerun", L"external", L"manual", L"manual sequential", L"tacho"}));
    for (int b = 0; b < 2; ++b) EXPECT_EQ(instrument().boards[static_cast<std::size_t>(b)].measPlace.trigger.trig, 0u);
    EXPECT_EQ(app_settings().GetInt(L"meas settings", L"trig", -1), 0);
    EXPECT_EQ(app_settings().GetInt(L"meas settings2", L"trig", -1), 0);
    EXPECT_EQ(app_settings().GetInt(L"meas settings2", L"pretrig", -1), 25);
}

TEST_F(MeasSettingsDialogTest, OneBoardOffersTheAmplitudeRowsAndTheSourcesInTheirOrder) {
    k2210::TriggerSettings t;
    t.trig = Dlg::kAmplitude;
    t.runupMode = 0;
    Boards(1, t);
    instrument().boards[0].measPlace.sensors[2].unit = k2210::units::MmPerS;
    t.tresholdChannel = 2;
    std::vector<unsigned> rows;
    std::vector<CString> sources, modes, pretriggers, channels;
    CString levelCaption, hysteresisCaption, channel;
    bool hysteresisSelectable = true, speedSelectable = true, levelSelectable = false;
    Dlg dlg;
    EXPECT_FALSE(Run(dlg, t,
                     {look([&](Dlg& d) {
                          rows = pt::row_ids(d);
                          levelCaption = pt::caption_of(d, Dlg::kLevelRow);
                          hysteresisCaption = pt::caption_of(d, Dlg::kHysteresisRow);
                          channel = pt::value_of(d, Dlg::kChannelRow);
                          hysteresisSelectable = d.IsCellSelectable(d.IndexOfId(Dlg::kHysteresisRow));
                          speedSelectable = d.IsCellSelectable(d.IndexOfId(Dlg::kSpeedChangeRow));
                          levelSelectable = d.IsCellSelectable(d.IndexOfId(Dlg::kLevelRow));
                      }),
                      open(Dlg::kTriggerSourceRow), look([&](Dlg& d) {
                          sources = choices(d);
                          ht::key(VK_ESCAPE);
                      }),
                      open(Dlg::kRunupModeRow), look([&](Dlg& d) {
                          modes = choices(d);
                          ht::key(VK_ESCAPE);
                      }),
                      open(Dlg::kPretriggerRow), look([&](Dlg& d) {
                          pretriggers = choices(d);
                          ht::key(VK_ESCAPE);
                      }),
                      open(Dlg::kChannelRow), look([&](Dlg& d) {
                          channels = choices(d);
                          ht::key(VK_ESCAPE);
                      }),
                      cancel()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{80, 84, 85, 86, 87, 88, 79, 89, 83, 82, 90, 91, 81, ModalParamDlg::kSaveRow}));
    EXPECT_EQ(sources,
              (std::vector<CString>{L"freerun", L"external", L"manual", L"manual sequential", L"amplitude", L"tacho"}));
    EXPECT_EQ(modes, (std::vector<CString>{L"asap", L"manual", L"speed", L"time", L"time or speed", L"asap all"}));
    EXPECT_EQ(pretriggers,
              (std::vector<CString>{L"100", L"50", L"25", L"10", L"0", L"-10", L"-25", L"-50", L"-100", L"user"}));
    EXPECT_EQ(channels, (std::vector<CString>{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(channel, CString(L"3"));
    EXPECT_EQ(levelCaption, CString(L"Ampl Trig Level [mm/s]"));
    EXPECT_EQ(hysteresisCaption, CString(L"Ampl Tacho Hysteresis [mm/s]"));
    EXPECT_TRUE(levelSelectable);
    EXPECT_FALSE(hysteresisSelectable);  // no amplitude tacho
    EXPECT_FALSE(speedSelectable);       // run-up mode asap
    EXPECT_EQ(dlg.GetData().trig, Dlg::kAmplitude);
}

TEST_F(MeasSettingsDialogTest, APretriggerBeyondTheLimitsIsRefusedAndKept) {
    k2210::TriggerSettings t;
    t.trig = 1;
    t.pretrig = 10;
    Boards(1, t);
    typed_.Next({L"150", L"-101", L"abc", L"-100"});
    std::vector<int> kept;
    Dlg dlg;
    auto note = [&] { return look([&](Dlg& d) { kept.push_back(d.GetData().pretrig); }); };
    EXPECT_TRUE(Run(dlg, t,
                    {open(Dlg::kPretriggerRow), pick(L"user"), note(), open(Dlg::kPretriggerRow), pick(L"user"), note(),
                     open(Dlg::kPretriggerRow), pick(L"user"), note(), open(Dlg::kPretriggerRow), pick(L"user"),
                     save()}));
    EXPECT_EQ(kept, (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(dlg.GetData().pretrig, -100);
    expect_boxes(script_->boxes, {L"Error|Pretrig[%]: must be less or equal to 100",
                                  L"Error|Pretrig[%]: must be greater or equal to -100",
                                  L"Error|Pretrig[%]: invalid value"});
}

TEST_F(MeasSettingsDialogTest, SpeedChangeIsTypedInTheSpeedUnitAndRaisedToTheSmallestStep) {
    format_settings::set_speed_unit_id(14);  // RPM
    k2210::TriggerSettings t;
    t.runupMode = 2;
    Boards(1, t);
    typed_.Next({L"0", L"-300"});
    CString caption, shownAfterZero;
    float storedAfterZero = 0.0f;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, t,
                    {look([&](Dlg& d) { caption = pt::caption_of(d, Dlg::kSpeedChangeRow); }),
                     open(Dlg::kSpeedChangeRow), look([&](Dlg& d) {
                         shownAfterZero = pt::value_of(d, Dlg::kSpeedChangeRow);
                         storedAfterZero = d.GetData().runupSpeed;
                     }),
                     open(Dlg::kSpeedChangeRow), save()}));
    EXPECT_EQ(caption, CString(L"Speed Change[RPM]"));
    EXPECT_FLOAT_EQ(storedAfterZero, 0.01f);
    EXPECT_EQ(shownAfterZero, CString(L"0.6"));
    EXPECT_FLOAT_EQ(dlg.GetData().runupSpeed, 5.0f);  // |-300| RPM
    EXPECT_TRUE(script_->boxes.empty());
}

TEST_F(MeasSettingsDialogTest, TypedValuesOfTheOtherRows) {
    format_settings::set_speed_unit_id(14);  // RPM
    k2210::TriggerSettings t;
    t.runupMode = 4;
    t.useAmplTacho = 1;
    t.amplTachoHysteresis = 0.5f;
    t.runupMinSpeedHz = 0.0f;
    Boards(1, t);
    typed_.Next({L"0.05", L"-2.5", L"0", L"inf", L"-1", L"600", L"1e39", L"abc"});
    CString minShown, maxShown;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, t,
                    {look([&](Dlg& d) { maxShown = pt::value_of(d, Dlg::kMaxSpeedRow); }),
                     open(Dlg::kTimeChangeRow), open(Dlg::kLevelRow), open(Dlg::kHysteresisRow),
                     open(Dlg::kHysteresisRow), open(Dlg::kMinSpeedRow), pick(L"user"), open(Dlg::kMinSpeedRow),
                     pick(L"user"), open(Dlg::kLevelRow), open(Dlg::kLevelRow),
                     look([&](Dlg& d) { minShown = pt::value_of(d, Dlg::kMinSpeedRow); }), save()}));
    EXPECT_EQ(maxShown, CString(L"undef"));
    EXPECT_FLOAT_EQ(dlg.GetData().runupTime, 0.1f);
    EXPECT_FLOAT_EQ(dlg.GetData().tresholdLevel, -2.5f);
    EXPECT_FLOAT_EQ(dlg.GetData().amplTachoHysteresis, 0.5f);
    EXPECT_FLOAT_EQ(dlg.GetData().runupMinSpeedHz, 10.0f);
    EXPECT_EQ(minShown, CString(L"600"));
    expect_boxes(script_->boxes, {L"Error|Ampl Tacho Hysteresis: must be greater than 0",
                                  L"Error|Ampl Tacho Hysteresis [g]: invalid value",
                                  L"Error|Runup Minimum Speed [RPM]: must be greater or equal to 0",
                                  L"Error|Ampl Trig Level [g]: invalid value",
                                  L"Error|Ampl Trig Level [g]: invalid value"});
}

TEST_F(MeasSettingsDialogTest, UndefSetsTheMaximumSpeedBackAndEscapeKeepsTheRecord) {
    k2210::TriggerSettings t;
    t.runupMaxSpeedHz = 50.0f;
    Boards(1, t);
    CString shown;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, t,
                    {open(Dlg::kMaxSpeedRow), pick(L"undef"),
                     look([&](Dlg& d) { shown = pt::value_of(d, Dlg::kMaxSpeedRow); }), save()}));
    EXPECT_EQ(shown, CString(L"undef"));
    EXPECT_EQ(dlg.GetData().runupMaxSpeedHz, FLT_MAX);

    // Escape: the owner's boards keep what they had.
    t.trigMode = 1;
    Boards(1, t);
    script_ = std::make_unique<Script>(
        std::vector<Script::Step>{open(Dlg::kTriggerModeRow), pick(L"single"), open(Dlg::kRunupModeRow),
                                  pick(L"asap all"), cancel()});
    EXPECT_FALSE(run_meas_settings_dialog());
    EXPECT_TRUE(script_->Finished());
    EXPECT_EQ(instrument().boards[0].measPlace.trigger.trigMode, 1u);
    EXPECT_EQ(instrument().boards[0].measPlace.trigger.runupMode, 3u);
}

TEST_F(MeasSettingsDialogTest, APressOnARowOpensItsList) {
    k2210::TriggerSettings t;
    t.trig = 1;
    Boards(1, t);
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, t,
                    {look([](Dlg& d) {
                         const int i = d.IndexOfId(Dlg::kNegativeAveragingRow);
                         ASSERT_FALSE(d.IsCellSelectable(i));  // only for the amplitude trigger
                         const CRect r = d.CellRect(d.IndexOfId(Dlg::kTriggerModeRow));
                         ht::click(&d, r.CenterPoint());
                     }),
                     look([](Dlg& d) { ASSERT_NE(d.submenu, nullptr); }), pick(L"single"), save()}));
    EXPECT_EQ(dlg.GetData().trigMode, 0u);
}

}  // namespace
