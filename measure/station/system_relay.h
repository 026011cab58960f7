// The worker of one online I/O board: handshake, then about once a second
// the system relay (off while a measuring board is faulty), the inputs
// ("TBI;"), the relays and the current loops; a lost port is reserved again
// after 2 s with a new handshake and every output resent. The engine build
// publishes the board's status record in shared memory after every pass.
// `make_online_io_board` makes a board driven by one; the board itself only
// knows the `OnlineIoBoardWorker` its maker hands it, never this header.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "measure/station/online_io_board.h"
#include "measure/station/online_relay.h"

class SharedMemoryBlock;

class SystemRelay final : public OnlineIoBoardWorker {
public:
    static constexpr std::int32_t kImageBytes = static_cast<std::int32_t>(OnlineIoBoardStatus::kBytes);

    // True when a measuring board is faulty (its error code, or an ICP error
    // when "turn off when icp error" is set); examined once per cycle. Without
    // one the board's own list of measuring-board statuses decides.
    using FaultCheck = std::function<bool(bool turnOffWhenICPError)>;
    // The low 16 input bits, whether they are the first after a start.
    using InputHandler = std::function<void(std::uint16_t bits, bool first)>;

    SystemRelay(OnlineIoBoard& board, OnlineRelayList& relays);
    ~SystemRelay() override;

    void SetFaultCheck(FaultCheck check) { faultCheck_ = std::move(check); }
    void SetInputHandler(InputHandler handler) { inputHandler_ = std::move(handler); }
    void SetRestartFlag() { board_.SetRestartFlag(); }

    bool Start() override;
    void RequestStop() override { runRequested_ = false; }
    void Join() override;
    bool Running() const override { return running_; }
    bool SystemRelayOff() const { return systemRelayOff_; }

    // The image block's name for a board index: the plain board name for
    // index 0 and 1, "<name>_<index>" above.
    static std::string ImageBlockName(int index);

private:
    void Run();
    void Cycle();
    void SleepWhileRunning(int ms);
    void OpenImage();
    void PublishImage();
    void CloseImage();

    OnlineIoBoard& board_;
    OnlineRelayList& relays_;
    FaultCheck faultCheck_;
    InputHandler inputHandler_;
    std::thread thread_;
    std::unique_ptr<SharedMemoryBlock> image_;
    std::atomic<bool> runRequested_{true};
    std::atomic<bool> running_{false};
    std::atomic<bool> systemRelayOff_{false};
};

// A board of the station driven by its own `SystemRelay` while a run measures.
std::unique_ptr<OnlineIoBoard> make_online_io_board();
