#include "services/ui/mcsa_channel_note.h"

#include "core/defs/data_type.h"
#include "core/units/unit_conversion.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

CString mcsa_channel_note(int channel, const k2210::DataCellTypeParam& definition) {
    if (definition.type != k2210::DataTypeMcsa) return CString();
    // A channel beyond the board table has no settings (the plain look-up
    // would answer board 0's).
    Instrument& table = instrument();
    const k2210::Sensor* sensor = table.GetSensor(channel) != nullptr ? table.ChannelSettings(channel) : nullptr;
    if (sensor == nullptr) return k2210::common_texts().Invalid;
    if (!k2210::units_compatible(&sensor->unit, &k2210::units::A, false, false))
        return k2210::speed_detection_texts().ImproperSensor;
    return CString();
}
