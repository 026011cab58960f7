#include "measure/processors/processor_kinds.h"

#include "core/defs/definition.h"
#include "core/num/freq_range.h"

ChannelRequest ac_request(const k2210::DataCellTypeParam& def, const SignalAnalysis::ChannelHub& hub, int channel, int order,
                          bool* vorn) {
    ChannelRequest r;
    r.channel = static_cast<std::uint8_t>(channel);
    r.hpKind = order > 0 && order <= 2 ? order : 0;
    const float* vornFs = def.GetVornFs();
    if (vorn) *vorn = vornFs != nullptr;
    if (vornFs != nullptr && *vornFs > 0.0f) {
        r.fsc = hub.ModuleRate();
        r.f1 = static_cast<float>(def.GetRangeStart());
        r.divider = static_cast<std::int32_t>(r.fsc / *vornFs);
    } else {
        r.fsc = def.GetFs();
        r.f1 = static_cast<float>(def.GetRangeStart());
        r.f2 = def.GetRangeEnd();
    }
    if (def.IsDemod()) {
        r.demodulation = 1;
        r.vornFs = r.fsc;
        r.vornF2 = static_cast<float>(r.fsc);
    }
    return r;
}
