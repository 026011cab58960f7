// The run's count-down for the screens: how many seconds of the longest
// measurement of the run have passed, published under a lock. One
// process-wide instance; the hardware modules fill it at their end of
// initialisation and update it every step.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

class DataProcessor;

// What the count-down reads of the measurement it follows. A reading is made
// of parts: the first takes the first duration, each further one the repeat
// duration (the parts overlap by the difference).
class CountDownProgress {
public:
    virtual ~CountDownProgress() = default;
    // Seconds of one whole reading.
    virtual double ReadingDuration() = 0;
    // From now on the measurement keeps its elapsed time every step.
    virtual void Arm() = 0;
    virtual double FirstDuration() = 0;
    virtual double RepeatDuration() = 0;
    virtual int CompletedParts() = 0;
    // Seconds into the current part.
    virtual double Elapsed() = 0;
};

// A processor's progress: its buffer's durations for the board's trigger
// setting `trig`, its averages done as parts, its seconds done.
std::shared_ptr<CountDownProgress> make_processor_progress(DataProcessor* processor, int trig);

class MeasCountDownState {
public:
    void Reset();
    // The longest reading of at least the "minimal meas count down global"
    // seconds is followed.
    void Consider(std::shared_ptr<CountDownProgress> progress);
    void Consider(DataProcessor* processor, int trig);
    void Prepare();
    void Rewind();
    void Update();

    std::int32_t Seconds();
    double Duration() const { return duration_; }
    double Estimate() {
        std::lock_guard g(lock_);
        return estimate_;
    }
    bool Armed() const { return armed_; }
    bool HasChosen() const { return chosen_ != nullptr; }

private:
    std::mutex lock_;
    std::shared_ptr<CountDownProgress> chosen_;
    std::int32_t seconds_ = 0;
    double duration_ = 0.0;
    double estimate_ = 0.0;
    bool shown_ = false;
    double first_ = 0.0, repeat_ = 0.0, difference_ = 0.0;
    bool armed_ = false;
};
MeasCountDownState& meas_count_down();
