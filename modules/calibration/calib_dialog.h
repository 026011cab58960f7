// CalibDialog: the calibration module's settings on the parameter-list
// screen: view, sensor sensitivity and units, channel, sampling frequency in
// the frequency unit, ICP and high-pass, the settling and measuring lengths,
// the number of measurements, the filters, envelope and the CSV export with
// its file. It edits a copy of the module's `KpSettings` (the stamp passes
// through); the screen takes it back after OK. Choosing a CSV file that holds
// data may empty it at once, which Escape does not undo.
#pragma once

#include <string>

#include "gui/framework/param_list_screen.h"
#include "modules/calibration/kp_settings.h"

class CalibDialog : public ModalParamDlg {
public:
    enum : unsigned {
        kViewRow = 1,
        kSensitivityRow = 2,
        kSensorUnitRow = 3,
        kMeasUnitRow = 4,
        kChannelRow = 5,
        kSamplingRow = 6,
        kIcpRow = 7,
        kTurnOffHpRow = 8,
        kMeasCountRow = 9,
        kMeasLengthRow = 10,
        kSettlingLengthRow = 11,
        kSettlingHannRow = 12,
        kDcCancelerRow = 13,
        kFirRow = 14,
        kHighpassRow = 15,
        kLowpassRow = 16,
        kEnvelopeRow = 17,
        kExportCsvRow = 18,
        kCsvPathRow = 19,
    };

    // The channel count is the instrument's (boards times channels per board).
    void SetData(const KpSettings& settings);
    void SetData(const KpSettings& settings, int channelCount);
    const KpSettings& GetData() const { return settings_; }

    // The folder the CSV chooser opens when the stored path's folder is missing
    // (the data folder unless set).
    std::wstring csvFolder;

    // The CSV file chooser of the path row: a chosen file becomes the path; one
    // that holds data is emptied after "Delete old data?" is answered Yes.
    void ChooseCsvFile();

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    bool HasDirectEdit(unsigned rowId) override;

private:
    // The selection marker's width and the small display's column gap, as the list draws them.
    static constexpr int kListMarkerWidth = 12, kListColumnGap = 12;
    // The path shortened to the value column, folders first, so that a long one keeps its
    // file name in view; the stored path stays whole.
    CString FittedCsvPath(const CString& caption);

    KpSettings settings_;
    int channelCount_ = 0;
};
