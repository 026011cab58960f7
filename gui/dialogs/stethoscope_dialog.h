// StethoscopeDialog: the stethoscope module's settings on the parameter-list
// screen: the playback speed of a recorded signal (only on an instrument that
// plays a record back) and the stereo output. It edits copies; after OK the
// screen takes both back, saves the "stereo" switch and passes a changed
// speed on to its measurement (the speed lives in memory only).
#pragma once

#include "gui/framework/param_list_screen.h"
#include "platform/settings/module_settings.h"

class StethoscopeDialog : public ModalParamDlg {
public:
    enum : unsigned { kPlaybackSpeedRow = 1, kStereoRow = 2 };
    static constexpr double kMaxPlaybackSpeed = 10.0;

    // playbackShown: the instrument plays a record back (Instrument::HasRecordBoard).
    void SetData(const StethoscopeSettings& settings, double playbackSpeed, int playbackShown);
    const StethoscopeSettings& GetData() const { return settings_; }
    double GetPlaybackSpeed() const { return playbackSpeed_; }

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }

private:
    StethoscopeSettings settings_;
    double playbackSpeed_ = 1.0;
    int playbackShown_ = 0;
};

// "0.25x", "1x": the speed's magnitude with three decimals, trailing zeros and point dropped.
CString playback_speed_text(double speed);
