#include "gui/dialogs/ac_point_dialog.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "gui/framework/helper_window.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/graphs/sensor_helper_window.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "services/ui/window_ops.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = AcPointDialog;
using Step = std::function<void(Dlg&)>;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }
auto cancel() { return pt::cancel<Dlg>(); }

// The steps on a timer as pt::Script takes them; each message box is noted and
// answered with the next of `answers` (Enter, which is Yes or OK, when none is left).
class Script : public CWnd {
public:
    explicit Script(std::vector<Step> steps, std::vector<UINT> answers = {})
        : steps_(std::move(steps)), answers_(std::move(answers)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    std::vector<CString> boxes;
    bool Finished() const { return next_ >= steps_.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus())) {
            boxes.push_back(box->caption_label().text() + L"|" + box->text_label().text());
            UINT key = VK_RETURN;
            if (!answers_.empty()) {
                key = answers_.front();
                answers_.erase(answers_.begin());
            }
            ht::key(key);
            return;
        }
        Dlg* d = pt::focused_dialog<Dlg>();
        if (d == nullptr || next_ >= steps_.size()) return;
        steps_[next_++](*d);
    }

private:
    std::vector<Step> steps_;
    std::vector<UINT> answers_;
    std::size_t next_ = 0;
};

std::vector<CString> choices(const Dlg& d) {
    std::vector<CString> out;
    for (int i = 0; d.submenu != nullptr && i < d.submenu->GetCount(); ++i) out.push_back(d.submenu->GetCellText(i));
    return out;
}

k2210::Sensor wired(float sensitivity = 100.0f) {
    k2210::Sensor s;
    s.sensitivity = sensitivity;
    s.icp = 0;
    return s;
}

k2210::Sensor wireless(std::int32_t serial) {
    k2210::Sensor s;
    s.sourceType = k2210::SourceWireless;
    s.sourceSn = serial;
    s.icp = 0;
    return s;
}

k2210::BearingData bearing_named(const wchar_t* type, double balls) {
    k2210::BearingData d;
    d.SetType(type);
    d.Nb = balls;
    return d;
}

class AcPointDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        board_.Save();
        recent_ = instrument().recentBearings;
        std::filesystem::create_directories(N("App/bin"));
        set_program_path_for_tests(host::from_utf8(N("App/bin/lumendeck").string()));
        init_paths(host::from_utf8(N("work").string()));
        app_settings().ResetForTests();
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
        Start(0, 1280, 800, false);
    }
    void TearDown() override {
        set_bearing_search(nullptr);
        app_settings().ResetForTests();
        instrument().recentBearings = recent_;
        board_.Restore();
        set_program_path_for_tests(L"");
        KeysTest::TearDown();
    }
    bool Run(Dlg& dlg, std::vector<Step> steps, std::vector<UINT> answers = {}) {
        script_ = std::make_unique<Script>(std::move(steps), std::move(answers));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    std::string SensorsFile(const std::string& name) const { return "work/data/Sensors/" + name; }
    Json::Value ReadJson(const std::string& name) const {
        Json::Value v;
        std::istringstream in(Read(SensorsFile(name)));
        in >> v;
        return v;
    }
    std::vector<unsigned> StoredSerials() const {
        std::vector<unsigned> out;
        const Json::Value file = ReadJson("nodra.json");
        for (const Json::Value& n : file["sns"]) out.push_back(n.asUInt());
        return out;
    }

    board_table_testing::SavedBoardTable board_;
    std::vector<k2210::BearingData> recent_;
    pt::TypedTexts typed_;
    std::unique_ptr<Script> script_;
};

TEST_F(AcPointDialogTest, WirelessReplacesIcpSensitivityAndUnitBySerialNumberAndAxis) {
    std::vector<unsigned> wiredRows, wirelessRows;
    CString kind, serial, axis;
    Dlg dlg;
    dlg.SetPoint(wired(), k2210::BearingGeometry(), MachineSettings());
    EXPECT_TRUE(Run(dlg, {look([&](Dlg& d) {
                              wiredRows = pt::row_ids(d);
                              kind = pt::value_of(d, Dlg::kKindRow);
                          }),
                          open(Dlg::kKindRow), pick(L"wireless"), look([&](Dlg& d) {
                              wirelessRows = pt::row_ids(d);
                              serial = pt::value_of(d, Dlg::kSerialRow);
                              axis = pt::value_of(d, Dlg::kAxisRow);
                          }),
                          save()},
                    // "Undefined sensor serial number." asks first.
                    {VK_RETURN}));
    EXPECT_EQ(kind, CString(L"wired"));
    EXPECT_EQ(wiredRows, (std::vector<unsigned>{64, 70, 71, 28, 67, 73, 92, 94, 0}));
    EXPECT_EQ(wirelessRows, (std::vector<unsigned>{64, 65, 66, 67, 92, 94, 0}));
    EXPECT_EQ(serial, CString(L"undef"));
    EXPECT_EQ(axis, CString(L"Z"));
    ASSERT_EQ(script_->boxes.size(), 1u);
    EXPECT_EQ(script_->boxes[0], CString(L"Warning|Undefined sensor serial number.\nConfirm?"));
    EXPECT_EQ(dlg.GetSensor().sourceType, k2210::SourceWireless);
}

TEST_F(AcPointDialogTest, UnitVSetsTheSensitivityTo1000AndGLeavesIt) {
    CString caption;
    std::vector<CString> units;
    float afterV = 0, afterG = 0;
    Dlg dlg;
    k2210::Sensor s = wired(10.0f);
    s.unit = k2210::units::MmPerS;
    dlg.SetPoint(s, k2210::BearingGeometry(), MachineSettings());
    EXPECT_TRUE(Run(dlg, {open(Dlg::kUnitRow), look([&](Dlg& d) {
                              units = choices(d);
                              ht::key(VK_ESCAPE);
                          }),
                          open(Dlg::kUnitRow), pick(L"V"), look([&](Dlg& d) {
                              afterV = d.GetSensor().sensitivity;
                              caption = pt::caption_of(d, Dlg::kSensitivityRow);
                          }),
                          open(Dlg::kUnitRow), pick(L"g"), look([&](Dlg& d) { afterG = d.GetSensor().sensitivity; }),
                          save()}));
    EXPECT_EQ(units, (std::vector<CString>{L"g", L"m/s²", L"mm/s", L"m/s", L"ips", L"µm", L"mm", L"mil", L"N", L"Pa",
                                           L"mA", L"A", L"mV", L"V", L"user"}));
    EXPECT_FLOAT_EQ(afterV, 1000.0f);
    EXPECT_EQ(caption, CString(L"Sensitivity [mV / V]"));
    EXPECT_FLOAT_EQ(afterG, 1000.0f);
    EXPECT_TRUE(dlg.GetSensor().unit == k2210::units::G);
}

TEST_F(AcPointDialogTest, OkWithIcpOnAndAVelocityUnitAsksAndNoKeepsTheDialogOpen) {
    bool stillOpen = false;
    Dlg dlg;
    k2210::Sensor s = wired();
    s.icp = 1;
    s.unit = k2210::units::MmPerS;
    dlg.SetPoint(s, k2210::BearingGeometry(), MachineSettings());
    EXPECT_TRUE(Run(dlg, {save(), look([&](Dlg&) { stillOpen = true; }), save()}, {VK_ESCAPE, VK_RETURN}));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(script_->boxes.size(), 2u);
    EXPECT_EQ(script_->boxes[0], CString(L"Warning|ICP is on!\nConfirm?"));
}

TEST_F(AcPointDialogTest, TypedValuesFollowTheRowsRules) {
    // Sensitivity 0 is refused, positions wrap into (-180, 180].
    CString sensitivity, position;
    typed_.Next({L"0", L"270"});
    Dlg dlg;
    dlg.SetPoint(wired(100.0f), k2210::BearingGeometry(), MachineSettings());
    EXPECT_FALSE(Run(dlg, {open(Dlg::kSensitivityRow), pick(L"user"), open(Dlg::kPositionRow), pick(L"user"),
                           look([&](Dlg& d) {
                               sensitivity = pt::value_of(d, Dlg::kSensitivityRow);
                               position = pt::value_of(d, Dlg::kPositionRow);
                           }),
                           cancel()}));
    ASSERT_EQ(script_->boxes.size(), 1u);
    EXPECT_EQ(script_->boxes[0], CString(L"Error|Sensitivity: invalid value"));
    EXPECT_EQ(sensitivity, CString(L"100"));
    ASSERT_EQ(typed_.entries.size(), 2u);
    EXPECT_EQ(typed_.entries[0].option, 1);
    EXPECT_FLOAT_EQ(dlg.GetSensor().sensitivity, 100.0f);
    EXPECT_FLOAT_EQ(dlg.GetSensor().angle, -90.0f);
    EXPECT_EQ(position, CString(L"-90"));
    for (auto [typed, stored] : std::vector<std::pair<const wchar_t*, float>>{{L"-180", 180.0f}, {L"180", 180.0f},
                                                                               {L"abc", 0.0f}, {L"1e999", 0.0f}}) {
        dlg.ApplyEditedValue(typed, Dlg::kPositionRow);
        EXPECT_FLOAT_EQ(dlg.GetSensor().angle, stored) << CString(typed).GetString();
    }
}

TEST_F(AcPointDialogTest, ImperialBallDiameterOfOneStores25Point4MillimetresAndShowsOne) {
    instrument_globals().unitsType = k2210::SystemImperial;
    std::vector<unsigned> rows;
    CString shown;
    typed_.Next({L"1", L"-7.5"});
    Dlg dlg;
    dlg.SetPoint(wired(), k2210::BearingGeometry(), MachineSettings());
    EXPECT_NEAR(dlg.LengthFactor(), 25.4, 1e-9);
    EXPECT_TRUE(Run(dlg, {open(Dlg::kBearingRow), pick(L"user"), look([&](Dlg& d) { rows = pt::row_ids(d); }),
                          open(Dlg::kBallDiameterRow), look([&](Dlg& d) { shown = pt::value_of(d, Dlg::kBallDiameterRow); }),
                          open(Dlg::kPitchDiameterRow), save()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{64, 70, 71, 28, 67, 73, 92, 94, 95, 96, 97, 98, 99, 0}));
    EXPECT_EQ(shown, CString(L"1"));
    EXPECT_NEAR(dlg.GetBearing().data.Bd, 25.4, 1e-9);
    EXPECT_NEAR(dlg.GetBearing().data.Pd, 7.5 * 25.4, 1e-9);
    EXPECT_EQ(dlg.GetBearing().source, k2210::BearingByGeometry);
}

TEST_F(AcPointDialogTest, ABearingFoundInTheSearchBecomesTheNewestOfAtMostTenRecentOnes) {
    auto& recent = instrument().recentBearings;
    recent.clear();
    for (int i = 0; i < 10; ++i) recent.push_back(bearing_named((L"B" + std::to_wstring(i)).c_str(), 5 + i));
    set_bearing_search([](k2210::BearingGeometry& b) {
        b.SetFromData(nullptr);
        const k2210::BearingData found = bearing_named(L"6205", 9);
        b.SetFromData(&found);
        return true;
    });
    std::vector<CString> offered;
    CString value;
    Dlg dlg;
    dlg.SetPoint(wired(), k2210::BearingGeometry(), MachineSettings());
    EXPECT_TRUE(Run(dlg, {open(Dlg::kBearingRow), look([&](Dlg& d) {
                              offered = choices(d);
                              ht::key(VK_ESCAPE);
                          }),
                          open(Dlg::kBearingRow), pick(L"database"),
                          look([&](Dlg& d) { value = pt::value_of(d, Dlg::kBearingRow); }), save()}));
    ASSERT_EQ(offered.size(), 13u);
    EXPECT_EQ(offered[0], CString(L"database"));
    EXPECT_EQ(offered[3], CString(L"B9"));
    EXPECT_EQ(offered[12], CString(L"B0"));
    EXPECT_EQ(value, CString(L"6205"));
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(CString(recent.back().type), CString(L"6205"));
    EXPECT_EQ(CString(recent.front().type), CString(L"B1"));

    // A recent one taken moves to the newest place; nothing is added.
    Dlg again;
    again.SetPoint(wired(), k2210::BearingGeometry(), MachineSettings());
    EXPECT_TRUE(Run(again, {open(Dlg::kBearingRow), pick(L"B4"), save()}));
    EXPECT_EQ(CString(again.GetBearing().data.type), CString(L"B4"));
    EXPECT_EQ(again.GetBearing().source, k2210::BearingByType);
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(CString(recent.back().type), CString(L"B4"));

    // A search confirmed without a found bearing leaves no bearing and recalls nothing.
    set_bearing_search([](k2210::BearingGeometry& b) {
        b.SetNone();
        return true;
    });
    const std::vector<k2210::BearingData> before = recent;
    Dlg empty;
    k2210::BearingGeometry start;
    const k2210::BearingData d = bearing_named(L"NU 210", 14);
    start.SetFromData(&d);
    empty.SetPoint(wired(), start, MachineSettings());
    EXPECT_TRUE(Run(empty, {open(Dlg::kBearingRow), pick(L"database"), save()}));
    EXPECT_EQ(empty.GetBearing().GetState(), k2210::BearingNone);
    EXPECT_TRUE(recent == before);
}

TEST_F(AcPointDialogTest, ACancelledSearchLeavesTheBearingAndItsRowState) {
    set_bearing_search([](k2210::BearingGeometry&) { return false; });
    RowStateList states;
    states.Resize(Dlg::kStateRows);
    states.Set(Dlg::kBearingRow, RowStateList::kSame);
    k2210::BearingGeometry b;
    const k2210::BearingData d = bearing_named(L"NU 210", 14);
    b.SetFromData(&d);
    Dlg dlg;
    dlg.stateList = &states;
    dlg.SetBearing(b);
    EXPECT_TRUE(Run(dlg, {open(Dlg::kBearingRow), pick(L"database"), save()}));
    EXPECT_TRUE(dlg.GetBearing() == b);
    EXPECT_EQ(states.Get(Dlg::kBearingRow), RowStateList::kSame);
}

TEST_F(AcPointDialogTest, KnownSerialsChangeAtOnceSurviveCancelAndAreWrittenAlsoWhenEmpty) {
    Put(SensorsFile("nodra.json"), R"({"sns":[5,3]})");
    std::vector<CString> first, afterDelete, afterTyped;
    typed_.Next({L"7"});
    Dlg dlg;
    dlg.SetPoint(wireless(0), k2210::BearingGeometry(), MachineSettings());
    bool delOnSerial = false, delOnUser = true;
    auto del_enabled = [] { return dialog_bar().record(4, dialog_bar().current_page()).enabled != 0; };
    EXPECT_FALSE(Run(dlg, {open(Dlg::kSerialRow), look([&](Dlg& d) {
                               first = choices(d);
                               d.submenu->Select(2, true);
                               d.OnSubmenuSelectionChanged();
                               delOnUser = del_enabled();
                               d.submenu->Select(0, true);
                               d.OnSubmenuSelectionChanged();
                               delOnSerial = del_enabled();
                               ht::key(VK_F3);
                           }),
                           look([&](Dlg& d) {
                               afterDelete = choices(d);
                               ht::key(VK_ESCAPE);
                           }),
                           open(Dlg::kSerialRow), pick(L"user"), open(Dlg::kSerialRow), look([&](Dlg& d) {
                               afterTyped = choices(d);
                               ht::key(VK_ESCAPE);
                           }),
                           cancel()}));
    EXPECT_EQ(first, (std::vector<CString>{L"3", L"5", L"user"}));
    EXPECT_TRUE(delOnSerial);
    EXPECT_FALSE(delOnUser);
    EXPECT_EQ(afterDelete, (std::vector<CString>{L"5", L"user"}));
    EXPECT_EQ(afterTyped, (std::vector<CString>{L"5", L"7", L"user"}));
    EXPECT_EQ(StoredSerials(), (std::vector<unsigned>{5, 7}));

    // Deleting the last ones leaves an empty list in the file.
    Dlg other;
    other.SetPoint(wireless(5), k2210::BearingGeometry(), MachineSettings());
    EXPECT_FALSE(Run(other, {open(Dlg::kSerialRow), look([](Dlg& d) {
                                 d.submenu->Select(0, true);
                                 ht::key(VK_F3);
                             }),
                             look([](Dlg& d) {
                                 d.submenu->Select(0, true);
                                 ht::key(VK_F3);
                             }),
                             look([](Dlg&) {}), cancel()}));
    EXPECT_TRUE(other.KnownSerials().empty());
    EXPECT_TRUE(StoredSerials().empty());
    EXPECT_TRUE(ReadJson("nodra.json").isMember("sns"));
}

TEST_F(AcPointDialogTest, AStoredNameLoadsAtOnceATypedOneAsksAndSaveAndDeleteWriteTheFile) {
    Put(SensorsFile("sensors.json"), R"({"sensors":[{"name":"ACC 500","sensitivity":500,"icp":true,"unit":{"id":8,"prefix":4}}]})");
    float picked = 0, typedNo = 0;
    std::vector<CString> names;
    typed_.Next({L"ACC 500", L"PT100"});
    Dlg dlg;
    dlg.SetPoint(wired(100.0f), k2210::BearingGeometry(), MachineSettings());
    ASSERT_EQ(dlg.StoredSensors().views.size(), 1u);
    EXPECT_TRUE(Run(dlg, {open(Dlg::kNameRow), pick(L"ACC 500"), look([&](Dlg& d) {
                              picked = d.GetSensor().sensitivity;
                          }),
                          open(Dlg::kSensitivityRow), pick(L"10"),
                          // Typed: "Load its parameters?" answered No keeps 10.
                          open(Dlg::kNameRow), pick(L"user"), look([&](Dlg& d) { typedNo = d.GetSensor().sensitivity; }),
                          open(Dlg::kNameRow), pick(L"user"), open(Dlg::kNameRow), look([&](Dlg& d) {
                              names = choices(d);
                              ht::key(VK_ESCAPE);
                          }),
                          open(Dlg::kNameRow), pick(L"save"), save()},
                    {VK_ESCAPE}));
    // Names are typed on the text keyboard.
    ASSERT_EQ(typed_.entries.size(), 2u);
    EXPECT_EQ(typed_.entries[0].option, 0);
    EXPECT_FLOAT_EQ(picked, 500.0f);
    EXPECT_FLOAT_EQ(typedNo, 10.0f);
    ASSERT_EQ(script_->boxes.size(), 1u);
    EXPECT_EQ(script_->boxes[0], CString(L"Sensor \"ACC 500\" has been already defined.|Load its parameters?"));
    EXPECT_EQ(names, (std::vector<CString>{L"undef", L"ACC 500", L"user", L"save"}));
    Json::Value stored = ReadJson("sensors.json")["sensors"];
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1]["name"].asString(), "PT100");

    // Delete removes it, even when the dialog is left with Escape.
    Dlg second;
    k2210::Sensor s = wired();
    s.SetName("PT100");
    second.SetPoint(s, k2210::BearingGeometry(), MachineSettings());
    EXPECT_FALSE(Run(second, {open(Dlg::kNameRow), pick(L"delete"), cancel()}));
    stored = ReadJson("sensors.json")["sensors"];
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["name"].asString(), "ACC 500");
}

TEST_F(AcPointDialogTest, ThePicturePlaysOnlyWhileThePositionListIsOpenAndTheListEndsAboveIt) {
    bool shownOpen = false, shownAfter = true;
    int listBottom = 0, pictureTop = 0;
    Dlg dlg;
    dlg.SetPoint(wired(), k2210::BearingGeometry(), MachineSettings());
    ASSERT_NE(dlg.PictureWindow(), nullptr);
    EXPECT_TRUE(Run(dlg, {open(Dlg::kPositionRow), look([&](Dlg& d) {
                              shownOpen = d.PictureWindow()->IsWindowVisible() != FALSE;
                              listBottom = utils::normal_bottom(d.submenu);
                              pictureTop = utils::normal_top(d.PictureWindow());
                              ht::key(VK_ESCAPE);
                          }),
                          look([&](Dlg& d) { shownAfter = d.PictureWindow()->IsWindowVisible() != FALSE; }),
                          save()}));
    EXPECT_TRUE(shownOpen);
    EXPECT_FALSE(shownAfter);
    EXPECT_LE(listBottom, pictureTop - 20);
    CRect r;
    dlg.PictureWindow()->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), SensorHelperWindow::kWidth);
    EXPECT_EQ(r.Height(), SensorHelperWindow::kHeight);
}

TEST_F(AcPointDialogTest, TheIsoLegendShowsOnlyWhileTheGroupListIsOpen) {
    bool shownOpen = false, shownAfter = true, foundationBefore = true;
    std::vector<CString> groups;
    Dlg dlg;
    dlg.SetPoint(wired(), k2210::BearingGeometry(), MachineSettings());
    EXPECT_TRUE(Run(dlg, {look([&](Dlg& d) { foundationBefore = pt::has_row(d, Dlg::kIsoFoundationRow); }),
                          open(Dlg::kIsoGroupRow), look([&](Dlg& d) {
                              groups = choices(d);
                              shownOpen = d.HelpWindow()->IsWindowVisible() != FALSE;
                          }),
                          pick(L"4"), look([&](Dlg& d) { shownAfter = d.HelpWindow()->IsWindowVisible() != FALSE; }),
                          open(Dlg::kIsoFoundationRow), pick(L"flexible"), save()}));
    EXPECT_FALSE(foundationBefore);
    EXPECT_EQ(groups, (std::vector<CString>{L"undef", L"1", L"2", L"3", L"4"}));
    EXPECT_TRUE(shownOpen);
    EXPECT_FALSE(shownAfter);
    EXPECT_EQ(dlg.GetIso().flagA, 4);
    EXPECT_EQ(dlg.GetIso().flagB, 1);
}

TEST_F(AcPointDialogTest, LinearizedMarksANameWithASensorFileOnlyWhenItIsAPlainFileName) {
    Put(SensorsFile("ACC.lin"), "x");
    Put("work/data/Other.lin", "x");
    for (auto [name, mark] : std::vector<std::pair<const char*, const wchar_t*>>{
             {"ACC", L"linearized"}, {"Other", L""}, {"../Other", L""}, {"..\\Other", L""}}) {
        k2210::Sensor s = wired();
        s.SetName(name);
        CString shown = L"?";
        Dlg dlg;
        dlg.SetPoint(s, k2210::BearingGeometry(), MachineSettings());
        EXPECT_FALSE(Run(dlg, {look([&](Dlg& d) { shown = d.Row(d.IndexOfId(Dlg::kNameRow))->rightText; }), cancel()}));
        EXPECT_EQ(shown, CString(mark)) << name;
    }
}

TEST_F(AcPointDialogTest, TypedBearingNumbersAreMagnitudesAndNeverInfinite) {
    Dlg dlg;
    k2210::BearingGeometry b;
    b.source = k2210::BearingByGeometry;
    dlg.SetPoint(wired(), b, MachineSettings());
    dlg.ApplyEditedValue(L"-12.7", Dlg::kBallCountRow);
    EXPECT_DOUBLE_EQ(dlg.GetBearing().data.Nb, 12.0);
    dlg.ApplyEditedValue(L"-7.5", Dlg::kBallDiameterRow);
    EXPECT_DOUBLE_EQ(dlg.GetBearing().data.Bd, 7.5);
    instrument_globals().unitsType = k2210::SystemImperial;
    Dlg imperial;
    imperial.SetPoint(wired(), b, MachineSettings());
    imperial.ApplyEditedValue(L"1.7e308", Dlg::kPitchDiameterRow);
    EXPECT_DOUBLE_EQ(imperial.GetBearing().data.Pd, b.data.Pd);
    imperial.ApplyEditedValue(L"190", Dlg::kContactAngleRow);
    EXPECT_DOUBLE_EQ(imperial.GetBearing().data.Ca, -170.0);
}

// Two boards: channels 0..3 wired, 4..7 wireless.
class AllAcTest : public AcPointDialogTest {
protected:
    void SetUp() override {
        AcPointDialogTest::SetUp();
        Instrument& t = instrument();
        t.InitCnt(1, 2);
        for (int g = 0; g < 8; ++g) {
            k2210::Sensor s = g < 4 ? wired(10.0f + g) : wireless(100 + g);
            s.SetName(g % 2 == 0 ? "even" : "odd");
            t.SetChannelSettings(g, &s);
        }
    }
};

TEST_F(AllAcTest, OverTwoSensorKindsTheKindRowIsBlankKindRowsAreAbsentAndANewNameReachesEveryChannel) {
    std::vector<k2210::Sensor> before;
    for (int g = 0; g < 8; ++g) before.push_back(*instrument().ChannelSettings(g));
    std::vector<unsigned> rows;
    CString kind, name;
    typed_.Next({L"Shaft"});
    script_ = std::make_unique<Script>(std::vector<Step>{look([&](Dlg& d) {
                                                             rows = pt::row_ids(d);
                                                             kind = pt::value_of(d, Dlg::kKindRow);
                                                             name = pt::value_of(d, Dlg::kNameRow);
                                                         }),
                                                         open(Dlg::kNameRow), pick(L"user"), save()});
    EXPECT_TRUE(run_all_ac_sensor_dialog());
    EXPECT_TRUE(script_->Finished());
    EXPECT_EQ(rows, (std::vector<unsigned>{64, 67, 0}));
    EXPECT_EQ(kind, CString(L"    "));
    EXPECT_EQ(name, CString(L"    "));
    for (int g = 0; g < 8; ++g) {
        k2210::Sensor expected = before[static_cast<std::size_t>(g)];
        expected.SetName("Shaft");
        EXPECT_TRUE(*instrument().ChannelSettings(g) == expected) << g;
    }
}

TEST_F(AllAcTest, ARefusedSensitivityReachesNoChannel) {
    // All wired, with two sensitivities: the refused entry leaves the row mixed.
    for (int g = 4; g < 8; ++g) {
        k2210::Sensor s = wired(20.0f);
        instrument().SetChannelSettings(g, &s);
    }
    std::int32_t state = -1;
    typed_.Next({L"0"});
    script_ = std::make_unique<Script>(std::vector<Step>{open(Dlg::kSensitivityRow), pick(L"user"),
                                                         look([&](Dlg& d) { state = d.stateList->Get(Dlg::kSensitivityRow); }),
                                                         save()});
    EXPECT_TRUE(run_all_ac_sensor_dialog());
    EXPECT_EQ(state, RowStateList::kMixed);
    EXPECT_FLOAT_EQ(instrument().ChannelSettings(1)->sensitivity, 11.0f);
    EXPECT_FLOAT_EQ(instrument().ChannelSettings(5)->sensitivity, 20.0f);
}

TEST_F(AllAcTest, AllBearingsMakesEveryChannelsBearingUserDefinedWithTheTypedBallCount) {
    typed_.Next({L"12"});
    script_ = std::make_unique<Script>(
        // The bearing is the only row: its list opens at once.
        std::vector<Step>{pick(L"user"), open(Dlg::kBallCountRow), save()});
    EXPECT_TRUE(run_all_bearings_dialog());
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(instrument().ChannelItem(g)->source, k2210::BearingByGeometry) << g;
        EXPECT_DOUBLE_EQ(instrument().ChannelItem(g)->data.Nb, 12.0) << g;
    }
}

TEST_F(AllAcTest, CancelChangesNoChannel) {
    std::vector<k2210::Sensor> before;
    for (int g = 0; g < 8; ++g) before.push_back(*instrument().ChannelSettings(g));
    script_ = std::make_unique<Script>(std::vector<Step>{open(Dlg::kKindRow), pick(L"wired"), cancel()});
    EXPECT_FALSE(run_all_ac_sensor_dialog());
    for (int g = 0; g < 8; ++g) EXPECT_TRUE(*instrument().ChannelSettings(g) == before[static_cast<std::size_t>(g)]);
}

TEST_F(AllAcTest, AllIsoCopiesOnlyTheChangedGroup) {
    for (int g = 0; g < 8; ++g) {
        MachineSettings m;
        m.flagA = 2;
        m.flagB = static_cast<std::uint8_t>(g % 2);
        instrument().SetMachineSettingsFor(g, &m);
    }
    CString foundation;
    script_ = std::make_unique<Script>(std::vector<Step>{look([&](Dlg& d) {
                                                             foundation = pt::value_of(d, Dlg::kIsoFoundationRow);
                                                         }),
                                                         open(Dlg::kIsoGroupRow), pick(L"3"), save()});
    EXPECT_TRUE(run_all_iso_dialog());
    EXPECT_EQ(foundation, CString(L"    "));
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(instrument().MachineSettingsFor(g)->flagA, 3) << g;
        EXPECT_EQ(instrument().MachineSettingsFor(g)->flagB, g % 2) << g;
    }
}

}  // namespace
