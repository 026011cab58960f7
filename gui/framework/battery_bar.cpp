#include "gui/framework/battery_bar.h"

#include <algorithm>

#include "gui/framework/app_messages.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/ui_theme.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

constexpr int kThinFill = 5;  // a nearly empty battery still shows a sliver
constexpr COLORREF kPictureKey = RGB(150, 123, 21);

}  // namespace

BatteryChecker::BatteryChecker() = default;
BatteryChecker::~BatteryChecker() { DestroyWindow(); }

BOOL BatteryChecker::Create(CWnd* parent) {
    levels_ = BatteryGaugeLevels{};
    levels_.SetFromTexts(settings_records().battery.critical, settings_records().battery.shutdown);

    const int layoutType = window_geometry().layoutType;
    iconMode_ = layoutType > 0;
    if (iconMode_) {
        iconIndex_ = -1;
        const std::wstring folder = battery_picture_folder(pictureRoot_.empty() ? app_paths().program_bitmaps_dir : pictureRoot_, layoutType);
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            const std::wstring path = folder + L"/" + battery_pictures()[i].file;
            if (!pictures_[i].LoadBmp(path.c_str())) pictures_[i].Clear();
        }
    }

    CRect client;
    parent->GetClientRect(&client);
    const RECT& work = theme::workArea;
    const int right = (layoutType == 0 || layoutType == 1 ? client.right : work.right) - 1;
    const int bottom = client.bottom - 3;
    CRect rect;
    if (iconMode_) {
        const SIZE size = pictures_[0].GetSize();
        rect = CRect(right - size.cx, bottom - size.cy, right, bottom);
        if (key_panel_shown()) {
            const int panelRight = bottom_panel_rect().right;
            if (panelRight > rect.left) {
                const int left = panelRight + (right - panelRight - size.cx) / 2;
                rect = CRect(left, rect.top, left + size.cx, rect.bottom);
            }
        }
    } else {
        int height = (bottom - work.bottom) * 2 / 3;
        const RECT& lastRight = theme::softKeysRight[4];
        if (lastRight.bottom >= 0) height = std::min(height, (bottom - lastRight.bottom) * 2 / 3);
        int freeWidth = (right - work.right) * 2 / 3;
        const RECT& lastBottom = theme::softKeysBottom[4];
        if (lastBottom.right >= 0) freeWidth = std::min(freeWidth, (right - lastBottom.right) * 2 / 3);
        int width = 3 * height;
        if (freeWidth < width) {
            width = freeWidth;
            height = width / 3;
        }
        width = std::max(width, 0);
        height = std::max(height, 0);
        rect = CRect(right - width, bottom - height, right, bottom);
    }
    if (!create_child_window(*this, parent, rect, 0)) return FALSE;
    low_ = false;
    blinkPhase_ = false;

    font_.DeleteObject();
    font_.CreateFont(rect.Height(), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, theme::faceName);
    LayOut(rect.Width(), rect.Height());
    level_ = -1;
    charging_ = false;
    Refresh();
    return TRUE;
}

void BatteryChecker::LayOut(int w, int h) {
    tip_ = RECT{0, h / 2 - h / 4, h / 4, h / 2 + h / 4};
    body_ = RECT{h / 4, 0, w, h};
    fill_ = body_;
}

void BatteryChecker::OnSizeChanged(int, int) {}

void BatteryChecker::Refresh() {
    const PowerStatus s = power_source().Read();
    SetStatus(s.level, s.charging, s.plugged, s.present);
}

bool BatteryChecker::IsLow() {
    Refresh();
    return low_;
}

bool BatteryChecker::ConfirmLowBattery(bool ask) {
    if (!IsLow()) return false;
    const CString& text = k2210::messages_texts().BatteryLow;
    if (!ask) {
        CMsgDlg(text, msg_flags::kOk, 0, CString()).RunModal();
        return true;
    }
    CMsgDlg box(text, msg_flags::kContinue | msg_flags::kStopMeas, 0, CString());
    return box.RunModal() == static_cast<int>(msg_flags::kStopMeas);
}

void BatteryChecker::SetStatus(int level, bool charging, bool plugged, bool present) {
    if (level != PowerStatus::kUnknownLevel) level = std::clamp(level, 0, 100);
    if (level == level_ && charging == charging_ && plugged == plugged_ && present == present_) return;
    level_ = level;
    charging_ = charging;
    plugged_ = plugged;
    present_ = present;
    auto yes_no = [](bool b) { return b ? L"yes" : L"no"; };
    main_log().Log(-1, L"battery: %d%%, charging: %s, plugged: %s, battery: %s", level, yes_no(charging),
                   yes_no(plugged), yes_no(present));

    // An unknown level shows no charge, and says nothing about a low battery.
    const bool known = level != PowerStatus::kUnknownLevel;
    if (known)
        percentText_.Format(L"%d", level);
    else
        percentText_ = L"?";

    const int bodyWidth = body_.right - body_.left;
    const int fillWidth = known ? bodyWidth * level / 100 : 0;
    fill_ = body_;
    fill_.left = known ? body_.right - (fillWidth < 6 ? kThinFill : fillWidth) : body_.right;

    if (known) {
        if (low_ && (level > levels_.critical || charging)) {
            KillTimer(kBlinkTimer);
            blinkPhase_ = false;
            low_ = false;
        } else if (!low_ && level <= levels_.critical && !charging) {
            low_ = true;
            SetTimer(kBlinkTimer, kBlinkMs);
            main_log().Log(-1, L"battery low");
        }
    }

    if (iconMode_) {
        // No picture says "not known": the gauge then shows the empty body with "?".
        const int index = known ? battery_picture_index(level) : -1;
        if (known && index == iconIndex_) return;
        iconIndex_ = index;
    }
    Paint();
}

void BatteryChecker::Paint() {
    if (!GetSafeHwnd()) return;
    CDC& dc = m_memDC;
    CRect client(0, 0, m_width, m_height);
    // The gauge stands in the keys' frame beside the clock: its ground is theirs, or the
    // corners round its tip show as two stray bars of the work area's colour.
    dc.FillRect(&client, &theme::keyFaceBrush);
    if (iconMode_ && iconIndex_ >= 0) {
        {
            MemBitmap& picture = pictures_[static_cast<std::size_t>(battery_picture_drawn(iconIndex_, blinkPhase_))];
            {
                const SIZE size = picture.GetSize();
                picture.DrawTransparent(dc, (m_width - size.cx) / 2, (m_height - size.cy) / 2, kPictureKey);
            }
        }
    } else if (!blinkPhase_) {
        dc.FillRect(&body_, &theme::batteryBodyBrush);
        const int fill = level_ > levels_.green ? 0 : level_ > levels_.yellow ? 1 : 2;
        if (fill_.left < fill_.right) dc.FillRect(&fill_, &theme::batteryFillBrushes[static_cast<std::size_t>(fill)]);
        CFont* oldFont = dc.SelectObject(&font_);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF oldColour = dc.SetTextColor(theme::ink);
        RECT text = body_;
        dc.DrawText(percentText_, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SetTextColor(oldColour);
        dc.SetBkMode(oldMode);
        dc.SelectObject(oldFont);
        dc.FrameRect(&body_, &theme::inkBrush);
        dc.FillRect(&tip_, &theme::inkBrush);
        dc.FrameRect(&tip_, &theme::inkBrush);
    }
    PaintNow();
}

void BatteryChecker::OnTimer(UINT_PTR id) {
    if (id != kBlinkTimer) return;
    blinkPhase_ = !blinkPhase_;
    Paint();
}

void BatteryChecker::OnLButtonDblClk(UINT, CPoint) {
    if (instrument_globals().screenshotOnBattery <= 0) return;
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_BATTERY_ACTION, 0, 0);
}

BatteryChecker& battery_checker() {
    // Never destroyed: its window goes with the main window, and nothing may run after the
    // window layer has gone at exit.
    static BatteryChecker* gauge = new BatteryChecker;
    return *gauge;
}
