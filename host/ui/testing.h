// Helpers for headless tests of windows: a fresh offscreen desktop with a
// virtual clock, injected input, running the queue until idle, advancing
// timers, and reading what a window drew.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/ui/image.h"
#include "host/ui/surface.h"
#include "host/ui/wnd.h"

namespace host::ui::testing {

// For the life of the scope: the offscreen backend at w x h, a virtual clock starting at 0
// (idle waits in modal loops jump to the next timer), drawing records on. Windows still alive
// at the end are destroyed; the queue is emptied.
class UiTestScope {
public:
    explicit UiTestScope(int w = 800, int h = 600, bool virtual_clock = true);
    ~UiTestScope();
    UiTestScope(const UiTestScope&) = delete;
    UiTestScope& operator=(const UiTestScope&) = delete;
};

// --- input (queued like real input; run_until_idle delivers it)
void key_down(UINT vk, bool repeat = false);
void key_up(UINT vk);
void key(UINT vk);  // down and up
void chars(const wchar_t* text);
// Mouse at a point in a window's client coordinates (or the screen when w is null).
void mouse_move(const CWnd* w, POINT p, UINT keys = 0);
void mouse_down(const CWnd* w, POINT p);
void mouse_up(const CWnd* w, POINT p);
void click(const CWnd* w, POINT p);
void double_click(const CWnd* w, POINT p);
void wheel(const CWnd* w, POINT p, int delta);

// Delivers messages, paints and due timers until nothing is left; returns how many were handled.
// Stops after max_messages (a loop that keeps posting) and returns that count.
int run_until_idle(int max_messages = 100000);
// Moves the virtual clock on by ms, firing due timers in time order (idle after each).
void advance(std::uint64_t ms);
std::uint64_t now();

// What a window drew (after its pending paints), in its client coordinates.
std::vector<DrawRecord> drawing(CWnd* w);
std::vector<DrawRecord> texts(CWnd* w);
// The first text record whose text equals `text`, or null.
const DrawRecord* find_text(const std::vector<DrawRecord>& recs, const std::wstring& text);

// The window's client area as shown on the screen (after its pending paints).
Image screenshot(CWnd* w);
Image screenshot_desktop();
// What the whole screen shows as it stands (screen coordinates, no paint run first): the records
// shown, and the texts drawn cut by the bounds of their clip (Surface::cut_texts_in).
std::vector<DrawRecord> desktop_drawing();
std::vector<DrawRecord> desktop_cut_texts();

// Runs an action once, `ms` after it was made (on the virtual clock: as soon as a modal run
// idles), so a test can look at and press keys in a dialog whose modal run it started.
class Later : public CWnd {
public:
    explicit Later(UINT ms, std::function<void()> action) : action_(std::move(action)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, ms);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        action_();
    }

private:
    std::function<void()> action_;
};

}  // namespace host::ui::testing
