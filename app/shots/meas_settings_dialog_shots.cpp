// The trigger and run-up settings of a one-board instrument (amplitude trigger
// with the amplitude tacho, run-up by time or speed), taken while the dialog runs.
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/params/meas_limits.h"
#include "gui/dialogs/meas_settings_dialog.h"
#include "gui/framework/instrument_keys.h"
#include "platform/settings/board_table.h"

namespace {

class ShotDialog : public CMeasSettingsDialog {
public:
    explicit ShotDialog(shots::ShotContext& c) : context_(c) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            KillTimer(7);
            UpdateWindow();
            context_.Capture();
            EndModalLoop(2);
            return 0;
        }
        return CMeasSettingsDialog::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
};

std::vector<shots::ScreenSize> sizes() {
    std::vector<shots::ScreenSize> out;
    for (const shots::ScreenSize& s : shots::all_sizes())
        if (s.width == 1280 || s.width == 800 || s.width == 1140) out.push_back(s);
    return out;
}

void one_board(shots::ShotContext& c) {
    shots::start_main_window(c);
    BoardEntry board;
    board.measPlace.sensors[1].unit = k2210::units::MmPerS;
    k2210::TriggerSettings t;
    t.trig = CMeasSettingsDialog::kAmplitude;
    t.pretrig = 10;
    t.tresholdChannel = 1;
    t.tresholdLevel = 2.5f;
    t.useAmplTacho = 1;
    t.amplTachoHysteresis = 0.2f;
    t.runupMode = 4;
    t.runupSpeed = 5.0f;
    t.runupTime = 2.0f;
    t.runupMinSpeedHz = 10.0f;
    ShotDialog dlg(c);
    dlg.SetData(t, k2210::meas_limits(), board, 1, 4);
    dlg.RunModal(false);
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("meas_settings_dialog", sizes(), one_board);
