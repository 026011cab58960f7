// The automated measuring test: an endurance run of the route measurement.
// The analyser screen measures its route's points one after another with
// fixed pauses between the steps and starts over at the end; `AutoTest`
// owns the timing (the pauses, a one-second timer, the measuring times) and
// writes the statistics into the application log. The screen decides what
// the next step is and starts and stops the measurements.
//
// Everything runs on the user-interface thread; it reaches the screen only
// through `AutoTestScreen`.
//
// Not named auto_test: a name ending in _test is taken for a test file by the
// build and the include check.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/cstring.h"
#include "host/win_types.h"

class AutoTest;

// What the test asks of the analyser screen.
class AutoTestScreen {
public:
    virtual ~AutoTestScreen() = default;
    // Starts the screen window's timer; the screen calls `AutoTest::OnTimer`
    // on each of its ticks.
    virtual void StartTimer(UINT id, UINT periodMs) = 0;
    virtual void OpenMeasuringView() = 0;
    // Goes on to the next point (of this machine, the next machine, or the
    // route's start again) and sets the pause the step takes.
    virtual void NextTestPoint(AutoTest& test) = 0;
    // The next step of the current point: a finished measurement is marked
    // done (ended, pause "delay after meas"); otherwise it is started.
    virtual void NextTestStep(AutoTest& test) = 0;
    // The battery gauge's current level in percent.
    virtual int BatteryLevel() const = 0;
};

// "1h2m5s", "1m5s", "0s" of a count of 100 ns units (whole seconds, rounded down).
CString format_test_duration(std::uint64_t units);

class AutoTest {
public:
    static constexpr UINT kTimerId = 1111;
    static constexpr UINT kTimerPeriodMs = 1000;
    static constexpr const wchar_t* kSection = L"TEST";
    static constexpr std::int32_t kDefaultDelayAfterMeas = 5;
    static constexpr std::int32_t kDefaultDelayAfterPoint = 60;
    static constexpr std::int32_t kDefaultDelayAfterMachine = 900;
    static constexpr std::int32_t kDefaultDelayAfterRoute = 2700;

    // Local time now as a FILETIME count (100 ns units); replaceable for tests.
    using Clock = std::function<std::uint64_t()>;

    explicit AutoTest(AutoTestScreen& screen, Clock clock = {});
    AutoTest(const AutoTest&) = delete;
    AutoTest& operator=(const AutoTest&) = delete;

    void Begin();
    void OnTimer();
    void EndMeasurement();
    void LogSummary();
    void Finish();
    CString DelayText() const;
    void SetDelay(std::int32_t seconds) { delay_ = seconds; }

    // The screen's side of a step.
    bool MeasurementDone() const { return measDone_; }
    void SetMeasurementDone(bool done) { measDone_ = done; }
    bool HasMeasurementStart() const { return measStart_ != 0; }
    // Records now as the measurement's start unless one is recorded already.
    void RecordMeasurementStart();

    std::int32_t Delay() const { return delay_; }
    std::int32_t DelayAfterMeas() const { return delayAfterMeas_; }
    std::int32_t DelayAfterPoint() const { return delayAfterPoint_; }
    std::int32_t DelayAfterMachine() const { return delayAfterMachine_; }
    std::int32_t DelayAfterRoute() const { return delayAfterRoute_; }
    std::uint64_t TotalMeasuring() const { return totalMeas_; }

private:
    std::uint64_t Now() const;

    AutoTestScreen& screen_;
    Clock clock_;
    std::int32_t delay_ = 0;
    std::uint64_t testStart_ = 0;
    std::uint64_t lastStats_ = 0;
    std::uint64_t measStart_ = 0;
    std::uint64_t measEnd_ = 0;
    std::uint64_t totalMeas_ = 0;
    bool measDone_ = false;
    std::int32_t delayAfterMeas_ = kDefaultDelayAfterMeas;
    std::int32_t delayAfterPoint_ = kDefaultDelayAfterPoint;
    std::int32_t delayAfterMachine_ = kDefaultDelayAfterMachine;
    std::int32_t delayAfterRoute_ = kDefaultDelayAfterRoute;
};

// The analyser screen's hold on its test: at most one. Starting a test makes
// the new one first, then finishes and drops the one held; stopping (the
// screen closes) and destruction finish the held one.
class AutoTestHolder {
public:
    AutoTestHolder() = default;
    ~AutoTestHolder() { Stop(); }
    AutoTestHolder(const AutoTestHolder&) = delete;
    AutoTestHolder& operator=(const AutoTestHolder&) = delete;

    AutoTest& Start(AutoTestScreen& screen, AutoTest::Clock clock = {});
    void Stop();
    AutoTest* Get() const { return test_.get(); }

private:
    std::unique_ptr<AutoTest> test_;
};
