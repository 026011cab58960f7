// The service test pages of the tests module: `TestScreen`, the page the
// module screen drives through its virtual operations; `TestScreenMeas`, a
// page that measures through a run of the measurement engine built from its
// own definitions; `TestScreenStat`, a page that polls the unit's status
// reports through its own `StatEngine` worker. The concrete pages are in
// test_screen_calib.h and test_screen_status.h.
//
// Every page is a child window of the module screen over its work area; it
// is shown, hidden, ticked and started by that screen only, on the user
// interface thread. The questions and messages of the pages go through
// `test_page_dialogs()`, which tests replace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition.h"
#include "gui/graphs/graph_oil.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"
#include "modules/calibration/board_calibration_record.h"
#include "modules/calibration/stat_engine.h"

class MeasEngine;
class ScreenModul;
class NotifyWndScope;

// Seconds the board loop lets a calibration run settle before its data count
// (the device loop's minimum settling time, min_settling_time()); the tests
// screen sets it to 0 before each start, after each run and at its end.
int& meas_start_delay();

// The pages' modal boxes: a box with a caption, a text and buttons by flag
// (msg_flags), answering the flag pressed; a text entry answering false on
// Cancel. Tests put their own in place; empty functions give the real dialogs.
struct TestPageDialogs {
    std::function<unsigned(const CString& caption, const CString& text, unsigned flags)> ask;
    std::function<bool(const CString& caption, CString& text)> edit;
    // The busy popup around a flash write (shown: true, closed: false).
    std::function<void(const CString& text, bool shown)> busy;
};
TestPageDialogs& test_page_dialogs();
unsigned test_page_ask(const CString& caption, const CString& text, unsigned flags);
bool test_page_edit(const CString& caption, CString& text);

// The flash operations' popup and messages through the pages' dialogs.
class TestPageFlashUi : public BoardFlashUi {
public:
    TestPageFlashUi();
    ~TestPageFlashUi() override;
    void ShowBusy(const CString& text) override;
    void CloseBusy() override;
    void ShowMessage(const CString& text) override;

private:
    std::unique_ptr<NotifyWndScope> busy_;
};

class TestScreen : public CWnd {
public:
    explicit TestScreen(ScreenModul* owner) : owner_(owner) {}
    ~TestScreen() override = default;

    // A hidden child of the owner over `rect`, control id 1.
    BOOL CreatePage(const RECT& rect);

    virtual void GetTitle(CString& out) = 0;
    virtual void OnShow() {}
    virtual void FillSoftKeys() = 0;
    virtual void OnSoftKey0() {}
    virtual void OnSoftKey1() {}
    virtual void OnSoftKey2() {}
    virtual void OnSoftKey3() {}
    virtual void OnSoftKey4() {}
    virtual void OnKeyUp() {}
    virtual void OnKeyDown() {}
    virtual void OnKeyLeft() {}
    virtual void OnKeyRight() {}
    virtual void ApplyBoardSettings() {}
    virtual bool IsRunning() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    virtual bool PrepareStart() { return true; }
    virtual void AfterStop() {}
    // The refresh of a running page every 25 ms instead of 125 ms.
    virtual bool UsesFastRefresh() { return false; }

    ScreenModul* Owner() const { return owner_; }

protected:
    // The page's plain display over its whole client area.
    void CreateCanvas(CGraphPlainCanvas& canvas);
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // The child that fills the page (resized with it).
    CWnd* fill_ = nullptr;

private:
    ScreenModul* owner_;
};

class TestScreenMeas : public TestScreen {
public:
    explicit TestScreenMeas(ScreenModul* owner);
    ~TestScreenMeas() override;

    virtual void CollectBuffers(std::vector<k2210::DataBuffer*>& out) = 0;
    virtual void Draw() = 0;
    // True: the run measures reading after reading until it is stopped (a check); false: it
    // ends after one complete reading (a calibration step, which evaluates that reading).
    virtual bool BoardModeFlag() { return true; }

    bool IsRunning() override { return run_ != nullptr; }
    void Start() override;
    void Stop() override;
    void Refresh() override;
    // Every board entry: trigger mode 0 and the run mode of `BoardModeFlag`.
    void ApplyBoardSettings() override;

    MeasEngine* Run() const { return run_.get(); }

protected:
    void OnDestroy() override;

private:
    // Stops and closes the run, if any, and drops it.
    void EndRun();

    std::unique_ptr<MeasEngine> run_;
};

class TestScreenStat : public TestScreen {
public:
    using TestScreen::TestScreen;

    virtual void ShowValues() = 0;

    bool IsRunning() override;
    void Start() override;
    void Stop() override;
    void Refresh() override;

    StatEngine& Engine() { return engine_; }
    const StatSnapshot& Values() const { return values_; }
    // Shows a report as if the worker had read it (the screen pictures).
    void ShowSnapshot(const StatSnapshot& values) {
        values_ = values;
        ShowValues();
    }

protected:
    StatEngine engine_;
    StatSnapshot values_;
    StatRequest settings_;
};

// --- what the pages share

// One channel's measurement: the definition and its buffer.
struct TestChannel {
    k2210::DataBufferHolder holder;
    k2210::DataBuffer* Buffer() const { return holder.Get(); }
};

// The buffer holds a value with all its averages done; the value is given out.
bool channel_result_complete(k2210::DataBuffer& buffer, double& value);
// The value ("-" without one) and the averages done, under the buffer's lock.
bool channel_value(k2210::DataBuffer& buffer, double& value, std::int32_t& done, std::int32_t& wanted);
// Sets the averages of the buffer's definition (the stat and dc kinds).
void set_channel_averages(k2210::DataBuffer& buffer, std::uint32_t averages);
// Clears the buffer's value under its lock.
void clear_channel(k2210::DataBuffer& buffer);

// The channel word of the text catalogue ("AC" or "DC") followed by a blank and n.
CString channel_label(bool dc, int n);

// Section "TESTS" of the current settings file: a missing or unreadable key gives `def`.
double tests_setting(const wchar_t* key, double def);

// "SET %g %s !!!" with OK and Cancel; the value first read from `key`. True on OK.
bool AskReference(double& value, const CString& unitText, const wchar_t* key);
// The same box with `text`; true on OK.
bool AskConfirm(const CString& text);
// Yes/No with `caption` over `lines`; true on Yes.
bool AskWrite(const CString& caption, const CString& lines);
// The extended-hardware flag: the unit's frames carry the battery and temperatures, and the
// fourth channel keeps its neutral calibration.
bool extended_hardware();

// Draws `lines` centred, font 29 in `colours` (one per line), the block centred vertically,
// and `counter` (when not empty) right-aligned at the top in the default display font.
void draw_centred_lines(CGraphPlainCanvas& canvas, const std::vector<CString>& lines,
                        const std::vector<COLORREF>& colours, const CString& counter);
