// BumpTestDialog: the settings of the bump (impact) test on the
// parameter-list screen: input channel, number of hits, frequency range,
// amplitude unit and negative averaging. It edits a copy of the bump-test
// record (the pretrigger and trigger level pass through unchanged) that the
// owner takes back after OK; the copy always holds a defined unit.
#pragma once

#include <vector>

#include "core/units/unit.h"
#include "gui/framework/param_list_screen.h"
#include "platform/settings/module_settings.h"

class BumpTestDialog : public ModalParamDlg {
public:
    enum : unsigned { kChannelRow = 1, kHitsRow = 2, kRangeRow = 3, kUnitRow = 4, kNegativeAveragingRow = 5 };
    static constexpr std::uint8_t kMaxHits = 255;

    // Copies the record, with its effective unit in place of an undefined one.
    void SetData(const BumpTestSettings& settings);
    // After OK: the edited record.
    const BumpTestSettings& GetData() const { return settings_; }

    // The units offered for the amplitude: of the 24 units those of the configured units
    // system that a spectrum measured with the channel's sensor may show, then the sensor's
    // own unit when it is a user unit.
    static std::vector<k2210::Unit> UnitChoices(std::uint8_t channel);

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }
    bool HasDirectEdit(unsigned rowId) override { return rowId == kHitsRow; }

private:
    BumpTestSettings settings_;
};
