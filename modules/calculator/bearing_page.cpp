#include "modules/calculator/bearing_page.h"

namespace calculator {

bool bearing_ready(const k2210::BearingGeometry& bearing, bool raceChosen) {
    if (bearing.GetState() == k2210::BearingNone) return false;
    return bearing.data.UsesStoredFactors() || raceChosen;
}

BearingFrequencies bearing_frequencies(const k2210::BearingGeometry& bearing, double speed) {
    BearingFrequencies f;
    f.bpfo = speed * bearing.OuterRaceFactor();
    f.bpfi = speed * bearing.InnerRaceFactor();
    f.bsf = speed * bearing.RollingElementFactor();
    f.bsf2 = 2.0 * speed * bearing.RollingElementFactor();
    f.ftf = speed * bearing.CageFactor();
    return f;
}

}  // namespace calculator
