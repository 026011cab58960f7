// The pool of networked measuring units: it makes sure the instrument's own
// Wi-Fi hotspot is up, broadcasts discovery requests on its network and keeps,
// per serial number, the address, TCP port and description each unit
// answered with. Networked sources ask it for their unit before they connect
// and reset their unit after any failure, so that every reconnect waits for
// a fresh discovery answer.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "host/win_types.h"
#include "measure/sources/nodra/nodra_packet.h"
#include "platform/system/net/hotspot_adapter.h"
#include "platform/system/net/wifi.h"
#include "platform/threads/task.h"

struct NodraPoolOptions {
    std::uint16_t discoveryPort = 5000;
    CString hotspotInterface;                 // the hotspot's network interface, e.g. "wlan0"
    std::vector<std::string> hotspotCommand;  // the hotspot program and its arguments
    // The waits of a cycle; tests shorten them.
    DWORD receiveTimeoutMs = 1000;  // no further answer: the cycle ends
    DWORD retryWaitMs = 1000;       // after every cycle that ended or failed
    DWORD adapterWaitMs = 100;      // one wait for the Wi-Fi interface or the hotspot adapter
    int adapterWaits = 50;
};

class NodraPool {
public:
    // States (and the status a networked source hands to its board status).
    static constexpr std::int32_t STATUS_STATE_CONNECTING = 0;
    static constexpr std::int32_t STATUS_STATE_NOWIFI = 6;
    static constexpr std::int32_t STATUS_STATE_NOHOTSPOT = 8;
    static constexpr std::int32_t kStatusNotFound = 9;  // a status only, never a state
    static constexpr std::int32_t kStateStopped = 10;
    // Empty cycles after which a wanted unit counts as not found.
    static constexpr int kEmptyCyclesNotFound = 5;

    explicit NodraPool(NodraPoolOptions options = {});
    // Stops the worker, waits for it and ends the hotspot program.
    ~NodraPool();
    NodraPool(const NodraPool&) = delete;
    NodraPool& operator=(const NodraPool&) = delete;

    void Start();
    // Asks the worker to stop; does not wait.
    void Stop();
    // True with the unit's record when it answered; else false with the
    // record emptied and the status (the state, or 9 from the fifth empty
    // cycle on), and the worker triggered.
    bool FindUnit(std::uint32_t serial, NodraUnitRecord& record, std::int32_t& status);
    // The unit is no longer wanted (its source is gone).
    void ReleaseUnit(std::uint32_t serial);
    // The unit failed: it is forgotten until it answers again.
    void ResetUnit(std::uint32_t serial);

    std::int32_t State() const;
    // The empty-cycle counter of a wanted serial; -1 when it is not wanted.
    int WantedCounter(std::uint32_t serial) const;
    std::size_t FoundCount() const;
    bool WorkerAlive() const { return worker_.IsAlive(); }

private:
    enum class CycleEnd { kFailed, kEndListing };

    void Listing();
    void OnStopped();
    CycleEnd DiscoveryCycle();
    // Waits on the stop event; true when listing must end (stop requested,
    // or nothing wanted any more).
    bool WaitAndCheck(DWORD ms);
    bool NothingWanted();
    void SetState(std::int32_t state);
    void Fail(std::int32_t state);
    void ResetSearchCounters();
    static const wchar_t* StateName(std::int32_t state);

    const NodraPoolOptions options_;
    mutable std::mutex lock_;
    std::int32_t state_ = kStateStopped;
    std::map<std::uint32_t, NodraUnitRecord> found_;
    std::map<std::uint32_t, int> wanted_;
    bool scanRequest_ = false;
    // Discovery requests sent so far, and for a reset unit the number of the
    // request that was out when it was reset: answers to that request or an
    // earlier one still arriving (a unit repeats its answer) are old news and
    // must not bring back the record the reset threw away.
    std::uint64_t requestsSent_ = 0;
    std::map<std::uint32_t, std::uint64_t> resetDuringRequest_;
    // The worker's own: the hotspot program it started.
    HotspotJob hotspot_;
    RepeatingTask worker_;
};
