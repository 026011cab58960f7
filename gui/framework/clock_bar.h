// The date and time display of the main window, beside the bottom soft keys.
// Its timer looks at the clock every 5 s and repaints only when the minute
// (or the day) has changed.
#pragma once

#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"
#include "host/time.h"

class ClockBar : public CWndDoubleBuffer {
public:
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kPeriodMs = 5000;

    ~ClockBar() override;
    // Places itself by the layout type, shows the time and starts the timer.
    BOOL Create(CWnd* parent);
    // Both texts anew from the clock (after the date format or the time was changed).
    void Refresh();

    const CString& date_text() const { return date_; }
    const CString& time_text() const { return time_; }
    int paints() const { return paints_; }

protected:
    void OnSizeChanged(int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;

private:
    void Paint();

    CString date_, time_;
    SYSTEMTIME shown_{};
    CFont* font_ = nullptr;
    CFont smallFont_;  // when two lines of the theme's clock font do not fit
    COLORREF textColour_ = 0;
    CBrush* background_ = nullptr;
    UINT format_ = 0;
    int lineHeight_ = 0;
    int paints_ = 0;
};

// The main dialog's one clock.
ClockBar& clock_bar();
