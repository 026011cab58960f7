// MavelDialog: the greasing module's measuring channel on the parameter-list
// screen, one row with every channel of the instrument. The screen takes the
// channel back after OK and restarts its measurement when it changed.
#pragma once

#include <cstdint>

#include "gui/framework/param_list_screen.h"

class MavelDialog : public ModalParamDlg {
public:
    enum : unsigned { kChannelRow = 1 };

    // The channel count is the instrument's (boards times channels per board).
    void SetData(std::uint8_t channel);
    void SetData(std::uint8_t channel, int channelCount);
    std::uint8_t GetData() const { return channel_; }

    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplySubmenuChoice() override { SyncSubmenuData(); }

private:
    std::uint8_t channel_ = 0;
    int channelCount_ = 0;
};
