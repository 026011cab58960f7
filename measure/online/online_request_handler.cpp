#include "measure/online/online_request_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "core/datafile/record_header.h"
#include "measure/online/online_cell.h"
#include "measure/online/online_queue.h"
#include "measure/online/online_time.h"
#include "platform/base/logger.h"

using online::PacketHeader;

namespace {

std::string hex_bytes(const std::uint8_t* b, std::size_t n) {
    std::string s;
    char t[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(t, sizeof t, "%02x ", b[i]);
        s += t;
    }
    return s;
}

// A request's duration that holds until it is taken back: none given, or all ones.
constexpr std::uint32_t kNoDuration = 0;
constexpr std::uint32_t kEndlessDuration = 0xFFFFFFFFu;

std::uint64_t until_time(std::uint32_t seconds) {
    if (seconds == kNoDuration || seconds == kEndlessDuration) return UINT64_MAX;
    return online_local_now() + static_cast<std::uint64_t>(seconds) * 10000000ull;
}

std::string until_text(std::uint64_t until) {
    return until == UINT64_MAX ? std::string("no end") : online_time_text(until);
}

}  // namespace

OnlineRequestHandler::OnlineRequestHandler(std::string portName, OnlinePendingPacket* pending, OnlineQueue* queue,
                                           const OnlineCellMap* cells, IOnlineServerCmdsListener* listener)
    : port_(std::move(portName)), pending_(pending), queue_(queue), cells_(cells), listener_(listener) {
    answer_.SetSignature();
}

OnlineRequestHandler::~OnlineRequestHandler() { LogFaultCount(); }

void OnlineRequestHandler::LogFault(const char* text) {
    if (!faultLogged_) {
        faultLogged_ = true;
        faultLineTime_ = std::chrono::steady_clock::now();
        main_log().Log(0, L"OnlineServer (%hs): %hs", port_.c_str(), text);
        return;
    }
    main_log().Log(1, L"OnlineServer (%hs): %hs", port_.c_str(), text);
    ++uncountedFaults_;
    if (std::chrono::steady_clock::now() - faultLineTime_ >= faultLinePeriod) LogFaultCount();
}

void OnlineRequestHandler::LogFaultCount() {
    if (uncountedFaults_ == 0) return;
    main_log().Log(0, L"OnlineServer (%hs): %llu more damaged headers", port_.c_str(),
                   static_cast<unsigned long long>(uncountedFaults_));
    uncountedFaults_ = 0;
    faultLineTime_ = std::chrono::steady_clock::now();
}

void OnlineRequestHandler::LogHeader(int level, const char* text, const PacketHeader& h) {
    if (!main_log().IsLevelEnabled(level)) return;
    const std::string bytes = hex_bytes(h.bytes, online::kHeaderSize);
    main_log().Log(level, L"OnlineServer (%hs): %hs %hs", port_.c_str(), text, bytes.c_str());
}

void OnlineRequestHandler::AddToActualAnswer(std::uint32_t id) {
    const std::size_t before = actual_.size();
    try {
        const auto it = cells_ ? cells_->find(id) : OnlineCellMap::const_iterator();
        if (!cells_ || it == cells_->end() || it->second == nullptr) throw std::out_of_range("no cell");
        OnlineData& d = it->second->GetData();
        std::lock_guard g(d.Mutex());
        const std::int32_t len = d.header.GetDataSize();
        const std::uint32_t have = d.compact ? d.compact->GetByteSize() : 0;
        const std::uint32_t n = len > 0 ? std::min<std::uint32_t>(static_cast<std::uint32_t>(len), have) : 0;
        actual_.insert(actual_.end(), d.opcName, d.opcName + online::kTextBlockSize);
        k2210::RecordHeader h = d.header;
        h.Set<std::int32_t>(k2210::RecordHeader::kDataSize, static_cast<std::int32_t>(n));
        actual_.insert(actual_.end(), h.bytes, h.bytes + k2210::RecordHeader::kSize);
        actual_.insert(actual_.end(), d.definitionBytes.begin(), d.definitionBytes.end());
        if (n > 0) actual_.insert(actual_.end(), d.compact->GetData(), d.compact->GetData() + n);
    } catch (const std::exception&) {
        main_log().Log(1, L"AddToActualAnswer: error while adding record %d", static_cast<int>(id));
        actual_.resize(before);
    }
}

void OnlineRequestHandler::Execute(const PacketHeader& request, std::vector<std::uint8_t>*& payload, bool& idList) {
    using namespace online;
    const char* port = port_.c_str();
    auto& log = main_log();
    const std::uint32_t a = request.Get(kParamA);
    const std::uint32_t c = request.Get(kParamC);
    switch (request.GetCommand()) {
        case CMD_PING:
            LogHeader(1, "received CMD_PING", request);
            break;
        case CMD_SEND: {
            LogHeader(1, "received CMD_SEND", request);
            if (pending_->packet.empty()) {
                if (queue_ != nullptr) queue_->Take(pending_->packet, pending_->queueEmpty, pending_->dataLost);
            }
            answer_.Set(kAnswer1, static_cast<std::uint32_t>(pending_->packet.size()));
            answer_.Set(kAnswer2, payload_crc(pending_->packet));
            answer_.Set(kAnswer3, pending_->dataLost ? 1 : 0);
            payload = &pending_->packet;
            log.Log(1, L"OnlineServer (%hs): answer packet size = %dB", port, static_cast<int>(pending_->packet.size()));
            break;
        }
        case CMD_ACK:
            LogHeader(1, "received CMD_ACK", request);
            answer_.Set(kAnswer1, pending_->queueEmpty == 0 ? 1 : 0);
            pending_->packet.clear();
            if (queue_ != nullptr) queue_->Release();
            log.Log(1, L"OnlineServer (%hs): answer %hs", port, pending_->queueEmpty == 0 ? "queue not empty" : "queue empty");
            break;
        case CMD_BUTTON:
            log.Log(0, L"OnlineServer (%hs): received CMD_BUTTON (%u) stop: %hs", port, a, until_text(until_time(c)).c_str());
            idList = true;
            break;
        case CMD_LOG:
            LogHeader(1, "received CMD_LOG", request);
            answer_.Set(kAnswer1, 0);
            answer_.Set(kAnswer2, 0);
            answer_.Set(kAnswer3, 0);
            log.Log(1, L"OnlineServer (%hs): answer log size = %dB", port, static_cast<int>(logBuffer_.size()));
            break;
        case CMD_SIZE: {
            LogHeader(1, "received CMD_SIZE", request);
            const std::uint64_t n = queue_ != nullptr ? queue_->GetByteCount() : 0;
            answer_.Set(kAnswer1, static_cast<std::uint32_t>(n));
            answer_.Set(kAnswer2, static_cast<std::uint32_t>(n >> 32));
            log.Log(1, L"OnlineServer (%hs): answer size = %dB", port, static_cast<int>(n));
            break;
        }
        case CMD_ACTUAL:
            LogHeader(1, "received CMD_ACTUAL", request);
            actual_.clear();
            AddToActualAnswer(a);
            answer_.Set(kAnswer1, static_cast<std::uint32_t>(actual_.size()));
            answer_.Set(kAnswer2, payload_crc(actual_));
            answer_.Set(kAnswer3, answerCounter_++);
            payload = &actual_;
            log.Log(1, L"OnlineServer (%hs): answer packet size = %dB", port, static_cast<int>(actual_.size()));
            break;
        case CMD_BUTTON_GET: {
            LogHeader(1, "received CMD_BUTTON_GET", request);
            const int v = listener_ && listener_->ButtonGet() ? 1 : 0;
            answer_.Set(kAnswer1, static_cast<std::uint32_t>(v));
            log.Log(1, L"OnlineServer (%hs): answer %d", port, v);
            break;
        }
        case CMD_ALL_READINGS:
            log.Log(0, L"OnlineServer (%hs): received CMD_ALL_READINGS (%u) stop %hs", port, a, until_text(until_time(c)).c_str());
            idList = true;
            break;
        case CMD_ALL_READINGS_GET: {
            LogHeader(1, "received CMD_ALL_READINGS_GET", request);
            const int v = listener_ && listener_->AllReadingsGet() ? 1 : 0;
            answer_.Set(kAnswer1, static_cast<std::uint32_t>(v));
            log.Log(1, L"OnlineServer (%hs): answer %d", port, v);
            break;
        }
        case CMD_ONE_READING:
            log.Log(0, L"OnlineServer (%hs): received CMD_ONE_READING (%u)", port, a);
            idList = true;
            break;
        case CMD_ONE_READING_BUTTON:
            log.Log(0, L"OnlineServer (%hs): received CMD_ONE_READING_BUTTON (%u)", port, a);
            idList = true;
            break;
        case CMD_SPEED: {
            const std::uint32_t bits = request.Get(kParamB);
            float f = 0.0f;
            std::memcpy(&f, &bits, sizeof f);
            log.Log(1, L"OnlineServer (%hs): received CMD_SPEED (%u, %gHz)", port, a, static_cast<double>(f));
            // A value that is no number never reaches a speed source.
            if (!std::isfinite(f)) log.Log(0, L"OnlineServer (%hs): CMD_SPEED value not finite, ignored", port);
            else if (listener_) listener_->Speed(a, static_cast<double>(f));
            break;
        }
        case CMD_TALON_SERIALIZED:
        case CMD_TALON_COPIED: {
            const bool serialized = request.GetCommand() == CMD_TALON_SERIALIZED;
            LogHeader(1, serialized ? "received CMD_TALON_SERIALIZED" : "received CMD_TALON_COPIED", request);
            tree_.clear();
            if (listener_) {
                if (serialized) listener_->TalonSerialized(tree_);
                else listener_->TalonCopied(tree_);
            }
            answer_.Set(kAnswer1, static_cast<std::uint32_t>(tree_.size()));
            answer_.Set(kAnswer2, payload_crc(tree_));
            answer_.Set(kAnswer3, answerCounter_++);
            payload = &tree_;
            log.Log(1, L"OnlineServer (%hs): answer packet size = %dB", port, static_cast<int>(tree_.size()));
            break;
        }
        default:
            answer_.bytes[kResult] = kResultUnknown;
            LogHeader(1, "received unknown command", request);
            break;
    }
}

OnlineAnswer OnlineRequestHandler::Handle(const PacketHeader& request) {
    using namespace online;
    OnlineAnswer out;
    std::memcpy(answer_.bytes, request.bytes, kHeaderSize);
    answer_.SetSignature();
    std::vector<std::uint8_t>* payload = nullptr;
    bool idList = false;
    if (!request.HasSignature()) {
        answer_.bytes[kResult] = kResultSignature;
        answer_.Seal();
        LogFault("received error sign");
        LogHeader(1, "answer", answer_);
    } else if (!request.IsIntact()) {
        answer_.bytes[kResult] = kResultCheck;
        answer_.Seal();
        LogFault("received error xor");
        LogHeader(1, "answer", answer_);
    } else {
        answer_.bytes[kResult] = kResultOk;
        Execute(request, payload, idList);
        answer_.Seal();
        // The request's own line says what came in: its answer stays below the top level.
        if (request.GetCommand() != CMD_SPEED) LogHeader(1, "answer", answer_);
    }
    out.header = answer_;
    out.payload = payload;
    out.idList = idList;
    return out;
}

void OnlineRequestHandler::HandleIds(const PacketHeader& request, const std::vector<std::uint32_t>& ids) {
    using namespace online;
    if (listener_ == nullptr) return;
    const std::uint32_t a = request.Get(kParamA);
    const std::uint64_t until = until_time(request.Get(kParamC));
    switch (request.GetCommand()) {
        case CMD_BUTTON: listener_->Button(a, ids, until); break;
        case CMD_ALL_READINGS: listener_->AllReadings(a != 0, ids, until); break;
        case CMD_ONE_READING: listener_->OneReading(ids); break;
        case CMD_ONE_READING_BUTTON: listener_->OneReadingButton(ids); break;
        default: break;
    }
}
