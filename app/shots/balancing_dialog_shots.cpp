// The field-balancing settings dialogs with the rotor picture beside their
// lists (two outside rotors with the image list open, an overhung rotor seen
// from the left with the rotation list open), the rotor data with the
// permissible unbalance, the units with the amplitude list open, and the bump-test settings with the unit list of an
// accelerometer open; taken while each dialog runs.
#include <functional>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/units/unit.h"
#include "gui/framework/instrument_keys.h"
#include "modules/balancing/bal_basic_dialog.h"
#include "modules/balancing/bal_rotor_dialog.h"
#include "modules/balancing/bal_units_dialog.h"
#include "modules/bumptest/bump_test_dialog.h"
#include "platform/settings/board_table.h"
#include "project/balancer/project_balancer.h"

namespace {

// Opens the row's list (when given) on the first tick and takes the picture on the next.
template <class D>
class ShotDialog : public D {
public:
    ShotDialog(shots::ShotContext& c, unsigned openRow) : context_(c), openRow_(openRow) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) this->SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            if (step_++ == 0 && openRow_ != 0) {
                this->Select(this->IndexOfId(openRow_), true);
                this->OnKeyRight();
                return 0;
            }
            this->KillTimer(7);
            this->UpdateWindow();
            context_.Capture();
            this->EndModalLoop(2);
            return 0;
        }
        return D::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
    unsigned openRow_;
    int step_ = 0;
};

std::vector<shots::ScreenSize> sizes() {
    std::vector<shots::ScreenSize> out;
    for (const shots::ScreenSize& s : shots::all_sizes())
        if (s.width == 1280) out.push_back(s);
    return out;
}

void basic(shots::ShotContext& c, const k2210::BalancerSettings& s, unsigned openRow) {
    shots::start_main_window(c);
    ShotDialog<BalBasicDialog> dlg(c, openRow);
    dlg.SetData(s, {k2210::BalancerPlane{}, k2210::BalancerPlane{}}, 8);
    dlg.RunModal(false);
    remove_instrument_keys();
}

void outside_rotors(shots::ShotContext& c) {
    k2210::BalancerSettings s;
    s.image = 3;
    s.rotation = 0;
    s.flagA = 6;
    basic(c, s, BalBasicDialog::kImageRow);
}

void overhung_left(shots::ShotContext& c) {
    k2210::BalancerSettings s;
    s.image = 1;
    s.look = 1;
    s.rotation = 1;
    s.averages = 4;
    basic(c, s, BalBasicDialog::kRotationRow);
}

void rotor(shots::ShotContext& c) {
    shots::start_main_window(c);
    k2210::ProjectBalancer project;
    project.settings.image = 2;
    project.settings.valueB = 120.0;
    project.settings.valueC = 250.0;
    project.settings.valueD = 2.5;
    project.settings.valueF = 25.0;
    ShotDialog<BalRotorDialog> dlg(c, 0);
    dlg.SetProject(project);
    dlg.RunModal(false);
    remove_instrument_keys();
}

void units(shots::ShotContext& c) {
    shots::start_main_window(c);
    ShotDialog<BalUnitsDialog> dlg(c, BalUnitsDialog::kAmplitudeRow);
    dlg.SetData(k2210::BalancerSettings());
    dlg.RunModal(false);
    remove_instrument_keys();
}

void bump_test_units(shots::ShotContext& c) {
    shots::start_main_window(c);
    Instrument& table = instrument();
    const std::vector<BoardEntry> boards = table.boards;
    const int count = table.boardCount;
    table.boards.assign(1, BoardEntry());
    table.boardCount = 1;
    table.boards[0].measPlace.sensors[0].unit = k2210::units::G;
    ShotDialog<BumpTestDialog> dlg(c, BumpTestDialog::kUnitRow);
    dlg.SetData(BumpTestSettings());
    dlg.RunModal(false);
    table.boards = boards;
    table.boardCount = count;
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("bal_basic_dialog_outside_rotors", sizes(), outside_rotors);
K2_SHOT("bal_basic_dialog_overhung_left", sizes(), overhung_left);
K2_SHOT("bal_rotor_dialog", sizes(), rotor);
K2_SHOT("bal_units_dialog", sizes(), units);
K2_SHOT("bump_test_dialog_units", sizes(), bump_test_units);
