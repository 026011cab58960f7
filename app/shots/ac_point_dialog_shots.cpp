// The measuring point dialog: a wired point with its position list open beside
// the sensor-angle picture, a wireless point, and "All AC" over channels of two
// sensor kinds (the kind and name rows mixed), taken while the dialog runs.
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/dialogs/ac_point_dialog.h"
#include "gui/framework/instrument_keys.h"
#include "host/codepage.h"
#include "measure/instrument/row_state_list.h"

namespace {

class ShotDialog : public AcPointDialog {
public:
    ShotDialog(shots::ShotContext& c, unsigned openRow)
        : AcPointDialog(host::from_utf8(K2_SHIPPED_SKIN_DIR)), context_(c), openRow_(openRow) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            KillTimer(7);
            if (openRow_ != 0) {
                Select(IndexOfId(openRow_), true);
                currentRow = GetSelectedIndex();
                OpenRow();
                openRow_ = 0;
                SetTimer(7, 40);
                return 0;
            }
            UpdateWindow();
            if (submenu && submenu->GetSafeHwnd()) submenu->UpdateWindow();
            context_.Capture();
            CloseSubmenu(false);
            EndModalLoop(2);
            return 0;
        }
        return AcPointDialog::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
    unsigned openRow_;
};

std::vector<shots::ScreenSize> sizes() {
    std::vector<shots::ScreenSize> out;
    for (const shots::ScreenSize& s : shots::all_sizes())
        if (s.width == 1280) out.push_back(s);
    return out;
}

k2210::BearingGeometry user_bearing() {
    k2210::BearingGeometry b;
    b.source = k2210::BearingByGeometry;
    b.data.Nb = 9;
    b.data.Bd = 7.94;
    b.data.Pd = 38.5;
    b.data.Ca = 0;
    return b;
}

void wired_point(shots::ShotContext& c) {
    shots::start_main_window(c);
    k2210::Sensor s;
    s.SetName("ACC 100");
    s.angle = 45.0f;
    MachineSettings iso;
    iso.flagA = 2;
    ShotDialog dlg(c, AcPointDialog::kPositionRow);
    dlg.SetPoint(s, user_bearing(), iso);
    dlg.RunModal(false);
    remove_instrument_keys();
}

void wireless_point(shots::ShotContext& c) {
    shots::start_main_window(c);
    k2210::Sensor s;
    s.sourceType = k2210::SourceWireless;
    s.sourceSn = 20417;
    s.sourceChannel = 1;
    s.SetName("Motor NDE");
    k2210::BearingGeometry b;
    k2210::BearingData d;
    d.SetType(L"6205-2RS");
    d.Nb = 9;
    b.SetFromData(&d);
    ShotDialog dlg(c, 0);
    dlg.SetPoint(s, b, MachineSettings());
    dlg.RunModal(false);
    remove_instrument_keys();
}

void all_ac_mixed(shots::ShotContext& c) {
    shots::start_main_window(c);
    RowStateList states;
    states.Resize(AcPointDialog::kStateRows);
    for (unsigned row : {AcPointDialog::kKindRow, AcPointDialog::kNameRow}) states.Set(static_cast<int>(row), RowStateList::kMixed);
    k2210::Sensor s;
    s.SetName("ACC 100");
    ShotDialog dlg(c, 0);
    dlg.stateList = &states;
    dlg.SetSensor(s);
    dlg.RunModal(false);
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("ac_point_dialog_wired", sizes(), wired_point);
K2_SHOT("ac_point_dialog_wireless", sizes(), wireless_point);
K2_SHOT("ac_point_dialog_all_ac_mixed", sizes(), all_ac_mixed);
