// WavExportDlg: the settings of the recorder's WAV export on the
// parameter-list screen: one gain per AC channel (0 leaves the channel out),
// the tacho / external track, the mixer and the full-scale range (a value of
// 0.1 to 12 V, the record's own maximum, or found automatically). It edits a
// copy; the recorder screen takes it back and saves it after OK.
#pragma once

#include <cstdint>

#include "gui/framework/param_list_screen.h"
#include "platform/settings/module_settings.h"

class WavExportDlg : public ModalParamDlg {
public:
    enum : unsigned { kRangeRow = 1, kMixerRow = 2, kTachoRow = 3, kFirstGainRow = 4 };
    static constexpr double kMinRangeV = 0.1, kMaxRangeV = 12.0;

    // The range as one value, so that a list entry stands for type and volts together.
    struct Range {
        std::int32_t type = 1;  // 0 the value, 1 "max", 2 "auto"
        std::int32_t unused = 0;
        double value = 1.5;  // volts
    };

    void SetData(const WavExportSettings& settings);
    // The edited copy with the range written back.
    WavExportSettings GetData() const;

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }

private:
    CString RangeCaption() const;

    WavExportSettings settings_;
    Range range_;
};

// The owner's sequence: edits the program's WAV export settings and after OK
// stores them and saves their settings section. True after OK.
bool run_wav_export_dialog();
