#include "modules/bumptest/bump_test_dialog.h"

#include <algorithm>
#include <cstdint>

#include "core/defs/data_type.h"
#include "core/params/meas_limits.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "platform/format/channel_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

namespace {

CString channel_text(std::uint8_t channel) { return format_channel_number(&channel, 1); }

CString range_text(float hertz) { return format_band_frequency(static_cast<double>(hertz), false); }

}  // namespace

void BumpTestDialog::SetData(const BumpTestSettings& settings) {
    settings_ = settings;
    settings_.unit = settings.EffectiveUnit();
}

std::vector<k2210::Unit> BumpTestDialog::UnitChoices(std::uint8_t channel) {
    namespace u = k2210::units;
    const int system = format_settings::units_type();
    const k2210::Sensor* sensor = instrument().GetSensor(channel);
    const k2210::Unit sensorUnit = sensor != nullptr ? sensor->GetUnit() : k2210::Unit();
    const std::vector<const k2210::Unit*> inputs{&sensorUnit};
    std::vector<k2210::Unit> out;
    for (const k2210::Unit& c : {u::RPM, u::Hz, u::CPM, u::CPS, u::G, u::MPerS2, u::MmPerS, u::MPerS, u::Ips, u::Um,
                                 u::Mm, u::Mil, u::DegC, u::DegF, u::K, u::N, u::Pa, u::W, u::T, u::Percent, u::MA,
                                 u::A, u::MV, u::V}) {
        if (!c.IsInSystem(system)) continue;
        if (!k2210::meas_limits().CheckUnitOnly(k2210::DataTypeSpec, false, inputs, c)) continue;
        out.push_back(c);
    }
    if (sensorUnit.IsUser()) out.push_back(sensorUnit);
    return out;
}

void BumpTestDialog::BuildRows() {
    const k2210::BumpTestDlgTexts& t = k2210::bump_test_dlg_texts();
    CString hits;
    hits.Format(L"%d", settings_.hits);
    AddValueRow(t.Channel, channel_text(settings_.channel), kChannelRow, &settings_.channel);
    AddValueRow(t.Hits, hits, kHitsRow, &settings_.hits);
    AddValueRow(format_band_fmax_label(k2210::DataTypeSpec), range_text(settings_.rangeHz), kRangeRow,
                &settings_.rangeHz);
    AddValueRow(k2210::meas_dlg_texts().Unit, format_unit_name(settings_.unit), kUnitRow, &settings_.unit);
    AddValueRow(k2210::trig_dlg_texts().NegativeAveraging,
                settings_.negAveraging ? k2210::common_texts().yes : k2210::common_texts().no,
                kNegativeAveragingRow, &settings_.negAveraging);
}

void BumpTestDialog::BuildSubmenu(unsigned rowId) {
    if (!submenu) return;
    switch (rowId) {
        case kChannelRow: {
            const Instrument& table = instrument();
            const int count = std::clamp(table.boardCount * table.acChannelsPerBoard, 0, 256);
            for (int i = 0; i < count; ++i) {
                const auto index = static_cast<std::uint8_t>(i);
                AddSubmenuValue(channel_text(index), index);
            }
            return;
        }
        case kRangeRow:
            for (float hz : {3200.0f, 1600.0f, 800.0f, 400.0f, 200.0f}) AddSubmenuValue(range_text(hz), hz);
            return;
        case kUnitRow:
            for (const k2210::Unit& u : UnitChoices(settings_.channel)) AddSubmenuUnit(format_unit_name(u), u);
            return;
        case kNegativeAveragingRow:
            AddSubmenuValue(k2210::common_texts().yes, true);
            AddSubmenuValue(k2210::common_texts().no, false);
            return;
        default: return;  // the hits: the number entry opens
    }
}

void BumpTestDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    if (rowId != kHitsRow) return;
    // The leading whole number ("12abc" is 12), at most what the byte holds; no
    // positive number leaves the count as it was, without a box.
    const std::int32_t n = dialog_numbers::read_leading_int(text);
    if (n <= 0) return;
    settings_.hits = static_cast<std::uint8_t>(std::min<std::int32_t>(n, kMaxHits));
}
