// Display backends: where the desktop picture goes and where input comes from.
// "offscreen": the desktop is an image only (tests, screenshots, headless runs).
// "sdl": a real window (windowed or full screen) with keyboard, mouse and touch.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/messages.h"
#include "host/ui/surface.h"

class CWnd;

namespace host::ui {

class Image;

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual SIZE screen_size() const = 0;
    // Collects pending input and posts it with post_input(); true when something came.
    virtual bool poll_input() { return false; }
    // True when input arrives only by polling (the queue then waits in short slices).
    virtual bool needs_polling() const { return false; }
    // Shows the desktop picture where it changed: `changed` holds the areas drawn since the last
    // call (surface coordinates, disjoint); the rest of the display still shows the picture.
    virtual void present(const Surface&, const std::vector<CRect>& /*changed*/) {}
    // The display's pace: the least time from one shown frame to the next (zero: no limit).
    virtual std::chrono::microseconds frame_interval() const { return std::chrono::microseconds(0); }
    // What the display shows now, read back from it, the whole picture shown first (false when
    // the backend cannot).
    virtual bool read_back(const Surface&, Image&) { return false; }
    // Shows or hides the mouse pointer over the display.
    virtual void show_cursor(bool /*shown*/) {}
};

struct Options {
    std::string backend = "offscreen";  // "offscreen" or "sdl"
    int width = 1125;
    int height = 800;
    bool fullscreen = false;
    std::string key_map_file;  // SDL backend: optional "key name = virtual key" lines
};

// Parses "--backend=sdl", "--fullscreen", "--screen=WxH", "--keymap=FILE" out of a command line;
// unknown arguments are left alone. Throws std::invalid_argument on a bad value.
Options parse_options(int argc, const char* const* argv, Options base = {});

// Starts the user-interface layer on the calling thread (which becomes the UI thread) with the
// chosen backend. Windows that exist are kept; the desktop takes the backend's screen size.
// Throws std::runtime_error when the backend cannot start.
void init(const Options& opt);
// Destroys every remaining window and the backend; the next use starts offscreen again.
void shutdown();
Backend& backend();

// Input from a backend or a test: keys go to the focus window, mouse messages (lParam in
// screen coordinates, msg.pt too) to the capture window or the window under the point.
void post_input(UINT msg, WPARAM wp, LPARAM lp);

// On the UI thread: the window a click at a screen point would reach now, by the same rule as
// post_input's (the capture, else the visible window there, enabled and within a modal loop's
// reach); null when the click would be dropped.
CWnd* click_target(POINT screen);

// Runs `call` on the UI thread and waits for it: at once on the UI thread itself, else as the UI
// thread's next step in whichever loop it runs (its main loop or a nested modal one), so the call
// may read and change windows safely. False when the layer does not run or the UI thread did not
// take the call within `timeout` (it then never runs it). An exception of the call is thrown here.
bool run_on_ui_thread(const std::function<void()>& call, std::chrono::milliseconds timeout);
// Whether a thread runs the layer now (between init and shutdown).
bool ui_running();
// On the UI thread: the program rests, in its main loop or a modal loop waiting for the user (not
// in a handler pumping on its own, as a busy wait does), and nothing waits to be handled (no
// message, no call of another thread, no paint, no timer due): input given now is the next thing
// handled. With `timers_only`, says whether due timers are all that keep it from rest (a
// program whose repeating timers take longer than their period is never at rest otherwise).
bool ui_idle(bool* timers_only = nullptr);
// On the UI thread: a pump that throws input away (a busy wait's) runs while one lives, so the
// program is not at rest (ui_idle) even where a handler's depth does not show it.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// The desktop picture.
const Surface& desktop_surface();

// Factories of the built-in backends.
std::unique_ptr<Backend> make_offscreen_backend(int w, int h);
std::unique_ptr<Backend> make_sdl_backend(const Options& opt);

// Key map of the SDL backend: SDL key names ("F1", "Return", "Keypad 5"...) to virtual keys.
using KeyMap = std::map<std::string, UINT>;
KeyMap default_key_map();
// Reads "name = vk" lines ('#' starts a comment; vk decimal or 0x hex). Throws std::invalid_argument
// naming the line on a bad one.
KeyMap parse_key_map(const std::string& text, KeyMap base = default_key_map());

}  // namespace host::ui
