#include "project/workspace/analyzer_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/files/filesystem.h"
#include "core/records/cell_names.h"
#include "platform/base/log_test_util.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/user_dialogs_test_util.h"
#include "platform/paths/trend_folder_name.h"
#include "project/workspace/workspace_test_util.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using namespace workspace_testing;

namespace {

FILETIME at(int y, int mo, int d, int h, int mi, int s, int ms) {
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

bool has_line(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class Workspace : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        tree = save_small_tree(P(), L"proj");
        ws.SetTimer(timer);
    }
    bool Open() {
        Ret code = Unknown;
        AnalyzerWorkspace::ErrorList errors;
        return ws.OpenProject(P().c_str(), L"proj", code, errors);
    }
    // The timer as the start of measuring leaves it: enabled and fired at `fired`.
    void Fire(const FILETIME& fired) {
        timer.Setup(true, 1u << 30, 0, false);
        timer.Start(host::filetime_to_u64(fired));
    }

    analyser_project_testing::SmallTree tree;
    IntervalTimer timer;
    AnalyzerWorkspace ws;
    user_dialogs_testing::ScriptedDialogsScope dialogs;
};

TEST_F(Workspace, OpensPlaceWithPermanentCellsAndSavesEachDataFile) {
    {  // a temporary third measurement must stay out of the engine
        ProjectAnalyser p;
        ASSERT_EQ(p.Open(P(), L"proj", false), NoError);
        CellRecord* added = nullptr;
        ASSERT_EQ(p.AddItem(tree.place, 0, "Temp", true, &added), NoError);
        analyser_project_testing::make_temporary(p, added->id);
        ASSERT_EQ(p.Save(), NoError);
    }
    ASSERT_TRUE(Open());
    EXPECT_TRUE(ws.IsMultiLevel());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    std::vector<DataBuffer*> cells;
    ws.GetPermanentCells(cells);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->GetCellNumber(), tree.m1);
    EXPECT_EQ(cells[1]->GetCellNumber(), tree.m2);
    for (DataBuffer* b : cells) ASSERT_TRUE(put_reading(b, host::filetime_to_u64(at(2024, 3, 5, 9, 0, 0, 0)), 2.5));
    EXPECT_TRUE(ws.IsSetModified());
    ASSERT_TRUE(ws.SaveSet());
    for (std::uint32_t id : {tree.m1, tree.m2}) {
        const std::wstring file = DataFileInDataDir(P(L"proj"), id);
        EXPECT_TRUE(is_file(file)) << id;
        EXPECT_GT(file_size(file), 0u);
    }
    EXPECT_EQ(ws.GetSetTitle(), CString(L"Place"));
    EXPECT_EQ(ws.GetActualTitle(), CString(L"proj/Machine/Place"));
}

TEST_F(Workspace, OpenProjectFailures) {
    Ret code = NoError;
    AnalyzerWorkspace::ErrorList errors;
    EXPECT_FALSE(ws.OpenProject(nullptr, L"proj", code, errors));
    EXPECT_EQ(code, Unknown);
    EXPECT_TRUE(errors.empty());

    ASSERT_EQ(lock_project(P(), L"proj"), NoError);
    EXPECT_FALSE(ws.OpenProject(P().c_str(), L"proj", code, errors));
    EXPECT_EQ(code, ProjectLocked);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ws.GetTreeProject(), nullptr);
    EXPECT_TRUE(ws.GetTitle().IsEmpty());
}

TEST_F(Workspace, TreeBrowserMovesAndNames) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(ws.IsAtRoot());
    ws.LeaveItem();
    EXPECT_TRUE(ws.IsAtRoot());
    EXPECT_EQ(ws.EnterItem(tree.machine)->id, tree.machine);
    EXPECT_EQ(ws.EnterItem(tree.place)->id, tree.place);
    EXPECT_EQ(ws.EnterItem(tree.m1)->id, tree.place);  // a measurement is never current
    EXPECT_EQ(ws.MakeFreeItemName(L"M"), L"M01");
    AnalyzerWorkspace::ErrorList errors;
    ASSERT_NE(ws.AddItem(0, L"M01", nullptr, errors), nullptr);
    EXPECT_EQ(ws.MakeFreeItemName(L"M"), L"M02");
    EXPECT_EQ(ws.AddItem(0, L"M01", nullptr, errors), nullptr);  // the name is taken
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ws.LeaveItem()->id, tree.machine);
    EXPECT_EQ(ws.GetItemPath(ws.GetCurrentItem()), CString(L"proj/Machine"));
}

TEST_F(Workspace, FailingSaveInCloseProjectShowsOneBoxAndEmpties) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    AnalyzerWorkspace::ErrorList errors;
    ASSERT_TRUE(ws.RenameItem(tree.machine, L"Renamed", errors));
    ws.SetExtra("note", Json::Value("x"));
    std::filesystem::remove_all(N("proj"));  // the save has nowhere to go

    ws.CloseProject();
    const auto boxes = dialogs->Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, msg_buttons::kOk);
    EXPECT_TRUE(boxes[0].text.Find(L"Error while saving project") == 0) << boxes[0].text.GetString();
    EXPECT_EQ(ws.GetTreeProject(), nullptr);
    EXPECT_EQ(ws.GetActualSet(), nullptr);
    EXPECT_EQ(ws.GetCurrentItem(), nullptr);
    // The busy popup came and went.
    ASSERT_FALSE(dialogs->asked.empty());
    EXPECT_EQ(dialogs->asked.front().kind, "busy");
    EXPECT_EQ(dialogs->asked.front().text, messages_texts().Closing);
    EXPECT_EQ(dialogs->asked.back().kind, "busy end");
}

TEST_F(Workspace, CloseProjectSavesChangesWithoutBoxes) {
    ASSERT_TRUE(Open());
    AnalyzerWorkspace::ErrorList errors;
    ASSERT_TRUE(ws.RenameItem(tree.machine, L"Renamed", errors));
    ws.CloseProject();
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_TRUE(ws.IsChanged());
    ProjectAnalyser p;
    ASSERT_EQ(p.Open(P(), L"proj", false), NoError);
    EXPECT_STREQ(p.Find(tree.machine)->name, "Renamed");
}

// SaveTree writes a change at once and notes it as closing would; unchanged it notes nothing.
TEST_F(Workspace, SaveTreeWritesAChangeAndNotesIt) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(ws.SaveTree());
    EXPECT_FALSE(ws.IsChanged());
    AnalyzerWorkspace::ErrorList errors;
    ASSERT_TRUE(ws.RenameItem(tree.machine, L"Saved", errors));
    EXPECT_TRUE(ws.SaveTree());
    EXPECT_TRUE(ws.IsChanged());
    ProjectAnalyser p;
    ASSERT_EQ(p.Open(P(), L"proj", false), NoError);
    EXPECT_STREQ(p.Find(tree.machine)->name, "Saved");
}

TEST_F(Workspace, AskSaveSetAsksThroughTheDialogs) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    for (DataBuffer* b : *ws.GetSetCells()) put_reading(b, 1000, 1.0);

    instrument_globals().askSaveData = false;
    EXPECT_TRUE(ws.AskSaveSet(true));
    EXPECT_TRUE(dialogs->Messages().empty());
    instrument_globals().askSaveData = true;

    dialogs->answers = {0x200000, msg_buttons::kNo, msg_buttons::kYes};
    EXPECT_FALSE(ws.AskSaveSet(true));  // cancelled: the caller keeps the set
    EXPECT_FALSE(is_file(DataFileInDataDir(P(L"proj"), tree.m1)));
    EXPECT_TRUE(ws.AskSaveSet(false));
    EXPECT_FALSE(is_file(DataFileInDataDir(P(L"proj"), tree.m1)));
    EXPECT_TRUE(ws.AskSaveSet(false));
    EXPECT_TRUE(is_file(DataFileInDataDir(P(L"proj"), tree.m1)));
    const auto boxes = dialogs->Messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, messages_texts().SaveData);
    EXPECT_EQ(boxes[0].buttons, msg_buttons::kYes | msg_buttons::kNo | 0x200000);
    EXPECT_EQ(boxes[1].buttons, msg_buttons::kYes | msg_buttons::kNo);
}

// --- continuous trend saving

TEST_F(Workspace, NewFolderTrendMakesTimeStampedProjectOfThePlace) {
    log_testing::MainLogCapture log;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    Fire(at(2024, 3, 5, 10, 0, 0, 0));
    ws.StartContinuousSaving(true);
    EXPECT_FALSE(timer.HasWriteError());
    EXPECT_EQ(get_trend_folder_name(), L"2024_03_05_10_00_00_000");
    ASSERT_NE(ws.GetTrendProject(), nullptr);
    {  // saved at the start with the place as root
        ProjectAnalyser trend;
        ASSERT_EQ(trend.Open(P(L"proj"), L"2024_03_05_10_00_00_000", false), NoError);
        ASSERT_NE(trend.Root(), nullptr);
        EXPECT_EQ(trend.Root()->id, tree.place);
        EXPECT_EQ(trend.Root()->parentId, 0u);
        EXPECT_EQ(trend.Children(tree.place).size(), 2u);
    }
    for (DataBuffer* b : *ws.GetSetCells()) ASSERT_TRUE(put_reading(b, host::filetime_to_u64(at(2024, 3, 5, 10, 0, 1, 0)), 3.0));
    ws.StopContinuousSaving();
    EXPECT_EQ(ws.GetTrendProject(), nullptr);
    EXPECT_FALSE(timer.HasWriteError());
    EXPECT_TRUE(is_file(DataFileInDataDir(P(L"proj/2024_03_05_10_00_00_000"), tree.m1)));

    // History: only six-number folders, ascending; the trend reads back.
    MakeDir("proj/2023_01_01_00_00_00_000");
    MakeDir("proj/2024_01_02_03_04");  // five numbers
    Put("proj/2022_01_01_00_00_00_000", "a file");
    MakeDir("proj/2025_01_01_00_00_05_250_2025_01_01_00_00_00_000");
    ws.ListHistory();
    const std::vector<std::wstring> expected = {L"2023_01_01_00_00_00_000", L"2024_03_05_10_00_00_000",
                                                L"2025_01_01_00_00_05_250_2025_01_01_00_00_00_000"};
    EXPECT_EQ(ws.GetHistoryList(), expected);
    EXPECT_EQ(ws.GetNewestHistory(), expected.back());
    EXPECT_TRUE(ws.GetHistoryName(3).empty());
    EXPECT_TRUE(ws.HasHistory());

    ASSERT_TRUE(ws.OpenHistory(L"2024_03_05_10_00_00_000"));
    EXPECT_EQ(ws.GetHistoryTitle(), L"2024_03_05_10_00_00_000");
    AnalyzerSet::Cells* history = ws.GetHistoryCells();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->size(), 2u);
    for (DataBuffer* b : *history) {
        EXPECT_EQ(b->GetRecordCount(), 1) << b->GetCellNumber();
        std::uint64_t first = 0, last = 0;
        ws.GetHistoryTimes(first, last);
        EXPECT_EQ(first, host::filetime_to_u64(at(2024, 3, 5, 10, 0, 1, 0)));
        EXPECT_EQ(last, first);
    }
    AnalyzerWorkspace::ErrorList errors;
    EXPECT_FALSE(ws.DeleteHistory(L"2024_03_05_10_00_00_000", errors));  // it is open
    EXPECT_TRUE(Exists("proj/2024_03_05_10_00_00_000"));
    ws.CloseHistory();
    EXPECT_TRUE(ws.DeleteHistory(L"2024_03_05_10_00_00_000", errors));
    EXPECT_FALSE(Exists("proj/2024_03_05_10_00_00_000"));
    EXPECT_FALSE(ws.DeleteHistory(L"../proj", errors));
    EXPECT_TRUE(Exists("proj"));
}

TEST_F(Workspace, StretchWithoutDataLeavesNoFolderAndARepeatedStartFails) {
    log_testing::MainLogCapture log;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    // No measurement takes part: both are temporary.
    for (DataBuffer* b : *ws.GetSetCells()) b->GetNode().payload.measurement.valid = 0;
    Fire(at(2024, 3, 5, 10, 0, 0, 0));
    ws.StartContinuousSaving(true);
    ASSERT_TRUE(Exists("proj/2024_03_05_10_00_00_000"));
    ws.StopContinuousSaving();
    EXPECT_FALSE(Exists("proj/2024_03_05_10_00_00_000"));

    // A data file opened but never written keeps the folder.
    for (DataBuffer* b : *ws.GetSetCells()) b->GetNode().payload.measurement.valid = 1;
    ws.StartContinuousSaving(true);
    ws.StopContinuousSaving();
    EXPECT_TRUE(Exists("proj/2024_03_05_10_00_00_000"));
    EXPECT_FALSE(timer.HasWriteError());

    // The same fired time again: the folder exists already.
    ws.StartContinuousSaving(true);
    EXPECT_TRUE(timer.HasWriteError());
    EXPECT_EQ(ws.GetTrendProject(), nullptr);
    EXPECT_TRUE(has_line(log.Texts(), "ERR START CONT SAVING: datadir not created ("));
}

TEST_F(Workspace, StartChecksInOrder) {
    log_testing::MainLogCapture log;
    Fire(at(2024, 3, 5, 10, 0, 0, 0));
    ws.StartContinuousSaving(true);
    EXPECT_TRUE(timer.HasWriteError());
    EXPECT_TRUE(has_line(log.Texts(), "ERR START CONT SAVING: m_treeActual == NULL"));
    EXPECT_FALSE(has_line(log.Texts(), "m_setActual"));

    ASSERT_TRUE(Open());
    Fire(at(2024, 3, 5, 10, 0, 0, 0));
    ws.StartContinuousSaving(false);
    EXPECT_TRUE(has_line(log.Texts(), "ERR START CONT SAVING: m_setActual == NULL"));

    ASSERT_TRUE(ws.OpenSet(tree.place));
    timer.Setup(false, 0, 0, false);
    ws.StartContinuousSaving(true);
    EXPECT_TRUE(timer.HasWriteError());
    EXPECT_TRUE(has_line(log.Texts(), "ERR START CONT SAVING: runup checker not used"));
}

TEST_F(Workspace, InPlaceTrendAppendsToTheProjectsDataFolder) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    Fire(at(2024, 3, 5, 10, 0, 0, 0));
    ws.StartContinuousSaving(false);
    EXPECT_FALSE(timer.HasWriteError());
    EXPECT_EQ(ws.GetTrendProject(), nullptr);
    for (DataBuffer* b : *ws.GetSetCells()) ASSERT_TRUE(put_reading(b, 5000, 1.5));
    ws.StopContinuousSaving();
    EXPECT_TRUE(is_file(DataFileInDataDir(P(L"proj"), tree.m2)));
    EXPECT_FALSE(Exists("proj/2024_03_05_10_00_00_000"));
    // The stored data of the place reopen as the point history.
    ASSERT_TRUE(ws.OpenPointHistory());
    ASSERT_EQ(ws.GetHistoryCells()->size(), 2u);
    EXPECT_EQ((*ws.GetHistoryCells())[0]->GetRecordCount(), 1);
}

// The history's reading times over all its buffers: the nearest after or
// before a time, the ends beyond them, the time itself without a history.
TEST_F(Workspace, HistoryStepsBetweenTheReadingsOfAllBuffers) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    EXPECT_EQ(ws.NextRecordTime(42), 42u);
    EXPECT_EQ(ws.PreviousRecordTime(42), 42u);
    EXPECT_FALSE(ws.IsRunupContext());
    ws.SetRunupContext(true);
    EXPECT_TRUE(ws.IsRunupContext());
    Fire(at(2024, 3, 5, 10, 0, 0, 0));
    ws.StartContinuousSaving(false);
    std::vector<DataBuffer*> cells(ws.GetSetCells()->begin(), ws.GetSetCells()->end());
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_TRUE(put_reading(cells[0], 5000, 1.0));
    ASSERT_TRUE(put_reading(cells[1], 6000, 1.0));
    ASSERT_TRUE(put_reading(cells[0], 7000, 1.0));
    ws.StopContinuousSaving();
    ASSERT_TRUE(ws.OpenPointHistory());
    struct Case {
        std::uint64_t time, next, previous;
    };
    for (const Case& c : {Case{100, 5000, 5000}, Case{5000, 6000, 5000}, Case{5500, 6000, 5000},
                          Case{6000, 7000, 5000}, Case{7000, 7000, 6000}, Case{9000, 7000, 7000}}) {
        EXPECT_EQ(ws.NextRecordTime(c.time), c.next) << c.time;
        EXPECT_EQ(ws.PreviousRecordTime(c.time), c.previous) << c.time;
    }
}

TEST(TrendFolderName, BothForms) {
    SYSTEMTIME now;
    now.wYear = 2024;
    now.wMonth = 3;
    now.wDay = 5;
    now.wHour = 10;
    now.wMinute = 0;
    now.wSecond = 5;
    now.wMilliseconds = 250;
    const FILETIME fired = at(2024, 3, 5, 10, 0, 0, 0);
    EXPECT_EQ(make_trend_folder_name(fired, false, now), L"2024_03_05_10_00_00_000");
    const std::wstring both = make_trend_folder_name(fired, true, now);
    EXPECT_EQ(both, L"2024_03_05_10_00_05_250_2024_03_05_10_00_00_000");
    EXPECT_EQ(both.size(), 47u);
    EXPECT_TRUE(is_date_folder_name(both));
}

TEST_F(Workspace, SecondTimeNameUsesTheInjectedClock) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    ws.SetLocalClock([] {
        SYSTEMTIME st;
        st.wYear = 2024;
        st.wMonth = 3;
        st.wDay = 5;
        st.wHour = 10;
        st.wSecond = 5;
        st.wMilliseconds = 250;
        return st;
    });
    Fire(at(2024, 3, 5, 10, 0, 0, 0));
    timer.SetState(1);
    ws.StartContinuousSaving(true);
    EXPECT_EQ(get_trend_folder_name(), L"2024_03_05_10_00_05_250_2024_03_05_10_00_00_000");
    EXPECT_TRUE(Exists("proj/2024_03_05_10_00_05_250_2024_03_05_10_00_00_000/data"));
}

// --- speed reference

TEST_F(Workspace, SpeedReferenceConvertsThroughThePlaceDiameter) {
    {  // the place has a roll of 0.2 m
        ProjectAnalyser p;
        ASSERT_EQ(p.Open(P(), L"proj", false), NoError);
        CellRecord copy(*p.Find(tree.place));
        copy.payload.place.diameter = UnitValue(200.0, units::Mm);
        p.UpdateItem(copy, true);
        ASSERT_EQ(p.Save(), NoError);
    }
    ASSERT_TRUE(Open());
    PointSpeedReference& none = ws.GetSpeedReference();
    EXPECT_FALSE(none.HasPlace());
    EXPECT_FALSE(none.IsDiameterMode());  // no machine above the root
    ws.EnterItem(tree.machine);
    ws.EnterItem(tree.place);
    ASSERT_TRUE(ws.OpenSet(tree.place));
    PointSpeedReference& ref = ws.GetSpeedReference();
    ASSERT_TRUE(ref.HasDiameter());
    EXPECT_TRUE(ref.NeedsDiameter());

    // A linear speed of pi * 0.2 m/s is one revolution a second.
    ref.SetValue(UnitValue(3.14159265358979 * 0.2, units::MPerS), true);
    bool measured = true;
    EXPECT_NEAR(ref.GetSpeed(measured), 1.0, 1e-9);
    EXPECT_FALSE(measured);

    // A typed rotational speed is kept as the linear speed of the roll.
    ref.SetValue(UnitValue(10.0, units::Hz), true);
    EXPECT_EQ(ref.GetActive().GetUnit(), units::MPerS);
    EXPECT_NEAR(ref.GetActive().GetValue(), 10.0 * 3.14159265358979 * 0.2, 1e-9);
    EXPECT_NEAR(ws.GetSpeedReference().GetSpeed(measured), 10.0, 1e-9);

    // A unit that is no speed changes nothing; resetting keeps the unit.
    ref.SetValue(UnitValue(4.0, units::G), true);
    EXPECT_NEAR(ref.GetActive().GetValue(), 10.0 * 3.14159265358979 * 0.2, 1e-9);
    ref.ResetActive();
    EXPECT_EQ(ref.GetActive().GetValue(), 0.0);
    EXPECT_EQ(ref.GetActive().GetUnit(), units::MPerS);
    EXPECT_FALSE(ref.HasActive());

    ws.CloseAll();
    PointSpeedReference& closed = ws.GetSpeedReference();
    EXPECT_FALSE(closed.HasPlace());
    EXPECT_FALSE(closed.HasActive());
    EXPECT_FALSE(closed.IsDiameterMode());
    EXPECT_EQ(closed.GetSpeed(measured), 0.0);
}

TEST_F(Workspace, SpeedInHertzWithoutDiameter) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    PointSpeedReference& ref = ws.GetSpeedReference();
    EXPECT_FALSE(ref.IsDiameterMode());
    ref.SetValue(UnitValue(25.0, units::Hz), true);
    bool measured = true;
    EXPECT_EQ(ref.GetSpeed(measured), 25.0);
    EXPECT_FALSE(measured);
    ref.SetValue(UnitValue(2.0, units::MPerS), true);  // a linear speed needs diameter mode
    EXPECT_EQ(ref.GetActive().GetUnit(), units::Hz);
    ref.ClearEntered();
    EXPECT_FALSE(ref.HasActive());
}

// The speed the user typed outlives a run's own (a pre-run's) speed: the run measures with its
// speed, its end brings the typed one back; cancelling removes only the typed speed.
TEST_F(Workspace, ATypedSpeedComesBackAfterARunsOwnSpeed) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    PointSpeedReference& ref = ws.GetSpeedReference();
    EXPECT_FALSE(ref.HasTypedSpeed());
    ref.SetValue(UnitValue(20.0, units::Hz), false);
    EXPECT_TRUE(ref.HasTypedSpeed());
    ref.SetValue(UnitValue(25.0, units::Hz), true);
    bool measured = true;
    EXPECT_EQ(ref.GetSpeed(measured), 25.0);
    EXPECT_TRUE(ref.HasTypedSpeed());
    ref.ClearEntered();
    EXPECT_EQ(ref.GetSpeed(measured), 20.0);
    ref.ClearEntered();
    EXPECT_EQ(ref.GetSpeed(measured), 20.0) << "a second end cleared the typed speed";

    // Cancelled during a run: the run keeps its speed, nothing comes back after it.
    ref.SetValue(UnitValue(25.0, units::Hz), true);
    ref.CancelTypedSpeed();
    EXPECT_FALSE(ref.HasTypedSpeed());
    EXPECT_EQ(ref.GetSpeed(measured), 25.0);
    ref.ClearEntered();
    EXPECT_FALSE(ref.HasActive());

    // Without a run's speed the cancel is at once.
    ref.SetValue(UnitValue(20.0, units::Hz), false);
    ref.CancelTypedSpeed();
    EXPECT_FALSE(ref.HasActive());
    EXPECT_EQ(ref.GetSpeed(measured), 0.0);
}

}  // namespace

namespace {

// Saving when a project's window closes: the actual set is closed, the renamed tree saved
// under the busy text "Saving..." and the project stays open; without a project or a change
// nothing is saved, and a save that fails is shown once and not thrown.
TEST_F(Workspace, SaveHistorySavesTheTreeAndClosesTheSet) {
    EXPECT_FALSE(ws.SaveHistory());
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ws.OpenSet(tree.place));
    ws.SaveHistory();
    EXPECT_EQ(ws.GetActualSet(), nullptr);
    EXPECT_FALSE(ws.SaveHistory());
    AnalyzerWorkspace::ErrorList errors;
    ASSERT_TRUE(ws.RenameItem(tree.machine, L"Renamed", errors));
    dialogs->asked.clear();
    EXPECT_TRUE(ws.SaveHistory());
    ASSERT_NE(ws.GetTreeProject(), nullptr);
    EXPECT_FALSE(ws.GetTreeProject()->IsModified());
    ASSERT_FALSE(dialogs->asked.empty());
    EXPECT_EQ(dialogs->asked.front().kind, "busy");
    EXPECT_EQ(dialogs->asked.front().text, messages_texts().Saving);
    EXPECT_EQ(dialogs->asked.back().kind, "busy end");
    ProjectAnalyser p;
    ASSERT_EQ(p.Open(P(), L"proj", false), NoError);
    EXPECT_STREQ(p.Find(tree.machine)->name, "Renamed");
    p.Close();

    ASSERT_TRUE(ws.RenameItem(tree.machine, L"Again", errors));
    std::filesystem::remove_all(N("proj"));  // the save has nowhere to go
    EXPECT_FALSE(ws.SaveHistory());
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_TRUE(dialogs->Messages()[0].text.Find(L"Error while saving project") == 0);
}

}  // namespace
