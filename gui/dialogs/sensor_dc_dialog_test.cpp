#include "gui/dialogs/sensor_dc_dialog.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include <json/json.h>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/graphs/sensor_helper_window.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "platform/base/utils_error.h"
#include "platform/files/file_ops.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = CSensorDCDialog;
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

class SensorDcDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        init_paths(P(L"work"));
        Start(0, 1280, 800, false);
    }
    void TearDown() override {
        init_paths(P(L"work"));
        KeysTest::TearDown();
    }
    // Runs the dialog over the sensor; true after OK.
    bool Run(Dlg& dlg, const k2210::DcSensor& sensor, std::vector<Script::Step> steps, int hidePosition = 0) {
        dlg.SetData(sensor, hidePosition, false);
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    // The names of "sensors.json" with their sensitivities.
    std::map<std::string, double> StoredFile() const {
        std::map<std::string, double> out;
        std::ifstream in{std::filesystem::path(sensors_json_path())};
        Json::Value root;
        if (!in || !Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) return out;
        for (const Json::Value& v : root["sensors"]) out[v["name"].asString()] = v["sensitivity"].asDouble();
        return out;
    }
    // The names of "sensors.json" as Python's json module reads them, one a line; "-" when
    // python3 is missing.
    std::string PythonNames() const {
        if (std::system("python3 -c '' >/dev/null 2>&1") != 0) return "-";
        const std::string command =
            "python3 -c 'import json,sys; [print(s[\"name\"]) for s in json.load(open(sys.argv[1]))[\"sensors\"]]' '" +
            host::to_utf8(sensors_json_path()) + "' 2>&1";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
            ::pclose(pipe);
        }
        return out;
    }
    void Store(const char* name, float sensitivity, const k2210::Unit& unit) {
        k2210::SensorList list;
        k2210::SensorView v;
        v.SetName(name);
        v.sensitivity = sensitivity;
        v.unit = unit;
        list.views[name] = v;
        utils::write_sensors_list(list);
    }

    pt::TypedTexts typed_;
    std::unique_ptr<Script> script_;
};

TEST_F(SensorDcDialogTest, SaveWritesTheLibraryAtOnceAndDeleteRemovesItBothSurviveEscape) {
    k2210::DcSensor s;
    s.sensitivity = 2.0f;
    std::vector<CString> offered;
    {
        Dlg dlg;
        typed_.Next({L"PT100"});
        EXPECT_FALSE(Run(dlg, s,
                         {open(Dlg::kNameRow), pick(L"user"), open(Dlg::kNameRow),
                          look([&](Dlg& d) { offered = choices(d); }), pick(L"save"), cancel()}));
    }
    EXPECT_EQ(offered, (std::vector<CString>{L"undef", L"user", L"save"}));
    const auto stored = StoredFile();
    ASSERT_EQ(stored.count("PT100"), 1u);
    EXPECT_DOUBLE_EQ(stored.at("PT100"), 2.0);
    const std::string python = PythonNames();
    if (python != "-") {
        EXPECT_EQ(python, "PT100\n");
    }
    {
        Dlg dlg;
        k2210::DcSensor named = s;
        named.SetName("PT100");
        EXPECT_FALSE(Run(dlg, named,
                         {open(Dlg::kNameRow), look([&](Dlg& d) { offered = choices(d); }), pick(L"delete"), cancel()}));
    }
    // The stored sensor equals the edited one: only "delete" is offered.
    EXPECT_EQ(offered, (std::vector<CString>{L"undef", L"PT100", L"user", L"delete"}));
    EXPECT_EQ(StoredFile().count("PT100"), 0u);
    if (python != "-") {
        EXPECT_EQ(PythonNames(), "");
    }
}

TEST_F(SensorDcDialogTest, AStoredNameLoadsWhenChosenAndAsksWhenTyped) {
    Store("PT100", 2.5f, k2210::units::DegC);
    k2210::DcSensor s;
    Dlg chosen;
    CString sensitivity, unit;
    EXPECT_TRUE(Run(chosen, s,
                    {open(Dlg::kNameRow), pick(L"PT100"), look([&](Dlg& d) {
                         sensitivity = pt::value_of(d, Dlg::kSensitivityRow);
                         unit = pt::value_of(d, Dlg::kUnitRow);
                     }),
                     save()}));
    EXPECT_EQ(sensitivity, CString(L"2.5"));
    EXPECT_EQ(chosen.GetSensor().unit, k2210::units::DegC);
    EXPECT_TRUE(script_->boxes.empty());

    Dlg typedName;
    typed_.Next({L"PT100"});
    EXPECT_TRUE(Run(typedName, s, {open(Dlg::kNameRow), pick(L"user"), save()}));
    ASSERT_EQ(script_->boxes.size(), 1u);
    EXPECT_EQ(script_->boxes[0], CString(L"Sensor \"PT100\" has been already defined.|Load its parameters?"));
    EXPECT_FLOAT_EQ(typedName.GetSensor().sensitivity, 2.5f);  // Enter answers Yes
    EXPECT_STREQ(typedName.GetSensor().name, "PT100");
}

TEST_F(SensorDcDialogTest, TypedNumbersWrapThePositionAndRefuseAZeroSensitivity) {
    k2210::DcSensor s;
    s.sensitivity = 3.0f;
    struct Case {
        unsigned row;
        const wchar_t* text;
        float expected;
        const wchar_t* box;
    };
    const Case cases[] = {
        {Dlg::kPositionRow, L"270", -90.0f, nullptr},
        {Dlg::kPositionRow, L"-180", 180.0f, nullptr},
        {Dlg::kPositionRow, L"180", 180.0f, nullptr},
        {Dlg::kSensitivityRow, L"0", 3.0f, L"Error|Sensitivity: invalid value"},
        {Dlg::kSensitivityRow, L"abc", 3.0f, L"Error|Sensitivity: invalid value"},
        {Dlg::kSensitivityRow, L"inf", 3.0f, L"Error|Sensitivity: invalid value"},
        {Dlg::kSensitivityRow, L"0.001", 0.001f, nullptr},
        {Dlg::kOffsetRow, L"-12.5", -12.5f, nullptr},
    };
    for (const Case& c : cases) {
        Dlg dlg;
        typed_.Next({c.text});
        EXPECT_TRUE(Run(dlg, s, {open(c.row), pick(L"user"), save()})) << c.text;
        const k2210::DcSensor& got = dlg.GetSensor();
        const float value = c.row == Dlg::kPositionRow ? got.angle : c.row == Dlg::kOffsetRow ? got.offset : got.sensitivity;
        EXPECT_FLOAT_EQ(value, c.expected) << c.text;
        if (c.box) {
            ASSERT_EQ(script_->boxes.size(), 1u) << c.text;
            EXPECT_EQ(script_->boxes[0], CString(c.box));
        } else {
            EXPECT_TRUE(script_->boxes.empty()) << c.text;
        }
    }
}

TEST_F(SensorDcDialogTest, UnitsListedInOrderAVoltUnitSetsSensitivityAndOffsetAUserUnitIsCut) {
    k2210::DcSensor s;
    s.sensitivity = 7.0f;
    s.unit = k2210::units::G;
    std::vector<CString> units;
    CString caption;
    Dlg dlg;
    EXPECT_TRUE(Run(dlg, s,
                    {open(Dlg::kUnitRow), look([&](Dlg& d) {
                         units = choices(d);
                         caption = pt::caption_of(d, Dlg::kSensitivityRow);
                     }),
                     pick(L"g"), look([&](Dlg& d) { EXPECT_EQ(d.GetSensor().sensitivity, 7.0f); }), open(Dlg::kUnitRow),
                     pick(L"V"), save()}));
    ASSERT_EQ(units.size(), 25u);
    EXPECT_EQ(units.front(), CString(L"g"));
    EXPECT_EQ(units[22], CString(L"mV"));
    EXPECT_EQ(units.back(), CString(L"user"));
    EXPECT_EQ(caption, CString(L"Sensitivity [mV / g]"));
    EXPECT_FLOAT_EQ(dlg.GetSensor().sensitivity, 1000.0f);
    EXPECT_FLOAT_EQ(dlg.GetSensor().offset, 0.0f);

    Dlg user;
    typed_.Next({L"abcdefghijklmnopqrstuvwxyz"});
    EXPECT_TRUE(Run(user, s, {open(Dlg::kUnitRow), pick(L"user"), save()}));
    EXPECT_TRUE(user.GetSensor().unit.IsUser());
    EXPECT_STREQ(user.GetSensor().unit.user, "abcdefghijklmnopqrs");
    ASSERT_FALSE(typed_.entries.empty());
    EXPECT_EQ(typed_.entries.back().option, 0);  // the text keyboard
}

TEST_F(SensorDcDialogTest, TheAnglePictureShowsOnlyWhileThePositionListIsOpen) {
    k2210::DcSensor s;
    Dlg dlg;
    dlg.pictureFolder = P(L"pictures");
    bool beforeOpen = true, whileOpen = false, whileOtherOpen = true, afterClose = true;
    std::vector<CString> positions;
    EXPECT_FALSE(Run(dlg, s,
                     {look([&](Dlg& d) { beforeOpen = d.HelperWindow()->IsWindowVisible(); }), open(Dlg::kPositionRow),
                      look([&](Dlg& d) {
                          whileOpen = d.HelperWindow()->IsWindowVisible();
                          positions = choices(d);
                          ht::key(VK_ESCAPE);
                      }),
                      open(Dlg::kOffsetRow), look([&](Dlg& d) {
                          whileOtherOpen = d.HelperWindow()->IsWindowVisible();
                          ht::key(VK_ESCAPE);
                      }),
                      look([&](Dlg& d) { afterClose = d.HelperWindow()->IsWindowVisible(); }), cancel()}));
    EXPECT_FALSE(beforeOpen);
    EXPECT_TRUE(whileOpen);
    EXPECT_FALSE(whileOtherOpen);
    EXPECT_FALSE(afterClose);
    EXPECT_EQ(positions, (std::vector<CString>{L"undef", L"0", L"45", L"90", L"180", L"-90", L"-45", L"user"}));

    Dlg hidden;
    std::vector<unsigned> rows;
    EXPECT_FALSE(Run(hidden, s, {look([&](Dlg& d) { rows = pt::row_ids(d); }), cancel()}, 1));
    EXPECT_EQ(hidden.HelperWindow(), nullptr);
    EXPECT_EQ(rows, (std::vector<unsigned>{71, 72, 28, 67, ModalParamDlg::kSaveRow}));
}

TEST_F(SensorDcDialogTest, AnUnreadableLibraryIsReportedAndTheDialogGoesOnWithoutIt) {
    std::filesystem::create_directories(std::filesystem::path(sensors_dir()));
    std::ofstream(std::filesystem::path(sensors_json_path())) << "{ \"sensors\": [";
    std::vector<CString> offered;
    script_ = std::make_unique<Script>(
        std::vector<Script::Step>{open(Dlg::kNameRow), look([&](Dlg& d) {
                                      offered = choices(d);
                                      ht::key(VK_ESCAPE);  // the list
                                  }),
                                  cancel()});
    std::vector<CString> shown;
    auto old = utils::set_message_box_hook([&](const CString& caption, const CString&) { shown.push_back(caption); });
    Dlg dlg;
    dlg.SetData(k2210::DcSensor(), 0, false);
    utils::set_message_box_hook(old);
    EXPECT_FALSE(dlg.RunModal(false));
    EXPECT_TRUE(script_->Finished());
    EXPECT_EQ(shown, (std::vector<CString>{L"Error while reading sensors list."}));
    EXPECT_EQ(offered, (std::vector<CString>{L"undef", L"user"}));
}

TEST_F(SensorDcDialogTest, SavingOverAStoredSensorOfOtherValuesAsksFirst) {
    Store("PT100", 2.5f, k2210::units::DegC);
    k2210::DcSensor s;
    s.SetName("PT100");
    s.sensitivity = 4.0f;
    s.unit = k2210::units::DegC;
    Dlg dlg;
    EXPECT_FALSE(Run(dlg, s, {open(Dlg::kNameRow), pick(L"save"), cancel()}));
    EXPECT_EQ(script_->boxes,
              (std::vector<CString>{L"Sensor \"PT100\" has been already defined.|Rewrite its parameters?"}));
    EXPECT_DOUBLE_EQ(StoredFile().at("PT100"), 4.0);  // Enter answers Yes
}

TEST_F(SensorDcDialogTest, TheOwnerStoresTheEditedSensorInItsChannelAfterOkOnly) {
    const std::vector<BoardEntry> boards = instrument().boards;
    const int boardCount = instrument().boardCount, groupCount = instrument().groupCount;
    app_settings().ResetForTests();
    app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    instrument().InitCnt(1, 1);
    typed_.Next({L"5", L"7"});
    script_ = std::make_unique<Script>(std::vector<Script::Step>{open(Dlg::kOffsetRow), pick(L"user"), save()});
    EXPECT_TRUE(run_dc_sensor_dialog(0));
    EXPECT_TRUE(script_->Finished());
    EXPECT_FLOAT_EQ(instrument().GetDcSensor(0)->offset, 5.0f);
    EXPECT_TRUE(script_->boxes.empty());
    script_ = std::make_unique<Script>(std::vector<Script::Step>{open(Dlg::kOffsetRow), pick(L"user"), cancel()});
    EXPECT_FALSE(run_dc_sensor_dialog(0));
    EXPECT_FLOAT_EQ(instrument().GetDcSensor(0)->offset, 5.0f);
    app_settings().ResetForTests();
    instrument().boards = boards;
    instrument().boardCount = boardCount;
    instrument().groupCount = groupCount;
}

}  // namespace
