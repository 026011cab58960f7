// The battery gauge in the bottom right corner of the main window: a bar with
// the charge in percent (layout type 0) or one of the battery pictures (the
// larger layouts). At or below the critical level, and not charging, it blinks
// and warns; the screens ask it before a measurement starts.
#pragma once

#include <array>

#include "gui/framework/battery_gauge_table.h"
#include "gui/framework/mem_bitmap.h"
#include "gui/framework/power_source.h"
#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"

class BatteryChecker : public CWndDoubleBuffer {
public:
    static constexpr UINT_PTR kBlinkTimer = 1;
    static constexpr UINT kBlinkMs = 500;

    BatteryChecker();
    ~BatteryChecker() override;

    // Reads the two levels, loads the pictures in icon mode, places itself in the
    // bottom right corner of `parent` and takes a first reading.
    BOOL Create(CWnd* parent);
    // The program's picture folder the "battery" pictures are read from
    // (empty: the installed one); for tests and the screenshot program.
    void SetPictureRoot(const std::wstring& folder) { pictureRoot_ = folder; }
    // Reads the power source and applies what it says.
    void Refresh();
    // Refresh, then the low state.
    bool IsLow();
    // When low: "Battery Low" with OK (ask false: true), or with Continue and
    // Stop (ask true: true only for Stop). Not low: false. A measurement starts
    // only on false.
    bool ConfirmLowBattery(bool ask);
    // Level in percent (PowerStatus::kUnknownLevel: not known, drawn as "?"
    // without fill and leaving the low state as it is).
    void SetStatus(int level, bool charging, bool plugged, bool present);

    int level() const { return level_; }
    bool charging() const { return charging_; }
    bool low() const { return low_; }
    bool blink_phase() const { return blinkPhase_; }
    bool icon_mode() const { return iconMode_; }
    int icon_index() const { return iconIndex_; }
    const CString& percent_text() const { return percentText_; }
    const RECT& body_rect() const { return body_; }
    const RECT& fill_rect() const { return fill_; }
    const RECT& tip_rect() const { return tip_; }
    const BatteryGaugeLevels& levels() const { return levels_; }
    // The picture of table entry i (empty when it was not found).
    MemBitmap& picture(int i) { return pictures_[static_cast<std::size_t>(i)]; }

protected:
    void OnSizeChanged(int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

private:
    void Paint();
    void LayOut(int w, int h);

    CFont font_;
    CString percentText_;
    RECT body_{}, fill_{}, tip_{};
    int level_ = -1;
    bool present_ = false, charging_ = false, plugged_ = false;
    bool low_ = false;
    bool blinkPhase_ = false;
    bool iconMode_ = false;
    int iconIndex_ = -1;
    BatteryGaugeLevels levels_;
    std::array<MemBitmap, 7> pictures_;
    std::wstring pictureRoot_;
};

// The main dialog's one gauge.
BatteryChecker& battery_checker();
