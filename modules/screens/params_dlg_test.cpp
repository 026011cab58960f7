// The JSON-backed parameter dialog driven by keys offscreen: rows by id, the
// choice list with its user-entry row and actions, the direct text entry, the
// preselected current value, a warning keeping the new value and an error the
// old one, the read-only view; and a measurement's limits end to end.
#include "modules/screens/params_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/units/unit.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "modules/screens/screen_test_util.h"
#include "platform/localisation/text_catalogue.h"
#include "project/analyser/alarm_levels.h"

namespace pt = param_dialog_testing;
namespace ht = host::ui::testing;
using namespace k2210::Ex;

namespace {

// "level" 1 to 3 (3 draws a warning, typed values from the user entry), "gain"
// typed only, "tools" with an action only.
class FakeSetup : public Setup {
public:
    FakeSetup() {
        json = Json::Value(Json::objectValue);
        json["level"] = 2u;
        level = std::make_shared<ParamTemplate<unsigned int>>("level", 1u, std::vector<unsigned int>{1, 2, 3});
        level->SetValidValues({1, 2, 3}, L"one to three");
        level->SetWarningValues({3}, L"three is high");
        level->manualEntry = true;
        level->entryCaption = L"other";
        gain = std::make_shared<ParamTemplate<float>>("gain", 1.0f);
        tools = std::make_shared<ParamTemplate<unsigned int>>("tools", 0u);
        tools->manualEntry = true;
        tools->entryCaption = L"type";
        tools->actions.push_back({L"reset", [this](Json::Value& obj) {
                                      ++resets;
                                      obj["gain"] = 1.0;
                                  }});
    }
    std::vector<std::shared_ptr<Param>> GetParams(bool noAdd) override {
        asked.push_back(noAdd);
        return {level, gain, tools};
    }
    std::shared_ptr<ParamTemplate<unsigned int>> level, tools;
    std::shared_ptr<ParamTemplate<float>> gain;
    std::vector<bool> asked;
    int resets = 0;
};

using Steps = std::vector<pt::Script<ParamsDlg>::Step>;

pt::Script<ParamsDlg>::Step choose(int index) {
    return [index](ParamsDlg& d) {
        ASSERT_NE(d.submenu, nullptr);
        d.submenu->Select(index, true);
        ht::key(VK_RETURN);
    };
}

struct ListSeen {
    std::vector<CString> texts;
    std::vector<unsigned> ids;
    int selected = -1;
};
pt::Script<ParamsDlg>::Step see(ListSeen& out) {
    return [&out](ParamsDlg& d) {
        ASSERT_NE(d.submenu, nullptr);
        out = ListSeen{};
        for (int i = 0; i < d.submenu->GetCount(); ++i) {
            out.texts.push_back(d.submenu->GetCellText(i));
            out.ids.push_back(d.submenu->GetCellId(i));
        }
        out.selected = d.submenu->GetSelectedIndex();
    };
}

class ParamsDlgTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        StartHost(2, 1280, 800, false);
    }
    void TearDown() override {
        set_param_text_entry(nullptr);
        ScreenTest::TearDown();
    }
    bool Run(ParamsDlg& dlg, Steps steps) {
        pt::Script<ParamsDlg> script(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script.Finished());
        boxes = script.boxes;
        return ok;
    }
    pt::TypedTexts typed;
    std::vector<CString> boxes;
};

}  // namespace

TEST_F(ParamsDlgTest, RowsShowEachParameterAndTheListOffersValuesTheUserEntryAndActions) {
    FakeSetup set;
    ParamsDlg dlg(&set, false);
    std::vector<unsigned> ids;
    std::vector<CString> values;
    ListSeen levelList, toolsList;
    const bool ok = Run(dlg, Steps{pt::look<ParamsDlg>([&](ParamsDlg& d) {
                                       ids = pt::row_ids(d);
                                       for (unsigned id : {1u, 2u, 3u}) values.push_back(pt::value_of(d, id));
                                   }),
                                   pt::open<ParamsDlg>(1), see(levelList), pt::cancel<ParamsDlg>(),
                                   pt::open<ParamsDlg>(3), see(toolsList), choose(1), pt::save<ParamsDlg>()});
    EXPECT_TRUE(ok);
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 3, ModalParamDlg::kSaveRow}));
    EXPECT_EQ(values, (std::vector<CString>{L"2", L"1", L"0"}));  // missing members show the default
    EXPECT_EQ(levelList.texts, (std::vector<CString>{L"1", L"2", L"3", L"other"}));
    EXPECT_EQ(levelList.ids, (std::vector<unsigned>{0, 0, 0, ModalParamDlg::kTypeEntry}));
    EXPECT_EQ(levelList.selected, 1);  // the current value
    // Only an action: the user entry row, then the action.
    EXPECT_EQ(toolsList.texts, (std::vector<CString>{L"type", L"reset"}));
    EXPECT_EQ(toolsList.ids, (std::vector<unsigned>{ModalParamDlg::kTypeEntry, 0}));
    EXPECT_EQ(toolsList.selected, 0);  // no value matches: the user entry row
    EXPECT_EQ(set.resets, 1);
    EXPECT_EQ(set.json["gain"].asDouble(), 1.0);
    EXPECT_FALSE(set.asked.empty());
    EXPECT_FALSE(set.asked.front());
}

TEST_F(ParamsDlgTest, AWarningKeepsTheNewValueAndAnErrorKeepsTheOld) {
    FakeSetup set;
    ParamsDlg dlg(&set, false);
    CString afterWarning, afterError;
    typed.Next({L"7"});
    const bool ok = Run(dlg, Steps{pt::open<ParamsDlg>(1), choose(2), pt::look<ParamsDlg>([&](ParamsDlg& d) {
                                       afterWarning = pt::value_of(d, 1);
                                   }),
                                   pt::open<ParamsDlg>(1), choose(3), pt::look<ParamsDlg>([&](ParamsDlg& d) {
                                       afterError = pt::value_of(d, 1);
                                   }),
                                   pt::save<ParamsDlg>()});
    EXPECT_TRUE(ok);
    EXPECT_EQ(boxes, (std::vector<CString>{L"Warning|three is high", L"Error|one to three"}));
    EXPECT_EQ(afterWarning, CString(L"3"));
    EXPECT_EQ(afterError, CString(L"3"));
    EXPECT_EQ(set.json["level"].asUInt(), 3u);
}

TEST_F(ParamsDlgTest, AParameterWithoutValuesOrActionsGoesStraightToTheTextEntry) {
    FakeSetup set;
    ParamsDlg dlg(&set, false);
    typed.Next({L"2,5"});
    Run(dlg, Steps{pt::open<ParamsDlg>(2), pt::save<ParamsDlg>()});
    ASSERT_EQ(typed.entries.size(), 1u);
    EXPECT_EQ(typed.entries[0].caption, CString(L"gain"));
    EXPECT_FLOAT_EQ(set.json["gain"].asFloat(), 2.5f);  // a decimal comma is taken as a point
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ParamsDlgTest, ReadOnlyShowsNoSelectionNoClosingRowAndEnterCancels) {
    FakeSetup set;
    ParamsDlg dlg(&set, true);
    std::vector<unsigned> ids;
    int selected = 0;
    const bool ok = Run(dlg, Steps{pt::look<ParamsDlg>([&](ParamsDlg& d) {
        ids = pt::row_ids(d);
        selected = d.GetSelectedIndex();
        ht::key(VK_RETURN);
    })});
    EXPECT_FALSE(ok);
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_LT(selected, 0);
    ASSERT_FALSE(set.asked.empty());
    EXPECT_TRUE(set.asked.front());
    EXPECT_EQ(set.json["level"].asUInt(), 2u);
}

TEST_F(ParamsDlgTest, AMeasurementsUserLimitsAreAddedThroughTheEntryRowAndDeletedByTheirAction) {
    k2210::text_catalogue().RegisterSections();
    k2210::DataCellTypeParam d = k2210::make_definition(1);
    *d.GetFmin() = 10.0f;
    *d.GetFmax() = 1000.0f;
    *d.GetUnit() = k2210::units::MmPerS;
    Json::Value limits(Json::objectValue);
    limits["type"] = "user";
    limits["lim_vals"].append(2.8);
    limits["alarm_ids"].append(1u);
    limits["alarm_ids"].append(2u);
    limits["lim_unit"] = ValueTraits<k2210::Unit>::Write(k2210::units::MmPerS);
    LimitsSetup setup(limits, k2210::default_alarm_definitions(), d, std::nullopt);
    ParamsDlg dlg(&setup, false);
    unsigned addRow = 0, valueRow = 0;
    typed.Next({L"7.1"});
    const bool ok = Run(dlg, Steps{pt::look<ParamsDlg>([&](ParamsDlg& dl) {
                                       // The last row adds a value; the value row is the one before the last alarm.
                                       addRow = dl.GetCellId(dl.GetCount() - 2);
                                       valueRow = addRow - 2;
                                       dl.Select(dl.IndexOfId(addRow), true);
                                       ht::key(VK_RETURN);
                                   }),
                                   pt::look<ParamsDlg>([&](ParamsDlg& dl) {
                                       EXPECT_EQ(dl.GetCount(), static_cast<int>(addRow) + 3);
                                       dl.Select(dl.IndexOfId(valueRow), true);
                                       ht::key(VK_RETURN);
                                   }),
                                   [&](ParamsDlg& dl) {
                                       // The value's list: the edit entry, then "delete".
                                       ASSERT_NE(dl.submenu, nullptr);
                                       ASSERT_EQ(dl.submenu->GetCount(), 2);
                                       EXPECT_EQ(dl.submenu->GetCellId(0), ModalParamDlg::kTypeEntry);
                                       dl.submenu->Select(1, true);
                                       ht::key(VK_RETURN);
                                   },
                                   pt::save<ParamsDlg>()});
    EXPECT_TRUE(ok);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(setup.json["lim_vals"].isArray());
    ASSERT_EQ(setup.json["lim_vals"].size(), 1u);
    EXPECT_FLOAT_EQ(setup.json["lim_vals"][0].asFloat(), 7.1f);
}
