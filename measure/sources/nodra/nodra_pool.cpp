#include "measure/sources/nodra/nodra_pool.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/system/net/socket.h"

namespace {
constexpr const wchar_t* kUncompletedAnswer = L"NodraPool error: uncompleted answer!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";
}  // namespace

NodraPool::NodraPool(NodraPoolOptions options) : options_(std::move(options)) {}

NodraPool::~NodraPool() {
    worker_.RequestStop();
    worker_.Stop(INFINITE);
    hotspot_.Close();
}

const wchar_t* NodraPool::StateName(std::int32_t state) {
    switch (state) {
    case STATUS_STATE_CONNECTING: return L"STATUS_STATE_CONNECTING";
    case STATUS_STATE_NOWIFI: return L"STATUS_STATE_NOWIFI";
    case STATUS_STATE_NOHOTSPOT: return L"STATUS_STATE_NOHOTSPOT";
    default: return L"STATUS_STATE_STOPPED";
    }
}

void NodraPool::SetState(std::int32_t state) {
    bool changed;
    {
        std::lock_guard guard(lock_);
        changed = state_ != state;
        state_ = state;
    }
    if (changed) main_log().Log(-1, L"NodraPool: %s", StateName(state));
}

std::int32_t NodraPool::State() const {
    std::lock_guard guard(lock_);
    return state_;
}

int NodraPool::WantedCounter(std::uint32_t serial) const {
    std::lock_guard guard(lock_);
    const auto it = wanted_.find(serial);
    return it == wanted_.end() ? -1 : it->second;
}

std::size_t NodraPool::FoundCount() const {
    std::lock_guard guard(lock_);
    return found_.size();
}

void NodraPool::Start() {
    main_log().Log(-1, L"NodraPool: starting");
    if (worker_.IsAlive() && worker_.ShouldRun()) return;
    // A worker still finishing its last listing ends first: its end would
    // otherwise undo the new start.
    worker_.Stop(INFINITE);
    SetState(STATUS_STATE_CONNECTING);
    {
        std::lock_guard guard(lock_);
        scanRequest_ = true;
    }
    worker_.Start([this] { Listing(); }, [this] { OnStopped(); }, false);
    worker_.Trigger();
}

void NodraPool::Stop() {
    worker_.RequestStop();
    main_log().Log(-1, L"NodraPool: stop");
}

bool NodraPool::FindUnit(std::uint32_t serial, NodraUnitRecord& record, std::int32_t& status) {
    bool added = false, report = false;
    {
        std::lock_guard guard(lock_);
        status = state_;
        const auto it = found_.find(serial);
        if (it != found_.end()) {
            record = it->second;
            return true;
        }
        added = wanted_.find(serial) == wanted_.end();
        int& counter = wanted_[serial];
        if (counter >= kEmptyCyclesNotFound) status = kStatusNotFound;
        if (counter == kEmptyCyclesNotFound) {
            counter = kEmptyCyclesNotFound + 1;
            report = true;
        }
    }
    if (added) main_log().Log(-1, L"NodraPool: device %u added", serial);
    if (report) main_log().Log(0, L"NodraPool: device %u not found", serial);
    record.Clear();
    worker_.Trigger();
    return false;
}

void NodraPool::ReleaseUnit(std::uint32_t serial) {
    {
        std::lock_guard guard(lock_);
        wanted_.erase(serial);
    }
    main_log().Log(-1, L"NodraPool: device %u remove", serial);
}

void NodraPool::ResetUnit(std::uint32_t serial) {
    {
        std::lock_guard guard(lock_);
        found_.erase(serial);
        resetDuringRequest_[serial] = requestsSent_;
    }
    main_log().Log(-1, L"NodraPool: device %u reseted", serial);
    worker_.Trigger();
}

bool NodraPool::NothingWanted() {
    std::lock_guard guard(lock_);
    return wanted_.empty() && !scanRequest_;
}

bool NodraPool::WaitAndCheck(DWORD ms) {
    if (worker_.WaitStop(ms) == WAIT_OBJECT_0) return true;
    return NothingWanted();
}

void NodraPool::Listing() {
    main_log().Log(-1, L"NodraPool: listing begin");
    while (worker_.ShouldRun() && !NothingWanted()) {
        if (DiscoveryCycle() == CycleEnd::kEndListing) return;
        worker_.WaitStop(options_.retryWaitMs);
    }
    main_log().Log(-1, L"NodraPool: listing end");
}

void NodraPool::ResetSearchCounters() {
    for (auto& [serial, counter] : wanted_) counter = 0;
}

void NodraPool::Fail(std::int32_t state) {
    bool changed;
    {
        std::lock_guard guard(lock_);
        ResetSearchCounters();
        found_.clear();
        changed = state_ != state;
        state_ = state;
    }
    if (changed) main_log().Log(0, L"NodraPool: %s", StateName(state));
    hotspot_.Close();
}

NodraPool::CycleEnd NodraPool::DiscoveryCycle() {
    HotspotAdapter adapter = find_hotspot_adapter(options_.hotspotInterface, false);
    if (adapter.address.empty() || !hotspot_.IsStarted()) {
        if (!wifi_interface_present()) {
            Fail(STATUS_STATE_NOWIFI);
            return CycleEnd::kFailed;
        }
        bool present = false;
        for (int i = 0; i < options_.adapterWaits && !present; ++i) {
            if (WaitAndCheck(options_.adapterWaitMs)) return CycleEnd::kEndListing;
            present = wifi_interface_present();
        }
        if (!present) {
            Fail(STATUS_STATE_NOWIFI);
            return CycleEnd::kFailed;
        }
        hotspot_.Close();
        const bool started = hotspot_.StartCommand(options_.hotspotCommand);
        if (started) {
            SetState(STATUS_STATE_CONNECTING);
            adapter = HotspotAdapter();
            for (int i = 0; i < options_.adapterWaits && adapter.address.empty(); ++i) {
                if (WaitAndCheck(options_.adapterWaitMs)) return CycleEnd::kEndListing;
                adapter = find_hotspot_adapter(options_.hotspotInterface, false);
            }
        }
        if (!started || adapter.address.empty()) {
            Fail(STATUS_STATE_NOHOTSPOT);
            return CycleEnd::kFailed;
        }
    }
    SetState(STATUS_STATE_CONNECTING);

    try {
        Socket socket(L"nodra udp");
        socket.Create(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        const int on = 1;
        socket.SetOption(SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        const DWORD timeout = options_.receiveTimeoutMs;
        socket.SetOption(SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(options_.discoveryPort);
        inet_pton(AF_INET, adapter.broadcast.c_str(), &to.sin_addr);
        const std::vector<BYTE> request = build_discovery_request();
        std::uint64_t thisRequest;
        {
            std::lock_guard guard(lock_);
            thisRequest = ++requestsSent_;
        }
        socket.SendTo(reinterpret_cast<const sockaddr*>(&to), sizeof to, request.data(),
                      static_cast<int>(request.size()), 0);
        for (;;) {
            NodraPacketBuffer answer(nodra::kDiscoveryAnswerBytes);
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const int n = socket.ReceiveFrom(reinterpret_cast<sockaddr*>(&from), &fromLength, answer.Data(),
                                             static_cast<int>(answer.Size()), 0);
            // A time-out leaves the sender unset; an empty datagram has one
            // and is only a short answer.
            if (n == 0 && from.sin_family != AF_INET) {
                std::lock_guard guard(lock_);
                for (auto& [serial, counter] : wanted_)
                    if (counter < kEmptyCyclesNotFound) ++counter;
                scanRequest_ = false;
                return CycleEnd::kFailed;
            }
            // Answers arriving without pause must not hold off a stop.
            if (!worker_.ShouldRun()) return CycleEnd::kFailed;
            if (n < static_cast<int>(nodra::kDiscoveryAnswerBytes)) {
                main_log().Log(0, kUncompletedAnswer);
                continue;
            }
            if (!check_packet_text(answer, L"nodra udp", L"CMD_PARAM", k2210::kNodraPacketKey, nodra::CMD_PARAM,
                                   nullptr, nullptr)
                     .IsEmpty())
                continue;
            NodraUnitRecord record;
            std::uint32_t serial = 0;
            read_unit_record(answer, record, serial);
            char sender[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
            const std::string claimed = host::to_utf8(std::wstring(record.address.GetString()));
            // Only the unit itself may name its address, and only one on the
            // hotspot's network: anything else would steer the connection.
            if (claimed != sender || !same_subnet(claimed, adapter.address, adapter.netmask)) {
                main_log().Log(0, L"NodraPool: answer for ip = %hs from %hs dropped", claimed.c_str(), sender);
                continue;
            }
            bool isNew;
            {
                std::lock_guard guard(lock_);
                const auto reset = resetDuringRequest_.find(serial);
                if (reset != resetDuringRequest_.end()) {
                    if (reset->second >= thisRequest) continue;
                    resetDuringRequest_.erase(reset);
                }
                isNew = found_.find(serial) == found_.end();
                found_[serial] = record;
                wanted_.erase(serial);
            }
            if (isNew) {
                main_log().Log(-1, L"NodraPool: device answered ip = %hs, port = %d", sender,
                               static_cast<int>(ntohs(from.sin_port)));
                main_log().Log(-1, L"NodraPool: device found ip = %hs, port = %d, serial = % u", claimed.c_str(),
                               static_cast<int>(record.port), serial);
            }
        }
    } catch (const utils::UtilsError&) {
        return CycleEnd::kFailed;
    }
}

void NodraPool::OnStopped() {
    main_log().Log(-1, L"NodraPool: stopping");
    {
        std::lock_guard guard(lock_);
        found_.clear();
        wanted_.clear();
        resetDuringRequest_.clear();
        state_ = kStateStopped;
    }
    hotspot_.Close();
    main_log().Log(-1, L"NodraPool: stopped");
}
