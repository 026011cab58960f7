#include "modules/stethoscope/stethoscope_screen.h"

#include <algorithm>

#include "gui/dialogs/stethoscope_dialog.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/graph_values.h"
#include "gui/graphs/record_preview_wnd.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

ScreenModulStethoscope::ScreenModulStethoscope()
    : ScreenModulListening(false),
      nextEarCmd_(this, &ScreenModulStethoscope::NextEarCmd),
      settingsCmd_(this, &ScreenModulStethoscope::SettingsCmd) {
    channelCmd_[0].Set(this, &ScreenModulStethoscope::Channel1);
    channelCmd_[1].Set(this, &ScreenModulStethoscope::Channel2);
    channelCmd_[2].Set(this, &ScreenModulStethoscope::Channel3);
    channelCmd_[3].Set(this, &ScreenModulStethoscope::Channel4);
}

ScreenModulStethoscope::~ScreenModulStethoscope() { levelDisplay.reset(); }

StethoscopeSettings& ScreenModulStethoscope::Settings() { return settings_records().stethoscope; }

CString ScreenModulStethoscope::ChannelCaption(int channel) {
    CString text;
    text.Format(L"%s %d", k2210::menu_sensors_texts().Ac.GetString(), channel);
    return text;
}

int ScreenModulStethoscope::ChannelCount() const {
    const Instrument& table = instrument();
    return std::clamp(table.boardCount * table.acChannelsPerBoard, 0, 4);
}

// ------------------------------------------------------------ Screen

void ScreenModulStethoscope::Activate() {
    ScreenModul::Activate();
    app_settings().LoadStethoscope(true);
    playbackSpeed = 1.0;
    SetEarMap(Settings().stereo);
    levelDisplay = std::make_unique<CGraphValues>();
    levelDisplay->SetMeterCount(static_cast<unsigned>(std::max(1, ChannelCount())));
    // Made empty: the placement below lays the meters out.
    if (GetSafeHwnd()) create_child_window(*levelDisplay, this, CRect(0, 0, 0, 0), 0);
    levelDisplay->showDelayWarning = true;
    UpdateEarCaption();
    PlaceLevelDisplay();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulStethoscope::Close(bool) {
    DestroyProgressBar();
    MeasEngineGuiUtils::Delete();
    if (listener) RequestStop();
    StopRefreshTimer();
    listener.reset();
    levelDisplay.reset();
    bufferingPopup.reset();
    DestroyGraphWnd();
}

void ScreenModulStethoscope::PlaceLevelDisplay() {
    if (!levelDisplay || !levelDisplay->GetSafeHwnd()) return;
    RecreateGraphWnd(levelDisplay.get(), CRect());
    levelDisplay->Redraw();
}

void ScreenModulStethoscope::OnSize(UINT type, int cx, int cy) {
    ScreenModulListening::OnSize(type, cx, cy);
    PlaceLevelDisplay();
}

void ScreenModulStethoscope::OnGlobalSettingsChanged() {
    if (levelDisplay) levelDisplay->Redraw();
    PlaceLevelDisplay();
}

void ScreenModulStethoscope::OnSensorSettingsChanged() {
    if (recordPreview) recordPreview->Rebuild();
}

// ------------------------------------------------------------ ears and channels

void ScreenModulStethoscope::SetEarMap(bool stereo) {
    if (stereo) earMap = {0, 1};
    else earMap = {0};
    WrapEar();
}

void ScreenModulStethoscope::WrapEar() {
    if (currentEar < 0 || currentEar >= static_cast<int>(earMap.size())) currentEar = 0;
}

void ScreenModulStethoscope::UpdateEarCaption() {
    if (!levelDisplay) return;
    WrapEar();
    const auto& t = k2210::stethoscope_texts();
    const CString caption = Stereo() ? (currentEar == 0 ? t.Left : t.Right) : CString();
    if (caption == levelDisplay->message) return;
    levelDisplay->message = caption;
    levelDisplay->Redraw();
}

void ScreenModulStethoscope::SetEarChannel(int c) {
    if (c < 1 || c > 4) return;
    UpdateEarCaption();
    WrapEar();
    earMap[static_cast<std::size_t>(currentEar)] = static_cast<std::uint8_t>(c - 1);
    if (listener) listener->SetChannels(earMap);
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulStethoscope::NextEar() {
    currentEar = currentEar + 1;
    WrapEar();
    UpdateEarCaption();
    RefreshKeys();
    UpdateStatusLine();
}

bool ScreenModulStethoscope::OpenSidePanel1() {
    if (Stereo()) NextEar();
    return true;
}

bool ScreenModulStethoscope::OpenSidePanel3() {
    OpenPlaybackSettings();
    return true;
}

void ScreenModulStethoscope::OpenPlaybackSettings() {
    const auto& t = k2210::stethoscope_texts();
    show_status_message(t.PlaybackSettings);
    StethoscopeSettings copy = Settings();
    double speed = playbackSpeed;
    bool ok = false;
    if (settingsDialog) {
        ok = settingsDialog(copy, speed);
    } else {
        StethoscopeDialog dialog;
        dialog.SetData(copy, speed, instrument().HasRecordBoard() ? 1 : 0);
        ok = dialog.RunModal();
        if (ok) {
            copy = dialog.GetData();
            speed = dialog.GetPlaybackSpeed();
        }
    }
    if (ok) {
        const bool stereoChanged = copy.stereo != Settings().stereo;
        // Speeds above the dialog's bound are taken at the bound; none at or below 0.
        if (speed > StethoscopeDialog::kMaxPlaybackSpeed) speed = StethoscopeDialog::kMaxPlaybackSpeed;
        const bool speedChanged = speed > 0.0 && speed != playbackSpeed;
        Settings() = copy;
        app_settings().SaveStethoscope();
        if (stereoChanged) {
            SetEarMap(copy.stereo);
            UpdateEarCaption();
            if (listener) listener->SetChannels(earMap);
        }
        if (speedChanged) {
            playbackSpeed = speed;
            if (listener) listener->SetReplaySpeed(playbackSpeed);
        }
    }
    RefreshKeys();
    UpdateStatusLine();
    hide_status_message();
}

// ------------------------------------------------------------ runs

void ScreenModulStethoscope::BeforeStart(MeasEngineStethoscope& e) { e.SetReplaySpeed(playbackSpeed); }

void ScreenModulStethoscope::OnRefresh() {
    if (!levelDisplay || !listener) return;
    const int n = std::max(1, ChannelCount());
    listener->GetChannelValues(levels, n);
    levelDisplay->SetReadings(levels, static_cast<unsigned>(n));
    // Only what moved is drawn again, a needle's old and new box and a fault text, and only
    // they go to the screen: a steady level costs no paint every 25 ms, a swinging needle a
    // few small areas rather than the whole window.
    levelDisplay->Update();
}

std::vector<CRect> ScreenModulStethoscope::ReadingRects() const {
    std::vector<CRect> avoid;
    if (levelDisplay) CNotifyWnd::AddAvoided(*levelDisplay, levelDisplay->ReadingRects(), avoid);
    // The delay warning along the display's top edge must stay readable as well.
    if (levelDisplay && levelDisplay->GetSafeHwnd() && levelDisplay->showDelayWarning) {
        CRect line;
        levelDisplay->GetClientRect(&line);
        line.bottom = line.top + font_height(&theme::fontSmall) + 2;
        CNotifyWnd::AddAvoided(*levelDisplay, {line}, avoid);
    }
    return avoid;
}

void ScreenModulStethoscope::AfterStop() {
    for (ChannelValue& level : levels) level.Reset();
    if (levelDisplay) {
        levelDisplay->ResetAll();
        levelDisplay->Redraw();
    }
}

// ------------------------------------------------------------ keys

bool ScreenModulStethoscope::OnBackKey() {
    if (StopCountDown()) return true;
    SetEarChannel(3);
    return true;
}

bool ScreenModulStethoscope::OnTabKey() {
    SetEarChannel(2);
    return true;
}

bool ScreenModulStethoscope::OnF2Key() {
    SetEarChannel(4);
    return true;
}

bool ScreenModulStethoscope::OnF10Key() {
    SetEarChannel(1);
    return true;
}

bool ScreenModulStethoscope::ActsWithButtonOff(UINT vk) {
    if (vk != VK_F10 && vk != VK_TAB && vk != VK_ESCAPE && vk != VK_F2) return false;
    // Only where the key reaches the screen's own handler.
    if (sideDialog || listPanel || secondListPanel) return false;
    const MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current();
    return utils == nullptr || !utils->HasPopup();
}

void ScreenModulStethoscope::UpdateStatusLine() {
    if (!statusBar.GetSafeHwnd()) return;
    const int taken = UpdateStatusText();
    if (taken != 0) statusBar.SetItemText(k2210::moduls_texts().Stethoscope, 0, CMyStatusBar::kLeft);
    if (taken == 1) return;
    const CString& ac = k2210::menu_sensors_texts().Ac;
    CString text;
    if (Stereo()) {
        text.Format(L"L: %s %d, R: %s %d", ac.GetString(), earMap[0] + 1, ac.GetString(), earMap[1] + 1);
    } else {
        text.Format(L"%s %d", ac.GetString(), earMap.empty() ? 1 : earMap[0] + 1);
    }
    statusBar.SetLastRight(text);
}

void ScreenModulStethoscope::FillSoftButtons() {
    if (FillKeysForMeasPopup()) return;
    SoftButtonBar& bar = screen_bar();
    const auto& menu = k2210::menu_texts();
    const auto& t = k2210::stethoscope_texts();
    const bool measuring = IsMeasuring();
    bar.SetCurrentPage(0);
    earCaption_ = t.Left + L" /\n" + t.Right;
    bar.SetButtonText(5, nullptr, earCaption_, Stereo());
    if (measuring) {
        bar.SetButton(6, nullptr, &empty_text(), false);
        bar.SetButton(8, nullptr, &empty_text(), false);
        bar.SetButton(9, nullptr, &empty_text(), false);
    } else {
        bar.SetButton(6, nullptr, &menu.Sensors, true);
        bar.SetButton(8, nullptr, &menu.Global, true);
        bar.SetButton(9, nullptr, &menu.MainScreen, true);
    }
    bar.SetButton(7, nullptr, &menu.PlaybackSettings, true);
    // A panel's arrows move in the panel: the volume hint beside them would name what they no
    // longer do. The screen's own keys show it again when the panel closes.
    if (sideDialog || listPanel || secondListPanel) show_arrow_hints(false);
    if (sideDialog) {
        FillSoftButtonsForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillSoftButtonsForList();
        return;
    }
    const int channels = ChannelCount();
    // The channel the current ear plays is drawn chosen, the others plain.
    WrapEar();
    const int playing = earMap.empty() ? 0 : earMap[static_cast<std::size_t>(currentEar)];
    for (int c = 0; c < 4; ++c) {
        if (c < channels) {
            channelCaptions_[c] = ChannelCaption(c + 1);
            bar.SetButtonText(c, c == playing ? &soft_key_images().selectedLeft : nullptr, channelCaptions_[c], true);
        } else {
            bar.SetButtonText(c, nullptr, CString(), false);
        }
    }
    if (rec_preview_height() > 0) bar.SetButton(4, nullptr, &menu.Record, recordPreview != nullptr);
    else bar.SetButtonText(4, nullptr, CString(), false);
    FillStartStopButton();
    FillVolumeButtons();
}

void ScreenModulStethoscope::FillKeyPanel() {
    if (FillKeysForMeasPopup()) return;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto& t = k2210::stethoscope_texts();
    const auto& menu = k2210::menu_texts();
    const bool measuring = IsMeasuring();
    earCaption_ = t.Left + L" /\n" + t.Right;
    auto bottomKeys = [&](bool withEar) {
        if (withEar) keys.SetKeyText(6, earCaption_, Stereo(), nullptr, &nextEarCmd_);
        keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && !measuring, nullptr, &ftShortcut[7]);
        keys.SetKey(8, &menu.PlaybackSettings, true, nullptr, &settingsCmd_);
        keys.SetKey(9, &k2210::menu_globals_texts().MENU, !measuring, nullptr, &ftOpenSidePanel[3]);
    };
    if (sideDialog) {
        FillKeyPanelForSideDialog();
        bottomKeys(true);
        return;
    }
    if (listPanel || secondListPanel) {
        FillKeyPanelForList(false);
        bottomKeys(false);
        return;
    }
    if (keyPage == 6) {
        FillVolumeKeys();
        return;
    }
    if (FillPreviewPage() || keyPage != 0) return;
    const auto& b = k2210::buttons_texts();
    if (recordPreview && rec_preview_height() > 0) keys.SetKey(0, &menu.Record, true, nullptr, &ftSelectKeyPage[1]);
    else keys.SetKey(0, measuring ? &b.Stop : &b.Start, true, nullptr, &okCmd);
    const int channels = ChannelCount();
    for (int c = 0; c < 4; ++c) {
        channelCaptions_[c] = ChannelCaption(c + 1);
        keys.SetKeyText(1 + c, channelCaptions_[c], c < channels, nullptr, &channelCmd_[c]);
    }
    keys.SetKey(5, &k2210::common_texts().Volume, true, nullptr, &ftSelectKeyPage[6]);
    bottomKeys(true);
    FillRunKeys();
    keys.DisableKey(12);
    keys.DisableKey(13);
}
