#include "measure/online/online_cell_record.h"

#include "core/records/meas_record.h"

OnlineCellRecord online_cell_record(const k2210::MeasRecord& m) {
    OnlineCellRecord r;
    r.saving = m.flagE != 0;
    r.delayAfterMinFlag = m.hasOption;
    r.delayAfterMin = m.hasOption ? m.option : 0;
    r.paramsFromScript = m.hasPeriodBlock;
    if (!m.hasPeriodBlock) return r;
    const k2210::PeriodBlock& b = m.periodBlock;
    r.allReadings = b.flagA != 0;
    r.checkChanges = b.flagB != 0;
    r.saveInterval = b.periodA;
    r.absThresholds = b.listA;
    r.relThresholds = b.listB;
    r.minThresholds = b.listC;
    r.alwaysSaveFirst = b.flagC != 0;
    r.minInterval = b.valueA;
    r.saveOnMachineThresholdAlone = b.flagD != 0;
    r.logLevel = b.valueC;
    r.summaryInterval = b.periodB;
    r.skipLowLines = b.flagE != 0;
    return r;
}
