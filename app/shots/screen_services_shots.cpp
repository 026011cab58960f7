// The services every screen offers, over a small screen on the 1280 x 800
// window: the signal-source panel (live, demo, generator, WAV and recorder
// rows, the WAV file playing selected), the sensors panel of one board, the
// profiles panel with a current profile, and a record's notes editor.
#include <memory>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/dialogs/my_dialog_notes.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/ui_theme.h"
#include "modules/screens/screen.h"
#include "modules/screens/screen_profiles.h"
#include "modules/screens/screen_signal_source.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

namespace {

class ShotScreen : public Screen {
public:
    void Activate() override {}
    void Close(bool) override {}
    CString GetCaption() override { return L"Spectrum analyser"; }
    void FillKeyPanel() override {}
    void FillSoftButtons() override {}
    CWnd* GetGraphWnd() override { return nullptr; }
    void UpdateStatusLine() override {
        const int taken = UpdateStatusText();
        if (taken != 0) statusBar.SetItemText(GetCaption(), 0, CMyStatusBar::kLeft);
        statusBar.SetItemText(L"12:00", 0, CMyStatusBar::kRight);
    }

protected:
    void OnPaint() override {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        CRect r;
        GetWorkRect(r);
        dc->FillSolidRect(&r, theme::screenColor);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(theme::screenTextColor);
        CFont* old = dc->SelectObject(&theme::fontText);
        CRect text = r;
        text.DeflateRect(20, 20);
        dc->DrawText(L"The screen under its panels", &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
        dc->SelectObject(old);
        EndPaint(&ps);
    }
};

const std::vector<shots::ScreenSize>& window_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

ShotScreen& start_screen(shots::ShotContext& c, int boards = 1) {
    shots::start_main_window(c);
    if (static_cast<int>(instrument().boards.size()) != boards) instrument().InitCnt(boards, boards);
    auto& s = c.Keep(std::make_unique<ShotScreen>());
    s.CreateWindowIn(&c.main);
    s.RefreshKeys();
    s.UpdateStatusLine();
    return s;
}

void finish(ShotScreen& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void signal_source_panel(shots::ShotContext& c) {
    ShotScreen& s = start_screen(c);
    OpenSignalSourcePanel(s);
    if (!s.secondListPanel) return;
    // The folders of a typical instrument (the shots have none of their own).
    MySelectDlg& panel = *s.secondListPanel;
    panel.AddItem(L"Pump station", kDemoRow);
    panel.AddItem(L"Sine 50 Hz", kGeneratorRow);
    panel.AddItem(L"Harmonics 25 Hz", kGeneratorRow);
    panel.AddItem(L"Fan run-up.wav", kWavRow);
    panel.AddItem(L"Gearbox 2026-12-19", kRecordRow);
    panel.AddItem(L"Motor NDE 2026-12-18", kRecordRow);
    panel.SelectByTextAndId(L"Fan run-up.wav", kWavRow);
    s.RelayoutPanels();
    finish(s, c);
}

void channel_panel(shots::ShotContext& c) {
    ShotScreen& s = start_screen(c);
    s.OpenSidePanel2();
    s.panelCaption = k2210::menu_texts().Sensors;
    finish(s, c);
}

void profiles_panel(shots::ShotContext& c) {
    ShotScreen& s = start_screen(c);
    const std::wstring before = app_settings().ProfileName();
    app_settings().SetProfileName(L"Plant A");
    OpenProfilesPanel(s);
    if (s.secondListPanel) {
        MySelectDlg& panel = *s.secondListPanel;
        for (const wchar_t* name : {L"Plant A", L"Fan test bench", L"Workshop"}) panel.AddItem(name, kProfileRow);
        panel.SelectByTextAndId(L"Plant A", kProfileRow);
        s.RelayoutPanels();
    }
    app_settings().SetProfileName(before);
    finish(s, c);
}

// Takes the picture once the notes editor is up, then closes it.
class CaptureNotes : public CWnd {
public:
    explicit CaptureNotes(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 60);
    }

protected:
    void OnTimer(UINT_PTR) override {
        MyDialogNotes* dialog = nullptr;
        for (CWnd* w = CWnd::GetFocus(); w && !dialog; w = w->GetParent()) dialog = dynamic_cast<MyDialogNotes*>(w);
        if (!dialog) return;
        KillTimer(1);
        dialog->UpdateWindow();
        context_.Capture();
        dialog->EndModal(2);
    }

private:
    shots::ShotContext& context_;
};

void notes_editor(shots::ShotContext& c) {
    ShotScreen& s = start_screen(c);
    finish(s, c);
    auto make = [](int day, int hour, const char* text) {
        k2210::Note n;
        n.time = {2026, 12, day, hour, 15, 0};
        n.text = text;
        return n;
    };
    const std::vector<k2210::Note> list = {make(18, 9, "Bearing housing warm"),
                                           make(19, 11, "New belt\r\nVibration lower after the change")};
    MyDialogNotes dialog(k2210::menu_project_texts().Notices, L"Gearbox 2026-12-19", &list, FILETIME{});
    CaptureNotes capture(c);
    dialog.RunModal();
}

}  // namespace

K2_SHOT("screen_services_signal_source", window_size(), signal_source_panel);
K2_SHOT("screen_services_channel_panel", window_size(), channel_panel);
K2_SHOT("screen_services_profiles", window_size(), profiles_panel);
K2_SHOT("screen_services_notes", window_size(), notes_editor);
