// The busy popup: a small framed notice over the screen while a long
// operation runs on the user-interface thread. CNotifyWnd is the popup itself
// (also kept up directly across timer ticks by screens that announce a
// state); NotifyWndScope is the busy state of one function: it disables the
// main window, shows the popup, and on every way out (return or exception)
// gives the window back and throws away the keys and clicks queued meanwhile.
//
// The popup has a second line and an optional bar, and paints at once (the busy
// thread pumps no paints). InstrumentDialogs::ShowBusy and HideBusy use it.
// clear_place and CNotifyWnd::MoveClearOf move a popup kept up over a live display
// to the place nearest the middle that covers none of its readings.
#pragma once

#include <memory>
#include <vector>

#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"

class ProgresBar;

class CNotifyWnd : public CWndDoubleBuffer {
public:
    // Creates, places and paints the popup as a disabled child of the main window.
    CNotifyWnd(const CString& text, bool atCorner, bool withProgress);
    ~CNotifyWnd() override;
    CNotifyWnd(const CNotifyWnd&) = delete;
    CNotifyWnd& operator=(const CNotifyWnd&) = delete;

    // Shows "percent%" on the bar; without a bar nothing.
    void SetProgress(int percent);
    // A different text is stored and painted at once; the same text changes nothing.
    void SetText(const CString& text);
    void SetSubText(const CString& text);
    // Draws the popup and copies it to the window at once (the busy thread pumps no paints).
    void Paint();
    // Moves the popup, at its size, to the place in the work area nearest its middle that
    // covers none of `avoid` (main window client coordinates): a notice kept up over a live
    // display must leave its readings visible. Where every place covers one, the one that
    // covers least. `area` (main window client coordinates) in place of the work area.
    void MoveClearOf(const std::vector<CRect>& avoid, const CRect* area = nullptr);
    // `rects` in the client coordinates of `child`, added to `avoid` in the main window's.
    static void AddAvoided(CWnd& child, const std::vector<CRect>& rects, std::vector<CRect>& avoid);

    void OnSizeChanged(int, int) override {}

    const CString& text() const { return text_; }
    const CString& sub_text() const { return subText_; }
    ProgresBar* bar() const { return bar_.get(); }
    int paint_count() const { return paints_; }

private:
    CString text_;
    CString subText_;
    std::unique_ptr<ProgresBar> bar_;
    int paints_ = 0;
};

// The place of a box of `size` inside `area` nearest the area's middle that meets none of `avoid`;
// when every place meets one, the first of those that cover the least of them. A box larger than
// the area sits at its top left.
CRect clear_place(CSize size, const CRect& area, const std::vector<CRect>& avoid);

class NotifyWndScope {
public:
    // Disables the main window; a non-empty text also shows a popup. [from, to)
    // is the amount of work counted by Step (0 and 100 without counting).
    NotifyWndScope(const CString& text, bool atCorner = false, bool withProgress = false, int from = 0, int to = 100);
    // Close, then empties the queue: keyboard and mouse input dropped, the rest dispatched.
    ~NotifyWndScope();
    NotifyWndScope(const NotifyWndScope&) = delete;
    NotifyWndScope& operator=(const NotifyWndScope&) = delete;

    // Removes the popup and gives the main window its saved state back; again: nothing.
    void Close();
    void SetPercent(int percent);
    // One unit of work; a percent more every (to - from) / 100 units.
    void Step();
    void SetText(const CString& text);
    void SetSubText(const CString& text);

    CNotifyWnd* popup() const { return popup_.get(); }
    int percent() const { return percent_; }

private:
    bool active_ = false;
    std::unique_ptr<CNotifyWnd> popup_;
    BOOL savedEnabled_ = TRUE;
    int ticks_ = 0;
    int step_ = 0;
    int percent_ = 0;
};
