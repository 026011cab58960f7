// The worker of one online I/O board: handshake, then about once a second
// the system relay (off while a measuring board is faulty), the inputs
// ("TBI;"), the relays and the current loops; a lost port is reserved again
// after 2 s with a new handshake and every output resent.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "measure/station/online_io_board.h"
#include "measure/station/online_relay.h"

class SystemRelay {
public:
    // True when a measuring board is faulty (its error code, or an ICP error
    // when "turn off when icp error" is set); examined once per cycle.
    using FaultCheck = std::function<bool(bool turnOffWhenICPError)>;
    // The low 16 input bits, whether they are the first after a start.
    using InputHandler = std::function<void(std::uint16_t bits, bool first)>;

    SystemRelay(OnlineIoBoard& board, OnlineRelayList& relays);
    ~SystemRelay();

    void SetFaultCheck(FaultCheck check) { faultCheck_ = std::move(check); }
    void SetInputHandler(InputHandler handler) { inputHandler_ = std::move(handler); }
    void SetRestartFlag() { restartFlag_ = true; }

    bool Start();
    void RequestStop() { runRequested_ = false; }
    void Join();
    bool Running() const { return running_; }
    bool SystemRelayOff() const { return systemRelayOff_; }

private:
    void Run();
    void Cycle();
    void SleepWhileRunning(int ms);

    OnlineIoBoard& board_;
    OnlineRelayList& relays_;
    FaultCheck faultCheck_;
    InputHandler inputHandler_;
    std::mutex cycleLock_;
    std::thread thread_;
    std::atomic<bool> runRequested_{true};
    std::atomic<bool> running_{false};
    std::atomic<bool> restartFlag_{false};
    std::atomic<bool> systemRelayOff_{false};
};
