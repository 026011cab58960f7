#include "measure/station/system_relay.h"

#include <cstdio>
#include <cstring>

#include "host/time.h"
#include "platform/base/logger.h"

SystemRelay::SystemRelay(OnlineIoBoard& board, OnlineRelayList& relays) : board_(board), relays_(relays) {}

SystemRelay::~SystemRelay() {
    RequestStop();
    Join();
}

bool SystemRelay::Start() {
    if (thread_.joinable()) return false;
    runRequested_ = true;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SystemRelay::Join() {
    if (thread_.joinable()) thread_.join();
}

void SystemRelay::SleepWhileRunning(int ms) {
    for (int waited = 0; waited < ms && runRequested_; waited += 100) Sleep(100);
}

void SystemRelay::Run() {
    running_ = true;
    SerialChannel& channel = board_.Channel();
    relays_.ForgetOutputs();
    board_.ForgetOutputs();
    if (channel.Reserve(true, true, false)) board_.Handshake(board_.Settings().keepVals);
    systemRelayOff_ = false;
    while (runRequested_) {
        const bool allOk = !faultCheck_ || !faultCheck_(board_.Settings().turnOffWhenICPError);
        if (!systemRelayOff_ && !allOk) {
            main_log().Log(0, L"%s: System relay is going off.", channel.Name());
            channel.Send("WDT:7d00;", 9, true);
            systemRelayOff_ = true;
        } else if (systemRelayOff_ && allOk) {
            main_log().Log(0, L"%s: System relay is going on.", channel.Name());
            board_.Handshake(true);
            systemRelayOff_ = false;
        }
        if (!systemRelayOff_) Cycle();

        SerialCom* com = channel.Port();
        if ((com != nullptr && com->IsOpen()) || systemRelayOff_) {
            SleepWhileRunning(1000);
        } else {
            // The port was lost while the relay is on: every output goes out
            // again once it is back.
            relays_.ForgetOutputs();
            board_.ForgetOutputs();
            SleepWhileRunning(2000);
            if (!runRequested_) break;
            if (channel.Reserve(true, false, false)) board_.Handshake(board_.Settings().keepVals);
        }
    }
    if (!systemRelayOff_ && board_.Settings().keepVals) channel.Send("WDT:0;", 6, true);
    channel.Return(true);
    running_ = false;
}

void SystemRelay::Cycle() {
    std::lock_guard lock(cycleLock_);
    SerialChannel& channel = board_.Channel();
    OnlineIoBoardStatus& status = board_.Status();
    std::uint32_t inputs = 0, second = 0;
    SerialCom* com = channel.Port();
    if (com != nullptr && com->IsOpen() && channel.Send("TBI;", 4, false)) {
        unsigned a = 0, b = 0;
        if (std::strncmp(channel.Answer(), "BIN:", 4) == 0 && std::sscanf(channel.Answer() + 4, "%x,%x", &a, &b) == 2) {
            inputs = a;
            second = b;
            if (second != 0) relays_.ForgetOutputs();
            // The second board's inputs follow the first board's four.
            if (board_.Index() == 2) inputs <<= 4;
            if (inputHandler_) inputHandler_(static_cast<std::uint16_t>(inputs & 0xFFFF), restartFlag_);
            restartFlag_ = false;
        } else {
            channel.ParseAnswer("TBI;", true, false);
            channel.Return(true);
        }
    }
    status.channelStatus = channel.Status();
    status.channelErrorCode = channel.ErrorCode();
    status.inputs = inputs;
    status.second = second;
    relays_.UpdateAll(channel, status, GetTickCount());
    board_.UpdateLoops();
}
