#include "modules/calibration/stat_engine.h"

#include <mutex>

#include "modules/calibration/board_calibration_record.h"
#include "platform/settings/board_table.h"

StatEngine::~StatEngine() {
    RequestStop();
    Stop();
}

StatSnapshot StatEngine::GetStatus() const {
    std::lock_guard g(statusLock);
    return status;
}

StatSnapshot StatEngine::GetStatus(CString& text) const {
    std::lock_guard g(statusLock);
    text = errorText;
    return status;
}

CString StatEngine::GetErrorText() const {
    std::lock_guard g(statusLock);
    return errorText;
}

void StatEngine::SetRequest(const StatRequest& r) {
    std::lock_guard g(requestLock);
    request = r;
}

StatRequest StatEngine::CurrentRequest() const {
    std::lock_guard g(requestLock);
    return request;
}

void StatEngine::Fail(const wchar_t* text) {
    std::lock_guard g(statusLock);
    errorText = text;
}

void StatEngine::Publish(const StatSnapshot& snapshot) {
    std::lock_guard g(statusLock);
    status = snapshot;
}

void StatEngine::Run() {
    // An instrument without boards gives null: the device keeps what it had.
    device.SetSettings(instrument().BoardAt(0));
    if (!device.Connect()) {
        Fail(L"Error while connecting.");
        return;
    }
    StatRequest applied = CurrentRequest();
    if (!StartStatus(device, applied.tachoMode, applied.frequency)) {
        Fail(L"Error while starting.");
        // Nothing runs on the unit; it is not left held either.
        device.Disconnect();
        return;
    }
    StatSnapshot snapshot;
    while (GetTask().ShouldRun()) {
        ++snapshot.rounds;
        // Each pass waits here for the unit's next report.
        StatValues report;
        if (!ReadStatus(device, report)) {
            Fail(L"Error while reading values.");
            break;
        }
        snapshot.period = report.strobePeriod;
        snapshot.battery = report.batteryRaw;
        snapshot.innerTemperature = report.tempInRaw;
        snapshot.outerTemperature = report.tempOutRaw;
        Publish(snapshot);
        const StatRequest wanted = CurrentRequest();
        // A NaN frequency never equals the applied one: it is sent again each pass.
        if (wanted.tachoMode != applied.tachoMode || !(wanted.frequency == applied.frequency)) {
            applied = wanted;
            if (!SetStatus(device, applied.tachoMode, applied.frequency)) {
                Fail(L"Error while setting.");
                break;
            }
        }
    }
    // Every end after a successful start: the strobe off and the unit released, so that a
    // failed set does not leave the output flashing and the unit held.
    StopStatus(device);
    device.Disconnect();
}
