// A member of a machine's speed-detection group over its measurement's
// spectrum buffer: what the group's speed search reads of the buffer, read
// under the buffer's lock.
#pragma once

#include "dsp/peak_search.h"

namespace k2210 {
class DataBuffer;
}

namespace SignalAnalysis {

class BufferSpeedDetectionMember : public SpeedDetectionMember {
public:
    // The buffer is not owned and must outlive the member. ignoreIcp: ICP
    // faults in the record status do not count as an alarm.
    BufferSpeedDetectionMember(k2210::DataBuffer* buffer, bool ignoreIcp) : buffer_(buffer), ignoreIcp_(ignoreIcp) {}

    void Visit(const std::function<void(const SpeedDetectionView&)>& fn) override;
    k2210::DataBuffer* Buffer() const { return buffer_; }

private:
    k2210::DataBuffer* buffer_;
    bool ignoreIcp_;
};

}  // namespace SignalAnalysis
