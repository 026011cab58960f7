#include "gui/dialogs/mavel_dialog.h"

#include <algorithm>

#include "platform/format/channel_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"

void MavelDialog::SetData(std::uint8_t channel) { SetData(channel, app_settings().AcChannelCount()); }

void MavelDialog::SetData(std::uint8_t channel, int channelCount) {
    channel_ = channel;
    channelCount_ = std::clamp(channelCount, 0, 256);
}

void MavelDialog::BuildRows() {
    AddValueRow(k2210::mavel_dlg_texts().Channel, format_channel_number(&channel_, 1), kChannelRow, &channel_);
}

void MavelDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu || rowId != kChannelRow) return;
    for (int i = 0; i < channelCount_; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        AddSubmenuValue(format_channel_number(&index, 1), index);
    }
}
