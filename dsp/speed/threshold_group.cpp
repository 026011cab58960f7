#include "dsp/speed/threshold_group.h"

#include <mutex>

#include "core/buffers/data_buffer.h"
#include "core/datafile/record_header.h"

namespace SignalAnalysis {

namespace {
using namespace k2210::status_bits;
// A member's status bits that count as a fault: all but the state bits.
constexpr std::uint32_t kConsidered = ~kStateBits;
}  // namespace

TresholdGroup::TresholdGroup(int machineId, bool ownGroup) : machineId_(machineId), caching_(!ownGroup) {}

void TresholdGroup::Add(k2210::DataBuffer* buffer) {
    if (disabled_ || buffer == nullptr) return;
    if (buffer->GetMeasRecord().threshold == 0.0) {
        disabled_ = true;
        members_.clear();
        computed_ = true;
        status_ = 0;
        return;
    }
    computed_ = false;
    members_.insert(buffer);
}

void TresholdGroup::BeginStep() {
    if (!disabled_) computed_ = false;
}

std::uint32_t TresholdGroup::Status(bool ignoreIcpStatus) {
    if (computed_) return status_;
    computed_ = caching_;
    status_ = kBelowThreshold;
    for (k2210::DataBuffer* b : members_) {
        std::lock_guard g(b->GetLock());
        if (k2210::markers::is_no_value(b->GetMeasRecord().threshold)) continue;
        if (!b->HasValue()) {
            status_ = kNoValidValue;
            break;
        }
        const k2210::RecordHeader& h = b->GetHeader();
        if (h.GetAverages() == 0) {
            status_ = kHoldsErrors;
            break;
        }
        std::uint32_t s = h.GetStatus();
        if (ignoreIcpStatus) s &= ~kIcpBits;
        if ((s & kConsidered) != 0) {
            status_ = kHoldsErrors;
            break;
        }
        if ((h.GetStatus() & kBelowThreshold) == 0) {
            status_ = 0;
            break;
        }
    }
    return status_;
}

}  // namespace SignalAnalysis
