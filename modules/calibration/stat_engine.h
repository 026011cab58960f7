// The worker of the service test screens (strobe, temperature and battery,
// battery calibration): it talks to the USB measuring unit through a source
// of its own, without a measurement engine. It connects, switches the strobe
// output on as requested, then reads the unit's status reports one by one,
// publishes the latest for the screen and passes every change of the request
// on to the unit until it is asked to stop.
//
// The screen thread reads the status and writes the request through the two
// locked accessors; the worker is the only thread that uses the device.
// The unit is reached through the status stream operations of
// board_calibration_record.h. Every end after a start switches the strobe off
// and releases the unit.
#pragma once

#include <cstdint>

#include "host/cstring.h"
#include "host/sync.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "platform/threads/thread.h"

// What the screen wants of the strobe output.
struct StatRequest {
    bool tachoMode = false;  // true: follow the tacho input, false: flash at `frequency`
    float frequency = 0.0f;  // Hz; 0 or less: no frequency
};

// The latest status report.
struct StatSnapshot {
    std::int32_t rounds = 0;  // reports read since the start; the first published holds 1
    std::uint32_t period = 0;
    std::uint16_t battery = 0;
    std::uint16_t innerTemperature = 0;
    std::uint16_t outerTemperature = 0;
    friend bool operator==(const StatSnapshot&, const StatSnapshot&) = default;
};

class StatEngine : public Thread {
public:
    StatEngine() = default;
    // Stops the worker and waits for it before the device and the locks go.
    ~StatEngine() override;

    // A copy of the latest snapshot.
    StatSnapshot GetStatus() const;
    // The snapshot and the text of the last failure, taken together.
    StatSnapshot GetStatus(CString& errorText) const;
    // The text of the last failure; empty until one happened.
    CString GetErrorText() const;
    // A running worker applies it in its next pass.
    void SetRequest(const StatRequest& request);

protected:
    void Run() override;

private:
    void Fail(const wchar_t* text);
    void Publish(const StatSnapshot& snapshot);
    StatRequest CurrentRequest() const;

    SignalSourceHw device;
    // Guarded by statusLock with the snapshot: the screen reads both while the worker runs.
    CString errorText;
    mutable CCriticalSection requestLock;
    StatRequest request;
    mutable CCriticalSection statusLock;
    StatSnapshot status;
};
