// The module screens' tests (balancer, recorder, QRB): the fixture of one
// module screen in its own work folder on one math board, with the board
// table kept and a shared-memory namespace of the test's own; the screen
// opened in a 1280 x 800 host, the engine on a 25 Hz sine; and the readers
// of the project list, the module menu, the status line, the keys and seen
// texts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_record.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/work_folder_test_util.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace module_screen_testing {

template <class S>
class ModuleScreenTest : public screen_analyser_testing::WorkFolderTest {
protected:
    // `shmTag` starts the name of the test's shared memory (the process id follows).
    explicit ModuleScreenTest(std::string shmTag) : shmTag_(std::move(shmTag)) {}

    void SetUp() override {
        WorkFolderTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", (shmTag_ + std::to_string(getpid())).c_str(), 1);
        engine_testing::prepare_math_boards(1);
        instrument_globals().virtualUseWindow = true;
    }
    void TearDown() override {
        screen_.reset();
        unsetenv("K2_SHM_NAMESPACE");
        table_.Restore();
        WorkFolderTest::TearDown();
    }

    static bool Exists(const std::wstring& path) {
        return std::filesystem::exists(std::filesystem::path(host::native_path(path)));
    }

    // The host of layout 2 on 1280 x 800, with the key panel when `keyPanel_` says so; once.
    void Host() {
        if (hosted_) return;
        StartHost(2, 1280, 800, keyPanel_);
        hosted_ = true;
    }
    // The screen of module `module` with its start argument, `prepare` given it before its
    // window is made; created, keys refreshed, everything posted handled.
    S& OpenScreen(int module, const CString& argument, const std::function<void(S&)>& prepare) {
        Host();
        instrument().currentModuleId = module;
        screen_ = std::make_unique<S>();
        screen_->openArgument = argument;
        if (prepare) prepare(*screen_);
        screen_->CreateWindowIn(main_.get());
        screen_->AfterCreate();
        screen_->RefreshKeys();
        host::ui::testing::run_until_idle();
        return *screen_;
    }
    // An engine maker on a 25 Hz sine of 1000 mV RMS with one tacho pulse per turn; with
    // `phase`, the sine's phase at each pulse (radians) is read from it at every start.
    static std::function<std::unique_ptr<MeasEngine>()> SineEngine(const double* phase = nullptr) {
        return [phase] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            e->SetSourceMaker([phase](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
                auto sine = std::make_unique<engine_testing::SineSource>(25.0, 1000.0);
                if (phase != nullptr) sine->phaseOffset = *phase;
                return sine;
            });
            return e;
        };
    }

    static std::vector<std::string> Rows(const MySelectDlg& panel) {
        std::vector<std::string> rows;
        for (int i = 0; i < panel.GetCount(); ++i) rows.push_back(screen_analyser_testing::U(panel.GetCellText(i)));
        return rows;
    }
    // The module menu's rows; `marked`: a row that cannot be chosen as "text (off)".
    static std::vector<std::string> Menu(S& s, bool marked = true) {
        MyListBox menu;
        s.FillSidePanel1(menu);
        std::vector<std::string> rows;
        for (int i = 0; i < menu.GetCount(); ++i)
            rows.push_back(screen_analyser_testing::U(menu.GetCellText(i)) +
                           (!marked || menu.IsCellSelectable(i) ? "" : " (off)"));
        return rows;
    }
    // Status item `item`'s left text (or its right one), the line updated first.
    static std::string Status(S& s, int item = 0, bool right = false) {
        s.UpdateStatusLine();
        const auto& rows = s.statusBar.rows();
        if (item >= static_cast<int>(rows.size())) return std::string();
        const auto& row = rows[static_cast<std::size_t>(item)];
        return screen_analyser_testing::U(right ? row.right : row.left);
    }
    // "label" of an enabled soft button (`Key`) or key-panel key (`PanelKey`), "label (off)"
    // of a disabled one ("\n" as a blank).
    static std::string Key(int i) { return KeyText(screen_bar().record(i)); }
    static std::string PanelKey(int i) { return KeyText(keyboard_panel_keys().record(i)); }
    static std::string KeyText(const SoftKeyRecord& r) {
        CString label = r.Label();
        label.Replace(L"\n", L" ");
        return screen_analyser_testing::U(label) + (r.enabled ? "" : " (off)");
    }
    static std::vector<std::string> Texts(const std::vector<CString>& seen) {
        std::vector<std::string> out;
        for (const CString& s : seen) out.push_back(screen_analyser_testing::U(s));
        return out;
    }

    std::unique_ptr<S> screen_;
    board_table_testing::SavedBoardTable table_;
    bool hosted_ = false;
    // The host shows the on-screen key panel.
    bool keyPanel_ = false;

private:
    std::string shmTag_;
};

}  // namespace module_screen_testing
