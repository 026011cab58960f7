// The threshold group of one machine: the spectrum buffers of its points,
// and once per module step the answer whether the whole machine is below
// its thresholds (0x20000), so that its readings are blocked.
#pragma once

#include <cstdint>
#include <set>

namespace k2210 {
class DataBuffer;
}

namespace SignalAnalysis {

class TresholdGroup {
public:
    // A group made by a processor for itself recomputes on every call; the
    // engine's groups compute once per step.
    TresholdGroup(int machineId, bool ownGroup);

    int MachineId() const { return machineId_; }
    // A member whose threshold is 0 disables the whole group.
    void Add(k2210::DataBuffer* buffer);
    // Drops the cached answer (once per step, after the block passes).
    void BeginStep();
    // ignoreIcpStatus: the instrument's "save icp values", under which the
    // ICP bits of a member's status count as no fault.
    std::uint32_t Status(bool ignoreIcpStatus);

    bool IsDisabled() const { return disabled_; }
    std::size_t MemberCount() const { return members_.size(); }

private:
    int machineId_;
    std::set<k2210::DataBuffer*> members_;
    bool caching_;
    bool computed_ = true;
    bool disabled_ = false;
    std::uint32_t status_ = 0;
};

}  // namespace SignalAnalysis
