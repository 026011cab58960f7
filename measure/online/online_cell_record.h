// What the online script's cell record of a measurement tells its online
// cell: the saving flag and the saving regulator's own settings.
#pragma once

#include <cstdint>
#include <vector>

namespace k2210 {
class MeasRecord;
}

// The regulator's fields of the measurement's cell record of the online
// script: whether readings are saved at all and, with "params from script",
// the settings that replace the configuration's.
struct OnlineCellRecord {
    bool saving = true;
    bool delayAfterMinFlag = false;
    std::uint32_t delayAfterMin = 0;
    bool paramsFromScript = false;
    bool allReadings = false;
    bool checkChanges = true;
    std::uint32_t saveInterval = 21600;
    std::vector<double> absThresholds;
    std::vector<double> relThresholds;
    std::vector<double> minThresholds;
    bool alwaysSaveFirst = false;
    std::uint32_t minInterval = 0;
    std::int32_t logLevel = 0;
    bool saveOnMachineThresholdAlone = false;
    std::uint32_t summaryInterval = 86400;
    bool skipLowLines = false;
    std::uint32_t controlButtons = 0;
};

// The record's online fields as the measurement record stores them: the
// saving flag is flagE; the delay after a minimum is the option; a period
// block means "params from script" and holds the regulator's settings
// (all readings, check changes, save interval, the abs, rel and min
// thresholds, always save first, min interval, save on the machine threshold
// alone, log level, summary interval, skip low lines). The control-button
// mask is not among them.
OnlineCellRecord online_cell_record(const k2210::MeasRecord& measurement);
