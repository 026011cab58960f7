// ScreenModulStethoscope: the stethoscope, module 6. The user listens to an
// input channel on headphones: in mono one channel on both ears, in stereo
// one channel per ear. The screen keeps the ear map (which channel each ear
// hears), lets the channel keys set the current ear's channel and the ear key
// step to the next ear, shows one level meter per channel with the engine's
// peaks, and the playback speed of a playing recording. "Stereo" is kept in
// the settings; the playback speed starts at 1 each time the module opens.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/framework/ftion.h"
#include "measure/engine/channel_value.h"
#include "modules/stethoscope/listening_screen.h"
#include "platform/settings/module_settings.h"

class CGraphValues;

class ScreenModulStethoscope : public ScreenModulListening {
public:
    ScreenModulStethoscope();
    ~ScreenModulStethoscope() override;

    // --- state (the tests read it)
    ChannelValue levels[4];
    std::vector<std::uint8_t> earMap{0};
    int currentEar = 0;
    double playbackSpeed = 1.0;
    std::unique_ptr<CGraphValues> levelDisplay;

    // --- what the tests replace
    // Edits the copies; true after OK (null: StethoscopeDialog).
    std::function<bool(StethoscopeSettings&, double& speed)> settingsDialog;

    static StethoscopeSettings& Settings();
    bool Stereo() const { return earMap.size() > 1; }
    // "AC 1": the caption of a channel key.
    static CString ChannelCaption(int channel);

    // --- Screen
    void Activate() override;
    void Close(bool forced) override;
    CString GetCaption() override { return CString(); }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    CWnd* GetGraphWnd() override { return ScreenModul::GetGraphWnd(); }
    void UpdateStatusLine() override;
    // The ear key: the next ear.
    bool OpenSidePanel1() override;
    // The playback settings.
    bool OpenSidePanel3() override;
    bool OnBackKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF10Key() override;
    // The four channel keys choose their channel even where the instrument has fewer
    // channels and the button is cleared (Escape also stops a count-down).
    bool ActsWithButtonOff(UINT vk) override;
    void OnGlobalSettingsChanged() override;
    void OnSensorSettingsChanged() override;

    // --- own operations
    std::vector<std::uint8_t> EarMap() const override { return earMap; }
    // The current ear plays channel c (1 to 4).
    void SetEarChannel(int c);
    void NextEar();
    void OpenPlaybackSettings();
    void PlaceLevelDisplay();

protected:
    void BeforeStart(MeasEngineStethoscope& e) override;
    void OnRefresh() override;
    void AfterStop() override;
    std::vector<CRect> ReadingRects() const override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void SetEarMap(bool stereo);
    void WrapEar();
    void UpdateEarCaption();
    void Channel1() { SetEarChannel(1); }
    void Channel2() { SetEarChannel(2); }
    void Channel3() { SetEarChannel(3); }
    void Channel4() { SetEarChannel(4); }
    void NextEarCmd() { NextEar(); }
    void SettingsCmd() { OpenPlaybackSettings(); }
    int ChannelCount() const;

    FtionVoid<ScreenModulStethoscope> channelCmd_[4];
    FtionVoid<ScreenModulStethoscope> nextEarCmd_, settingsCmd_;
    CString channelCaptions_[4];
    CString earCaption_;
};
