#include "modules/screens/project2_stand_in_wnd.h"

#include "core/defs/definition_builders.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"

Project2StandInWnd::Project2StandInWnd(CWnd* parent, const CString& name, const CString& description)
    : Project2Wnd(parent, name), description_(description) {}

Project2StandInWnd::~Project2StandInWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

void Project2StandInWnd::OnProjectOpened() {
    calls.push_back("opened");
    Invalidate();
}

CString Project2StandInWnd::GetStatusText() {
    return measuring ? k2210::menu_texts().Meas : CString();
}

CString Project2StandInWnd::GetMenuKeyCaption() { return k2210::menu_texts().Project; }

bool Project2StandInWnd::FillKeyPanel() {
    ScreenModulProject2* screen = GetProjectScreen();
    if (screen == nullptr) return false;
    keyboard_panel_keys().SetKeyText(6, GetMenuKeyCaption(), !screen->IsMeasuring(), nullptr,
                                     &screen->ftOpenSidePanel[0]);
    return true;
}

void Project2StandInWnd::FillMenu(MyListBox& list) { list.AddItem(k2210::menu_texts().CloseProject, kCloseRow); }

void Project2StandInWnd::OnMenuItem(std::int32_t id) {
    calls.push_back("menu " + std::to_string(id));
    ScreenModulProject2* screen = GetProjectScreen();
    // The screen destroys this window: nothing of it is touched afterwards.
    if (id == kCloseRow && screen != nullptr) screen->CloseProjectAndShowList();
}

bool Project2StandInWnd::OnArrowKey(std::int32_t vk) {
    calls.push_back("arrow " + std::to_string(vk));
    return true;
}

void Project2StandInWnd::GetMeasurements(std::vector<k2210::DataBuffer*>& out) {
    // A fresh buffer each run: 400 lines up to 1600 Hz on channel 1.
    buffer_.Create(k2210::make_spectrum_definition(400, 1600.0f, 0), 1);
    if (buffer_.Get() != nullptr) out.push_back(buffer_.Get());
    measuring = true;
    ticks = 0;
}

void Project2StandInWnd::OnRefreshTimer() {
    ++ticks;
    Invalidate();
}

void Project2StandInWnd::OnMeasurementStopped() {
    calls.push_back("stopped");
    measuring = false;
    Invalidate();
}

void Project2StandInWnd::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = BeginPaint(&ps);
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, theme::screenColor);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(theme::screenTextColor);
    CRect line = r;
    line.DeflateRect(24, 24);
    CFont* old = dc->SelectObject(&theme::fontLarge);
    dc->DrawText(GetName(), &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
    line.top += 2 * dc->GetTextExtent(L"Ag").cy;
    dc->SelectObject(&theme::fontText);
    const int step = dc->GetTextExtent(L"Ag").cy * 3 / 2;
    if (!description_.IsEmpty()) {
        dc->DrawText(description_, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
        line.top += step;
    }
    if (measuring) {
        CString state;
        state.Format(L"%s: %d", k2210::menu_texts().Meas.GetString(), ticks);
        dc->DrawText(state, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    dc->SelectObject(old);
    EndPaint(&ps);
}
