// The measurement parameter dialogs: a spectrum definition's parameter set
// with its frequency range list open, and a measurement's user limits with the
// list of one limit value open, each taken while the dialog runs.
#include <functional>
#include <json/json.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/defs/definition_builders.h"
#include "gui/framework/instrument_keys.h"
#include "modules/screens/params_dlg.h"
#include "modules/screens/params_new_dlg.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/settings/board_table.h"
#include "project/analyser/alarm_levels.h"

namespace {

// Takes the picture once the rows are up, after opening the row `pickRow` chooses (0: none).
template <class Base>
class Shooter : public Base {
public:
    template <class... Args>
    Shooter(shots::ShotContext& c, std::function<unsigned(Base&)> pickRow, Args&&... args)
        : Base(std::forward<Args>(args)...), context_(c), pickRow_(std::move(pickRow)) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) this->SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            this->KillTimer(7);
            const unsigned row = pickRow_ ? pickRow_(*this) : 0;
            if (row != 0 && this->IndexOfId(row) >= 0) {
                this->Select(this->IndexOfId(row), true);
                this->currentRow = this->GetSelectedIndex();
                this->OpenRow();
                this->SetTimer(8, 40);
                return 0;
            }
            Take();
            return 0;
        }
        if (msg == WM_TIMER && wp == 8) {
            this->KillTimer(8);
            Take();
            return 0;
        }
        return Base::WindowProc(msg, wp, lp);
    }

private:
    void Take() {
        this->UpdateWindow();
        if (this->submenu && this->submenu->GetSafeHwnd()) this->submenu->UpdateWindow();
        context_.Capture();
        this->EndModalLoop(2);
    }
    shots::ShotContext& context_;
    std::function<unsigned(Base&)> pickRow_;
};

const std::vector<shots::ScreenSize>& sizes() {
    static const std::vector<shots::ScreenSize> s = {{1280, 800, 2, true}};
    return s;
}

// The row of the set's frequency range.
unsigned range_row(MeasParamsDlg& d) {
    for (int i = 0; i < d.GetCount(); ++i)
        if (const k2210::ParamPtr p = d.ParamOfRow(d.GetCellId(i)); p && p->GetKey().Find(L"range") == 0)
            return d.GetCellId(i);
    return 0;
}

void spectrum(shots::ShotContext& c) {
    shots::start_main_window(c);
    if (instrument().boardCount == 0) instrument().InitCnt(1, 1);
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(4);
    r.definition.params.spec.lines = 3200;
    r.definition.params.spec.fmax = 1600.0f;
    r.definition.params.spec.avgnum = 4;
    Shooter<MeasParamsDlg> dlg(c, range_row);
    dlg.Init(r, false, false, false, true);
    dlg.RunModal(false);
    remove_instrument_keys();
}

void limits(shots::ShotContext& c) {
    shots::start_main_window(c);
    k2210::text_catalogue().RegisterSections();
    k2210::DataCellTypeParam d = k2210::make_definition(1);
    *d.GetFmin() = 10.0f;
    *d.GetFmax() = 1000.0f;
    *d.GetUnit() = k2210::units::MmPerS;
    Json::Value o(Json::objectValue);
    o["type"] = "user";
    for (double v : {2.8, 7.1}) o["lim_vals"].append(v);
    for (unsigned id : {1u, 2u, 3u}) o["alarm_ids"].append(id);
    o["lim_unit"] = k2210::Ex::ValueTraits<k2210::Unit>::Write(k2210::units::MmPerS);
    k2210::Ex::LimitsSetup setup(o, k2210::default_alarm_definitions(), d, std::nullopt);
    // The second limit value: type, unit, alarm, value, alarm, value.
    Shooter<ParamsDlg> dlg(c, [](ParamsDlg&) { return 6u; }, &setup, false);
    dlg.RunModal(false);
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("params_dialog_spectrum", sizes(), spectrum);
K2_SHOT("params_dialog_limits", sizes(), limits);
