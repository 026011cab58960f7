// The journey harness: the whole program started as lumendeck starts it, on a
// thread of its own (the program's user-interface thread) on the offscreen
// display, driven from the test's thread only as a user drives it (keys of the
// keypad and the PC, typed text, clicks and touches on what the screen shows)
// and read only through what the screen shows. See app/journeys/README.md.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/ui/backend.h"
#include "host/ui/image.h"
#include "host/ui/types.h"

namespace journey_testing {

using namespace std::chrono_literals;

// The bounds of the waits: generous, since a sanitizer build on a busy machine is slow; a wait ends
// as soon as its condition holds, so they cost nothing in a passing run.
inline constexpr std::chrono::milliseconds kStep = 60s;    // a screen's answer to an input
inline constexpr std::chrono::milliseconds kStart = 180s;  // the program's start to its first screen

struct JourneyOptions {
    // The key layout ("facelift": 0, 1 or 2), stored in the program's settings as the Appearance
    // menu stores it, after the program's own start-up and before its main dialog. None: the
    // program's own default (2, the key panel), nothing stored.
    std::optional<int> layout;
    // The start setting "open" ("[globals] open=KEY" of the settings file, as README's table of
    // the modules reached so), stored with the layout: the main dialog opens that module instead
    // of the launcher. Empty: nothing stored.
    std::wstring open;
    int width = 1280;
    int height = 800;
    // Called with the fresh work folder before the start. Writing the settings file here makes
    // the start no first start (the program writes its first-start defaults only without one).
    std::function<void(const std::filesystem::path& work)> prepare;
    // A work folder of the journey's choosing, used as it is and kept afterwards: the same
    // instrument started again by a later journey (a restart, which one process cannot make).
    // Empty: a fresh temporary folder, removed at the end.
    std::filesystem::path workFolder;

    // A journey's options on `layout` (0, 1 or 2): layout 2, the program's own default, stores nothing.
    static JourneyOptions ForLayout(int layout) {
        JourneyOptions o;
        if (layout != 2) o.layout = layout;
        return o;
    }
};

// A text on the screen: shown now by a visible window and not painted over, even in part.
struct ScreenText {
    std::wstring text;  // line breaks and runs of spaces as one space
    CRect rect;         // screen coordinates
    COLORREF color = 0;
};

inline bool contains(const ScreenText& t, const std::wstring& part) { return t.text.find(part) != std::wstring::npos; }

class Journey {
public:
    explicit Journey(JourneyOptions options = {});
    // A program still running is closed (and its measurement stopped) as by the display's close.
    ~Journey();
    Journey(const Journey&) = delete;
    Journey& operator=(const Journey&) = delete;

    // Starts the program on its thread; true once the main dialog shows a screen with keys.
    bool Start(std::chrono::milliseconds timeout = kStart);

    // --- input, queued as the display's input is, once the program has handled what came before
    // A key down and up (the keypad's F13 to F24, the PC's keys); Enter, Escape, Backspace and
    // Tab also give their characters, as a keyboard does.
    void Key(UINT vk);
    // A key held down: its press, `repeats` auto-repeats (as a keyboard sends them while held),
    // its release.
    void HoldKey(UINT vk, int repeats);
    // Text typed on a PC keyboard: letters and digits as their keys and characters, the rest as
    // characters.
    void Type(const std::wstring& text);
    // A click (or a touch) at a point of the screen; a double click (a double tap).
    void Click(POINT screen);
    void DoubleClick(POINT screen);
    // Waits until a key a user can press shows `caption` (the window a click on the caption
    // reaches as the display routes it, the caption wholly on it) and clicks its centre; false
    // (and a failure naming what the screen showed) when none comes within `timeout`.
    bool PressKey(const std::wstring& caption, std::chrono::milliseconds timeout = kStep);
    // Waits until `text` shows where a touch reaches and touches the middle of it: a row of a
    // list or a menu is chosen by one tap and opened by a double tap.
    bool Touch(const std::wstring& text, std::chrono::milliseconds timeout = kStep);
    bool DoubleTouch(const std::wstring& text, std::chrono::milliseconds timeout = kStep);

    // --- reading what the screen shows now (what the program painted so far: the harness never
    // makes it paint, which inside a busy wait would change what it does)
    std::vector<ScreenText> Texts();
    // The texts shown this moment, read without waiting for the program to rest (the screen's
    // records take their own lock): what a busy wait shows while it lasts, its "Loading..." box.
    std::vector<ScreenText> TextsNow() const;
    std::optional<ScreenText> FindText(const std::function<bool(const ScreenText&)>& match);
    bool Shows(const std::wstring& text);
    // Whether a text on the screen holds `part`.
    bool ShowsPart(const std::wstring& part);
    // The number right after `key` in the first text that has one there ("f=25; Y=4.23" read
    // after "Y=").
    std::optional<double> NumberAfter(const std::wstring& key);
    // Whether a key a user can press shows the caption (as PressKey finds it).
    bool ShowsKey(const std::wstring& caption);
    host::ui::Image Screenshot();
    // Every text on the screen in reading order, for failure messages.
    std::string ScreenSummary();

    // --- waiting, always with a bound; a timeout adds a failure naming `what` and the screen
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout, const std::string& what);
    bool WaitForText(const std::wstring& text, std::chrono::milliseconds timeout = kStep);

    // Answers the start's boxes with Enter as they come (the new interface's note on the key
    // panel, a nearly full disk: the machine's own disk decides that one) until `arrived` holds;
    // false, with a failure naming `what`, if it does not.
    bool AnswerStartBoxes(const std::function<bool()>& arrived, const std::string& what);
    // The same up to the first screen, known by one of its texts (the launcher's "Bump Test").
    bool ReachLauncher(const std::wstring& first = L"Bump Test");

    // Saves the screen as "<NN>_<name>.png" in the test's picture folder.
    void Step(const std::string& name);

    // Runs `call` on the program's user-interface thread and waits (reads of state no screen
    // shows, for checks only: a journey never calls a screen's handler). False when it could
    // not run within `timeout`.
    bool OnUi(const std::function<void()>& call, std::chrono::milliseconds timeout = 30s);

    // --- the end
    // The display's close request: WM_CLOSE to the main dialog.
    void CloseWindow();
    // Waits for the program's thread to end; false (a failure) when it does not within `timeout`.
    bool WaitForEnd(std::chrono::milliseconds timeout = 2 * kStep);
    // Waits until the program has handled what it was given (a key, a box closing); false when
    // it did not within the step's time, or ended.
    bool Settled(std::chrono::milliseconds timeout = kStep);
    bool Ended() const { return ended_.load(); }
    // The program's exit code (ExitInstance), once ended.
    int ExitCode() const { return exitCode_.load(); }

    const std::filesystem::path& WorkFolder() const { return work_; }
    std::filesystem::path DataFolder() const { return work_ / "data"; }
    const std::filesystem::path& PictureFolder() const { return pictures_; }
    // The program's main log so far (every log file of the work folder).
    std::string Log() const;
    // Texts of message boxes the start showed before any window (a second instance).
    std::vector<std::string> StartErrors();

private:
    void Run();
    void RunProgram();
    std::optional<POINT> EnabledKeyCentre(const std::wstring& caption);
    void Post(UINT msg, WPARAM wp, LPARAM lp);
    void WaitForIdle();
    void Note(const std::string& input);
    std::optional<POINT> TextCentre(const std::wstring& text, std::chrono::milliseconds timeout);

    JourneyOptions options_;
    std::filesystem::path work_, pictures_;
    int step_ = 0;
    std::thread ui_;
    std::atomic<bool> started_{false}, ended_{false};
    std::atomic<int> exitCode_{-1};
    std::mutex errorsMu_;
    std::vector<std::string> startErrors_;
    std::vector<std::string> inputs_;  // the last inputs given, with their times, for failure messages
};

// The display sizes and layouts journeys run on, as gtest parameters.
std::string layout_name(const ::testing::TestParamInfo<int>& info);

// A work folder in the build tree kept between two journeys joined by a CTest fixture
// (`JourneyOptions::workFolder`), named by the pair and the layout.
std::filesystem::path kept_work_folder(const std::string& name, int layout);

// How many pixels of two pictures differ (all of them when the sizes differ): whether
// something moved on the screen, an animation.
std::size_t changed_pixels(const host::ui::Image& a, const host::ui::Image& b);

}  // namespace journey_testing
