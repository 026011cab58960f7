// BearingsLayer, the calculator page of a rolling bearing's defect
// frequencies: for a shaft speed, BPFO, BPFI, BSF, 2 x BSF and FTF of a
// bearing chosen from the bearing database by its designation, or of a
// geometry typed in with the rotating race.
#pragma once

#include "core/records/bearing.h"

namespace calculator {

// The five results, in the unit of the speed they were computed from.
struct BearingFrequencies {
    double bpfo = 0, bpfi = 0, bsf = 0, bsf2 = 0, ftf = 0;
};

// Whether the page can compute: a bearing is set, and its stored factors need no race or a
// race has been chosen.
bool bearing_ready(const k2210::BearingGeometry& bearing, bool raceChosen);
// Each factor of the bearing (its stored ones when it has them) times the speed.
BearingFrequencies bearing_frequencies(const k2210::BearingGeometry& bearing, double speed);

}  // namespace calculator
