// The settings dialog of the shape animation: the measurement definition's
// rows (with the data type limited to the three kinds the model can animate:
// order analysis, autopower spectrum and frequency response) and the project
// header's rows: the reference direction and the animation frequency (for
// frequency responses only) and the vibration scale.
#pragma once

#include "gui/dialogs/graph_dialog.h"
#include "modules/shape/qrb_project.h"

namespace qrb {

class QrbDialog : public CGraphDialog {
public:
    static constexpr unsigned kReferenceRow = 196, kFrequencyRow = 197, kVibrationScaleRow = 198;

    // "QRB\nSettings": the title the module screen shows over the dialog.
    static CString Title();

    // Takes a copy of the header, then sets up the definition rows as the base does.
    void Init(const QrbHeader& projectHeader, const k2210::MeasRecord& record, const k2210::MeasLimits* limits,
              bool skipBoardRefresh = false);
    // The edited header, read back after OK.
    const QrbHeader& Header() const { return header; }

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    bool HasDirectEdit(unsigned rowId) override;

    QrbHeader header;
};

}  // namespace qrb
