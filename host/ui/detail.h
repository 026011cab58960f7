// Internal state of the window layer, shared by its own .cpp files only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/ui/backend.h"
#include "host/ui/wnd.h"

namespace host::ui::detail {

struct QItem {
    MSG msg;
    bool input = false;  // target chosen when taken (focus, capture or point)
};

// A message sent from another thread, or a call another thread runs on the UI thread
// (run_on_ui_thread): the UI thread takes a call only while its caller still waits for it.
struct SentItem {
    enum CallState : int { kWaiting, kTaken, kGivenUp };
    MSG msg;
    std::promise<LRESULT> result;
    std::function<void()> call;
    std::atomic<int> state{kWaiting};
};

struct TimerEntry {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    std::uint64_t due;
    TIMERPROC proc;
};

struct System {
    // --- shared with other threads (under mu)
    std::mutex mu;
    std::condition_variable cv;
    std::deque<QItem> queue;
    std::deque<std::shared_ptr<SentItem>> sent;
    bool quit = false;
    int quit_code = 0;
    std::mutex win_mu;  // guards windows and next_handle; taken after mu, never before it
    std::unordered_map<HWND, CWnd*> windows;
    // Per window, gone with it (under win_mu too): touch registration flags, and the
    // properties by case-folded name.
    std::unordered_map<HWND, ULONG> touch;
    std::unordered_map<HWND, std::map<std::wstring, HANDLE>> props;
    std::uintptr_t next_handle = 0x100;
    std::thread::id ui_thread;
    bool ui_running = false;  // between init and shutdown: calls from other threads are taken
    bool virtual_clock = false;
    std::uint64_t virtual_now = 0;

    // --- user-interface thread only
    std::vector<TimerEntry> timers;
    CWnd* focus = nullptr;
    CWnd* capture = nullptr;
    CWnd* main = nullptr;
    CWnd* desktop = nullptr;
    COLORREF desktop_color = 0;
    std::unique_ptr<Backend> backend;
    SurfacePtr surface;
    bool dirty = false;  // the surface has changes the display does not show yet
    std::chrono::steady_clock::time_point next_present{};  // the display's pace: no frame before this
    unsigned char keys[256] = {};
    POINT cursor{};
    DWORD msg_time = 0;
    std::uint64_t stall_ms = 30000;
    // Messages being handled (DispatchMessage) and modal loops running, nested: more handlers
    // than modal loops means a handler is pumping on its own (a busy wait), not waiting for the user.
    int handler_depth = 0;
    int busy_depth = 0;  // pumps that throw input away (BusyScope)
    int modal_depth = 0;
    // The windows of the modal loops running, innermost last: the mouse reaches only that
    // window, windows made after it (handles only grow) and on-screen keys.
    std::vector<HWND> modal_loops;
};

System& sys();
// Makes the desktop and the offscreen backend when nothing has started yet.
void ensure_started();
bool on_ui_thread();

// Windows in painting order (parents before children, lower siblings before upper ones).
void paint_order(CWnd* root, std::vector<CWnd*>& out);
// The part of a window's client area that is visible on the screen (screen coordinates).
Region visible_region(const CWnd* w);
CRect screen_client_rect(const CWnd* w);
// Invalidates whatever is visible of every window inside a screen area.
void expose(const Region& screen_area, bool erase);

// A window's waiting update (client coordinates) and erase flag, read and replaced as they are.
std::pair<Region, bool> take_update(CWnd* w);
void put_update(CWnd* w, const Region& update, bool erase);

// Drawing contexts on the desktop for a window's client area (paint: clipped to the update).
std::unique_ptr<CDC> make_window_dc(CWnd* w, const Region* clip_screen);

}  // namespace host::ui::detail
