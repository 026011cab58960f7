// What every module screen shows while a measurement runs: one information
// window per board in the bottom-right corner of the graph area (what the
// board is doing), the status line (state, real time, free disk space), the
// input-buffer progress popup, the ICP and notice popups, and at the end the
// message boxes of what went wrong. One instance at a time, made at the run's
// start and refreshed by the screen's timer 2.
//
// Create / Delete make and end the one instance; CheckHardware runs before a
// start. A board window shows initialisation, trigger and retrigger waits, run-up
// speed, Wi-Fi states, errors and battery. The status line reads "Measuring;RT"
// with the free disk space and the continual-saving count. The popups have the
// Continue / Stop keys; there is also the "Opening mpx" window. Timer 2 runs at 125
// or 25 ms, 1 000 ms once a board fell out of real time. Close shows the end
// messages (disk full, end of record, writing error, board errors, ICP error).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/cstring.h"
#include "host/ui/wnd.h"

class CMyStatusBar;
class CNotifyWnd;
class InfoWnd;
class InstrumentStatus;
class MultiRecordList;

class MeasEngineGuiUtils {
public:
    using Statuses = std::vector<std::shared_ptr<InstrumentStatus>>;
    // A message box: first text, button flags, second text.
    using MessageRunner = std::function<void(const CString& first, unsigned flags, const CString& second)>;

    static constexpr UINT_PTR kRefreshTimer = 2;
    static constexpr UINT kFastMs = 25, kNormalMs = 125, kSlowMs = 1000;
    // Below this many GiB free on the data disk the run stops.
    static constexpr double kMinFreeGiB = 0.9995;

    // Destroys the current instance (without Close) and makes a new one current.
    static MeasEngineGuiUtils* Create(CMyStatusBar* statusBar, Statuses statuses, bool showDiskSpace,
                                      bool continualSaving);
    // Destroys the current instance; harmless without one.
    static void Delete();
    static MeasEngineGuiUtils* Current();
    // Whether a run may start (works without an instance); says why not in a message box.
    static bool CheckHardware();
    // Where the message boxes go (tests); an empty runner restores the modal CMsgDlg.
    static void SetMessageRunner(MessageRunner runner);

    MeasEngineGuiUtils(CMyStatusBar* statusBar, Statuses statuses, bool showDiskSpace, bool continualSaving);
    ~MeasEngineGuiUtils();
    MeasEngineGuiUtils(const MeasEngineGuiUtils&) = delete;
    MeasEngineGuiUtils& operator=(const MeasEngineGuiUtils&) = delete;

    // Timer 2 on the screen's window: 25 ms when fast, else 125 ms; a null screen only forgets it.
    void StartRefreshTimer(CWnd* screen, bool fast);
    // One tick of timer 2.
    void Update();
    // Ends the run's display and shows what went wrong; true when a message was shown.
    bool Close();
    bool HasPopup() const;
    void ShowNotice(const CString& text);
    void ClosePopups();
    void ShowContinueKeys();
    void SetBufferProgress(unsigned percent);
    void StackInfoWindows();
    void OnInfoTimeout(std::size_t board);
    // The analyser's list of records measured one after another: an ended record is then no news.
    void SetMultiRecordList(const MultiRecordList* list) { multiRecordList_ = list; }

    bool stop_requested() const { return stopRequested_; }
    bool disk_full() const { return diskFull_; }
    std::size_t board_count() const { return windows_.size(); }
    InfoWnd* board_window(std::size_t i) const { return i < windows_.size() ? windows_[i].get() : nullptr; }
    bool board_visible(std::size_t i) const { return i < visible_.size() && visible_[i]; }
    InfoWnd* mpx_window() const { return mpxWindow_.get(); }
    CNotifyWnd* progress_popup() const { return progressPopup_.get(); }
    CNotifyWnd* notice_popup() const { return noticePopup_.get(); }
    CNotifyWnd* icp_popup() const { return icpPopup_.get(); }
    unsigned highest_percent() const { return highestPercent_; }
    const CString& status_line() const { return statusLine_; }
    UINT refresh_ms() const { return refreshMs_; }
    int window_width() const { return windowWidth_; }
    int window_height() const { return windowHeight_; }

private:
    struct BoardCache {
        std::int32_t state = 0;
        std::int64_t current = 0, initial = 0, countdown = 0;
    };
    void Describe(std::size_t i, InstrumentStatus& status, const BoardCache& cache);
    void RetriggerTexts(InstrumentStatus& status);
    void TriggerTexts(InstrumentStatus& status);
    // Its bottom-right corner at (graph right, y).
    void UpdateMpxWindow(int y);
    CRect GraphArea() const;
    std::unique_ptr<InfoWnd> MakeInfoWindow() const;
    void SetStatusLine(const CString& text);

    bool stopRequested_ = false;
    bool diskFull_ = false;
    CWnd* screen_ = nullptr;
    CMyStatusBar* statusBar_ = nullptr;
    bool showDiskSpace_ = false;
    bool continualSaving_ = false;
    bool icpPopupWanted_ = false;
    bool icpPopupAcknowledged_ = false;
    std::unique_ptr<CNotifyWnd> progressPopup_;
    std::unique_ptr<CNotifyWnd> noticePopup_;
    std::unique_ptr<CNotifyWnd> icpPopup_;
    std::vector<std::unique_ptr<InfoWnd>> windows_;
    std::vector<bool> visible_;
    Statuses statuses_;
    std::vector<BoardCache> caches_;
    std::unique_ptr<InfoWnd> mpxWindow_;
    bool timerSlowed_ = false;
    int windowHeight_ = 0, windowWidth_ = 0;
    unsigned highestPercent_ = 0;
    // The top of the board windows as last stacked.
    int stackTop_ = 0;
    CString triggerMain_, triggerDetail_;
    CString retriggerMain_, retriggerDetail_;
    CString statusLine_;
    bool statusLineWritten_ = false;
    UINT refreshMs_ = 0;
    const MultiRecordList* multiRecordList_ = nullptr;
    // Texts of the board being described.
    CString upper_, main_, detail_;
};

// "Battery: 85%": the catalogue's "Battery" with a colon when it has none.
CString battery_text(int percent);
