#include "gui/engine/meas_engine_gui_utils.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "core/files/safe_file.h"
#include "core/ret.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/info_window.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "host/sync.h"
#include "measure/instrument/instrument_status.h"
#include "measure/instrument/unit_cache.h"
#include "platform/format/enum_text.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "platform/system/power/power_management.h"

namespace {

std::unique_ptr<MeasEngineGuiUtils>& current() {
    static std::unique_ptr<MeasEngineGuiUtils> instance;
    return instance;
}

MeasEngineGuiUtils::MessageRunner& message_runner() {
    static MeasEngineGuiUtils::MessageRunner runner;
    return runner;
}

void show_message(const CString& first, unsigned flags, const CString& second = CString()) {
    if (message_runner()) {
        message_runner()(first, flags, second);
        return;
    }
    CMsgDlg box(first, flags, 0, second);
    box.RunModal();
}

constexpr unsigned kEndMessageFlags = 0x21;
constexpr unsigned kHardwareMessageFlags = 0x20;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr int kBatteryShownMs = 3000;

CFont* main_font() { return &theme::fontText; }
CFont* small_font() { return &theme::fontSmall; }

// Three significant digits, trailing zeros dropped.
CString number3(double x) { return format_value(x, 3, true, false, false, false); }

CString speed_text(double hz) { return number3(hz * speed_unit_factor()); }

// A popup, or none without the memory for it (the tick goes on with the rest).
std::unique_ptr<CNotifyWnd> make_popup(const CString& text, bool atCorner, bool withProgress) {
    try {
        return std::make_unique<CNotifyWnd>(text, atCorner, withProgress);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The window's top edge in its parent's client coordinates.
int top_in_parent(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    if (CWnd* parent = w->GetParent()) parent->ScreenToClient(&r);
    return r.top;
}

CString seconds_text(std::int64_t ticks) {
    CString s;
    s.Format(L"%d", static_cast<int>(ticks / kTicksPerSecond));
    return s;
}

}  // namespace

CString battery_text(int percent) {
    CString label = k2210::about_dlg_texts().Battery;
    if (label.IsEmpty() || label[label.GetLength() - 1] != L':') label += L":";
    CString s;
    s.Format(L"%s %d%%", label.GetString(), percent);
    return s;
}

// --- the instance

MeasEngineGuiUtils* MeasEngineGuiUtils::Create(CMyStatusBar* statusBar, Statuses statuses, bool showDiskSpace,
                                               bool continualSaving) {
    current().reset();
    current() = std::make_unique<MeasEngineGuiUtils>(statusBar, std::move(statuses), showDiskSpace, continualSaving);
    return current().get();
}

void MeasEngineGuiUtils::Delete() { current().reset(); }

MeasEngineGuiUtils* MeasEngineGuiUtils::Current() { return current().get(); }

void MeasEngineGuiUtils::SetMessageRunner(MessageRunner runner) { message_runner() = std::move(runner); }

MeasEngineGuiUtils::MeasEngineGuiUtils(CMyStatusBar* statusBar, Statuses statuses, bool showDiskSpace,
                                       bool continualSaving)
    : statusBar_(statusBar), showDiskSpace_(showDiskSpace), continualSaving_(continualSaving),
      statuses_(std::move(statuses)) {
    keep_display_on();
    const auto& dm = k2210::device_msg_texts();
    // Wide enough for every text a board window can show in the main font.
    std::vector<CString> texts{dm.Init};
    for (int code = 0; code <= 20; ++code) texts.push_back(format_device_error_text(code));
    for (const CString* t :
         {&dm.NegativeAveragingInitialization, &dm.WaitingRunupSpeed, &dm.WaitingRetrig, &dm.WaitingSpeedRetrig,
          &dm.WaitingTimeRetrig, &dm.WaitingTimeOrSpeedRetrig, &dm.WaitingManualRetrig, &dm.WaitingTrig,
          &dm.WaitingTachoTrig, &dm.WaitingExternalTrig, &dm.WaitingAmplitudeTrig, &dm.WaitingManualTrig,
          &dm.WifiNotFound, &dm.HotspotNotCreated, &dm.DeviceNotFound, &dm.Disconnected})
        texts.push_back(*t);
    texts.push_back(battery_text(100));
    int width = 0;
    for (const CString& t : texts) width = std::max(width, static_cast<int>(measure_text_with_font(main_font(), t).cx));
    width = std::max(width, static_cast<int>(measure_text_with_font(small_font(), dm.DontHit).cx));
    width += font_line_height(small_font());
    const CRect area = GraphArea();
    windowWidth_ = std::min(width, area.Width());
    windowHeight_ = 3 * font_line_height(main_font());

    const bool oneLiveBoard = statuses_.size() == 1 && statuses_[0] && statuses_[0]->Live();
    windows_.resize(statuses_.size());
    visible_.assign(statuses_.size(), false);
    caches_.resize(statuses_.size());
    for (std::size_t i = 0; i < statuses_.size(); ++i) {
        windows_[i] = MakeInfoWindow();
        if (windows_[i] && statuses_[i] && !oneLiveBoard) windows_[i]->SetTitle(statuses_[i]->SerialText());
    }
}

MeasEngineGuiUtils::~MeasEngineGuiUtils() {
    // The screen may be gone by now: its timer is Close's to stop.
    for (auto& w : windows_)
        if (w) w->Destroy();
    if (mpxWindow_) mpxWindow_->Destroy();
    allow_display_off();
}

CRect MeasEngineGuiUtils::GraphArea() const { return CRect(theme::workArea); }

std::unique_ptr<InfoWnd> MeasEngineGuiUtils::MakeInfoWindow() const {
    // Without memory for a window the run goes on without it.
    std::unique_ptr<InfoWnd> w(new (std::nothrow) InfoWnd);
    if (!w) return nullptr;
    const CRect area = GraphArea();
    const CRect rect(area.right - windowWidth_, area.bottom - windowHeight_, area.right, area.bottom);
    if (!w->Create(rect)) return nullptr;
    w->SetTextFont(main_font());
    w->SetTitleFont(small_font());
    return w;
}

void MeasEngineGuiUtils::StartRefreshTimer(CWnd* screen, bool fast) {
    screen_ = screen;
    if (!screen_) return;
    refreshMs_ = fast ? kFastMs : kNormalMs;
    screen_->SetTimer(kRefreshTimer, refreshMs_);
}

// --- the tick

void MeasEngineGuiUtils::Update() {
    unsigned percent = 100;
    bool anyPercent = false, anyChanged = false, realTime = true;
    std::int32_t savingCount = 0;
    for (std::size_t i = 0; i < statuses_.size(); ++i) {
        InstrumentStatus* status = statuses_[i].get();
        if (!status) continue;
        CSingleLock guard(&status->Lock(), true);
        const bool changed = status->TakeChanged();
        if (status->ResetMark()) savingCount = status->MeasurementCount();
        if (status->NotRealTime()) {
            realTime = false;
            if (!timerSlowed_ && screen_) {
                // Out of real time the graphs need not keep up: refresh once a second from now on.
                refreshMs_ = kSlowMs;
                screen_->SetTimer(kRefreshTimer, refreshMs_);
                timerSlowed_ = true;
            }
        }
        BoardCache& cache = caches_[i];
        if (changed) {
            anyChanged = true;
            status->GetProgress(cache.state, cache.current, cache.initial, cache.countdown);
            Describe(i, *status, cache);
        }
        if (cache.state == InstrumentStatus::kDraining) {
            const unsigned p =
                cache.initial == 0
                    ? 100u
                    : static_cast<unsigned>(std::max(0.0, 100.0 - static_cast<double>(cache.current) * 100.0 /
                                                               static_cast<double>(cache.initial)));
            percent = std::min(percent, p);
            anyPercent = true;
        }
        if (changed && status->HasIcpError()) {
            if (instrument_globals().stopIfIcpError) stopRequested_ = true;
            else if (!icpPopupAcknowledged_) icpPopupWanted_ = true;
        }
    }

    bool restacked = false;
    if (anyChanged) {
        if (anyPercent) {
            SetBufferProgress(percent);
        } else {
            progressPopup_.reset();
        }
        StackInfoWindows();
        restacked = true;
    }

    CString diskText;
    if (showDiskSpace_) {
        std::uint64_t freeBytes = 0;
        if (k2210::query_free_space(app_paths().data_dir, freeBytes)) {
            const double gib = static_cast<double>(freeBytes) / 1073741824.0;
            if (gib < kMinFreeGiB) {
                stopRequested_ = true;
                diskFull_ = true;
            } else {
                diskText.Format(L"%.1fGB", gib);
            }
        }
    }

    const auto& dm = k2210::device_msg_texts();
    const wchar_t* rt = realTime ? L"RT" : L"nonRT";
    CString line;
    if (showDiskSpace_ && continualSaving_)
        line.Format(L"%s;%s;%d;%s", dm.ContinualSaving.GetString(), rt, savingCount, diskText.GetString());
    else if (showDiskSpace_)
        line.Format(L"%s;%s;%s", dm.Measuring.GetString(), rt, diskText.GetString());
    else
        line.Format(L"%s;%s", dm.Measuring.GetString(), rt);
    SetStatusLine(line);

    if (icpPopupWanted_ && !icpPopup_ && !noticePopup_) {
        icpPopup_ = make_popup(k2210::error_texts().Icp, false, false);
        if (icpPopup_) ShowContinueKeys();
    }

    UpdateMpxWindow(restacked ? stackTop_ : GraphArea().bottom);
}

void MeasEngineGuiUtils::SetStatusLine(const CString& text) {
    // The bar repaints on every write: only a new text is written.
    if (statusLineWritten_ && text == statusLine_) return;
    statusLine_ = text;
    statusLineWritten_ = true;
    if (statusBar_ && statusBar_->GetSafeHwnd())
        statusBar_->SetItemText(text, statusBar_->GetLastIndex(), CMyStatusBar::kRight);
}

void MeasEngineGuiUtils::Describe(std::size_t i, InstrumentStatus& status, const BoardCache& cache) {
    const auto& dm = k2210::device_msg_texts();
    visible_[i] = false;
    upper_.Empty();
    main_.Empty();
    detail_.Empty();
    bool shown = false;
    bool battery = false;
    const std::int32_t state = cache.state;
    if (state == InstrumentStatus::kFinishing) {
        upper_ = dm.FinishingAveraging;
        shown = true;
    }
    if (state == InstrumentStatus::kStopping && instrument().multiplexedRun) {
        // A multiplexed run stops position by position: nothing to say.
        InfoWnd* w = windows_[i].get();
        if (w) {
            w->SetLine1(upper_);
            w->SetLine2(main_);
            w->SetFooter(detail_);
        }
        return;
    }
    if (state == InstrumentStatus::kStopping) {
        main_ = dm.Stopping;
        shown = true;
    } else if (const std::int32_t code = status.ErrorCode(); code != 0) {
        main_ = format_device_error_text(code);
        shown = true;
    } else if (state == InstrumentStatus::kIdle) {
        main_ = dm.Init;
        shown = true;
    } else if (state == InstrumentStatus::kCountdown) {
        main_ = dm.Init;
        detail_ = seconds_text(cache.countdown) + L"s";
        shown = true;
    } else if (state >= 6 && state <= 10) {
        const CString* texts[] = {&dm.WifiNotFound, &dm.DriverNotFound, &dm.HotspotNotCreated, &dm.DeviceNotFound,
                                  &dm.Disconnected};
        main_ = *texts[state - 6];
        shown = true;
    } else if (status.ProcessorsBusy()) {
        main_ = dm.NegativeAveragingInitialization;
        detail_ = dm.DontHit;
        shown = true;
    } else if (status.SpeedOutOfRange()) {
        main_ = dm.WaitingRunupSpeed;
        const MeasSettingsBlock* s = status.MeasSettings();
        const CString undef = k2210::meas_dlg_texts().undef;
        CString lo = kNullObjectText, hi = kNullObjectText;
        if (s) {
            lo = s->runupMinSpeedHz == 0.0f ? undef : speed_text(s->runupMinSpeedHz);
            hi = s->runupMaxSpeedHz == FLT_MAX ? undef : speed_text(s->runupMaxSpeedHz);
        }
        detail_.Format(L"<%s;%s> %s", lo.GetString(), hi.GetString(), CString(speed_unit_name()).GetString());
        shown = true;
    } else if (status.ConditionWait()) {
        RetriggerTexts(status);
        main_ = retriggerMain_;
        detail_ = retriggerDetail_;
        shown = true;
    } else if (status.StatusWord() & 1u) {
        if (triggerMain_.IsEmpty()) TriggerTexts(status);
        main_ = triggerMain_;
        detail_ = triggerDetail_;
        shown = true;
    } else if (status.BatteryLevel() != -1) {
        main_ = battery_text(status.BatteryLevel());
        shown = true;
        battery = true;
        // Shown once for a while; the report is used up (and is no change of its own).
        status.SetUnitState(-1);
        status.TakeChanged();
    }
    visible_[i] = shown;
    InfoWnd* w = windows_[i].get();
    if (!w) return;
    w->SetLine1(upper_);
    w->SetLine2(main_);
    w->SetFooter(detail_);
    if (battery) w->SetTimeout(kBatteryShownMs, [this, i] { OnInfoTimeout(i); });
}

void MeasEngineGuiUtils::RetriggerTexts(InstrumentStatus& status) {
    const auto& dm = k2210::device_msg_texts();
    const MeasSettingsBlock* s = status.MeasSettings();
    const std::int32_t* mode = status.RunMode();
    const CString unknown = kNullObjectText;
    const CString left = seconds_text(status.ConditionWaitTime());
    const CString time = s ? number3(s->runupTime) : unknown;
    const CString speed = s ? speed_text(s->runupSpeed) : unknown;
    const CString symbol = speed_unit_name();
    retriggerDetail_.Empty();
    switch (mode && s ? *mode : -1) {
        case 3:
            retriggerMain_ = dm.WaitingTimeRetrig;
            retriggerDetail_.Format(L"%s s / %s s", left.GetString(), time.GetString());
            break;
        case 4:
            retriggerMain_ = dm.WaitingSpeedRetrig;
            retriggerDetail_.Format(L"%s %s", speed.GetString(), symbol.GetString());
            break;
        case 5:
            retriggerMain_ = dm.WaitingManualRetrig;
            retriggerDetail_ = dm.PressEnterForRetrig;
            break;
        case 7:
            retriggerMain_ = dm.WaitingTimeOrSpeedRetrig;
            retriggerDetail_.Format(L"%s s / %s s %s %s %s", left.GetString(), time.GetString(),
                                    k2210::common_texts().or_.GetString(), speed.GetString(), symbol.GetString());
            break;
        default: retriggerMain_ = dm.WaitingRetrig; break;
    }
}

void MeasEngineGuiUtils::TriggerTexts(InstrumentStatus& status) {
    const auto& dm = k2210::device_msg_texts();
    triggerMain_ = dm.WaitingTrig;
    triggerDetail_.Empty();
    const MeasSettingsBlock* s = status.MeasSettings();
    if (!s) return;
    switch (s->trig) {
        case 1: triggerMain_ = dm.WaitingExternalTrig; break;
        case 2:
        case 5:
            triggerMain_ = dm.WaitingManualTrig;
            triggerDetail_ = dm.PressEnterForTrig;
            break;
        case 3: {
            triggerMain_ = dm.WaitingAmplitudeTrig;
            const k2210::Sensor* sensor = status.ThresholdChannel();
            const CString unit = sensor ? sensor->unit.ToCString() : CString(kNullObjectText);
            triggerDetail_.Format(L"%s %s / %s %d", number3(s->thresholdLevel).GetString(), unit.GetString(),
                                  k2210::menu_sensors_texts().Ac.GetString(), s->thresholdChannel + 1);
            break;
        }
        case 4: triggerMain_ = dm.WaitingTachoTrig; break;
        default: break;
    }
}

void MeasEngineGuiUtils::StackInfoWindows() {
    const CRect area = GraphArea();
    int y = area.bottom;
    if (progressPopup_) y = top_in_parent(progressPopup_.get());
    for (std::size_t n = windows_.size(); n-- > 0;) {
        InfoWnd* w = windows_[n].get();
        if (!w) continue;
        if (visible_[n]) {
            w->Place(area.right, y);
            w->Draw();
            w->ShowWindow(SW_SHOWNA);
            y = top_in_parent(w);
        } else {
            w->ShowWindow(SW_HIDE);
        }
    }
    stackTop_ = y;
}

void MeasEngineGuiUtils::OnInfoTimeout(std::size_t board) {
    if (board >= visible_.size()) return;
    visible_[board] = false;
    StackInfoWindows();
}

void MeasEngineGuiUtils::UpdateMpxWindow(int y) {
    if (!instrument().multiplexerFailure) {
        if (mpxWindow_) mpxWindow_->Destroy();
        mpxWindow_.reset();
        return;
    }
    if (!mpxWindow_) {
        mpxWindow_ = MakeInfoWindow();
        if (!mpxWindow_) return;
        mpxWindow_->SetLine2(L"Opening mpx");
        mpxWindow_->Place(GraphArea().right, y);
        mpxWindow_->Draw();
        mpxWindow_->ShowWindow(SW_SHOWNA);
        return;
    }
    mpxWindow_->Place(GraphArea().right, y);
}

void MeasEngineGuiUtils::SetBufferProgress(unsigned percent) {
    highestPercent_ = std::max(highestPercent_, percent);
    if (!progressPopup_) progressPopup_ = make_popup(k2210::device_msg_texts().ReadingFromInput, true, true);
    if (progressPopup_) progressPopup_->SetProgress(static_cast<int>(highestPercent_));
}

// --- popups and keys

bool MeasEngineGuiUtils::HasPopup() const { return noticePopup_ || icpPopup_; }

void MeasEngineGuiUtils::ShowNotice(const CString& text) {
    if (noticePopup_ || icpPopup_) return;
    noticePopup_ = make_popup(text, false, false);
    if (noticePopup_) ShowContinueKeys();
}

void MeasEngineGuiUtils::ClosePopups() {
    if (icpPopup_) {
        icpPopup_.reset();
        icpPopupWanted_ = false;
        icpPopupAcknowledged_ = true;
    }
    noticePopup_.reset();
}

void MeasEngineGuiUtils::ShowContinueKeys() {
    if (key_panel_shown()) {
        // The key panel lays out its own keys for the screen's state.
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_SCREEN_REFRESH);
        return;
    }
    SoftButtonBar& bar = screen_bar();
    bar.SetPageCount(1);
    show_arrow_hints(false);
    bar.SetButton(12, nullptr, &k2210::buttons_texts().Continue, true);
    bar.SetButton(2, nullptr, &k2210::buttons_texts().StopMeas, true);
}

// --- the end of the run

bool MeasEngineGuiUtils::Close() {
    if (screen_ && screen_->GetSafeHwnd()) screen_->KillTimer(kRefreshTimer);
    progressPopup_.reset();
    if (icpPopup_) {
        icpPopup_.reset();
        icpPopupAcknowledged_ = true;
    }
    noticePopup_.reset();
    for (auto& w : windows_)
        if (w) w->ShowWindow(SW_HIDE);
    std::fill(visible_.begin(), visible_.end(), false);
    SetStatusLine(CString());
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();

    bool shown = false;
    auto message = [&](const CString& first, const CString& second = CString()) {
        show_message(first, kEndMessageFlags, second);
        shown = true;
    };
    if (diskFull_) message(k2210::error_texts().NoSpace);

    bool endOfRecord = false, stepFlag = false, icp = false;
    for (const auto& s : statuses_) {
        if (!s) continue;
        CSingleLock guard(&s->Lock(), true);
        endOfRecord |= s->EndOfData();
        stepFlag |= s->StepFlag();
        icp |= s->HasIcpError();
    }
    if (endOfRecord && !multiRecordList_) message(k2210::error_texts().EndOfRec);
    if (stepFlag) message(k2210::ret_text(24));
    for (const auto& s : statuses_) {
        if (!s) continue;
        std::int32_t code = 0;
        bool fatal = false;
        CString text;
        std::uint16_t board = 0;
        {
            CSingleLock guard(&s->Lock(), true);
            code = s->ErrorCode();
            fatal = s->Fatal();
            text = s->ErrorText();
            board = static_cast<std::uint16_t>(s->BoardNumber());
        }
        if (code == 0 || !fatal) continue;
        const CString error = code == 19 ? k2210::messages_texts().MemNotAvail : format_device_error_text(code);
        message(format_board_letter(&board) + L": " + error, text);
    }
    if (instrument_globals().stopIfIcpError && icp) message(k2210::error_texts().Icp);
    return shown;
}

bool MeasEngineGuiUtils::CheckHardware() {
    if (is_ftdi_loaded()) return true;
    if (!instrument_globals().virtualUseWindow) {
        show_message(k2210::common_texts().OFFLINE, kHardwareMessageFlags);
        return false;
    }
    if (instrument().HasHardwareBoard().first) {
        show_message(k2210::messages_texts().SignalBoardNotConnected, kHardwareMessageFlags);
        return false;
    }
    return true;
}
