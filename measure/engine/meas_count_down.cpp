#include "measure/engine/meas_count_down.h"

#include "core/buffers/data_buffer.h"
#include "measure/processors/data_processor.h"
#include "platform/base/product_identity.h"
#include "platform/settings/instrument_globals.h"

namespace {

class ProcessorProgress : public CountDownProgress {
public:
    ProcessorProgress(DataProcessor* p, int trig) : p_(p), trig_(trig) {}
    double ReadingDuration() override { return Buffer() ? Buffer()->GetTotalTime(trig_) : 0.0; }
    void Arm() override { p_->ArmProgress(); }
    double FirstDuration() override { return Buffer() ? Buffer()->GetMeasurementTime() : 0.0; }
    double RepeatDuration() override { return Buffer() ? Buffer()->GetAverageStep(trig_) : 0.0; }
    int CompletedParts() override { return p_->AveragesDone(); }
    double Elapsed() override { return p_->SecondsDone(); }

private:
    k2210::DataBuffer* Buffer() const { return p_->GetBuffer(); }
    DataProcessor* p_;
    int trig_;
};

}  // namespace

std::shared_ptr<CountDownProgress> make_processor_progress(DataProcessor* processor, int trig) {
    if (processor == nullptr) return nullptr;
    return std::make_shared<ProcessorProgress>(processor, trig);
}

MeasCountDownState& meas_count_down() {
    static MeasCountDownState state;
    return state;
}

void MeasCountDownState::Reset() {
    std::lock_guard g(lock_);
    chosen_.reset();
    armed_ = false;
    seconds_ = 0;
    shown_ = false;
    duration_ = 0.0;
    estimate_ = 0.0;
}

void MeasCountDownState::Consider(std::shared_ptr<CountDownProgress> progress) {
    if (!progress) return;
    const double d = progress->ReadingDuration();
    if (d > duration_ && d >= instrument_globals().minimalMeasCountDownGlobal) {
        chosen_ = std::move(progress);
        duration_ = d;
    }
}

void MeasCountDownState::Consider(DataProcessor* processor, int trig) {
    // The engine build shows no count-down: nothing is ever followed.
    if (engine_build()) return;
    Consider(make_processor_progress(processor, trig));
}

void MeasCountDownState::Prepare() {
    if (!chosen_) {
        armed_ = false;
        return;
    }
    chosen_->Arm();
    first_ = chosen_->FirstDuration();
    repeat_ = chosen_->RepeatDuration();
    difference_ = first_ - repeat_;
    armed_ = true;
}

void MeasCountDownState::Rewind() {
    std::lock_guard g(lock_);
    shown_ = false;
}

void MeasCountDownState::Update() {
    // Every module's step updates it: the whole update is under the lock.
    std::lock_guard g(lock_);
    if (!chosen_) return;
    const int n = chosen_->CompletedParts();
    double e = chosen_->Elapsed();
    if (n > 0) e = (n - 1) * repeat_ + first_ + e - difference_;
    estimate_ = e;
    if (e >= 1.0) {
        seconds_ = static_cast<std::int32_t>(e + 0.5);
        shown_ = true;
    } else if (shown_) {
        seconds_ = static_cast<std::int32_t>(duration_ + 0.5);
    } else {
        seconds_ = 0;
    }
}

std::int32_t MeasCountDownState::Seconds() {
    std::lock_guard g(lock_);
    return seconds_;
}
