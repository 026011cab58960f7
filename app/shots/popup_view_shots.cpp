// The popups and viewers over the measuring screens: the busy popup (with
// its bar), the long-operation progress dialog, the window-position dialog,
// the picture viewer, the help view and the balancing screens' bitmap player.
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/files/long_process.h"
#include "host/codepage.h"
#include "gui/framework/bitmap_player.h"
#include "gui/framework/gui_long_process_dlg.h"
#include "gui/framework/html_view.h"
#include "gui/framework/image_wnd.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/window_pos_dlg.h"
#include "platform/settings/window_geometry.h"

namespace {

std::vector<shots::ScreenSize> pc_window() {
    for (const auto& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

// A job that counts to half and waits there until it is let go.
class HalfwayJob : public k2210::LongProcess {
public:
    HalfwayJob() : LongProcess(nullptr) {}
    std::atomic<bool> release{false};
    k2210::Ret Run() override {
        ResetListener(100);
        listener->SetDone(50);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        listener->SetDone(100);
        return k2210::NoError;
    }
};

// Takes the picture once the box shows half, then lets the job end.
class CaptureAtHalf : public CWnd {
public:
    CaptureAtHalf(shots::ShotContext& c, GuiLongProcessDlg& d, HalfwayJob& j) : context_(c), dialog_(d), job_(j) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 10);
    }

protected:
    void OnTimer(UINT_PTR) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the job runs in real time
        if (dialog_.last_percent() != 50) return;
        KillTimer(1);
        context_.Capture();
        job_.release = true;
    }

private:
    shots::ShotContext& context_;
    GuiLongProcessDlg& dialog_;
    HalfwayJob& job_;
};

// Takes the picture of the open dialog, then ends its run.
class CaptureSoon : public CWnd {
public:
    CaptureSoon(shots::ShotContext& c, MyDialog& d, UINT ms = 40) : context_(c), dialog_(d) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, ms);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        context_.Capture();
        dialog_.EndModal(2);
    }

private:
    shots::ShotContext& context_;
    MyDialog& dialog_;
};

}  // namespace

K2_SHOT("busy_popup", pc_window(), [](shots::ShotContext& c) {
    auto& w = c.Keep(std::make_unique<CNotifyWnd>(L"Saving project", false, true));
    w.SetProgress(50);
    auto& corner = c.Keep(std::make_unique<CNotifyWnd>(L"Automatic power off", true, false));
    corner.SetSubText(L"25 s");
});

K2_SHOT("progress_dialog", pc_window(), [](shots::ShotContext& c) {
    shots::paint_background_with_keys(c);
    HalfwayJob job;
    LongProcessProgress progress;
    GuiLongProcessDlg dialog;
    CaptureAtHalf capture(c, dialog, job);
    dialog.SetProcess(L"Copying records to the data disk", &job, &progress);
    dialog.RunModal();
    remove_instrument_keys();
});

K2_SHOT("window_position_dialog", pc_window(), [](shots::ShotContext& c) {
    shots::paint_background_with_keys(c);
    WindowPosDlg dialog;
    CaptureSoon capture(c, dialog);
    dialog.RunModal();
    remove_instrument_keys();
});

// The viewer over the work area: a shipped picture, and a file that is not there.
K2_SHOT("image_viewer", pc_window(), [](shots::ShotContext& c) {
    const CRect work(theme::workArea);
    const CRect left(work.left, work.top, work.CenterPoint().x - 2, work.bottom);
    const CRect right(work.CenterPoint().x + 2, work.top, work.right, work.bottom);
    auto& picture = c.Keep(std::make_unique<ImageWnd>());
    create_child_window(picture, &c.main, left, 0);
    // A shipped picture with a drawing on it (the main screen's background is a plain glow).
    picture.Load(CString((screen_layout().shippedFolder + L"/SensorAngles.png").c_str()), L"Sensor angles");
    auto& missing = c.Keep(std::make_unique<ImageWnd>());
    create_child_window(missing, &c.main, right, 0);
    missing.Load(CString((screen_layout().shippedFolder + L"/pump_bearing.png").c_str()));
});

// The shipped first help page, after its load (the view loads it 100 ms after it is shown).
K2_SHOT("help_page", pc_window(), [](shots::ShotContext& c) {
    shots::paint_background_with_keys(c);
    HtmlDlg dialog;
    dialog.root = CString(host::from_utf8(K2_SHIPPED_HELP_DIR).c_str());
    dialog.url = dialog.root + L"/ENG/help.htm";
    CaptureSoon capture(c, dialog, 300);
    dialog.RunModal();
    remove_instrument_keys();
});

// A balancing rotor turning: eight frames of a disc with its heavy spot, written for the shot into
// a "%dx%d" folder; the player plays them, and a second one shows the disabled, greyed picture.
static void bitmap_player_shot(shots::ShotContext& c) {
    // One folder per process: shot runs side by side must not delete each other's frames.
    const auto folder = std::filesystem::temp_directory_path() / ("k2_shots_rotor_" + std::to_string(getpid()));
    const auto frames = folder / "160x120";
    std::filesystem::create_directories(frames);
    for (int i = 0; i < 8; ++i) {
        MemBitmap b;
        if (!b.Create(160, 120)) return;
        const double a = i * 3.14159265358979 / 4;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                const double dx = x - 80, dy = y - 60, r = std::sqrt(dx * dx + dy * dy);
                const double sx = 80 + 38 * std::cos(a) - x, sy = 60 + 38 * std::sin(a) - y;
                COLORREF px = RGB(255, 255, 255);
                if (r < 52) px = RGB(150, 160, 175);
                if (r < 8) px = RGB(60, 60, 70);
                if (sx * sx + sy * sy < 81) px = RGB(210, 40, 30);
                b.SetPixel(x, y, px);
            }
        b.Save((host::from_utf8(frames.string()) + L"/rotor" + std::to_wstring(i) + L".bmp").c_str());
    }
    const CRect work(theme::workArea);
    auto& playing = c.Keep(std::make_unique<BitmapPlayer>());
    playing.Create(&c.main);
    playing.Load(host::from_utf8(folder.string()), 200, true);
    playing.MoveTo(work.left + 40, work.top + 40);
    playing.Play(false, 100, 0);
    playing.SendMessage(WM_TIMER, BitmapPlayer::kForwardsTimer);  // a frame on
    auto& disabled = c.Keep(std::make_unique<BitmapPlayer>());
    disabled.Create(&c.main);
    disabled.Load(host::from_utf8(folder.string()), 200, true);
    disabled.MoveTo(work.left + 240, work.top + 40);
    disabled.EnableWindow(FALSE);
    std::filesystem::remove_all(folder);
}
K2_SHOT("bitmap_player", pc_window(), bitmap_player_shot);
