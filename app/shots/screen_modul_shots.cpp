// A module screen while a recording plays: the record preview strip at the
// top of the work area and the screen's window below it.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/record_preview_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "modules/screens/screen_modul.h"
#include "platform/settings/board_table.h"
#include "project/recorder/record_file.h"

namespace {

std::vector<shots::ScreenSize> pc_window() {
    for (const auto& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

// The window of the module, a caption over its area.
class ModulContent : public CWnd {
protected:
    void OnPaint() override {
        PAINTSTRUCT ps;
        CDC* dc = BeginPaint(&ps);
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, theme::screenColor);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(theme::screenTextColor);
        CFont* old = dc->SelectObject(&theme::fontText);
        r.DeflateRect(20, 20);
        dc->DrawText(L"The module's window below the record preview", &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
        dc->SelectObject(old);
        EndPaint(&ps);
    }
};

class ShotModulScreen : public ScreenModul {
public:
    ModulContent content;
    ~ShotModulScreen() override {
        if (content.GetSafeHwnd()) content.DestroyWindow();
    }
    void Close(bool) override {}
    CString GetCaption() override { return L"Recorder"; }
    void FillKeyPanel() override {}
    void FillSoftButtons() override {}
    void UpdateStatusLine() override {
        UpdateStatusText();
        statusBar.SetItemText(GetCaption(), 0, CMyStatusBar::kLeft);
        statusBar.SetItemText(L"12:00", 0, CMyStatusBar::kRight);
    }
    void ContinueMeasurement() override {}
    void StopMeasurement() override {}
};

// The recording stays open until the program ends, in a folder of this process that goes with it.
struct DemoRecord {
    std::filesystem::path folder;
    std::shared_ptr<RecordFile> record;
    DemoRecord() {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec) / ("k2_shots_modul_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        const std::wstring dir = host::from_utf8(folder.string());
        const std::wstring name = L"Pump 3 run-up";
        if (!write_demo_record(dir, name)) return;
        auto opened = std::make_shared<RecordFile>();
        if (!opened->Open(dir, name, true)) return;
        opened->Reader().WaitIdle();
        record = std::move(opened);
    }
    ~DemoRecord() {
        if (record) record->Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void modul_below_preview(shots::ShotContext& c) {
    shots::start_main_window(c);
    static DemoRecord demo;
    if (!demo.record) return;
    Instrument& table = instrument();
    if (table.boards.empty()) table.InitCnt(1, 1);
    table.boards[0].SetKind(BoardEntry::kRecord, L"Pump 3 run-up");
    table.boards[0].recordReader = demo.record;
    demo.record->SetPosition(demo.record->Reader().BlockCount() * 2 / 5);
    auto& s = c.Keep(std::make_unique<ShotModulScreen>());
    s.CreateWindowIn(&c.main);
    s.content.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &s, 10);
    demo.record->StartReading(0);
    s.RecreateGraphWnd(&s.content, CRect());
    if (s.recordPreview) s.recordPreview->Rebuild();
    demo.record->StopReading();
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

}  // namespace

K2_SHOT("screen_modul_record_preview", pc_window(), modul_below_preview);
