#include "modules/qrb_screen/qrb_sensor_check.h"

#include <cstdint>

#include "core/defs/definition.h"
#include "core/sensors/sensor.h"
#include "platform/format/channel_text.h"
#include "platform/format/choice_text.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

namespace {

// "AC1: unit changed (mm/s - g)".
CString change_line(int channel, const CString& what, const CString& stored, const CString& current) {
    CString line;
    line.Format(L"%s: %s (%s - %s)", format_channel_name(channel).GetString(), what.GetString(), stored.GetString(),
                current.GetString());
    return line;
}

CString sensitivity_text(float millivolts) { return format_value(millivolts, 5, true, false, false, false); }

CString icp_text(std::uint8_t icp) {
    const bool on = icp != 0;
    return format_bool_pair2(&on);
}

}  // namespace

QrbSensorCheck check_qrb_sensors(const std::vector<k2210::Sensor>& stored, const k2210::DataCellTypeParam& definition,
                                 Instrument& table) {
    QrbSensorCheck out;
    const auto& c = k2210::common_texts();
    for (std::size_t k = 0; k < stored.size(); ++k) {
        const std::uint8_t* channel = definition.GetChannel(static_cast<int>(k));
        if (channel == nullptr) continue;
        const int g = *channel;
        // A channel beyond the instrument's boards has no settings to compare with.
        if (table.acChannelsPerBoard <= 0 || g / table.acChannelsPerBoard >= static_cast<int>(table.boards.size()))
            continue;
        const k2210::Sensor* current = table.ChannelSettings(g);
        if (current == nullptr) continue;
        const k2210::Sensor& before = stored[k];
        if (!(before.GetUnit() == current->GetUnit()))
            out.errors.push_back(change_line(g, c.UnitChanged, format_unit_name(before.GetUnit()),
                                             format_unit_name(current->GetUnit())));
        if (before.GetSensitivityMv() != current->GetSensitivityMv())
            out.warnings.push_back(change_line(g, c.SenssitivityChaged, sensitivity_text(before.GetSensitivityMv()),
                                               sensitivity_text(current->GetSensitivityMv())));
        if ((before.GetIcpFlag() != 0) != (current->GetIcpFlag() != 0))
            out.warnings.push_back(
                change_line(g, c.IcpChanged, icp_text(before.GetIcpFlag()), icp_text(current->GetIcpFlag())));
    }
    return out;
}
