#include "modules/calibration/autotest.h"

#include <string>

#include "core/files/file_time.h"
#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/settings/app_settings.h"

namespace {

constexpr std::uint64_t kUnitsPerSecond = 10000000;

}  // namespace

CString format_test_duration(std::uint64_t units) {
    const std::uint64_t seconds = units / kUnitsPerSecond;
    const std::uint64_t hours = seconds / 3600;
    const std::uint64_t minutes = seconds / 60 % 60;
    std::wstring text;
    if (hours > 0) text += std::to_wstring(hours) + L"h";
    if (minutes > 0 || hours > 0) text += std::to_wstring(minutes) + L"m";
    text += std::to_wstring(seconds % 60) + L"s";
    return CString(text.c_str());
}

AutoTest::AutoTest(AutoTestScreen& screen, Clock clock) : screen_(screen), clock_(std::move(clock)) {
    testStart_ = Now();
    lastStats_ = testStart_;
    main_log().Log(0, L"Test started");
    AppSettings& settings = app_settings();
    settings.Reload();
    delayAfterMeas_ = settings.GetInt(kSection, L"delay after meas", kDefaultDelayAfterMeas);
    delayAfterPoint_ = settings.GetInt(kSection, L"delay after point", kDefaultDelayAfterPoint);
    delayAfterMachine_ = settings.GetInt(kSection, L"delay after machine", kDefaultDelayAfterMachine);
    delayAfterRoute_ = settings.GetInt(kSection, L"delay after route", kDefaultDelayAfterRoute);
}

std::uint64_t AutoTest::Now() const {
    return clock_ ? clock_() : host::filetime_to_u64(k2210::local_filetime_now());
}

void AutoTest::Begin() {
    screen_.StartTimer(kTimerId, kTimerPeriodMs);
    screen_.OpenMeasuringView();
}

void AutoTest::OnTimer() {
    if (delay_ > 0) {
        --delay_;
        return;
    }
    if (measDone_) {
        measDone_ = false;
        screen_.NextTestPoint(*this);
    } else {
        screen_.NextTestStep(*this);
    }
}

void AutoTest::RecordMeasurementStart() {
    if (measStart_ == 0) measStart_ = Now();
}

void AutoTest::EndMeasurement() {
    measEnd_ = Now();
    // A clock set back during the measurement counts it as 0 s, not as the
    // wrapped-around difference.
    const std::uint64_t duration = measEnd_ > measStart_ ? k2210::uint64_difference(measEnd_, measStart_) : 0;
    totalMeas_ += duration;
    main_log().Log(0, L"Test meas duration: %s", format_test_duration(duration));
    LogSummary();
    measStart_ = 0;
    measEnd_ = 0;
}

void AutoTest::LogSummary() {
    lastStats_ = Now();
    const std::uint64_t total = lastStats_ > testStart_ ? k2210::uint64_difference(lastStats_, testStart_) : 0;
    const std::uint64_t share = total == 0 ? 0 : totalMeas_ * 100 / total;
    main_log().Log(0, L"Test total duration: %s", format_test_duration(total));
    main_log().Log(0, L"Test total meas duration: %s %d%%", format_test_duration(totalMeas_), static_cast<int>(share));
    main_log().Log(0, L"Test battery level: %d%%", screen_.BatteryLevel());
}

void AutoTest::Finish() {
    if (measStart_ != 0) EndMeasurement();
    main_log().Log(0, L"Test finished");
    LogSummary();
}

CString AutoTest::DelayText() const {
    if (delay_ <= 0) return CString();
    CString text;
    if (delay_ >= 60)
        text.Format(L"test delay: %dm%ds", delay_ / 60, delay_ % 60);
    else
        text.Format(L"test delay: %ds", delay_);
    return text;
}

// ---------------------------------------------------------------- the screen's holder

AutoTest& AutoTestHolder::Start(AutoTestScreen& screen, AutoTest::Clock clock) {
    auto next = std::make_unique<AutoTest>(screen, std::move(clock));
    Stop();
    test_ = std::move(next);
    test_->Begin();
    return *test_;
}

void AutoTestHolder::Stop() {
    if (!test_) return;
    test_->Finish();
    test_.reset();
}
