// The QRB screen offscreen on a math board with the data disk a temporary
// folder: the import of a model file and the new project's settings, the
// project list's menu and its questions, closing with and without changes,
// the error report of a project that cannot be read, the display modes, the
// model's navigation and its keys, Hide and Blink, and the settings dialog's
// changes with and without stored measurements, and the status line's value of the current
// direction.
#include "modules/qrb_screen/screen_modul_qrb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/my_button.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_record.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/dialog_script_test_util.h"
#include "modules/screens/module_screen_test_util.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/shape/qrb_dialog.h"
#include "modules/shape/qrb_test_util.h"
#include "modules/shape/qrb_window.h"
#include "modules/shape/shape_fixture_test_util.h"
#include "platform/base/product_identity.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/user_dialogs_test_util.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
namespace ds = dialog_script_testing;
using screen_analyser_testing::U;

std::string Hint(int i) {
    const MyStaticDisplay& h = arrow_hints()[static_cast<std::size_t>(i)];
    return h.GetSafeHwnd() && h.IsWindowVisible() ? U(h.text()) : std::string();
}

class QrbScreenTest : public module_screen_testing::ModuleScreenTest<ScreenModulQRB> {
protected:
    QrbScreenTest() : ModuleScreenTest("k2qrb") {}
    void SetUp() override {
        ModuleScreenTest::SetUp();
        instrument_globals().exportQuestion = false;
    }
    void TearDown() override {
        others.clear();
        screen_.reset();
        instrument_globals().exportQuestion = false;
        ModuleScreenTest::TearDown();
    }
    static std::wstring Dir() { return k2210::join_path(app_paths().data_dir, ScreenModulQRB::kFolder); }
    static std::wstring DiskDir() { return k2210::join_path(k2210::data_disk_path(), ScreenModulQRB::kFolder); }
    static void Write(const std::wstring& path, const std::string& text) {
        fs::create_directories(fs::path(host::native_path(path)).parent_path());
        std::ofstream(fs::path(host::native_path(path)), std::ios::binary) << text;
    }
    static std::string ModelText() {
        Json::StreamWriterBuilder w;
        return Json::writeString(w, WriteModelJson(shape_fixture::MachineModel()));
    }
    // A set-up project of amplitude and phase (or `type`) on the machine model with `measured`
    // directions stored (from 1 on; from 2 on for frequency responses).
    static void MakeProject(const std::wstring& name, int measured = 0,
                            std::int32_t type = ScreenModulQRB::kTypeAmplitudePhase) {
        const std::wstring folder = k2210::join_path(Dir(), name);
        Write(k2210::join_path(folder, L"mesh"), ModelText());
        qrb::QrbProject p;
        p.Create(folder);
        p.Open(folder);
        p.SetMeasurement(qrb_testing::measurement_of_type(type), p.header);
        // Frequency responses go with a reference spectrum, and never to the reference direction 1.
        const bool responses = type == ScreenModulQRB::kTypeFrequencyResponse;
        std::vector<double> spectrum(static_cast<std::size_t>(p.Measurement().definition.GetValueCount()), 1.5);
        for (int d = 1; d <= measured; ++d) {
            auto r = qrb_testing::make_record(p, 1.0 + d);
            p.StoreRecord(static_cast<std::uint32_t>(responses ? d + 1 : d), *r, responses ? spectrum.data() : nullptr,
                          k2210::MeasPlaceRecord());
        }
    }
    ScreenModulQRB& Open(const CString& argument = CString()) {
        return OpenScreen(12, argument, [this](ScreenModulQRB& s) {
            s.settingsDialogRunner = [this](qrb::QrbDialog&, k2210::MeasRecord& record, QrbHeader& header) {
                ++settingsRuns_;
                return settingsAnswer_ ? settingsAnswer_(record, header) : false;
            };
        });
    }
    // The project `name` opened from the list by Enter.
    ScreenModulQRB& OpenFromList(const std::wstring& name) {
        ScreenModulQRB& s = Open();
        EXPECT_TRUE(s.ProjectListShown());
        EXPECT_TRUE(screen_testing::choose_list_row(s, name.c_str())) << U(CString(name.c_str()));
        return s;
    }
    // A graph window over the binder when the screen has none yet.
    static void EnsureGraph(ScreenModulQRB& s) {
        if (!s.binder) s.binder = qrb::make_binder(s.project.measCell);
        if (!s.graphWnd && s.binder) {
            RECT work;
            s.GetWorkRect(work);
            s.graphWnd = CGraphWnd::ForBuffers(&s, work, &s.statusBar, {&s.binder->Buffer()});
        }
        s.SetDisplayMode(s.displayMode);
    }
    static std::vector<std::string> Heads(const user_dialogs_testing::ScriptedDialogs& d) {
        std::vector<std::string> out;
        for (const auto& a : d.Messages()) out.push_back(U(a.text) + "|" + U(a.second));
        return out;
    }

    int settingsRuns_ = 0;
    std::function<bool(k2210::MeasRecord&, QrbHeader&)> settingsAnswer_;
};

// ------------------------------------------------------------ the list and a new project

// "Pump.qrb" on the data disk becomes the project "Pump" (the project folder made first);
// Enter opens it and, as it has no "script" yet, the settings dialog; the model has the keys,
// status item 0 reads "Pump", Up turns Enter into "OK" and Tab moves the arrow hints on.
TEST_F(QrbScreenTest, AnImportedModelOpensWithItsSettingsAndTheModelTakesTheKeys) {
    Write(k2210::join_path(k2210::data_disk_path(), L"Pump.qrb"), ModelText());
    ASSERT_FALSE(Exists(Dir()));
    ScreenModulQRB& s = Open();
    EXPECT_TRUE(Exists(Dir()));
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"Pump"});
    EXPECT_EQ(U(s.listPanel->options.title), "Project List");
    EXPECT_EQ(Key(5), "Project");
    EXPECT_EQ(Key(7), " (off)");
    EXPECT_EQ(Key(9), "Main Screen");
    EXPECT_FALSE(Exists(k2210::join_path(Dir(), L"Pump/script")));

    ASSERT_TRUE(screen_testing::choose_list_row(s, L"Pump"));
    ASSERT_TRUE(s.ProjectOpen());
    EXPECT_EQ(settingsRuns_, 1);
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"Pump/script")));
    EXPECT_FALSE(s.listPanel);
    ASSERT_NE(s.modelWindow, nullptr);
    EXPECT_EQ(s.modelWindow->Dirs().size(), 30u);
    s.RefreshKeys();
    EXPECT_EQ(U(s.GetCaption()), "Pump");
    EXPECT_EQ(Status(s, 0), "Pump");
    EXPECT_EQ(Key(12), "START");
    EXPECT_EQ(Key(2), "Close");  // the back key; "Close Project" is the exit key's alone
    EXPECT_EQ(Key(5), "View");
    EXPECT_EQ(Key(7), "QRB Settings");
    EXPECT_EQ(Key(9), "Close Project");
    EXPECT_EQ(Key(0), "Fit");
    EXPECT_EQ(Key(3), "Start Animation");
    EXPECT_EQ(Key(4), "Enter Direction");
    EXPECT_EQ(Hint(3) + "/" + Hint(0), "Point/Direction");

    Press(VK_UP);
    EXPECT_TRUE(s.PointChosen());
    EXPECT_EQ(Key(12), "OK");
    EXPECT_EQ(Key(11), " (off)");
    Press(VK_RETURN);
    EXPECT_FALSE(s.PointChosen());
    EXPECT_FALSE(s.IsMeasuring());
    EXPECT_EQ(Key(12), "START");

    std::vector<std::string> hints;
    for (int i = 0; i < 4; ++i) {
        Press(VK_TAB);
        hints.push_back(Hint(3) + "/" + Hint(0));
    }
    EXPECT_EQ(hints, (std::vector<std::string>{"Zoom/", "Move/Move", "Rotate/Rotate", "/"}));
    EXPECT_EQ(Key(14), "Blink On");
    EXPECT_EQ(Key(13), "Hide On");
}

// An empty list offers "New" (the only way to begin on the instrument): the menu key, Enter on
// "New", the proposed name "QRB01" taken, then the model chosen from the models folder's list
// (Down, Enter: the second in name order) becomes the project's "mesh"; the list selects the
// new project, and Enter opens it on that model.
TEST_F(QrbScreenTest, NewMakesAProjectOnAModelChosenFromTheModelsFolder) {
    Write(k2210::join_path(models_dir(), L"Tripod.model"), ModelText());
    Write(k2210::join_path(models_dir(), L"Frame.model"), "{}");
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    ScreenModulQRB& s = Open();
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(Menu(s), (std::vector<std::string>{"New", "Copy (off)", "Rename (off)", "Delete (off)",
                                                 "Clear Data (off)", "Export Data (off)", "Export Project (off)"}));
    dialogs->edits = {{1, L"QRB01"}};
    Press(VK_F5);
    ASSERT_TRUE(s.sideDialog);
    std::vector<std::string> models;
    ht::Later choose(50, [&] {
        if (const auto* list = dynamic_cast<const MySelectDlg*>(CWnd::GetFocus())) models = Rows(*list);
        ht::key(VK_DOWN);
        ht::key(VK_RETURN);
    });
    Press(VK_RETURN);  // "New"
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(U(dialogs->asked[0].second), "QRB01");
    EXPECT_EQ(models, (std::vector<std::string>{"Frame", "Tripod"}));
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"QRB01"});
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "QRB01");
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"QRB01/script")));
    ASSERT_TRUE(Exists(k2210::join_path(Dir(), L"QRB01/mesh")));
    Press(VK_RETURN);
    ASSERT_TRUE(s.ProjectOpen());
    ASSERT_NE(s.modelWindow, nullptr);
    EXPECT_EQ(s.modelWindow->Dirs().size(), 30u);
}

// A start argument that names no project shows the list; one that does opens it directly.
TEST_F(QrbScreenTest, TheStartArgumentOpensItsProjectOrFallsBackToTheList) {
    MakeProject(L"Fan");
    {
        ScreenModulQRB& s = Open(L"Missing");
        EXPECT_FALSE(s.ProjectOpen());
        EXPECT_TRUE(s.ProjectListShown());
    }
    screen_.reset();
    ScreenModulQRB& s = Open(L"Fan");
    EXPECT_TRUE(s.ProjectOpen());
    EXPECT_FALSE(s.listPanel);
    EXPECT_EQ(settingsRuns_, 0) << "a set-up project opens without its settings";
}

// ------------------------------------------------------------ the project menu

// The menu's rows follow the checked rows and the data; Copy proposes "_copy01" and then
// "_copy02"; a taken name shows its code's text and asks again; Delete of three checked
// projects asks with their count and removes them on the disk too.
TEST_F(QrbScreenTest, TheProjectMenuFollowsTheChosenRowsAndItsActionsAsk) {
    MakeProject(L"Pump", 1);
    MakeProject(L"Fan");
    MakeProject(L"Gear");
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    ScreenModulQRB& s = Open();
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Fan", "Gear", "Pump"}));
    s.listPanel->SelectByText(L"Fan");
    EXPECT_EQ(Menu(s), (std::vector<std::string>{"New", "Copy", "Rename", "Delete", "Clear Data (off)",
                                                 "Export Data (off)", "Export Project"}));
    s.listPanel->SelectByText(L"Pump");
    EXPECT_EQ(Menu(s)[4], "Clear Data");
    EXPECT_EQ(Menu(s)[5], "Export Data");
    s.listPanel->GetCell(0)->checked = true;
    s.listPanel->SelectByText(L"Gear");
    const std::vector<std::string> checked = Menu(s);
    EXPECT_EQ(checked[0], "New");
    EXPECT_EQ(checked[1], "Copy (off)");
    EXPECT_EQ(checked[2], "Rename (off)");
    EXPECT_EQ(checked[4], "Clear Data (off)") << "only Fan is chosen";
    s.listPanel->GetCell(0)->checked = false;

    // Copy: the proposal, a taken name asked again, then a free one.
    s.listPanel->SelectByText(L"Pump");
    dialogs->edits = {{1, L"Fan"}, {1, L"Pump_copy01"}};
    dialogs->default_answer = msg_buttons::kOk;
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Copy"));
    ASSERT_GE(dialogs->asked.size(), 3u);
    EXPECT_EQ(U(dialogs->asked[0].text), "Enter the name.");
    EXPECT_EQ(U(dialogs->asked[0].second), "Pump_copy01");
    EXPECT_EQ(Heads(*dialogs.dialogs), std::vector<std::string>{U(k2210::ret_text(9)) + "|"});
    EXPECT_EQ(U(dialogs->asked[2].second), "Fan") << "the entry shows the refused text again";
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Fan", "Gear", "Pump", "Pump_copy01"}));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Pump_copy01");
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"Pump_copy01/mesh")));

    dialogs->asked.clear();
    dialogs->edits = {{2, L""}};
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Copy"));
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(U(dialogs->asked[0].second), "Pump_copy02");

    // Rename on the disk too.
    fs::create_directories(fs::path(host::native_path(k2210::join_path(DiskDir(), L"Gear"))));
    s.listPanel->SelectByText(L"Gear");
    dialogs->edits = {{1, L"Gearbox"}};
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Rename"));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Gearbox");
    EXPECT_TRUE(Exists(k2210::join_path(DiskDir(), L"Gearbox")));
    EXPECT_FALSE(Exists(k2210::join_path(DiskDir(), L"Gear")));

    // Delete three checked projects.
    dialogs->asked.clear();
    dialogs->answers = {msg_buttons::kYes};
    for (int i = 0; i < 3; ++i) s.listPanel->GetCell(i)->checked = true;
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Delete"));
    EXPECT_EQ(Heads(*dialogs.dialogs), std::vector<std::string>{"Delete (3 items)?|"});
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Pump_copy01"}));
    EXPECT_FALSE(Exists(k2210::join_path(DiskDir(), L"Gearbox")));
}

// Clear Data asks "Clear <name>?" and removes the stored records but keeps the model.
TEST_F(QrbScreenTest, ClearDataAsksAndKeepsTheModel) {
    MakeProject(L"Pump", 2);
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    ScreenModulQRB& s = Open();
    s.listPanel->SelectByText(L"Pump");
    dialogs->answers = {msg_buttons::kNo, msg_buttons::kYes};
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Clear Data"));
    EXPECT_TRUE(s.manager.HasData(L"Pump")) << "No keeps the data";
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Clear Data"));
    EXPECT_EQ(Heads(*dialogs.dialogs), (std::vector<std::string>{"Clear Pump?|", "Clear Pump?|"}));
    EXPECT_FALSE(s.manager.HasData(L"Pump"));
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"Pump/mesh")));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Pump");
}

// ------------------------------------------------------------ closing

// Closing a project without changes neither asks nor marks the disk copy; with a change and
// "export question" on it asks "Export <name> to QM7_DISC?" (No marks the copy); a forced
// close never asks but marks the copy.
TEST_F(QrbScreenTest, ClosingAsksOnlyForAChangedProjectAndNeverWhenForced) {
    MakeProject(L"Pump");
    instrument_globals().exportQuestion = true;
    fs::create_directories(fs::path(host::native_path(k2210::join_path(DiskDir(), L"Pump"))));
    const std::wstring marker = k2210::join_path(DiskDir(), L"Pump/script.qm7");
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    ScreenModulQRB& s = OpenFromList(L"Pump");
    ASSERT_TRUE(s.ProjectOpen());
    s.CloseAndList();
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_FALSE(Exists(marker));
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Pump");

    Press(VK_RETURN);
    ASSERT_TRUE(s.ProjectOpen());
    s.project.recordsChanged = true;
    dialogs->answers = {msg_buttons::kNo};
    Press(VK_F9);
    EXPECT_FALSE(s.ProjectOpen());
    CString question;
    question.Format(replace_product_word(k2210::messages_texts().LoadToKvrQuestion).GetString(), L"Pump");
    EXPECT_EQ(Heads(*dialogs.dialogs), std::vector<std::string>{U(question) + "|"});
    EXPECT_TRUE(Exists(marker));
    fs::remove(fs::path(host::native_path(marker)));

    // Forced (the program's end) with an engine still there: no question, the engine goes
    // before the windows its run writes into.
    Press(VK_RETURN);
    ASSERT_TRUE(s.ProjectOpen());
    s.project.recordsChanged = true;
    s.engine = std::make_unique<MeasEngine>();
    dialogs->asked.clear();
    s.Close(true);
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_TRUE(Exists(marker));
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_EQ(s.modelWindow, nullptr);
}

// Yes to the export question of a project with stored directions: the module's own export
// puts the record data on the disk as "<name>.dsd", and the disk copy is marked.
TEST_F(QrbScreenTest, YesToTheExportQuestionExportsTheDataAndMarksTheDiskCopy) {
    MakeProject(L"Pump", 2);
    instrument_globals().exportQuestion = true;
    fs::create_directories(fs::path(host::native_path(k2210::join_path(DiskDir(), L"Pump"))));
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    ScreenModulQRB& s = OpenFromList(L"Pump");
    ASSERT_TRUE(s.ProjectOpen());
    s.project.recordsChanged = true;
    dialogs->answers = {msg_buttons::kYes};
    s.CloseAndList();
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_TRUE(Exists(k2210::join_path(DiskDir(), L"Pump.dsd")));
    EXPECT_TRUE(Exists(k2210::join_path(DiskDir(), L"Pump/script.qm7")));
    EXPECT_TRUE(s.ProjectListShown());
}

// ------------------------------------------------------------ errors

// Each kind of failure gives its three texts: the project's code and step, the UI layer's
// "System Error", a library exception and an unknown one under code 13.
TEST_F(QrbScreenTest, EveryKindOfFailureHasItsThreeTexts) {
    const auto of = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return describe_exception(std::current_exception());
        }
    };
    const QrbErrorTexts project = of(qrb::Exception(k2210::ItemExists, 1234));
    EXPECT_EQ(U(project.code), U(k2210::ret_text(k2210::ItemExists)));
    EXPECT_EQ(U(project.detail), "code: 9detail:  file: qrb_project line: 1234");
    const QrbErrorTexts ui = of(utils::UtilsError(L"Disk full", L"while writing"));
    EXPECT_EQ(U(ui.code), "System Error");
    EXPECT_EQ(U(ui.detail), "System Error " + U(ui.message));
    EXPECT_NE(U(ui.message).find("Disk full"), std::string::npos);
    const QrbErrorTexts library = of(std::runtime_error("bad model"));
    EXPECT_EQ(U(library.code), U(k2210::ret_text(13)));
    EXPECT_EQ(U(library.message), "bad model");
    EXPECT_EQ(U(library.detail), "bad model");
    const QrbErrorTexts unknown = of(42);
    EXPECT_EQ(U(unknown.code), U(k2210::ret_text(13)));
    EXPECT_EQ(U(unknown.message), "");
    EXPECT_EQ(U(unknown.detail), "unknown exception");
}

// A project whose settings file cannot be read is reported in one box and stays closed; the
// list stays and the screen goes on.
TEST_F(QrbScreenTest, AProjectThatFailsToLoadIsReportedAndStaysClosed) {
    MakeProject(L"Broken");
    MakeProject(L"Good");
    const std::wstring head = k2210::join_path(Dir(), L"Broken/qrb");
    fs::remove(fs::path(host::native_path(head)));
    fs::create_directories(fs::path(host::native_path(head)));
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    ScreenModulQRB& s = OpenFromList(L"Broken");
    EXPECT_FALSE(s.ProjectOpen());
    EXPECT_EQ(s.modelWindow, nullptr);
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_TRUE(s.ProjectListShown());
    ASSERT_TRUE(screen_testing::choose_list_row(s, L"Good"));
    ASSERT_TRUE(s.ProjectOpen());

    // A key whose project step fails (the settings file cannot be replaced) shows one box and
    // leaves the screen as it was.
    const std::wstring goodHead = k2210::join_path(Dir(), L"Good/qrb");
    fs::remove(fs::path(host::native_path(goodHead)));
    fs::create_directories(fs::path(host::native_path(goodHead + L"/x")));
    dialogs->asked.clear();
    s.SelectDirection(1);
    Press(VK_RIGHT);
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    EXPECT_FALSE(U(dialogs->Messages()[0].text).empty());
    EXPECT_TRUE(s.ProjectOpen());
    EXPECT_EQ(s.modelWindow->SelectedDirection(), 2);
}

// ------------------------------------------------------------ display modes and keys

// View cycles the modes 0, 1, 2, 3, 0: the frame over the whole work area, its upper half, or
// hidden, in the focus colour while the model has the keys; in modes 2 and 3 the arrows and
// Tab go to the graph window.
TEST_F(QrbScreenTest, ViewCyclesTheDisplayModesAndTheGraphTakesTheKeysInTwoAndThree) {
    MakeProject(L"Pump");
    ScreenModulQRB& s = OpenFromList(L"Pump");
    ASSERT_TRUE(s.ProjectOpen());
    EnsureGraph(s);
    ASSERT_NE(s.graphWnd, nullptr);
    RECT work;
    s.GetWorkRect(work);
    const int middle = (work.top + work.bottom) / 2;
    const auto frame = [&s] {
        CRect r;
        s.modelFrame->GetWindowRect(&r);
        s.ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(s.displayMode, 0);
    EXPECT_EQ(frame().Height(), work.bottom - work.top);
    EXPECT_EQ(s.modelFrame->frame_color(), graph_colors().graphSelected);
    EXPECT_FALSE(s.graphWnd->IsWindowVisible());

    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        Press(VK_F5);
        modes.push_back(s.displayMode);
        if (s.displayMode == 1) {
            EXPECT_EQ(frame().bottom, middle);
            EXPECT_TRUE(s.graphWnd->IsWindowVisible());
            EXPECT_EQ(s.modelFrame->frame_color(), graph_colors().graphSelected);
            EXPECT_TRUE(s.ModelHasKeys());
        }
        if (s.displayMode == 2) {
            EXPECT_EQ(s.modelFrame->frame_color(), graph_colors().graphNotSelected);
            EXPECT_TRUE(s.GraphHasKeys());
            EXPECT_TRUE(s.graphWnd->IsFocused());
            const int before = s.navigationMode;
            Press(VK_TAB);
            EXPECT_EQ(s.navigationMode, before) << "Tab is the graph's";
            EXPECT_EQ(Key(12), "START");
            EXPECT_EQ(Key(2), "180° On (off)");
            EXPECT_EQ(Key(3), "Save (off)");
        }
        if (s.displayMode == 3) {
            EXPECT_FALSE(s.modelFrame->IsWindowVisible());
        }
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_TRUE(s.modelFrame->IsWindowVisible());
    EXPECT_FALSE(s.graphWnd->IsWindowVisible());
}

// Navigation: Down and Up choose points (no direction), Right and Left step through the
// point's directions; zoom, move and rotate change the view; mode 4's Up and Down toggle
// Blink and Hide, which the status line tells, and with Hide on the measured directions are
// skipped.
TEST_F(QrbScreenTest, TheArrowsFollowTheNavigationModeAndHideSkipsMeasuredDirections) {
    MakeProject(L"Pump", 2);
    ScreenModulQRB& s = OpenFromList(L"Pump");
    ASSERT_TRUE(s.ProjectOpen());
    qrb::QrbWindow& w = *s.modelWindow;
    EXPECT_EQ(w.GetMeasuredDirections(), (std::set<std::int32_t>{1, 2}));
    s.SelectDirection(1);
    Press(VK_RIGHT);
    EXPECT_EQ(w.SelectedDirection(), 2);
    EXPECT_EQ(s.project.header.currentDirection, 2u);
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    EXPECT_EQ(w.SelectedDirection(), 1) << "directions 1-3 sit at MB1 and wrap around";
    Press(VK_LEFT);
    EXPECT_EQ(w.SelectedDirection(), 3);

    Press(VK_TAB);
    const double scale = w.View().scale;
    Press(VK_UP);
    EXPECT_DOUBLE_EQ(w.View().scale, scale * 1.5);
    Press(VK_DOWN);
    EXPECT_NEAR(w.View().scale, scale, 1e-9);
    Press(VK_TAB);
    const double dx = w.View().shiftX;
    Press(VK_RIGHT);
    EXPECT_DOUBLE_EQ(w.View().shiftX, dx + 10.0);
    Press(VK_TAB);
    const double azimuth = w.View().azimuth;
    Press(VK_LEFT);
    EXPECT_NEAR(w.View().azimuth, azimuth + 0.1, 1e-9);

    Press(VK_TAB);
    ASSERT_EQ(s.navigationMode, ScreenModulQRB::kNavOptions);
    EXPECT_EQ(Status(s, 1, true), "");
    Press(VK_UP);
    EXPECT_TRUE(w.BlinkUnmeasured());
    EXPECT_EQ(Key(14), "Blink Off");
    EXPECT_EQ(Status(s, 1, true), "Unmeasured directions are blinking.");
    Press(VK_DOWN);
    EXPECT_TRUE(w.HideMeasured());
    EXPECT_EQ(Key(13), "Hide Off");
    EXPECT_EQ(Status(s, 1, true), "Measured directions are hidden.");

    Press(VK_TAB);
    ASSERT_EQ(s.navigationMode, ScreenModulQRB::kNavPoint);
    Press(VK_RIGHT);
    EXPECT_EQ(w.SelectedDirection(), 3) << "1 and 2 are measured and hidden";

    // Hide and Blink go into the project when it closes.
    s.CloseAndList();
    qrb::QrbProject p;
    p.Open(k2210::join_path(Dir(), L"Pump"));
    EXPECT_EQ(p.header.hideMeasured, 1);
    EXPECT_EQ(p.header.blinkUnmeasured, 1);
    EXPECT_EQ(p.header.currentDirection, 3u);
}

// F3 types a direction number: one the model has is selected, one it lacks changes nothing.
TEST_F(QrbScreenTest, EnterDirectionSelectsATypedNumberTheModelHas) {
    MakeProject(L"Pump");
    ScreenModulQRB& s = OpenFromList(L"Pump");
    ASSERT_TRUE(s.ProjectOpen());
    {
        ds::DialogScript script({ds::type(L"21")});
        Press(VK_F3);
        ASSERT_EQ(script.Entries().size(), 1u);
        EXPECT_EQ(U(script.Entries()[0]), "> Direction number||");
    }
    EXPECT_EQ(s.modelWindow->SelectedDirection(), 21);
    EXPECT_EQ(s.project.header.currentDirection, 21u);
    {
        ds::DialogScript script({ds::type(L"99")});
        Press(VK_F3);
    }
    EXPECT_EQ(s.modelWindow->SelectedDirection(), 21);
}

// With measured directions F2 starts the animation: labels and directions go, Tab skips the
// modes 0 and 4, and F2 stops it again.
TEST_F(QrbScreenTest, TheAnimationRunsOnF2AndTabSkipsPointAndOptionModes) {
    MakeProject(L"Empty");
    MakeProject(L"Pump", 3);
    {
        ScreenModulQRB& s = OpenFromList(L"Empty");
        Press(VK_F2);
        EXPECT_FALSE(s.AnimationRunning()) << "nothing measured, nothing to animate";
        s.CloseAndList();
    }
    ScreenModulQRB& s = *screen_;
    ASSERT_TRUE(screen_testing::choose_list_row(s, L"Pump"));
    ASSERT_TRUE(s.ProjectOpen());
    Press(VK_F2);
    ASSERT_TRUE(s.AnimationRunning());
    EXPECT_FALSE(s.modelWindow->ShowDirections());
    EXPECT_FALSE(s.modelWindow->ShowVertexLabels());
    EXPECT_EQ(Key(3), "Stop Animation");
    std::vector<int> modes{s.navigationMode};
    for (int i = 0; i < 4; ++i) {
        Press(VK_TAB);
        modes.push_back(s.navigationMode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 1, 2}));
    Press(VK_F2);
    EXPECT_FALSE(s.AnimationRunning());
    EXPECT_TRUE(s.modelWindow->ShowDirections());
    EXPECT_EQ(Key(3), "Start Animation");
}

// The key panel: the model's first page (up to the next point, down to the previous one),
// its second page of view pairs, and a panel with only the back key while no model exists.
TEST_F(QrbScreenTest, TheKeyPanelOffersTheModelPagesAndTheCommonKeys) {
    MakeProject(L"Pump");
    ScreenModulQRB& s = OpenFromList(L"Pump");
    ASSERT_TRUE(s.ProjectOpen());
    key_panel_shown() = true;
    s.FillKeyPanel();
    EXPECT_EQ(PanelKey(0), "Fit");
    EXPECT_EQ(PanelKey(1), "Start Animation");
    EXPECT_EQ(PanelKey(2), "Enter Direction");
    EXPECT_EQ(PanelKey(3), "Blink On");
    EXPECT_EQ(PanelKey(4), "Hide On");
    EXPECT_EQ(PanelKey(5), "Zoom");
    EXPECT_EQ(PanelKey(6), "View");
    EXPECT_EQ(PanelKey(8), "QRB Settings");
    const std::string before = s.modelWindow->SuggestedVertex();
    keyboard_panel_keys().GetCommand(11)->Call();
    EXPECT_NE(s.modelWindow->SuggestedVertex(), before);
    keyboard_panel_keys().GetCommand(14)->Call();
    EXPECT_EQ(s.modelWindow->SuggestedVertex(), before);
    keyboard_panel_keys().GetCommand(4)->Call();
    EXPECT_TRUE(s.modelWindow->HideMeasured());

    keyboard_panel_keys().GetCommand(5)->Call();
    EXPECT_EQ(s.keyPage, 1);
    s.FillKeyPanel();
    const double scale = s.modelWindow->View().scale;
    keyboard_panel_keys().GetCommand(0)->Call();
    EXPECT_DOUBLE_EQ(s.modelWindow->View().scale, scale * 1.5);

    // A held "Move" key steps by the panel's own repeat count: 10 pixels at first, 30 from its
    // fifth run on, whatever an earlier arrow key left behind.
    s.arrowRepeatCount = 40;
    const UINT moveDown = KeyboardPanelKeys::kVirtualKeys[3];
    std::vector<double> steps;
    double y = s.modelWindow->View().shiftY;
    for (int press = 0; press < 25; ++press) {
        keyboard_panel_keys().HandleKey(moveDown, press == 0 ? 0 : CMyButton::kRepeatBit);
        if (s.modelWindow->View().shiftY != y) steps.push_back(s.modelWindow->View().shiftY - y);
        y = s.modelWindow->View().shiftY;
    }
    EXPECT_EQ(steps, (std::vector<double>{10, 10, 10, 10, 10, 30, 30})) << "a run every fourth repeat";

    // The graph's first page: its own keys, the save pair (off without a new result) and the
    // common keys; Escape with the panel shown leaves the project.
    EnsureGraph(s);
    s.SetDisplayMode(3);
    EXPECT_EQ(s.keyPage, 0) << "the key target changed";
    s.RefreshKeys();
    EXPECT_EQ(PanelKey(3), "180° On (off)");
    EXPECT_EQ(PanelKey(4), "Save (off)");
    EXPECT_EQ(PanelKey(5), "Graph Properties");
    EXPECT_EQ(PanelKey(6), "View");
    EXPECT_EQ(PanelKey(9), "MENU");
    Press(VK_ESCAPE);
    EXPECT_FALSE(s.ProjectOpen());
    EXPECT_FALSE(s.phaseShift180);
    s.FillKeyPanel();
    key_panel_shown() = false;
}

// ------------------------------------------------------------ settings

// Changing only the vibration scale keeps the measurements; changing the definition of a
// project with data asks first: No keeps everything, Yes clears the stored directions.
TEST_F(QrbScreenTest, TheSettingsKeepOrClearTheMeasurementsAsTheirChangeDemands) {
    MakeProject(L"Pump", 2);
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    ScreenModulQRB& s = OpenFromList(L"Pump");
    ASSERT_TRUE(s.ProjectOpen());
    settingsAnswer_ = [](k2210::MeasRecord&, QrbHeader& header) {
        header.vibrationScale = 0.9;
        return true;
    };
    Press(VK_F7);
    EXPECT_EQ(settingsRuns_, 1);
    EXPECT_DOUBLE_EQ(s.project.header.vibrationScale, 0.9);
    EXPECT_EQ(s.project.GetMeasuredDirections().size(), 2u);
    EXPECT_TRUE(dialogs->Messages().empty());

    settingsAnswer_ = [](k2210::MeasRecord& record, QrbHeader&) {
        record = qrb_testing::measurement_of_type(ScreenModulQRB::kTypeOrders);
        return true;
    };
    dialogs->answers = {msg_buttons::kNo, msg_buttons::kYes};
    Press(VK_F7);
    EXPECT_EQ(Heads(*dialogs.dialogs), std::vector<std::string>{"Parameters was changed. All measurements will be deleted.|"});
    EXPECT_EQ(s.project.Measurement().definition.type, ScreenModulQRB::kTypeAmplitudePhase);
    EXPECT_EQ(s.project.GetMeasuredDirections().size(), 2u);
    Press(VK_F7);
    EXPECT_EQ(s.project.Measurement().definition.type, ScreenModulQRB::kTypeOrders);
    EXPECT_TRUE(s.project.GetMeasuredDirections().empty());
    EXPECT_TRUE(s.modelWindow->GetMeasuredDirections().empty());
}

// The status line names the current direction's first stored value: the RMS amplitude in the
// measurement's unit, the phase in degrees and the frequency in the speed unit; an unmeasured
// direction leaves the text empty, and without a unit no label stands after the amplitude.
TEST_F(QrbScreenTest, TheStatusLineShowsTheCurrentDirectionsStoredValue) {
    MakeProject(L"Pump", 2);
    ScreenModulQRB& s = OpenFromList(L"Pump");
    ASSERT_TRUE(s.ProjectOpen());
    EnsureGraph(s);
    s.SelectDirection(2);
    EXPECT_EQ(Status(s, 1), "2: A = 3 mm/s RMS, P = +103.0°, f = 0 Hz");
    s.SelectDirection(3);
    EXPECT_EQ(Status(s, 1), "");
    s.SelectDirection(1);
    s.graphWnd.reset();
    s.binder.reset();
    EXPECT_EQ(Status(s, 1), "1: A = 2 , P = +102.0°, f = 0 Hz");
}


// The list's keys open a project: Right as well as Enter (the right arrow is on for the list),
// and Escape in the project lists the projects again with the closed one selected.
TEST_F(QrbScreenTest, RightAndEnterOpenTheSelectedProjectFromTheList) {
    MakeProject(L"Fan");
    MakeProject(L"Pump", 1);
    ScreenModulQRB& s = Open();
    ASSERT_TRUE(s.ProjectListShown());
    s.listPanel->SelectByText(L"Pump");
    s.RefreshKeys();
    EXPECT_EQ(Key(10), "");
    Press(VK_RIGHT);
    ht::run_until_idle();
    ASSERT_TRUE(s.ProjectOpen());
    EXPECT_EQ(U(s.GetCaption()), "Pump");
    EXPECT_FALSE(s.listPanel);
    Press(VK_ESCAPE);
    ht::run_until_idle();
    EXPECT_FALSE(s.ProjectOpen());
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Pump");
    s.listPanel->SelectByText(L"Fan");
    Press(VK_RETURN);
    ht::run_until_idle();
    EXPECT_EQ(U(s.GetCaption()), "Fan");
}


// A frequency-response project marks its reference direction and refuses to measure it; a
// new reference direction asks before it deletes the stored responses.
TEST_F(QrbScreenTest, TheReferenceDirectionIsMarkedRefusedAndItsChangeAsks) {
    MakeProject(L"Frame", 2, ScreenModulQRB::kTypeFrequencyResponse);
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    ScreenModulQRB& s = OpenFromList(L"Frame");
    ASSERT_TRUE(s.ProjectOpen());
    EXPECT_EQ(s.modelWindow->ReferenceDirection(), 1);
    s.SelectDirection(1);
    Press(VK_RETURN);
    EXPECT_FALSE(s.IsMeasuring());
    EXPECT_EQ(Heads(*dialogs.dialogs), std::vector<std::string>{"Reference direction selected.\nMeasurement is not possible.|"});

    dialogs->asked.clear();
    settingsAnswer_ = [](k2210::MeasRecord&, QrbHeader& header) {
        header.referenceDirection = 3;
        return true;
    };
    dialogs->answers = {msg_buttons::kYes};
    Press(VK_F7);
    EXPECT_EQ(Heads(*dialogs.dialogs), std::vector<std::string>{"Parameters was changed. All measurements will be deleted.|"});
    EXPECT_EQ(s.project.header.referenceDirection, 3u);
    EXPECT_EQ(s.modelWindow->ReferenceDirection(), 3);
    EXPECT_TRUE(s.project.GetMeasuredDirections().empty());
}
}  // namespace
