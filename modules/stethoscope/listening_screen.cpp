#include "modules/stethoscope/listening_screen.h"

#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/graphs/record_preview_wnd.h"
#include "host/speaker_mute.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "modules/screens/screen_key_layouts.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"

const CString& mute_caption() {
    const auto& t = k2210::stethoscope_texts();
    return speakers_muted() ? t.Unmute : t.Mute;
}

ScreenModulListening::ScreenModulListening(bool ultrasound)
    : startCmd(this, &ScreenModulListening::StartCmd),
      stopCmd(this, &ScreenModulListening::StopCmd),
      okCmd(this, &ScreenModulListening::OkCmd),
      volumeUpCmd(this, &ScreenModulListening::VolumeUpCmd),
      volumeDownCmd(this, &ScreenModulListening::VolumeDownCmd),
      muteCmd(this, &ScreenModulListening::MuteCmd),
      ultrasound_(ultrasound) {}

ScreenModulListening::~ScreenModulListening() {
    // A run's status object writes into this screen's status bar: it goes with the run.
    if (listener) MeasEngineGuiUtils::Delete();
    listener.reset();
    bufferingPopup.reset();
}

// ------------------------------------------------------------ runs

bool ScreenModulListening::StartListening() {
    if (listener || !MeasEngineGuiUtils::CheckHardware()) return false;
    main_log().Log(0, L"Starting meas");
    std::unique_ptr<MeasEngineStethoscope> made;
    if (listenerMaker) {
        made = listenerMaker(ultrasound_);
    } else {
        made = std::make_unique<MeasEngineStethoscope>(ultrasound_);
        made->SetCoefFolder(app_paths().filter_coef_dir);
    }
    if (!made) return false;
    std::vector<CString> errors;
    if (!made->Init(errors, EarMap())) {
        message_box_lines(k2210::messages_texts().Error, errors);
        return false;
    }
    BeforeStart(*made);
    CheckBoardsBeforeStart(false);
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&statusBar, {made->Status()}, false, false);
    if (!made->Start()) {
        // The start failed quietly: the engine says nothing more.
        MeasEngineGuiUtils::Delete();
        return false;
    }
    listener = std::move(made);
    // The levels follow the sound; the ultrasound's graphs are redrawn at the normal rate.
    if (utils != nullptr) utils->StartRefreshTimer(this, !ultrasound_);
    else if (GetSafeHwnd()) SetTimer(kRefreshTimer, ultrasound_ ? MeasEngineGuiUtils::kNormalMs : MeasEngineGuiUtils::kFastMs);
    AfterStart();
    RefreshKeys();
    UpdateStatusLine();
    return true;
}

void ScreenModulListening::RequestStop() {
    if (listener) listener->Stop();
}

void ScreenModulListening::StopMeasurement() {
    RefreshRecordPreview();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) utils->Close();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    const bool ran = listener != nullptr;
    if (listener) {
        const AudioError error = listener->LastAudioError();
        if (error.code != 0) {
            CString text(L"Audio Error:\n");
            text += AudioError::CodeText(error.code);
            CMsgDlg box(GetCaption(), msg_flags::kOk | msg_flags::kCancel, 0, text);
            box.RunModal();
        }
        listener.reset();
    }
    bufferingPopup.reset();
    AfterStop();
    RefreshKeys();
    UpdateStatusLine();
    if (ran) main_log().Log(0, L"Meas stopped");
}

void ScreenModulListening::OnTimer(UINT_PTR) {
    OnRefresh();
    RefreshRecordPreview();
    // The hint follows the level beside the screen's own arrows only: a panel or a dialog over
    // the screen (the playback settings stay open while listening) moves in its own with them.
    const bool keysLent = sideDialog || listPanel || secondListPanel || dialog_bar_active();
    if ((!recordPreview || !recordPreview->IsActive()) && !keysLent) {
        volumeText_ = VolumeText();
        set_left_right_hint(volumeText_);
    }
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested() && listener) listener->Stop();
    }
    if (!listener) return;
    const int percent = listener->GetPrebufferPercent();
    if (percent >= 0) {
        if (!bufferingPopup) {
            bufferingPopup = std::make_unique<CNotifyWnd>(k2210::stethoscope_texts().Buffering, false, true);
            // Centred it would stand on a meter or a scale the user listens and looks at; within
            // the work area it leaves the title and status line above free too.
            CRect area;
            GetWorkRect(area);
            if (CWnd* main = AfxGetMainWnd()) MapWindowPoints(main, &area);
            bufferingPopup->MoveClearOf(ReadingRects(), &area);
        }
        bufferingPopup->SetProgress(percent);
    } else {
        bufferingPopup.reset();
    }
}

// ------------------------------------------------------------ keys

bool ScreenModulListening::OnOkKey() {
    if (CloseMeasPopup()) return true;
    if (IsMeasuring()) RequestStop();
    else StartListening();
    return true;
}

bool ScreenModulListening::StopCountDown() {
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current();
    if (utils == nullptr || !utils->HasPopup()) return false;
    utils->ClosePopups();
    DestroyProgressBar();
    RequestStop();
    return true;
}

bool ScreenModulListening::OnF3Key() {
    if (recordPreview) recordPreview->SetActive(!recordPreview->IsActive(), true);
    return true;
}

bool ScreenModulListening::OnArrowKey(std::int32_t vk) {
    if (recordPreview && recordPreview->IsActive()) {
        const int n = arrowRepeatCount > 0 ? arrowRepeatCount : 1;
        switch (vk) {
        case VK_LEFT: recordPreview->ScrollBack(n); break;
        case VK_RIGHT: recordPreview->ScrollForward(n); break;
        case VK_UP: recordPreview->PreviousChannel(); break;
        case VK_DOWN: recordPreview->NextChannel(); break;
        default: break;
        }
        return true;
    }
    switch (vk) {
    case VK_LEFT: VolumeUpCmd(); break;
    case VK_RIGHT: VolumeDownCmd(); break;
    case VK_UP: MuteCmd(); break;
    default: break;
    }
    return true;
}

void ScreenModulListening::VolumeUpCmd() {
    if (CanVolumeUp()) VolumeUp();
    RefreshKeys();
}

void ScreenModulListening::VolumeDownCmd() {
    if (CanVolumeDown()) VolumeDown();
    RefreshKeys();
}

void ScreenModulListening::MuteCmd() {
    ToggleSpeakerMute();
    RefreshKeys();
}

void ScreenModulListening::FillVolumeButtons() {
    SoftButtonBar& bar = screen_bar();
    if (recordPreview && recordPreview->IsActive()) {
        recordPreview->UpdateSoftButtons();
        return;
    }
    bar.SetButtonText(10, nullptr, CString(), CanVolumeDown());
    bar.SetButtonText(11, nullptr, CString(), CanVolumeUp());
    bar.SetButtonText(13, nullptr, CString(), false);
    update_arrow_buttons();
    // Up mutes: it says so, in place of the arrow its caption would stand over.
    bar.SetButton(14, nullptr, &mute_caption(), true);
    volumeText_ = VolumeText();
    set_left_right_hint(volumeText_);
    set_up_down_hint(GetCaption());
    show_arrow_hints(true);
}

void ScreenModulListening::FillStartStopButton() {
    const auto& b = k2210::buttons_texts();
    if (IsMeasuring()) screen_bar().SetButton(12, &soft_key_images().stopMirrored, &b.Stop, true);
    else screen_bar().SetButton(12, &soft_key_images().start, &b.Start, true);
}

void ScreenModulListening::FillRunKeys() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const bool measuring = IsMeasuring();
    keys.SetKey(10, nullptr, true, nullptr, measuring ? static_cast<Ftion*>(&stopCmd) : &ftTryClose);
    keys.SetKey(11, nullptr, CanVolumeUp(), nullptr, &volumeUpCmd);
    keys.SetKey(14, nullptr, CanVolumeDown(), nullptr, &volumeDownCmd);
    keys.SetKey(15, nullptr, !measuring, nullptr, &startCmd);
}

bool ScreenModulListening::FillPreviewPage() {
    if (keyPage != 1) return false;
    fill_preview_keys(*this, recordPreview.get());
    FillRunKeys();
    return true;
}

void ScreenModulListening::FillVolumeKeys() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    for (int k = 0; k <= 9; ++k) keys.DisableKey(k);
    volumeText_ = VolumeText();
    keys.SetKeyPair(1, volumeText_, CanVolumeUp(), &volumeUpCmd, CanVolumeDown(), &volumeDownCmd);
    keys.SetKey(6, &mute_caption(), true, nullptr, &muteCmd);
    FillRunKeys();
}
