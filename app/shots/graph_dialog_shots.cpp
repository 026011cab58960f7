// The measurement definition dialog: a spectrum's definition with its fmax
// list open, and a record definition started by an amplitude trigger (its
// trigger channel, level and pretrigger rows shown), each taken while the
// dialog runs.
#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/defs/definition_builders.h"
#include "gui/dialogs/graph_dialog.h"
#include "gui/framework/instrument_keys.h"
#include "platform/settings/board_table.h"

namespace {

class ShotDialog : public CGraphDialog {
public:
    ShotDialog(shots::ShotContext& c, unsigned openRow) : context_(c), openRow_(openRow) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            KillTimer(7);
            if (openRow_ != 0 && IndexOfId(openRow_) >= 0) {
                Select(IndexOfId(openRow_), true);
                currentRow = GetSelectedIndex();
                OpenRow();
                SetTimer(8, 40);
                return 0;
            }
            Take();
            return 0;
        }
        if (msg == WM_TIMER && wp == 8) {
            KillTimer(8);
            Take();
            return 0;
        }
        return CGraphDialog::WindowProc(msg, wp, lp);
    }

private:
    void Take() {
        UpdateWindow();
        if (submenu && submenu->GetSafeHwnd()) submenu->UpdateWindow();
        context_.Capture();
        EndModalLoop(2);
    }
    shots::ShotContext& context_;
    unsigned openRow_;
};

std::vector<shots::ScreenSize> sizes() {
    std::vector<shots::ScreenSize> out;
    for (const shots::ScreenSize& s : shots::all_sizes())
        if ((s.width == 1280 && s.height == 800) || (s.width == 800 && s.height == 600) ||
            (s.width == 1140 && s.height == 800))
            out.push_back(s);
    return out;
}

void run(shots::ShotContext& c, const k2210::MeasRecord& r, unsigned openRow) {
    shots::start_main_window(c);
    if (instrument().boardCount == 0) instrument().InitCnt(1, 1);
    ShotDialog dlg(c, openRow);
    dlg.Init(r, &k2210::meas_limits(), false, false, false, true);
    dlg.RunModal(false);
    remove_instrument_keys();
}

void spectrum(shots::ShotContext& c) {
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(4);
    r.definition.params.spec.lines = 3200;
    r.definition.params.spec.fmax = 1600.0f;
    r.definition.params.spec.avgnum = 4;
    run(c, r, 15);
}

void recording(shots::ShotContext& c) {
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(25);
    k2210::RecordParams& p = r.definition.params.record;
    p.format.rate = 32768;
    p.format.acChannels[1] = 1;
    p.tacho.recordLength = 10.0f;
    p.tacho.startOfRecord = 2;
    p.tacho.trigLevel = 0.5f;
    p.tacho.pretrigger = 0.5f;
    run(c, r, 0);
}

}  // namespace

K2_SHOT("graph_dialog_spectrum_fmax", sizes(), spectrum);
K2_SHOT("graph_dialog_record", sizes(), recording);
