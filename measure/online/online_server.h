// The two TCP listeners of the online data service and the handler of the
// one client each serves at a time. Both speak the same protocol over the
// same packet queue and the same cells.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "measure/online/online_protocol.h"
#include "platform/threads/thread.h"

class OnlineCell;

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

// Where a listener accepts clients.
struct OnlineServerEndpoint {
    std::uint16_t port = 37161;
    std::string bindAddress = "127.0.0.1";
    // Empty: every peer is served.
    std::vector<std::string> allowedPeers;
};

// The packet a client fetched and has not acknowledged; it outlives the
// connection and goes to the listener's next client.
struct OnlinePendingPacket {
    std::vector<std::uint8_t> packet;
    std::uint8_t queueEmpty = 1;
    std::uint8_t dataLost = 0;
};

class OnlineServerFn final : public Thread {
public:
    OnlineServerFn(int socket, const std::string& portName, OnlinePendingPacket* pending, const OnlineCellMap* cells,
                   IOnlineServerCmdsListener* listener);
    ~OnlineServerFn() override;

    // Appends the reading record of cell `id` to the actual answer.
    void AddToActualAnswer(std::uint32_t id);
    bool IsRunning() const { return running_; }
    // Whether a stream of reading records is well formed.
    static bool CheckConsistency(const std::uint8_t* data, std::size_t length);

protected:
    void Run() override;
    void OnStopRequest() override;

private:
    // Bytes received (all of `n`), 0 when closed, negative on error.
    int ReceiveAll(std::uint8_t* buffer, std::size_t n);
    int SendAll(const std::uint8_t* buffer, std::size_t n);
    void Execute(std::vector<std::uint8_t>*& payload, bool& idList);
    void LogHeader(int level, const char* text, const online::PacketHeader& h);
    void CloseSocket();

    std::mutex socketLock_;
    int socket_ = -1;
    std::string port_;
    OnlinePendingPacket* pending_ = nullptr;
    online::PacketHeader request_;
    online::PacketHeader answer_;
    int result_ = 0;
    // errno of the last failed receive or send, for the closing log line.
    int lastError_ = 0;
    std::vector<std::uint8_t> logBuffer_;
    std::vector<std::uint8_t> actual_;
    std::vector<std::uint8_t> tree_;
    // The answer as sent: header and payload in one buffer.
    std::vector<std::uint8_t> out_;
    static constexpr std::size_t kKeptSendBuffer = 1u << 20;
    std::uint32_t answerCounter_ = 0;
    const OnlineCellMap* cells_ = nullptr;
    IOnlineServerCmdsListener* listener_ = nullptr;
    std::vector<std::uint32_t> ids_;
    std::atomic<bool> running_{true};
};

class OnlineServer final : public Thread {
public:
    // Opens the listening socket and starts accepting; throws
    // std::runtime_error ("socket failed", "bind failed", ...).
    OnlineServer(const OnlineServerEndpoint& endpoint, const OnlineCellMap* cells, IOnlineServerCmdsListener* listener);
    ~OnlineServer() override;

    std::uint16_t Port() const { return port_; }

protected:
    void Run() override;
    void OnStopRequest() override;

private:
    bool PeerAllowed(const std::string& ip) const;

    std::string portName_;
    std::uint16_t port_ = 0;
    OnlineServerEndpoint endpoint_;
    const OnlineCellMap* cells_ = nullptr;
    IOnlineServerCmdsListener* listener_ = nullptr;
    std::mutex socketLock_;
    int listen_ = -1;
    OnlinePendingPacket pending_;
    std::unique_ptr<OnlineServerFn> client_;
    // Refused peers, for the log's rate limit (listener thread only).
    std::chrono::steady_clock::time_point lastRefusedLog_{};
    unsigned refusedSinceLog_ = 0;
};
