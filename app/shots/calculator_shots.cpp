// The calculator: its menu and each page in its dialog with values entered,
// on the 1280 x 800 window. A page's shot is one line: run_page with the page
// and what to enter on it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_keys.h"
#include "host/codepage.h"
#include "modules/calculator/bearing_page.h"
#include "modules/calculator/belt_page.h"
#include "modules/calculator/calculator_dialog.h"
#include "modules/calculator/calculator_layer.h"
#include "modules/calculator/calculator_menu_dialog.h"
#include "modules/calculator/gearbox_page.h"
#include "modules/calculator/scien_calculator_layer.h"
#include "modules/calculator/std_calculator_layer.h"
#include "modules/calculator/units_layer.h"
#include "modules/calculator/vibrations_layer.h"
#include "platform/settings/instrument_globals.h"

namespace {

const std::vector<shots::ScreenSize>& window_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// Runs `prepare` shortly after the dialog opened, takes the picture a little later and ends the
// dialog.
class CaptureSoon : public CWnd {
public:
    CaptureSoon(shots::ShotContext& c, MyDialog& dialog, std::function<void()> prepare)
        : context_(c), dialog_(dialog), prepare_(std::move(prepare)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR id) override {
        KillTimer(id);
        if (id == 1) {
            if (prepare_) prepare_();
            SetTimer(2, 40);
            return;
        }
        dialog_.UpdateWindow();
        context_.Capture();
        dialog_.EndModal(2);
    }

private:
    shots::ShotContext& context_;
    MyDialog& dialog_;
    std::function<void()> prepare_;
};

void run_and_capture(shots::ShotContext& c, MyDialog& dialog, std::function<void()> prepare) {
    shots::start_main_window(c);
    CaptureSoon capture(c, dialog, std::move(prepare));
    dialog.RunModal();
    remove_instrument_keys();
}

// The page in its dialog; `enter` fills it in once it is up.
template <class Page>
void run_page(shots::ShotContext& c, std::function<void(Page&)> enter) {
    Page page;
    CalculatorDialog dialog(&page);
    run_and_capture(c, dialog, [&] {
        if (enter) enter(page);
    });
}

// Presses the page's keys by their labels, as a finger would.
void press(StdCalculatorLayer& page, std::initializer_list<const wchar_t*> labels) {
    for (const wchar_t* label : labels) {
        PadKey* key = page.FindKey(label);
        if (!key) continue;
        const CPoint at = CRect(key->rect).CenterPoint();
        page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
}

void menu(shots::ShotContext& c) {
    CalculatorMenuDialog dialog;
    run_and_capture(c, dialog, [&] { dialog.menuBox.SelectById(2); });
}

void standard(shots::ShotContext& c) {
    run_page<StdCalculatorLayer>(c, [](StdCalculatorLayer& p) {
        press(p, {L"1", L"2", L".", L"5", L"*", L"4", L"-", L"7", L"=", L"/", L"8", L"="});
    });
}

void scientific(shots::ShotContext& c) {
    run_page<ScienCalculatorLayer>(c, [](ScienCalculatorLayer& p) {
        press(p, {L"sin", L"3", L"0", L")", L"+", L"\u221A", L"2", L")", L"=", L"MS", L"DEG"});
        press(p, {L"2", L"*", L"\u03C0", L"x\u00B2", L"+", L"MR", L"="});
    });
}

// Types the text into the entry's number as its editor would, then runs what an accepted edit runs.
void enter_value(smart::ValueEntry<double>& e, const wchar_t* text) {
    e.number.SetText(text, true);
    if (e.number.onChanged) e.number.onChanged->Call();
}

void units_converter(shots::ShotContext& c) {
    // The page's unit memory goes to a scratch file, not the data folder of whoever runs the shots.
    const std::filesystem::path memory =
        std::filesystem::temp_directory_path() / ("k2_shots_units_" + std::to_string(::getpid()));
    {
        UnitsLayer page(memory.wstring());
        CalculatorDialog dialog(&page);
        run_and_capture(c, dialog, [&] {
            page.to[1].SetUnit(k2210::units::Mm);
            page.to[2].SetUnit(k2210::units::In);
            page.to[3].SetUnit(k2210::units::M);
            enter_value(page.from, L"25.4");
        });
    }
    std::error_code ec;
    std::filesystem::remove(memory, ec);
}

void vibration_converter(shots::ShotContext& c) {
    run_page<VibrationsLayer>(c, [](VibrationsLayer& p) {
        enter_value(p.speed[0], L"1480");
        enter_value(p.amplitude[3], L"4.5");
    });
}

// A machine page with speeds and frequencies in RPM.
template <class Page>
void run_machine_page(shots::ShotContext& c, std::function<void(Page&)> enter) {
    InstrumentGlobals& g = instrument_globals();
    const auto speedUnit = g.speedUnit, frequencyUnit = g.frequencyUnit;
    g.speedUnit = g.frequencyUnit = 14;
    Page page;
    CalculatorDialog dialog(&page);
    run_and_capture(c, dialog, [&] { enter(page); });
    g.speedUnit = speedUnit;
    g.frequencyUnit = frequencyUnit;
}

void bearings(shots::ShotContext& c) {
    run_machine_page<BearingsLayer>(c, [](BearingsLayer& p) {
        p.speed.number.SetText(L"1800", true);
        p.balls.number.SetText(L"9", true);
        p.ballDiameter.number.SetText(L"7.94", true);
        p.pitchDiameter.number.SetText(L"39.04", true);
        p.contactAngle.number.SetText(L"0", true);
        p.race.SetValue(0);
        p.OnGeometryEdited();
    });
}

void belt(shots::ShotContext& c) {
    run_machine_page<BeltLayer>(c, [](BeltLayer& p) {
        p.inputs[BeltLayer::kDrivingSpeed].number.SetText(L"1500", true);
        p.inputs[BeltLayer::kDrivingDiameter].number.SetText(L"100", true);
        p.inputs[BeltLayer::kDrivenDiameter].number.SetText(L"250", true);
        p.inputs[BeltLayer::kCentreDistance].number.SetText(L"500", true);
        p.lengthSide = 1;
        p.Recompute();
    });
}

void gearbox(shots::ShotContext& c) {
    run_machine_page<GearLayer>(c, [](GearLayer& p) {
        p.speed.number.SetText(L"1500", true);
        const wchar_t* teeth[2][2] = {{L"20", L"60"}, {L"15", L"45"}};
        for (int i = 0; i < 2; ++i) {
            p.stages[i].teeth1.number.SetText(teeth[i][0], true);
            p.stages[i].teeth2.number.SetText(teeth[i][1], true);
        }
        p.ComputeFrom(0, GearLayer::kAskNone);
    });
}

}  // namespace

K2_SHOT("calculator_menu", window_size(), menu);
K2_SHOT("calculator_standard", window_size(), standard);
K2_SHOT("calculator_scientific", window_size(), scientific);
K2_SHOT("calculator_units", window_size(), units_converter);
K2_SHOT("calculator_vibration", window_size(), vibration_converter);
K2_SHOT("calculator_bearings", window_size(), bearings);
K2_SHOT("calculator_belt", window_size(), belt);
K2_SHOT("calculator_gearbox", window_size(), gearbox);
