// The smart entries of the calculator pages: a page of named values with
// their unit entries (chevron markers), a selection entry, a text entry, a
// button and a wrapped result display; and the same page with the unit list
// of one entry open (its current unit preselected).
#include <memory>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/ui_theme.h"
#include "gui/widgets/num_entry.h"
#include "gui/widgets/select_entry.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

const k2210::Unit kSpeedUnits[] = {k2210::units::RPM, k2210::units::Hz, k2210::units::CPM};
const k2210::Unit kVelocityUnits[] = {k2210::units::MmPerS, k2210::units::MPerS, k2210::units::Ips};
const k2210::Unit kDisplacementUnits[] = {k2210::units::Um, k2210::units::Mm, k2210::units::Mil};
const int kDetectors[] = {1, 2, 3};

CString detector_text(const int& d) {
    switch (d) {
        case 1: return L"0-P";
        case 2: return L"P-P";
        default: return L"RMS";
    }
}

// A calculator-like page: one row per quantity (name, number, unit), then a detector choice, a
// note, a button and a result.
class SmartPage : public CWnd {
public:
    void Build(CWnd& parent, const CRect& area) {
        Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area, &parent, 20);
        // Children made later go below the older ones: the page goes over the background.
        SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        const int W = area.Width(), rowH = area.Height() / 10, gap = rowH / 5;
        const int nameR = W * 30 / 100, numL = W * 32 / 100, numR = W * 62 / 100, unitL = W * 64 / 100,
                  unitR = W * 80 / 100;
        smart::Display::Style label;
        label.font = &theme::fontText;
        label.textColor = theme::calcDark;
        label.backColor = theme::calcMuted;
        label.format = DT_RIGHT | DT_VCENTER;
        label.innerMargin = 8;
        smart::Display::Style value = label;
        value.format = DT_LEFT | DT_VCENTER;
        value.backColor = theme::calcLight;
        value.frameWidth = 4;
        value.frameColor = theme::calcDark;
        value.pressable = true;
        value.pressedColor = theme::calcMuted;

        struct Row {
            smart::ValueEntry<double>& entry;
            const wchar_t* name;
            const k2210::Unit* units;
            k2210::Unit unit;
            double value;
        };
        Row rows[] = {{speed_, L"Shaft speed", kSpeedUnits, k2210::units::RPM, 1480},
                      {velocity_, L"Vibration velocity", kVelocityUnits, k2210::units::MmPerS, 4.5},
                      {displacement_, L"Displacement", kDisplacementUnits, k2210::units::Um, 58.07}};
        int y = gap;
        for (int i = 0; i < 3; ++i, y += rowH + gap) {
            Row& r = rows[i];
            names_[i].Create(this, CRect(gap, y, nameR, y + rowH), label, r.name);
            r.entry.name = r.name;
            r.entry.number.Create(this, CRect(numL, y, numR, y + rowH), value, L"");
            r.entry.unit.Create(this, CRect(unitL, y, unitR, y + rowH), value, L"");
            r.entry.unit.SetItems(r.units, 3);
            r.entry.unit.SetEditText(CString(r.name) + L": unit");
            r.entry.SetUnit(r.unit);
            r.entry.SetValue(r.value, k2210::units::Empty);
        }
        names_[3].Create(this, CRect(gap, y, nameR, y + rowH), label, L"Detector");
        detector_.Create(this, CRect(numL, y, numR, y + rowH), value, L"");
        detector_.showMarker = true;
        detector_.valueText = &detector_text;
        detector_.SetItems(kDetectors, 3);
        detector_.SetValue(3);
        detector_.SetEditText(L"Detector");
        y += rowH + gap;
        names_[4].Create(this, CRect(gap, y, nameR, y + rowH), label, L"Note");
        note_.Create(this, CRect(numL, y, unitR, y + rowH), value, L"Pump 3, drive end");
        y += rowH + gap;
        smart::Display::Style button = value;
        button.format = DT_CENTER | DT_VCENTER;
        button.backColor = theme::listFocusedBackground[2];
        button.textColor = theme::calcLight;
        button.bold = true;
        calculate_.Create(this, CRect(numL, y, numR, y + rowH), button, L"Calculate");
        smart::Display::Style result = label;
        result.wrap = true;
        result.format = DT_LEFT;
        result.backColor = theme::calcLight;
        result.frameWidth = 2;
        result.frameColor = theme::accent;
        result_.Create(this, CRect(numL, y + rowH + gap, unitR, y + 3 * rowH + gap), result,
                       L"Zone B: unrestricted long-term operation (ISO 20816-3, group 2, rigid foundation)");

        CClientDC dc(this);
        std::vector<smart::Display*> all;
        for (auto& n : names_) all.push_back(&n);
        for (smart::ValueEntry<double>* e : {&speed_, &velocity_, &displacement_}) {
            all.push_back(&e->number);
            all.push_back(&e->unit);
        }
        all.insert(all.end(), {&detector_, &note_, &calculate_});
        smart::fit_common_font(dc, all, theme::fontTable, theme::fontTableBold, 14);
        smart::fit_common_font(dc, {&result_}, theme::fontTable, theme::fontTableBold, 12);
    }

    smart::UnitEntry& velocity_unit() { return velocity_.unit; }

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, theme::calcMuted);
    }

private:
    smart::Display names_[5];
    smart::ValueEntry<double> speed_, velocity_, displacement_;
    smart::SelectEntry<int> detector_;
    smart::TextEntry note_;
    smart::Button calculate_;
    smart::Display result_;
};

SmartPage& smart_page(shots::ShotContext& c) {
    shots::start_main_window(c);
    auto& page = c.Keep(std::make_unique<SmartPage>());
    page.Build(c.main, CRect(theme::workArea));
    return page;
}

// Takes the picture while the select dialog is open, then closes it.
class CaptureSoon : public CWnd {
public:
    explicit CaptureSoon(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        CWnd* focus = CWnd::GetFocus();
        auto* dialog = focus ? dynamic_cast<MyDialog*>(focus->GetParent()) : nullptr;
        if (dialog) dialog->UpdateWindow();
        context_.Capture();
        if (dialog) dialog->EndModal(2);
    }

private:
    shots::ShotContext& context_;
};

void entries_page(shots::ShotContext& c) {
    smart_page(c);
    remove_instrument_keys();
}

void unit_list_open(shots::ShotContext& c) {
    SmartPage& page = smart_page(c);
    {
        CaptureSoon capture(c);
        page.velocity_unit().Edit();
    }
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("smart_entries", pc_size(), entries_page);
K2_SHOT("smart_entry_select_dialog", pc_size(), unit_list_open);
