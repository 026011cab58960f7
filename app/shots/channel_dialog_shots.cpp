// The channel input dialogs and the find and select dialogs, taken while each
// runs: the DC sensor dialog with its position list open and the sensor-angle
// picture beside it, the tacho inputs with a row that differs between two
// inputs (four blanks), the bearing search over a small database after "62"
// was typed, and the speed choice beside a spectrum of the demo machine.
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/dialogs/dlg_select_speed.h"
#include "gui/dialogs/sensor_dc_dialog.h"
#include "gui/dialogs/sensor_tacho_dlg.h"
#include "gui/framework/instrument_keys.h"
#include "gui/graphs/graph_demo_data.h"
#include "host/codepage.h"
#include "measure/instrument/row_state_list.h"
#include "modules/bearings/bear_dtb_reader.h"
#include "modules/bearings/bearing_database.h"
#include "modules/bearings/dlg_find_bear.h"
#include "platform/settings/board_table.h"

namespace {

constexpr UINT kShotTimer = 7;

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes{shots::all_sizes()[0]};
    return sizes;
}

// A dialog that runs `before` once it is up, then takes the picture and ends its run.
template <class D, class... Args>
class Shooting : public D {
public:
    template <class F>
    Shooting(shots::ShotContext& c, F before, Args... args) : D(args...), context_(c), before_(std::move(before)) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) this->SetTimer(kShotTimer, 40);
        if (msg == WM_TIMER && wp == kShotTimer) {
            if (step_++ == 0) {
                before_(static_cast<D&>(*this));
                return 0;
            }
            this->KillTimer(kShotTimer);
            if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
            this->UpdateWindow();
            context_.Capture();
            End();
            return 0;
        }
        return D::WindowProc(msg, wp, lp);
    }

private:
    void End() {
        if constexpr (std::is_base_of_v<ModalParamDlg, D>)
            this->EndModalLoop(2);
        else
            this->EndModal(2);
    }
    shots::ShotContext& context_;
    std::function<void(D&)> before_;
    int step_ = 0;
};

void dc_sensor(shots::ShotContext& c) {
    shots::start_main_window(c);
    k2210::DcSensor s;
    s.sensitivity = 10.0f;
    s.offset = 4.0f;
    s.unit = k2210::units::DegC;
    s.angle = 45.0f;
    s.SetName("PT100");
    Shooting<CSensorDCDialog> dlg(c, [](CSensorDCDialog& d) {
        d.Select(d.IndexOfId(CSensorDCDialog::kPositionRow), true);
        d.OpenRow();
    });
    dlg.pictureFolder = host::from_utf8(K2_SHIPPED_SKIN_DIR);
    dlg.SetData(s, 0, false);
    dlg.RunModal(false);
    remove_instrument_keys();
}

void tacho_mixed(shots::ShotContext& c) {
    shots::start_main_window(c);
    RowStateList states;
    states.Resize(CSensorTachoDlg::kStateRows);
    for (int row : {74, 75, 78}) states.Set(row, RowStateList::kSame);
    states.Set(76, RowStateList::kMixed);
    k2210::TachoSensor t;
    t.trigThreshold = 2.5f;
    t.minSpeedHz = 1.0;
    Shooting<CSensorTachoDlg> dlg(c, [](CSensorTachoDlg&) {});
    dlg.stateList = &states;
    dlg.SetData(t);
    dlg.RunModal(false);
    remove_instrument_keys();
}

BearingEntry entry(const wchar_t* name, std::int32_t ident, double balls, double ball, double pitch) {
    BearingEntry e;
    e.SetType(name);
    e.ident = ident;
    e.Nb = balls;
    e.Bd = ball;
    e.Pd = pitch;
    return e;
}

void bearing_search(shots::ShotContext& c) {
    shots::start_main_window(c);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec) / "k2_shots_bearings";
    std::filesystem::create_directories(folder, ec);
    const std::wstring path = (folder / "bdx01.qm7").wstring();
    BearingDatabase db;
    int id = 1;
    for (const wchar_t* name : {L"6004", L"6200", L"6201", L"6202ZZ", L"6203-2RS", L"6204", L"6205", L"6206",
                                L"6305", L"22210", L"NU205", L"NU210", L"NJ206"})
        db.Append(entry(name, id++, 9.0, 7.94, 39.04));
    db.Save(path);
    BearDtbReader reader(path);
    k2210::BearingGeometry start;
    Shooting<DlgFindBear, const k2210::BearingGeometry&, BearDtbReader*> dlg(
        c, [](DlgFindBear& d) { d.edit.SetWindowText(L"62"); }, start, &reader);
    dlg.RunModal();
    remove_instrument_keys();
    std::filesystem::remove_all(folder, ec);
}

void speed_choice(shots::ShotContext& c) {
    shots::start_main_window(c);
    DemoBufferSpec spec;
    spec.span = 400.0;
    std::unique_ptr<k2210::DataBuffer> spectrum = make_demo_buffer(spec);
    const std::vector<double> speeds{24.6, 25.0, 49.8, 12.5};
    using Dlg = Shooting<DlgSelectSpeed, std::vector<double>::const_iterator, std::vector<double>::const_iterator,
                         std::int32_t, std::uint8_t, std::uint8_t, CString, k2210::DataBuffer*>;
    Dlg dlg(
        c, [](DlgSelectSpeed&) {}, speeds.begin(), speeds.end(), 4, 1, 0, CString(L"Speed"), spectrum.get());
    dlg.selectedIndex = 1;
    dlg.RunModal();
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("channel_dc_sensor_dialog", pc_size(), dc_sensor);
K2_SHOT("channel_tacho_dialog_mixed", pc_size(), tacho_mixed);
K2_SHOT("find_bearing_search", pc_size(), bearing_search);
K2_SHOT("select_speed_beside_spectrum", pc_size(), speed_choice);
