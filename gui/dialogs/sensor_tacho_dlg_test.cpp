#include "gui/dialogs/sensor_tacho_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/module_settings.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = CSensorTachoDlg;
using Script = pt::Script<Dlg>;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }

// Two tacho inputs (two boards, two groups) that differ in pulses, edge and minimum speed.
class SensorTachoDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        savedBoards_ = instrument().boards;
        savedBoardCount_ = instrument().boardCount;
        savedGroupCount_ = instrument().groupCount;
        app_settings().ResetForTests();
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
        instrument().InitCnt(2, 2);
        k2210::TachoSensor* a = instrument().TachoFor(0);
        k2210::TachoSensor* b = instrument().TachoFor(1);
        a->pulsesPerRotation = 1.0;
        b->pulsesPerRotation = 2.0;
        a->trigEdge = 0;
        b->trigEdge = 1;
        a->minSpeedHz = 0.5;
        b->minSpeedHz = 2.0;
        Start(0, 1280, 800, false);
    }
    void TearDown() override {
        app_settings().ResetForTests();
        instrument().boards = savedBoards_;
        instrument().boardCount = savedBoardCount_;
        instrument().groupCount = savedGroupCount_;
        format_settings::reset_defaults();
        KeysTest::TearDown();
    }
    bool Run(std::vector<Script::Step> steps) {
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = run_tacho_sensor_dialog();
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    const k2210::TachoSensor& Tacho(int i) { return *instrument().TachoFor(i); }

    pt::TypedTexts typed_;
    std::unique_ptr<Script> script_;
    std::vector<BoardEntry> savedBoards_;
    int savedBoardCount_ = 0, savedGroupCount_ = 0;
};

TEST_F(SensorTachoDlgTest, AMixedRowShowsBlanksAChoiceReachesEveryInputUnchangedRowsKeepTheirOwn) {
    CString pulses, edge, level;
    std::vector<unsigned> rows;
    typed_.Next({L"12"});
    EXPECT_TRUE(Run({look([&](Dlg& d) {
                         rows = pt::row_ids(d);
                         pulses = pt::value_of(d, Dlg::kPulsesRow);
                         edge = pt::value_of(d, Dlg::kTrigEdgeRow);
                         level = pt::value_of(d, Dlg::kTrigLevelRow);
                     }),
                     open(Dlg::kPulsesRow), pick(L"1"), open(Dlg::kTrigLevelRow), save()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{74, 75, 76, 78, ModalParamDlg::kSaveRow}));
    EXPECT_EQ(pulses, CString(L"    "));
    EXPECT_EQ(edge, CString(L"    "));
    EXPECT_EQ(level, CString(L"1"));
    ASSERT_EQ(script_->boxes.size(), 1u);
    EXPECT_EQ(script_->boxes[0], CString(L"Error|Trig Level [V]: must be less or equal to 10"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Tacho(i).pulsesPerRotation, 1.0) << i;
        EXPECT_FLOAT_EQ(Tacho(i).trigThreshold, 10.0f) << i;
        EXPECT_EQ(Tacho(i).trigEdge, i) << i;  // each keeps its own edge
    }
    EXPECT_DOUBLE_EQ(Tacho(0).minSpeedHz, 0.5);
    EXPECT_DOUBLE_EQ(Tacho(1).minSpeedHz, 2.0);
}

TEST_F(SensorTachoDlgTest, RefusedValuesKeepTheRowUnchangedSoOkWritesNothingOverTheOtherInputs) {
    typed_.Next({L"0.005", L"0", L"-1", L"abc"});
    EXPECT_TRUE(Run({open(Dlg::kMinSpeedRow), pick(L"user"), open(Dlg::kPulsesRow), pick(L"user"),
                     open(Dlg::kTrigLevelRow), open(Dlg::kTrigLevelRow), save()}));
    EXPECT_EQ(script_->boxes, (std::vector<CString>{L"Error|Min Speed: must be greater or equal to 0.01",
                                                    L"Error|Pulses per Rotation: must be greater than 0",
                                                    L"Error|Trig Level [V]: must be greater than 0",
                                                    L"Error|Trig Level [V]: invalid value"}));
    EXPECT_DOUBLE_EQ(Tacho(0).minSpeedHz, 0.5);
    EXPECT_DOUBLE_EQ(Tacho(1).minSpeedHz, 2.0);
    EXPECT_EQ(Tacho(0).pulsesPerRotation, 1.0);
    EXPECT_EQ(Tacho(1).pulsesPerRotation, 2.0);
}

TEST_F(SensorTachoDlgTest, TheMinimumSpeedIsTypedAndShownInTheSpeedUnit) {
    format_settings::set_speed_unit_id(14);  // RPM
    CString caption, value;
    std::vector<CString> offered;
    typed_.Next({L"-4", L"90"});
    EXPECT_TRUE(Run({open(Dlg::kPulsesRow), pick(L"user"), open(Dlg::kMinSpeedRow), look([&](Dlg& d) {
                         for (int i = 0; i < d.submenu->GetCount(); ++i) offered.push_back(d.submenu->GetCellText(i));
                     }),
                     pick(L"user"), look([&](Dlg& d) {
                         caption = pt::caption_of(d, Dlg::kMinSpeedRow);
                         value = pt::value_of(d, Dlg::kMinSpeedRow);
                     }),
                     save()}));
    EXPECT_TRUE(script_->boxes.empty());
    EXPECT_EQ(caption, CString(L"Min Speed [RPM]"));
    EXPECT_EQ(value, CString(L"90"));
    EXPECT_EQ(offered, (std::vector<CString>{L"30", L"user"}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Tacho(i).pulsesPerRotation, 4.0);
        EXPECT_DOUBLE_EQ(Tacho(i).minSpeedHz, 1.5);
    }
}

// The tacho inputs of every board are stored only while a measuring board is in
// the table: a demo or generator board's inputs come from the settings anyway.
TEST_F(SensorTachoDlgTest, TheEditedInputsAreSavedOnlyWithAMeasuringBoard) {
    const std::filesystem::path file(P(L"QM7.cfg"));
    for (const bool hardware : {false, true}) {
        std::filesystem::remove(file);
        if (hardware)
            instrument().SetAllHardware();
        else
            instrument().SetAllDemo(L"demo.txt");
        EXPECT_TRUE(Run({open(Dlg::kPulsesRow), pick(L"1"), save()})) << hardware;
        EXPECT_EQ(Tacho(1).pulsesPerRotation, 1.0) << hardware;
        EXPECT_EQ(std::filesystem::exists(file), hardware) << hardware;
        instrument().TachoFor(1)->pulsesPerRotation = 2.0;
    }
}

}  // namespace
