// The QRB screen's check of the sensors before a direction is measured: the
// sensors a project was measured with against the channels' current
// settings. A changed unit makes the stored directions incomparable (an
// error, no start); a changed sensitivity or ICP supply only asks.
#pragma once

#include <vector>

#include "host/cstring.h"

class Instrument;
namespace k2210 {
struct DataCellTypeParam;
struct Sensor;
}  // namespace k2210

struct QrbSensorCheck {
    // "<channel>: unit changed (<stored> - <current>)", one per channel.
    std::vector<CString> errors;
    // "<channel>: sensitivity changed (...)", "<channel>: ICP changed (...)".
    std::vector<CString> warnings;
};

// Sensor k of `stored` against the current settings of channel k of the definition; a
// channel the definition lacks, or the instrument has no board for, is passed over. An
// empty list (a project without data) compares nothing.
QrbSensorCheck check_qrb_sensors(const std::vector<k2210::Sensor>& stored, const k2210::DataCellTypeParam& definition,
                                 Instrument& table);
