// The protocol of the online data service as a function of the request: one
// decoded request header (and, for the id-list commands, the ids that follow
// it) in, the sealed answer header and its payload out. It touches no socket;
// the connection (`OnlineServerFn`) frames the bytes and calls it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "measure/online/online_protocol.h"

class OnlineCell;
class OnlineQueue;

// What the servers ask of the online interface, on their client threads.
class IOnlineServerCmdsListener {
public:
    virtual void OneReading(const std::vector<std::uint32_t>& ids) = 0;
    virtual void OneReadingAll() = 0;
    virtual void OneReadingButton(const std::vector<std::uint32_t>& ids) = 0;
    virtual void OneReadingButtonAll() = 0;
    virtual void AllReadings(bool on, const std::vector<std::uint32_t>& ids, std::uint64_t until) = 0;
    virtual void AllReadingsAll(bool on, std::uint64_t until) = 0;
    virtual bool AllReadingsGet() = 0;
    virtual void Button(std::uint32_t mask, const std::vector<std::uint32_t>& ids, std::uint64_t until) = 0;
    virtual void ButtonAll(std::uint32_t mask, std::uint64_t until) = 0;
    virtual int ButtonGet() = 0;
    virtual void Speed(std::uint32_t id, double hz) = 0;
    virtual void TalonSerialized(std::vector<std::uint8_t>& out) = 0;
    virtual void TalonCopied(std::vector<std::uint8_t>& out) = 0;

protected:
    ~IOnlineServerCmdsListener() = default;
};

using OnlineCellMap = std::map<std::uint32_t, OnlineCell*>;

// The packet a client fetched and has not acknowledged; it outlives the
// connection and goes to the listener's next client.
struct OnlinePendingPacket {
    std::vector<std::uint8_t> packet;
    std::uint8_t queueEmpty = 1;
    std::uint8_t dataLost = 0;
};

// One request's answer as the connection sends it.
struct OnlineAnswer {
    // Sealed: signature, result, answer parameters and check byte set.
    online::PacketHeader header;
    // Sent right after the header when not null and not empty; stays valid
    // until the handler's next request.
    const std::vector<std::uint8_t>* payload = nullptr;
    // The request is followed by an id list of its parameter B ids, which
    // the connection reads (after the answer is decided, before it is sent)
    // and hands to HandleIds.
    bool idList = false;
};

class OnlineRequestHandler {
public:
    // `portName` tags the log lines; the pending packet, the queue (null: an
    // empty one), the cells and the listener (null: none) outlive the handler.
    OnlineRequestHandler(std::string portName, OnlinePendingPacket* pending, OnlineQueue* queue,
                         const OnlineCellMap* cells, IOnlineServerCmdsListener* listener);
    // Logs the faults of the connection not yet counted in the log.
    ~OnlineRequestHandler();
    OnlineRequestHandler(const OnlineRequestHandler&) = delete;
    OnlineRequestHandler& operator=(const OnlineRequestHandler&) = delete;

    OnlineAnswer Handle(const online::PacketHeader& request);
    // The ids of an id-list request, all of them read: the listener's call.
    void HandleIds(const online::PacketHeader& request, const std::vector<std::uint32_t>& ids);

    // Appends the reading record of cell `id` to the actual answer.
    void AddToActualAnswer(std::uint32_t id);

    // A damaged header (bad signature or check byte) is logged at the top
    // level once per connection; the later ones are counted, and the count
    // is logged at most once a period and when the connection ends, so that
    // a client sending garbage cannot push the log's history out.
    std::chrono::milliseconds faultLinePeriod{std::chrono::minutes(1)};

private:
    void Execute(const online::PacketHeader& request, std::vector<std::uint8_t>*& payload, bool& idList);
    void LogHeader(int level, const char* text, const online::PacketHeader& h);
    void LogFault(const char* text);
    void LogFaultCount();

    std::string port_;
    OnlinePendingPacket* pending_ = nullptr;
    OnlineQueue* queue_ = nullptr;
    const OnlineCellMap* cells_ = nullptr;
    IOnlineServerCmdsListener* listener_ = nullptr;
    online::PacketHeader answer_;
    std::vector<std::uint8_t> logBuffer_;
    std::vector<std::uint8_t> actual_;
    std::vector<std::uint8_t> tree_;
    std::uint32_t answerCounter_ = 0;
    bool faultLogged_ = false;
    std::uint64_t uncountedFaults_ = 0;
    std::chrono::steady_clock::time_point faultLineTime_{};
};
