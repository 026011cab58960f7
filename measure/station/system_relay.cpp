#include "measure/station/system_relay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/buffers/interval_timer.h"
#include "core/files/file_time.h"
#include "host/cstring.h"
#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/settings/shared_memory_block.h"

namespace {

bool port_open(SerialChannel& channel) {
    SerialCom* com = channel.Port();
    return com != nullptr && com->IsOpen();
}

std::uint64_t local_now(std::int32_t& bias) {
    int b = 0;
    const std::uint64_t t = host::filetime_to_u64(k2210::local_filetime_now_tz(b));
    bias = b;
    return t;
}

}  // namespace

SystemRelay::SystemRelay(OnlineIoBoard& board, OnlineRelayList& relays) : board_(board), relays_(relays) {}

SystemRelay::~SystemRelay() {
    RequestStop();
    Join();
}

bool SystemRelay::Start() {
    if (thread_.joinable()) return false;
    runRequested_ = true;
    running_ = true;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        running_ = false;
        return false;
    }
    return true;
}

void SystemRelay::Join() {
    if (thread_.joinable()) thread_.join();
}

void SystemRelay::SleepWhileRunning(int ms) {
    for (int waited = 0; waited < ms && runRequested_; waited += 100) Sleep(100);
}

std::string SystemRelay::ImageBlockName(int index) {
    if (index <= 1) return OnlineIoBoard::kBoardName;
    char name[64];
    std::snprintf(name, sizeof name, "%s_%u", OnlineIoBoard::kBoardName, static_cast<unsigned>(index));
    return name;
}

void SystemRelay::OpenImage() {
    image_.reset();
    if (!engine_build()) return;
    auto block = std::make_unique<SharedMemoryBlock>(ImageBlockName(board_.Index()));
    errno = 0;
    if (!block->Create(kImageBytes)) {
        const int code = errno;
        CString reason;
        reason.Format(L"%s / err code %d / %s", L"shared mem not created", code,
                      CString(host::ansi_to_wide(std::strerror(code)).c_str()));
        main_log().Log(0, L"%s error: %s", board_.BoardName(), reason);
        return;
    }
    image_ = std::move(block);
}

void SystemRelay::PublishImage() {
    if (!image_) return;
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard lock(board_.CycleLock());
        bytes = board_.Status().Serialize();
    }
    if (!image_->EnsureWritable()) return;
    image_->Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void SystemRelay::CloseImage() {
    if (!image_) return;
    image_->Close();
    image_->Invalidate();
    image_.reset();
}

void SystemRelay::Run() {
    running_ = true;
    SerialChannel& channel = board_.Channel();
    std::int32_t bias = 0;
    const std::uint64_t start = local_now(bias);
    board_.SetStartTime(start, bias);
    k2210::save_trigger().SetState(0);
    k2210::save_trigger().Start(start);
    OpenImage();
    PublishImage();
    relays_.ForgetOutputs();
    board_.ForgetOutputs();
    if (channel.Reserve(true, true, false)) board_.Handshake(board_.Settings().keepVals);
    systemRelayOff_ = false;
    while (runRequested_) {
        // The board waits while a due save interval is being handled.
        while (k2210::save_trigger().IsSavePending() && runRequested_) Sleep(100);
        if (!runRequested_) break;
        const bool turnOff = board_.Settings().turnOffWhenICPError;
        const bool allOk = faultCheck_ ? !faultCheck_(turnOff) : !board_.AnyBoardFaulty();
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
        PublishImage();

        if (port_open(channel) || systemRelayOff_) {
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
    CloseImage();
    running_ = false;
}

void SystemRelay::Cycle() {
    std::lock_guard lock(board_.CycleLock());
    SerialChannel& channel = board_.Channel();
    OnlineIoBoardStatus& status = board_.Status();
    std::uint32_t inputs = 0, second = 0;
    if (port_open(channel) && channel.Send("TBI;", 4, false)) {
        unsigned a = 0, b = 0;
        if (std::strncmp(channel.Answer(), "BIN:", 4) == 0 && std::sscanf(channel.Answer() + 4, "%x,%x", &a, &b) == 2) {
            inputs = a;
            second = b;
            if (second != 0) relays_.ForgetOutputs();
            std::int32_t bias = 0;
            const std::uint64_t now = local_now(bias);
            if (k2210::save_trigger().IsEnabled()) k2210::save_trigger().Update(now);
            // The second board's inputs follow the first board's four.
            if (board_.Index() == 2) inputs <<= 4;
            const bool first = board_.TakeRestartFlag();
            const auto bits = static_cast<std::uint16_t>(inputs & 0xFFFF);
            board_.ProcessInputs(bits, first, now, bias);
            if (inputHandler_) inputHandler_(bits, first);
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

std::unique_ptr<OnlineIoBoard> make_online_io_board() {
    return std::make_unique<OnlineIoBoard>([](OnlineIoBoard& board, OnlineRelayList& relays) {
        return std::make_unique<SystemRelay>(board, relays);
    });
}
