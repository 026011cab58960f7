#include "gui/dialogs/stethoscope_dialog.h"

#include <algorithm>
#include <cmath>

#include "gui/dialogs/dialog_number_helpers.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"

CString playback_speed_text(double speed) { return format_decimals_3(std::fabs(speed)) + L"x"; }

void StethoscopeDialog::SetData(const StethoscopeSettings& settings, double playbackSpeed, int playbackShown) {
    settings_ = settings;
    // A speed that is not finite or not above 0 never reaches the measurement.
    playbackSpeed_ = std::isfinite(playbackSpeed) && playbackSpeed > 0.0 ? std::min(playbackSpeed, kMaxPlaybackSpeed)
                                                                         : 1.0;
    playbackShown_ = playbackShown;
}

void StethoscopeDialog::BuildRows() {
    const k2210::StethoscopeDialogTexts& t = k2210::stethoscope_dialog_texts();
    const k2210::CommonTexts& c = k2210::common_texts();
    if (playbackShown_ != 0)
        AddValueRow(t.PlaybackSpeed, playback_speed_text(playbackSpeed_), kPlaybackSpeedRow, &playbackSpeed_);
    AddValueRow(t.Stereo, settings_.stereo ? c.yes : c.no, kStereoRow, &settings_.stereo);
}

void StethoscopeDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    if (rowId == kPlaybackSpeedRow) {
        for (double s : {0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0}) AddSubmenuValue(playback_speed_text(s), s);
        submenu->AddItem(k2210::meas_dlg_texts().user, kTypeEntry);
    } else if (rowId == kStereoRow) {
        AddSubmenuValue(k2210::common_texts().yes, true);
        AddSubmenuValue(k2210::common_texts().no, false);
    }
}

void StethoscopeDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    if (rowId != kPlaybackSpeedRow) return;
    // 0, negative and unreadable speeds change nothing, without a message.
    const double v = dialog_numbers::read_number_or_zero(text);
    if (v > 0.0) playbackSpeed_ = std::min(v, kMaxPlaybackSpeed);
}
