#include "dsp/speed/speed_detection_member.h"

#include <mutex>

#include "core/buffers/data_buffer.h"

namespace SignalAnalysis {

void BufferSpeedDetectionMember::Visit(const std::function<void(const SpeedDetectionView&)>& fn) {
    if (buffer_ == nullptr || !fn) return;
    std::lock_guard g(buffer_->GetLock());
    const k2210::RecordHeader& h = buffer_->GetHeader();
    SpeedDetectionView v;
    v.speed = h.GetSpeed();
    v.valid = buffer_->GetMeasRecord().valid != 0 && buffer_->HasValue();
    v.valueCount = h.GetAverages();
    v.alarm = k2210::status_has_alarm(ignoreIcp_, false, true, h.GetStatus());
    v.lines = buffer_->GetData();
    v.lineCount = v.lines ? buffer_->GetValueCount() : 0;
    v.df = buffer_->GetDefinition().GetAbscissaStep();
    v.speedFactor = buffer_->GetMeasRecord().speedCoefficient;
    fn(v);
}

}  // namespace SignalAnalysis
