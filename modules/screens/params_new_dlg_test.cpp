// The typed parameter dialogs driven by keys offscreen: row ids and indented
// sub-parameters, the choice list (user value, preselection), the text entry
// (caption, mode, the chosen user value), refusals shown as "Error" or
// "Warning"; a measurement definition's set; the graph-properties item saving
// section "SPEC SETTINGS".
#include "modules/screens/params_new_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/params/typed_params.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/screens/screen_test_util.h"
#include "platform/format/format_settings.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace pt = param_dialog_testing;
namespace ht = host::ui::testing;

namespace {

// A counted value with a list of offered values (and the user value when asked), at most `max`.
class FakeParam : public k2210::ParamDstUInt32Common {
public:
    FakeParam(unsigned* field, const wchar_t* name, std::vector<unsigned> values, bool user)
        : ParamDstUInt32Common(field), name(name), values(std::move(values)), user(user) {}

    CString GetName() const override { return name; }
    bool IsActive() const override { return active; }
    k2210::ParamList GetSubParams() const override { return subs; }
    int GetInputKind() const override { return inputKind; }
    CString GetDescription() const override { return description; }
    CString GetTitle(const k2210::Variable& v) const override { return v.IsUser() ? L"Type " + name : name; }
    unsigned GetDefault() const override { return 0; }
    void Check(const unsigned& v) const override { k2210::check_less_or_eq(*this, v, max); }
    k2210::VariableList GetAllowedValues() const override {
        return k2210::MakeChoiceList(values.begin(), values.end(), user);
    }
    void SetFromUserText(const CString& text, const k2210::Variable& v) override {
        userTexts.push_back(text);
        ParamDstUInt32Common::SetFromUserText(text, v);
    }

    CString name, description;
    std::vector<unsigned> values;
    bool user;
    bool active = true;
    int inputKind = 4;
    unsigned max = 100;
    k2210::ParamList subs;
    mutable std::vector<CString> userTexts;
};

class TestDlg : public ParamsNewDlg {
public:
    k2210::ParamList GetParams() override { return params; }
    k2210::ParamList params;
};

class ParamsNewDlgTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        instrument().InitCnt(1, 1);
        StartHost(2, 1280, 800, false);
    }
    void TearDown() override {
        set_param_text_entry(nullptr);
        table_.Restore();
        ScreenTest::TearDown();
    }
    template <class D>
    bool Run(D& dlg, std::vector<typename pt::Script<D>::Step> steps) {
        auto script = std::make_unique<pt::Script<D>>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script->Finished());
        boxes = script->boxes;
        return ok;
    }
    std::shared_ptr<FakeParam> Make(unsigned* field, const wchar_t* name, std::vector<unsigned> values, bool user) {
        return std::make_shared<FakeParam>(field, name, std::move(values), user);
    }

    pt::TypedTexts typed;
    std::vector<CString> boxes;

private:
    board_table_testing::SavedBoardTable table_;
};

using Steps = std::vector<pt::Script<TestDlg>::Step>;

// Enter on the open list's entry at `index`.
pt::Script<TestDlg>::Step choose(int index) {
    return [index](TestDlg& d) {
        ASSERT_NE(d.submenu, nullptr);
        d.submenu->Select(index, true);
        ht::key(VK_RETURN);
    };
}

}  // namespace

TEST_F(ParamsNewDlgTest, AnInactiveParameterUsesUpItsIdAndSubParametersAreIndentedBelowTheirParameter) {
    unsigned a = 1, s = 2, b = 3, c = 4;
    auto pa = Make(&a, L"Alpha", {1, 2}, false);
    auto ps = Make(&s, L"Sub", {}, true);
    ps->description = L"below alpha";
    pa->subs = {ps};
    auto pb = Make(&b, L"Beta", {3}, false);
    pb->active = false;
    auto pc = Make(&c, L"Gamma", {4, 5}, false);
    TestDlg dlg;
    dlg.params = {pa, pb, pc};
    std::vector<unsigned> ids;
    CString subCaption, subNote;
    typed.Next({L"7"});
    const bool ok = Run(dlg, Steps{pt::look<TestDlg>([&](TestDlg& d) {
                                       ids = pt::row_ids(d);
                                       subCaption = pt::caption_of(d, 2);
                                       subNote = d.Row(d.IndexOfId(2))->note;
                                   }),
                                   pt::open<TestDlg>(2), pt::save<TestDlg>()});
    EXPECT_TRUE(ok);
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 4, ModalParamDlg::kSaveRow}));
    EXPECT_EQ(subCaption, CString(L"  Sub"));
    EXPECT_EQ(subNote, CString(L"below alpha"));
    EXPECT_EQ(dlg.ParamOfRow(3), pb);
    // Only a user value: straight to the text entry, captioned without the indent.
    ASSERT_EQ(typed.entries.size(), 1u);
    EXPECT_EQ(typed.entries[0].caption, CString(L"Sub"));
    EXPECT_EQ(typed.entries[0].option, 1);
    EXPECT_EQ(s, 7u);
    EXPECT_TRUE(ps->userTexts.empty());  // no value was chosen: the plain text setter
}

TEST_F(ParamsNewDlgTest, TheUserValueEntryOpensTheTextEntryAndTheTypedTextGoesWithThatValue) {
    unsigned v = 20;
    auto p = Make(&v, L"Count", {10, 20, 30}, true);
    p->max = 50;
    TestDlg dlg;
    dlg.params = {p};
    std::vector<unsigned> entryIds;
    std::vector<int> preselected;
    typed.Next({L"35"});
    auto listState = [&](TestDlg& d) {
        ASSERT_NE(d.submenu, nullptr);
        preselected.push_back(d.submenu->GetSelectedIndex());
        entryIds.clear();
        for (int i = 0; i < d.submenu->GetCount(); ++i) entryIds.push_back(d.submenu->GetCellId(i));
    };
    // A one-row list opens its row at once.
    const bool ok = Run(dlg, Steps{pt::look<TestDlg>(listState), choose(3), pt::open<TestDlg>(1),
                                   pt::look<TestDlg>(listState), pt::cancel<TestDlg>(), pt::save<TestDlg>()});
    EXPECT_TRUE(ok);
    EXPECT_EQ(entryIds, (std::vector<unsigned>{0, 0, 0, ModalParamDlg::kTypeEntry}));
    // 20 is the current value; then 35 is none of the list's, so the user entry is preselected.
    EXPECT_EQ(preselected, (std::vector<int>{1, 3}));
    ASSERT_EQ(typed.entries.size(), 1u);
    EXPECT_EQ(typed.entries[0].caption, CString(L"Type Count"));
    EXPECT_EQ(p->userTexts, (std::vector<CString>{L"35"}));
    EXPECT_EQ(v, 35u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ParamsNewDlgTest, AnErrorKeepsTheOldValueAndAWarningIsCaptionedWarning) {
    unsigned v = 10, w = 1;
    auto p = Make(&v, L"Count", {10, 200}, true);
    auto q = Make(&w, L"Level", {1, 2}, false);
    // A hook that refuses with a note only.
    q->AddValidator([](const unsigned&, const unsigned&) -> bool { throw k2210::Exceptions::Text(L"not now", 0); });
    TestDlg dlg;
    dlg.params = {p, q};
    bool overLimitEnabled = true;
    typed.Next({L"500"});
    const bool ok = Run(dlg, Steps{pt::open<TestDlg>(1), pt::look<TestDlg>([&](TestDlg& d) {
                                       overLimitEnabled = d.submenu->IsCellSelectable(1);
                                   }),
                                   choose(2), pt::open<TestDlg>(2), choose(1), pt::save<TestDlg>()});
    EXPECT_TRUE(ok);
    EXPECT_FALSE(overLimitEnabled);  // a value the parameter refuses is offered disabled
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Left(6), CString(L"Error|"));
    EXPECT_NE(boxes[0].Find(L"Count"), -1);
    EXPECT_EQ(boxes[1], CString(L"Warning|not now"));
    EXPECT_EQ(v, 10u);
    EXPECT_EQ(w, 1u);
}

TEST_F(ParamsNewDlgTest, TheEntryModeFollowsTheInputKind) {
    struct Case {
        int kind, option;
    };
    for (const Case c : {Case{0, 0}, Case{5, 2}, Case{2, 1}, Case{4, 1}}) {
        unsigned v = 1;
        auto p = Make(&v, L"Only", {}, true);
        p->inputKind = c.kind;
        TestDlg dlg;
        dlg.params = {p};
        typed.Next({});
        typed.entries.clear();
        Run(dlg, Steps{pt::cancel<TestDlg>()});
        ASSERT_EQ(typed.entries.size(), 1u) << c.kind;
        EXPECT_EQ(typed.entries[0].option, c.option) << c.kind;
    }
}

TEST_F(ParamsNewDlgTest, AParameterRefusalWhileBuildingKeepsTheRowsMadeSoFar) {
    class Failing : public TestDlg {
    public:
        k2210::ParamList GetParams() override { throw k2210::Exceptions::Text(L"no set", 0); }
    };
    Failing dlg;
    std::vector<unsigned> ids;
    Run(dlg, std::vector<pt::Script<Failing>::Step>{
                 pt::look<Failing>([&](Failing& d) { ids = pt::row_ids(d); }), pt::cancel<Failing>()});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], CString(L"Warning|no set"));
    EXPECT_EQ(ids, (std::vector<unsigned>{ModalParamDlg::kSaveRow}));
}

// --- a measurement definition

namespace {

using MeasSteps = std::vector<pt::Script<MeasParamsDlg>::Step>;

// Opens the first row from `minId` on that offers two enabled values.
template <class D>
typename pt::Script<D>::Step open_first_choice_row(unsigned& row, unsigned minId) {
    return [&row, minId](D& d) {
        for (int i = 0; i < d.GetCount() && row == 0; ++i) {
            const unsigned id = d.GetCellId(i);
            const k2210::ParamPtr p = d.ParamOfRow(id);
            if (!p || !d.IsCellSelectable(i) || id < minId) continue;
            int enabled = 0;
            for (const k2210::VariablePtr& v : p->GetAllowedValues())
                if (v && !v->IsUser() && p->IsValid(*v)) ++enabled;
            if (enabled >= 2) row = id;
        }
        ASSERT_NE(row, 0u);
        d.Select(d.IndexOfId(row), true);
        ht::key(VK_RETURN);
    };
}
// Enter on the open list's entry that is not selected (the first or the second).
template <class D>
typename pt::Script<D>::Step take_unselected() {
    return [](D& d) {
        ASSERT_NE(d.submenu, nullptr);
        d.submenu->Select(d.submenu->GetSelectedIndex() == 0 ? 1 : 0, true);
        ht::key(VK_RETURN);
    };
}

}  // namespace

TEST_F(ParamsNewDlgTest, AMeasurementDefinitionShowsItsSetWithTheBoardDescriptionAndReturnsTheEditedRecord) {
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(4);
    MeasParamsDlg dlg;
    dlg.Init(r, false, false, false, true);
    unsigned row = 0;
    CString typeNote, before;
    std::vector<unsigned> ids;
    const bool ok =
        Run(dlg, MeasSteps{pt::look<MeasParamsDlg>([&](MeasParamsDlg& d) {
                               ids = pt::row_ids(d);
                               typeNote = d.Row(d.IndexOfId(1))->note;
                           }),
                           open_first_choice_row<MeasParamsDlg>(row, 2), pt::look<MeasParamsDlg>([&](MeasParamsDlg& d) {
                               before = d.GetRowValueText(d.IndexOfId(row));
                           }),
                           take_unselected<MeasParamsDlg>(),
                           pt::look<MeasParamsDlg>([&](MeasParamsDlg& d) {
                               EXPECT_NE(d.GetRowValueText(d.IndexOfId(row)), before);
                           }),
                           pt::save<MeasParamsDlg>()});
    EXPECT_TRUE(ok);
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids.front(), 1u);
    EXPECT_EQ(typeNote, board_description(*instrument().BoardAt(0), true));
    EXPECT_FALSE(typeNote.IsEmpty());
    ASSERT_NE(dlg.BoardInfo(), nullptr);
    k2210::MeasRecord out;
    bool flag = true;
    dlg.GetResult(out, &flag);
    EXPECT_FALSE(out.definition.IsSameSettings(r.definition));
    EXPECT_FALSE(flag);
}

TEST_F(ParamsNewDlgTest, TheLinesNoteOfASpectrumReadsAsOneLineWithoutTheDurationsTab) {
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(4);
    r.definition.params.spec.lines = 3200;
    r.definition.params.spec.fmax = 1600.0f;
    MeasParamsDlg dlg;
    dlg.Init(r, false, false, false, true);
    CString note;
    Run(dlg, MeasSteps{pt::look<MeasParamsDlg>([&](MeasParamsDlg& d) {
                           for (int i = 0; i < d.GetCount(); ++i)
                               if (const k2210::ParamPtr p = d.ParamOfRow(d.GetCellId(i));
                                   p && p->GetDescription().Find(L"df = ") >= 0)
                                   note = d.Row(i)->note;
                       }),
                       pt::cancel<MeasParamsDlg>()});
    EXPECT_EQ(note, CString(L"t = 2 s, df = 0.5 Hz"));

    // Any description: a tab and the blanks after it are one blank.
    unsigned a = 1;
    auto pa = Make(&a, L"Alpha", {1, 2}, false);
    pa->description = L"t = 500\t ms, x\t\t  y";
    unsigned b = 2;
    TestDlg fake;
    fake.params = {pa, Make(&b, L"Beta", {2, 3}, false)};
    Run(fake, Steps{pt::look<TestDlg>([&](TestDlg& d) { note = d.Row(d.IndexOfId(1))->note; }),
                    pt::cancel<TestDlg>()});
    EXPECT_EQ(note, CString(L"t = 500 ms, x y"));
}

TEST_F(ParamsNewDlgTest, TheConditionFlagsLeaveOutTheTypeAndTheChannelRowsAndViewOnlyClosesWithCancel) {
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(4);
    MeasParamsDlg full, fixed, noChannels, view;
    full.Init(r, false, false, false, true);
    fixed.Init(r, false, false, false, true);
    fixed.SetConditionFlag0();
    noChannels.Init(r, false, false, false, true);
    noChannels.SetConditionFlag1();
    view.Init(r, true, false, false, true);
    int fullRows = 0, fixedRows = 0, noChannelRows = 0, viewRows = 0, viewSelected = 0;
    Run(full, MeasSteps{pt::look<MeasParamsDlg>([&](MeasParamsDlg& d) { fullRows = d.GetCount(); }),
                        pt::cancel<MeasParamsDlg>()});
    Run(fixed, MeasSteps{pt::look<MeasParamsDlg>([&](MeasParamsDlg& d) { fixedRows = d.GetCount(); }),
                         pt::cancel<MeasParamsDlg>()});
    Run(noChannels, MeasSteps{pt::look<MeasParamsDlg>([&](MeasParamsDlg& d) { noChannelRows = d.GetCount(); }),
                              pt::cancel<MeasParamsDlg>()});
    const bool viewOk = Run(view, MeasSteps{pt::look<MeasParamsDlg>([&](MeasParamsDlg& d) {
                                                viewRows = d.GetCount();
                                                viewSelected = d.GetSelectedIndex();
                                                ht::key(VK_RETURN);
                                            })});
    EXPECT_EQ(fixedRows, fullRows - 1);
    EXPECT_LT(noChannelRows, fullRows);
    EXPECT_FALSE(viewOk);
    EXPECT_EQ(viewRows, fullRows - 1);  // no closing row
    EXPECT_LT(viewSelected, 0);
}

TEST_F(ParamsNewDlgTest, TheRecorderSettingsAreEditedOnCopiesOfItsTwoRecords) {
    k2210::raw::RecordSettings settings;
    k2210::raw::RecordFormat format;
    RecordParamsDlg dlg;
    dlg.Init(settings, format);
    unsigned row = 0;
    int rows = 0;
    const bool ok = Run(dlg, std::vector<pt::Script<RecordParamsDlg>::Step>{
                                 pt::look<RecordParamsDlg>([&](RecordParamsDlg& d) { rows = d.GetCount(); }),
                                 open_first_choice_row<RecordParamsDlg>(row, 1), take_unselected<RecordParamsDlg>(),
                                 pt::save<RecordParamsDlg>()});
    EXPECT_TRUE(ok);
    EXPECT_GE(rows, 4);
    EXPECT_FALSE(dlg.GetRecordSettings() == settings && dlg.GetChannelSettings() == format);
}

// --- the graph properties item

namespace {

class GraphScreen : public screen_testing::TestScreen {
public:
    int changes = 0;
    void OnGraphPropertiesChanged() override { ++changes; }
};

using GraphDlg = ParamsNewDlgTemplate<InstrumentGlobalGraphProperties>;
using GraphSteps = std::vector<pt::Script<GraphDlg>::Step>;

pt::Script<GraphDlg>::Step take_other(unsigned id) {
    return [id](GraphDlg& d) {
        d.Select(d.IndexOfId(id), true);
        d.currentRow = d.GetSelectedIndex();
        d.OpenRow();
        ASSERT_NE(d.submenu, nullptr);
        d.submenu->Select(d.submenu->GetSelectedIndex() == 0 ? 1 : 0, true);
        ht::key(VK_RETURN);
    };
}

}  // namespace

class GraphPropertiesItemTest : public ParamsNewDlgTest {
protected:
    void SetUp() override {
        ParamsNewDlgTest::SetUp();
        app_settings().ResetForTests();
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    }
    void TearDown() override {
        app_settings().ResetForTests();
        format_settings::reset_defaults();
        ParamsNewDlgTest::TearDown();
    }
    std::wstring Settings() const {
        const std::string bytes = Read("QM7.cfg");
        return bytes.size() >= 2 ? host::from_utf16le_bytes(std::string_view(bytes).substr(2)) : std::wstring();
    }
};

TEST_F(GraphPropertiesItemTest, OkPutsTheCopyInPlaceSavesSpecSettingsAndTellsTheScreen) {
    GraphScreen& screen = CreateScreen<GraphScreen>();
    InstrumentGlobalGraphProperties& g = instrument_globals().graphProperties;
    g.detectType = 3;
    g.usePeaksList = 0;
    g.amplitudeUnit = k2210::units::MmPerS;
    std::vector<unsigned> ids;
    typed.Next({L"12"});
    pt::Script<GraphDlg> script(GraphSteps{pt::look<GraphDlg>([&](GraphDlg& d) { ids = pt::row_ids(d); }),
                                           take_other(1), take_other(4), pt::open<GraphDlg>(6),
                                           pt::save<GraphDlg>()});
    EXPECT_TRUE(run_spec_display_settings(screen));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, ModalParamDlg::kSaveRow}));
    EXPECT_NE(g.detectType, 3);
    EXPECT_EQ(g.usePeaksList, 1);
    EXPECT_EQ(g.harmonicLines, 12);
    EXPECT_EQ(g.amplitudeUnit, k2210::units::MmPerS);  // the units are not the dialog's
    EXPECT_EQ(screen.changes, 1);
    const std::wstring cfg = Settings();
    EXPECT_NE(cfg.find(L"[SPEC SETTINGS]"), std::wstring::npos);
    EXPECT_NE(cfg.find(L"detect=" + std::to_wstring(g.detectType)), std::wstring::npos);
    EXPECT_NE(cfg.find(L"harmonic lines=12"), std::wstring::npos);
}

TEST_F(GraphPropertiesItemTest, CancelKeepsTheGlobalsAndSavesNothing) {
    GraphScreen& screen = CreateScreen<GraphScreen>();
    InstrumentGlobalGraphProperties& g = instrument_globals().graphProperties;
    g.detectType = 3;
    pt::Script<GraphDlg> script(GraphSteps{take_other(1), pt::cancel<GraphDlg>()});
    EXPECT_FALSE(run_spec_display_settings(screen));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(g.detectType, 3);
    EXPECT_EQ(screen.changes, 0);
    EXPECT_EQ(Settings().find(L"[SPEC SETTINGS]"), std::wstring::npos);
}
