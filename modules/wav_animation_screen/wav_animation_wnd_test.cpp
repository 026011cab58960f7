// The waveform animation's window in its module screen on the test host: the
// first opening runs the settings, which make one time waveform per model
// direction and store the binding in the project; the graph cursors and the
// animation time follow each other; a settings change that leaves the
// measurements alone keeps them with their data; the views, menu and keys; a
// run on the math board measuring every direction.
#include "modules/wav_animation_screen/wav_animation_wnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <functional>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/time_buffers.h"
#include "core/datafile/record_header.h"
#include "core/files/paths.h"
#include "core/records/cell_record.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/graphs/graph.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/screen_test_util.h"
#include "modules/wav_animation_screen/screen_wav_animation.h"
#include "modules/wav_animation_screen/wav_animation_dialog.h"
#include "modules/wav_animation_screen/wav_animation_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/project_analyser.h"
#include "services/ui/user_dialogs_test_util.h"

namespace {

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
namespace wt = wav_animation_testing;
namespace fs = std::filesystem;
using Dlg = WavAnimationDialog;
using Steps = std::vector<pt::Script<Dlg>::Step>;

std::string U(const CString& s) { return host::to_utf8(s.GetString()); }

class WavAnimationWndTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        init_paths(P());
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        k2210::set_data_disk_wait_window(nullptr);
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        fs::create_directories(host::native_path(models_dir()));
        wt::WriteModelFile(models_dir() + L"/Frame.model", wt::TripodModel(2));
        wt::WriteModelFile(models_dir() + L"/Tripod.model", wt::TripodModel(3));
        StartHost(2, 1280, 800, false);
    }
    void TearDown() override {
        others.clear();
        set_param_text_entry(nullptr);
        k2210::set_mount_table_source(nullptr);
        instrument().boards.clear();
        table_.Restore();
        ScreenTest::TearDown();
    }
    std::wstring Folder() const { return k2210::join_path(app_paths().data_dir, ScreenModulWavAnimation::kFolderName); }
    void MakeProject(const wchar_t* name) {
        k2210::ensure_dir(Folder());
        k2210::CellRecord cell;
        k2210::MakeDefaultPlaceCell(cell);
        instrument().CopyBoardConfig(cell.payload.place);
        ASSERT_EQ(k2210::create_analyser_project(Folder(), name, cell), k2210::NoError);
    }
    // The settings dialog's next run: the steps, then whether it ended with OK.
    void NextSettings(Steps steps) { settings_.push_back(std::move(steps)); }
    WavAnimationWnd* Open(const wchar_t* name) {
        auto made = std::make_unique<ScreenModulWavAnimation>();
        screen_ = made.get();
        made->openArgument = name;
        made->windowMaker = [this](ScreenModulWavAnimation& s, const CString& n, k2210::AnalyzerWorkspace& w) {
            auto window = make_wav_animation_window(s, n, w);
            if (auto* a = dynamic_cast<WavAnimationWnd*>(window.get())) {
                a->dialogRunner = [this](Dlg& d) {
                    ++runs;
                    if (settings_.empty()) return false;
                    script_ = std::make_unique<pt::Script<Dlg>>(std::move(settings_.front()));
                    settings_.erase(settings_.begin());
                    const bool ok = d.RunModal(false);
                    EXPECT_TRUE(script_->Finished());
                    return ok;
                };
            }
            return window;
        };
        others.push_back(std::move(made));
        screen_->CreateWindowIn(main_.get());
        ht::run_until_idle();
        return dynamic_cast<WavAnimationWnd*>(screen_->projectWnd.get());
    }
    std::vector<k2210::DataBuffer*> Cells() const {
        const auto* c = screen_->workspace.GetSetCells();
        return c != nullptr ? *c : std::vector<k2210::DataBuffer*>{};
    }
    // Each cell filled with n samples: cell k holds k * 100 + i.
    void FillCells(std::uint32_t n) {
        int k = 0;
        for (k2210::DataBuffer* b : Cells()) {
            auto* t = dynamic_cast<k2210::DataBufferTime*>(b);
            ASSERT_NE(t, nullptr);
            std::lock_guard lock(t->GetLock());
            t->Resize(n);
            for (std::uint32_t i = 0; i < n; ++i) t->GetData()[i] = k * 100.0 + i;
            k2210::RecordHeader h;
            h.SetValueCount(static_cast<std::int32_t>(n));
            t->BeginRecord(h, false, false);
            t->Refresh();
            ++k;
        }
    }
    // The project menu's row `row` chosen as the user does: the menu key, the row, Enter.
    void ChooseMenuRow(const wchar_t* row) {
        EXPECT_TRUE(screen_testing::choose_menu_row(*screen_, 0, row)) << U(CString(row));
    }
    std::vector<std::string> Menu(WavAnimationWnd& w) {
        MyListBox list;
        w.FillMenu(list);
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows.push_back(U(list.GetCellText(i)) + (list.IsCellSelectable(i) ? "+" : "-"));
        return rows;
    }

    ScreenModulWavAnimation* screen_ = nullptr;
    int runs = 0;
    std::vector<Steps> settings_;
    std::unique_ptr<pt::Script<Dlg>> script_;
    user_dialogs_testing::ScriptedDialogsScope dialogs_;

private:
    board_table_testing::SavedBoardTable table_;
};

TEST_F(WavAnimationWndTest, ANewProjectAsksForTheModelAndMakesAWaveformPerDirection) {
    MakeProject(L"Anim");
    std::vector<CString> offered;
    NextSettings({pt::open<Dlg>(Dlg::kModelRow),
                  pt::look<Dlg>([&](Dlg& d) {
                      for (int i = 0; i < d.submenu->GetCount(); ++i) offered.push_back(d.submenu->GetCellText(i));
                  }),
                  pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(offered, (std::vector<CString>{L"Frame", L"Tripod"}));
    const auto cells = Cells();
    ASSERT_EQ(cells.size(), 3u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_NE(dynamic_cast<k2210::DataBufferTime*>(cells[i]), nullptr) << i;
        std::uint8_t channel = 99;
        ASSERT_TRUE(cells[i]->GetDefinition().GetChannel1(channel));
        EXPECT_EQ(channel, i) << i;
        EXPECT_EQ(w->Animation().Buffers().at(static_cast<std::int32_t>(i + 1)), cells[i]);
    }
    EXPECT_EQ(w->Animation().ModelName(), CString(L"Tripod"));
    EXPECT_EQ(w->Animation().Model(), wt::TripodModel(3));
    EXPECT_EQ(w->Graphs()->ShownGraphs().size(), 3u);
    EXPECT_EQ(w->View(), 1);
    EXPECT_TRUE(w->GraphsHaveKeys());

    // Closed, the project keeps the binding in its extras, which Python's json reads.
    screen_->CloseProjectAndShowList();
    ht::run_until_idle();
    const fs::path extras = fs::path(host::native_path(Folder())) / "Anim" / "scriptex";
    ASSERT_TRUE(fs::exists(extras));
    const std::string command = "python3 -c \"import json,sys; a=json.load(open(sys.argv[1]))['wav animation']; "
                                "print(a['model name'], len(a['model']['dirs']), "
                                "' '.join('%d:%d' % (e['dir id'], e['buf id']) for e in a['dirs to buffers']))\" " +
                                extras.string();
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, p) != nullptr) out += line;
        pclose(p);
    }
    k2210::ProjectAnalyser saved;
    ASSERT_EQ(saved.Open(Folder(), L"Anim", false), k2210::NoError);
    const Json::Value& stored = saved.Extras()["wav animation"]["dirs to buffers"];
    ASSERT_EQ(stored.size(), 3u);
    std::string ids = "Tripod 3";
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i]["dir id"].asInt(), static_cast<int>(i + 1));
        ids += " " + std::to_string(i + 1) + ":" + std::to_string(stored[i]["buf id"].asUInt());
    }
    saved.Close();
    EXPECT_EQ(out, ids + "\n");

    // Opened again, the stored binding is found among the set's cells without asking.
    WavAnimationWnd* again = nullptr;
    screen_->OpenProject(L"Anim");
    ht::run_until_idle();
    again = dynamic_cast<WavAnimationWnd*>(screen_->projectWnd.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(runs, 2);  // the opening's settings, left without OK
    ASSERT_EQ(again->Animation().Buffers().size(), 3u);
    EXPECT_EQ(again->Animation().Buffers().at(2), Cells()[1]);
}

TEST_F(WavAnimationWndTest, ADamagedStoredAnimationOpensTheProjectWithoutOne) {
    MakeProject(L"Anim");
    {
        k2210::ProjectAnalyser p;
        ASSERT_EQ(p.Open(Folder(), L"Anim", false), k2210::NoError);
        Json::Value bad(Json::objectValue);
        bad["model name"] = "Tripod";
        bad["model"] = 5;
        Json::Value entry;
        entry["dir id"] = 1;
        entry["buf id"] = 7;
        bad["dirs to buffers"].append(entry);
        p.SetExtra("wav animation", bad);
        ASSERT_EQ(p.SaveExtras(), k2210::NoError);
        p.Close();
    }
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(w->Animation().Buffers().empty());
    EXPECT_TRUE(w->Animation().BufferIds().empty());
    EXPECT_TRUE(Cells().empty());
}

TEST_F(WavAnimationWndTest, GraphCursorsAndTheAnimationTimeFollowEachOther) {
    MakeProject(L"Anim");
    NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    FillCells(64);
    w->OnMeasurementStopped();
    const auto& graphs = w->Graphs()->ShownGraphs();
    ASSERT_EQ(graphs.size(), 3u);
    const double dt = Cells()[0]->GetDefinition().GetAbscissaStep();
    ASSERT_GT(dt, 0.0);
    graphs[1]->MoveCursorTo(10);
    EXPECT_NEAR(w->AnimationView()->Time(), 10 * dt, 1e-12);
    for (CGraph* g : graphs) EXPECT_EQ(*g->GetCursorAddress(), 10);
    // The last sample, then one step on: the time wraps to the first sample.
    graphs[0]->MoveCursorTo(63);
    EXPECT_NEAR(w->AnimationView()->Time(), 63 * dt, 1e-12);
    w->AnimationView()->SetTime(64 * dt);
    for (CGraph* g : graphs) EXPECT_EQ(*g->GetCursorAddress(), 0);
    w->AnimationView()->SetTime(-2 * dt);
    for (CGraph* g : graphs) EXPECT_EQ(*g->GetCursorAddress(), 62);
    // The animation moves each direction with its own cell.
    double t = 5 * dt;
    EXPECT_DOUBLE_EQ(w->Animation().Value(3, t), 205.0);
}

TEST_F(WavAnimationWndTest, TheGraphPagesOfTheKeyPanelActOnTheWaveforms) {
    MakeProject(L"Anim");
    NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    FillCells(64);
    w->OnMeasurementStopped();
    ASSERT_TRUE(w->GraphsHaveKeys());
    const auto& graphs = w->Graphs()->ShownGraphs();
    ASSERT_EQ(graphs.size(), 3u);
    const double dt = Cells()[0]->GetDefinition().GetAbscissaStep();
    graphs[0]->MoveCursorTo(10);

    KeyboardPanelKeys& keys = keyboard_panel_keys();
    screen_->SelectKeyPage(0);
    screen_->FillKeyPanel();
    EXPECT_EQ(U(keys.GetKeyText(1)), "Zoom");
    EXPECT_EQ(U(keys.GetKeyText(2)), "Control");
    EXPECT_EQ(U(keys.GetKeyText(5)), "Graph\nProperties");
    EXPECT_EQ(U(keys.GetKeyText(6)), "Project");
    EXPECT_EQ(U(keys.GetKeyText(8)), "View");
    EXPECT_TRUE(keys.IsKeyEnabled(VK_F2)) << "Zoom";
    EXPECT_EQ(keys.GetCommand(3), nullptr) << "no spectral window for a time waveform";
    // The view steps are the cursor: the animation time follows it.
    Ftion* right = keys.GetCommand(13);
    ASSERT_NE(right, nullptr);
    right->Call();
    EXPECT_EQ(*graphs[0]->GetCursorAddress(), 11);
    EXPECT_NEAR(w->AnimationView()->Time(), 11 * dt, 1e-12);
    EXPECT_EQ(*graphs[2]->GetCursorAddress(), 11);
    ASSERT_NE(keys.GetCommand(14), nullptr);
    keys.GetCommand(14)->Call();
    EXPECT_EQ(w->Graphs()->GetActiveIndex(), 1);

    // "Zoom" opens the zoom-and-move page; its pairs act on the active waveform.
    ASSERT_NE(keys.GetCommand(1), nullptr);
    keys.GetCommand(1)->Call();
    screen_->FillKeyPanel();
    EXPECT_EQ(keys.pair_label(0), CString(L"Zoom X"));
    EXPECT_EQ(keys.pair_label(1), CString(L"Zoom Y"));
    ASSERT_NE(keys.GetCommand(1), nullptr);
    keys.GetCommand(1)->Call();  // zoom X in: the waveform can scroll now
    screen_->FillKeyPanel();
    EXPECT_EQ(keys.pair_label(3), CString(L"Move X"));
    // "Control": the cursor pair.
    screen_->SelectKeyPage(3);
    screen_->FillKeyPanel();
    EXPECT_EQ(keys.pair_label(1), CString(L"Delta X"));

    // The model view: the animation's page, nothing of the graphs'; "Fit" stays on key 0.
    screen_->SelectKeyPage(0);
    w->SetView(0);
    screen_->FillKeyPanel();
    EXPECT_EQ(U(keys.GetKeyText(0)), "Fit");
    EXPECT_EQ(U(keys.GetKeyText(1)), "Zoom");
    EXPECT_EQ(keys.GetCommand(15), &screen_->ftOkKey);
    EXPECT_NE(U(keys.GetKeyText(5)), "Graph\nProperties");
    EXPECT_NE(keys.GetCommand(3), nullptr) << "start animation";
}

TEST_F(WavAnimationWndTest, LeavingAProjectWithUnsavedDataAsksToSaveIt) {
    MakeProject(L"Anim");
    NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    FillCells(16);
    for (k2210::DataBuffer* b : Cells()) b->GetNode().payload.measurement.valid = 1;
    ASSERT_TRUE(screen_->workspace.IsSetModified());
    dialogs_->asked.clear();

    // Cancelled: the project stays open with its data.
    dialogs_->answers = {0x200000};
    Press(VK_F9);
    ASSERT_EQ(dialogs_->asked.size(), 1u);
    EXPECT_EQ(U(dialogs_->asked[0].text), "Save data?");
    EXPECT_EQ(screen_->projectWnd.get(), w);
    EXPECT_TRUE(Cells()[0]->HasValue());

    // Saved: the project closes and its data is on disk.
    dialogs_->answers = {static_cast<int>(msg_buttons::kYes)};
    Press(VK_F9);
    EXPECT_EQ(screen_->projectWnd, nullptr);
    k2210::ProjectAnalyser saved;
    ASSERT_EQ(saved.Open(Folder(), L"Anim", false), k2210::NoError);
    bool any = false;
    for (const k2210::CellRecord* item : saved.Subtree(saved.Root()->id)) any = any || saved.HasData(item->id, true);
    saved.Close();
    EXPECT_TRUE(any);
}

TEST_F(WavAnimationWndTest, OnlyAChangeOfTheMeasurementsReplacesTheCells) {
    MakeProject(L"Anim");
    NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    FillCells(32);
    const auto before = Cells();
    ASSERT_EQ(before.size(), 3u);

    pt::TypedTexts typed;
    typed.Next({L"80", L"-20"});
    NextSettings({pt::open<Dlg>(Dlg::kScaleRow), pt::open<Dlg>(Dlg::kSpeedRow), pt::save<Dlg>()});
    ChooseMenuRow(L"Settings");
    EXPECT_EQ(Cells(), before);
    for (k2210::DataBuffer* b : Cells()) EXPECT_TRUE(b->HasValue());
    EXPECT_DOUBLE_EQ(w->Animation().Parameters().vibrationScale, 80.0);
    EXPECT_DOUBLE_EQ(w->Animation().Parameters().playbackSpeed, -20.0);
    EXPECT_EQ(w->Animation().Buffers().at(1), before[0]);
    EXPECT_DOUBLE_EQ(screen_->workspace.GetExtra("wav animation")["parameters"]["vibration scale"].asDouble(), 80.0);

    // Another channel for direction 1: every cell is made anew, empty.
    NextSettings({pt::open<Dlg>(Dlg::kFirstChannelRow), pt::pick<Dlg>(L"4"), pt::save<Dlg>()});
    ChooseMenuRow(L"Settings");
    const auto after = Cells();
    ASSERT_EQ(after.size(), 3u);
    for (k2210::DataBuffer* b : after) EXPECT_FALSE(b->HasValue());
    std::uint8_t channel = 0;
    ASSERT_TRUE(after[0]->GetDefinition().GetChannel1(channel));
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(w->Animation().Buffers().at(1), after[0]);
    EXPECT_EQ(w->Graphs()->ShownGraphs().size(), 3u);

    // Opened again, the rows show the channels the cells measure; the speed alone keeps them.
    FillCells(8);
    CString shownChannel;
    typed.Next({L"30"});
    NextSettings({pt::look<Dlg>([&](Dlg& d) { shownChannel = pt::value_of(d, Dlg::kFirstChannelRow); }),
                  pt::open<Dlg>(Dlg::kSpeedRow), pt::save<Dlg>()});
    ChooseMenuRow(L"Settings");
    EXPECT_EQ(shownChannel, CString(L"4"));
    EXPECT_EQ(Cells(), after);
    for (k2210::DataBuffer* b : Cells()) EXPECT_TRUE(b->HasValue());
    EXPECT_DOUBLE_EQ(w->Animation().Parameters().playbackSpeed, 30.0);

    // Another model: its two directions, two cells.
    NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Frame"), pt::save<Dlg>()});
    ChooseMenuRow(L"Settings");
    EXPECT_EQ(Cells().size(), 2u);
    EXPECT_EQ(w->Animation().Buffers().size(), 2u);
    EXPECT_EQ(screen_->workspace.GetExtra("wav animation")["dirs to buffers"].size(), 2u);
}

// A project the analyser measured (a time waveform per channel, in any order, saved, no model):
// the model chosen takes the waveforms on its directions' channels and their data stays. A model
// with a direction the waveforms do not cover is refused (the data is never dropped for it).
TEST_F(WavAnimationWndTest, AMeasuredProjectKeepsItsWaveformsForTheModelsDirections) {
    struct Case {
        const wchar_t* project;
        std::vector<std::uint8_t> channels;  // of the measured waveforms, in the set's order
        bool kept;
    };
    for (const Case& c : {Case{L"AllThree", {2, 0, 1}, true}, Case{L"TwoOnly", {0, 1}, false}}) {
        SCOPED_TRACE(U(c.project));
        MakeProject(c.project);
        WavAnimationWnd* w = Open(c.project);  // the opening's settings left without OK
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(Cells().empty());
        std::uint32_t after = 0;
        for (std::uint8_t channel : c.channels) {
            k2210::MeasRecord r = w->templateRecord;
            *r.definition.Channel1Field() = channel;
            k2210::DataBuffer* b = screen_->workspace.AddCell(r, after, std::wstring(), nullptr);
            ASSERT_NE(b, nullptr);
            after = b->GetCellNumber();
        }
        FillCells(16);
        for (k2210::DataBuffer* b : Cells()) b->GetNode().payload.measurement.valid = 1;
        ASSERT_TRUE(screen_->workspace.SaveSet());
        const auto measured = Cells();

        NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
        ChooseMenuRow(L"Settings");
        EXPECT_EQ(Cells(), measured);
        for (k2210::DataBuffer* b : Cells()) EXPECT_TRUE(b->HasValue());
        const auto& bound = w->Animation().Buffers();
        if (!c.kept) {
            // Refused with a word why: the data stays, the model too (none).
            EXPECT_TRUE(bound.empty());
            ASSERT_EQ(script_->boxes.size(), 1u);
            EXPECT_NE(U(script_->boxes[0]).find("no waveform for every direction"), std::string::npos);
            screen_->CloseProjectAndShowList();
            ht::run_until_idle();
            continue;
        }
        ASSERT_EQ(bound.size(), 3u);
        EXPECT_EQ(w->Graphs()->ShownGraphs().size(), 3u);
        EXPECT_EQ(screen_->workspace.GetExtra("wav animation")["dirs to buffers"].size(), 3u);
        EXPECT_EQ(bound.at(1), measured[1]);  // channel 1
        EXPECT_EQ(bound.at(2), measured[2]);
        EXPECT_EQ(bound.at(3), measured[0]);
        EXPECT_GT(w->Animation().MaxAmplitude(3), 0.0);
        screen_->CloseProjectAndShowList();
        ht::run_until_idle();
    }
}

TEST_F(WavAnimationWndTest, SavedDataKeepsItsCellsUntilItIsCleared) {
    MakeProject(L"Anim");
    NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    FillCells(32);
    for (k2210::DataBuffer* b : Cells()) b->GetNode().payload.measurement.valid = 1;
    ASSERT_TRUE(screen_->workspace.SaveSet());
    ASSERT_TRUE(screen_->workspace.SetHasData(true));
    const auto before = Cells();

    // Another channel is refused while the set holds data; the scale still changes.
    pt::TypedTexts typed;
    typed.Next({L"80"});
    bool channelList = true;
    NextSettings({pt::open<Dlg>(Dlg::kFirstChannelRow),
                  pt::look<Dlg>([&](Dlg& d) { channelList = d.submenu != nullptr; }), pt::open<Dlg>(Dlg::kScaleRow),
                  pt::save<Dlg>()});
    ChooseMenuRow(L"Settings");
    EXPECT_FALSE(channelList);
    EXPECT_EQ(Cells(), before);
    for (k2210::DataBuffer* b : Cells()) EXPECT_TRUE(b->HasValue());
    EXPECT_DOUBLE_EQ(w->Animation().Parameters().vibrationScale, 80.0);
    EXPECT_TRUE(screen_->workspace.SetHasData(true));

    // Cleared, the set takes the new channel again.
    k2210::AnalyzerWorkspace::ErrorList errors;
    ASSERT_TRUE(screen_->workspace.ClearSetData(true, errors));
    ASSERT_FALSE(screen_->workspace.SetHasData(true));
    NextSettings({pt::open<Dlg>(Dlg::kFirstChannelRow), pt::pick<Dlg>(L"4"), pt::save<Dlg>()});
    ChooseMenuRow(L"Settings");
    ASSERT_EQ(Cells().size(), 3u);
    std::uint8_t channel = 0;
    ASSERT_TRUE(Cells()[0]->GetDefinition().GetChannel1(channel));
    EXPECT_EQ(channel, 3);
}

TEST_F(WavAnimationWndTest, TheViewKeyMenuAndKeysFollowTheShownView) {
    MakeProject(L"Anim");
    NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(U(w->GetMenuKeyCaption()), "Project");
    EXPECT_EQ(U(w->GetThirdKeyCaption()), "View");
    EXPECT_EQ(Menu(*w), (std::vector<std::string>{"Settings+", "Save Data-", "Clear Data-", "View Trend-"}));
    FillCells(16);
    EXPECT_EQ(Menu(*w)[1], "Save Data+");
    // Saved, the set holds data: it may be cleared and its trend viewed.
    ChooseMenuRow(L"Save Data");
    EXPECT_EQ(Menu(*w)[2], "Clear Data+");
    EXPECT_EQ(Menu(*w)[3], "View Trend+");
    // The trend view offers the way back; back returns to the actual set.
    ChooseMenuRow(L"View Trend");
    EXPECT_TRUE(w->InTrendView());
    EXPECT_EQ(Menu(*w)[3], "View Actual+");
    Press(VK_ESCAPE);
    EXPECT_FALSE(w->InTrendView());
    EXPECT_EQ(w->Animation().Buffers().at(1), Cells()[0]);

    EXPECT_TRUE(w->OpenThirdPanel());
    EXPECT_EQ(w->View(), 0);
    EXPECT_TRUE(w->AnimationShown());
    EXPECT_FALSE(w->GraphsHaveKeys());
    EXPECT_FALSE(w->Graphs()->IsWindowVisible());
    // F2 plays, back stops (the time returns to 0); back again is not the window's.
    Press(VK_F2);
    EXPECT_TRUE(w->AnimationView()->IsAnimating());
    Press(VK_ESCAPE);
    EXPECT_FALSE(w->AnimationView()->IsAnimating());
    EXPECT_EQ(w->AnimationView()->Time(), 0.0);
    const int mode = w->AnimationView()->ArrowMode();
    Press(VK_TAB);
    EXPECT_NE(w->AnimationView()->ArrowMode(), mode);
    // Up in the new arrow mode acts on the view (turns or zooms it).
    const auto view = [&] {
        const qrb::AnimationWnd& a = *w->AnimationView();
        return std::vector<double>{a.Azimuth(), a.Elevation(), a.Scale(), a.ShiftX(), a.ShiftY()};
    };
    const std::vector<double> viewBefore = view();
    Press(VK_UP);
    EXPECT_NE(view(), viewBefore);
    // F3 has nothing to act on in the animation's view.
    dialogs_->asked.clear();
    Press(VK_F3);
    EXPECT_TRUE(w->AnimationShown());
    EXPECT_TRUE(dialogs_->asked.empty());

    // The key panel: the animation's page, "Project" and "View".
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    ASSERT_TRUE(w->FillKeyPanel());
    EXPECT_EQ(U(keys.GetKeyText(6)), "Project");
    EXPECT_EQ(U(keys.GetKeyText(8)), "View");
    EXPECT_EQ(U(keys.GetKeyText(0)), "Fit");
    EXPECT_NE(keys.GetCommand(3), nullptr);

    EXPECT_TRUE(w->OpenThirdPanel());
    EXPECT_EQ(w->View(), 1);
    EXPECT_TRUE(w->GraphsHaveKeys());
    EXPECT_FALSE(w->AnimationShown());
    ASSERT_TRUE(w->FillKeyPanel());
    EXPECT_EQ(keys.GetCommand(3), nullptr) << "the animation's start key is gone with its view";
    EXPECT_EQ(U(keys.GetKeyText(8)), "View");

    // Back with the animation stopped is not the window's: the screen leaves the project.
    EXPECT_TRUE(w->OpenThirdPanel());
    ASSERT_TRUE(w->AnimationShown());
    Press(VK_ESCAPE);
    EXPECT_EQ(screen_->projectWnd, nullptr);
}

// A run on the math board: OK measures the three waveforms, and the model moves with them.
class WavAnimationRunTest : public WavAnimationWndTest {
protected:
    std::string Said() {
        std::string out;
        for (const auto& b : boxes) out += b + "; ";
        for (const auto& a : dialogs_->asked) out += a.kind + ":" + U(a.text) + "/" + U(a.second) + "; ";
        return out;
    }
    std::vector<std::string> boxes;
    bool virtualBefore_ = false;
    void SetUp() override {
        WavAnimationWndTest::SetUp();
        setenv("K2_SHM_NAMESPACE", ("k2wavanim" + std::to_string(getpid())).c_str(), 1);
        engine_testing::prepare_math_boards(1);
        // The math board stands in for the unit.
        virtualBefore_ = instrument_globals().virtualUseWindow;
        instrument_globals().virtualUseWindow = true;
        MeasEngineGuiUtils::SetMessageRunner(
            [this](const CString& a, unsigned, const CString& b) { boxes.push_back(U(a) + "|" + U(b)); });
    }
    void TearDown() override {
        if (screen_ != nullptr) screen_->StopMeasurement();
        MeasEngineGuiUtils::SetMessageRunner({});
        MeasEngineGuiUtils::Delete();
        unsetenv("K2_SHM_NAMESPACE");
        instrument_globals().virtualUseWindow = virtualBefore_;
        WavAnimationWndTest::TearDown();
    }
    static bool TickUntil(const std::function<bool()>& done, double seconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ht::advance(25);
            ht::run_until_idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(WavAnimationRunTest, OkMeasuresEveryDirectionAndTheModelMovesWithIt) {
    MakeProject(L"Anim");
    NextSettings({pt::open<Dlg>(Dlg::kModelRow), pt::pick<Dlg>(L"Tripod"), pt::save<Dlg>()});
    WavAnimationWnd* w = Open(L"Anim");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Cells().size(), 3u);
    EXPECT_TRUE(w->CanStartMeasurement());
    screen_->engineMaker = [] {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(engine_testing::coef_folder());
        e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<engine_testing::SineSource>(25.0, 100.0);
        });
        return e;
    };
    w->SetView(0);
    Press(VK_RETURN);
    ASSERT_TRUE(screen_->IsMeasuring()) << Said();
    // The run shows the waveforms.
    EXPECT_EQ(w->View(), 1);
    ASSERT_TRUE(TickUntil([&] {
        for (k2210::DataBuffer* b : Cells())
            if (!b->HasValue()) return false;
        return true;
    }));
    screen_->StopMeasurement();
    ASSERT_TRUE(TickUntil([&] { return !screen_->IsMeasuring(); }));
    for (std::int32_t d = 1; d <= 3; ++d) EXPECT_GT(w->Animation().MaxAmplitude(d), 0.0) << d;
    EXPECT_GT(w->Animation().AmplitudeScale(), 0.0);
    // The measured cursors still drive the time.
    const auto& graphs = w->Graphs()->ShownGraphs();
    ASSERT_EQ(graphs.size(), 3u);
    graphs[2]->MoveCursorTo(7);
    EXPECT_NEAR(w->AnimationView()->Time(), 7 * Cells()[2]->GetDefinition().GetAbscissaStep(), 1e-12);

    // The graphs have drawn the run's data (clearing the buffers' changed flags), yet leaving
    // still offers to save it: a cancel keeps the project open, Yes saves and closes it.
    dialogs_->asked.clear();
    dialogs_->answers = {0x200000};
    Press(VK_F9);
    ASSERT_EQ(dialogs_->asked.size(), 1u) << Said();
    EXPECT_EQ(U(dialogs_->asked[0].text), "Save data?");
    EXPECT_EQ(screen_->projectWnd.get(), w);
    dialogs_->answers = {static_cast<int>(msg_buttons::kYes)};
    Press(VK_F9);
    EXPECT_EQ(screen_->projectWnd, nullptr);
    k2210::ProjectAnalyser saved;
    ASSERT_EQ(saved.Open(Folder(), L"Anim", false), k2210::NoError);
    bool any = false;
    for (const k2210::CellRecord* item : saved.Subtree(saved.Root()->id)) any = any || saved.HasData(item->id, true);
    saved.Close();
    EXPECT_TRUE(any);
}

}  // namespace
