// The two TCP listeners of the online data service and the connection of the
// one client each serves at a time. Both speak the same protocol over the
// same packet queue and the same cells; a connection frames the packets and
// leaves their meaning to its request handler.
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
#include "measure/online/online_request_handler.h"
#include "platform/threads/thread.h"

class OnlineQueue;

// Where a listener accepts clients.
struct OnlineServerEndpoint {
    std::uint16_t port = 37161;
    std::string bindAddress = "127.0.0.1";
    // Empty: every peer is served.
    std::vector<std::string> allowedPeers;
};

class OnlineServerFn final : public Thread {
public:
    OnlineServerFn(int socket, const std::string& portName, OnlinePendingPacket* pending, OnlineQueue* queue,
                   const OnlineCellMap* cells, IOnlineServerCmdsListener* listener);
    ~OnlineServerFn() override;

    // Appends the reading record of cell `id` to the actual answer.
    void AddToActualAnswer(std::uint32_t id) { handler_.AddToActualAnswer(id); }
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
    // Reads the id list of the request and hands it to the handler; the
    // result of the read becomes the exchange's.
    void ReceiveIds();
    void CloseSocket();

    std::mutex socketLock_;
    int socket_ = -1;
    std::string port_;
    OnlineRequestHandler handler_;
    online::PacketHeader request_;
    int result_ = 0;
    // errno of the last failed receive or send, for the closing log line.
    int lastError_ = 0;
    // The answer as sent: header and payload in one buffer.
    std::vector<std::uint8_t> out_;
    static constexpr std::size_t kKeptSendBuffer = 1u << 20;
    std::vector<std::uint32_t> ids_;
    std::atomic<bool> running_{true};
};

class OnlineServer final : public Thread {
public:
    // Opens the listening socket and starts accepting; throws
    // std::runtime_error ("socket failed", "bind failed", ...). The queue
    // (null: none), the cells and the listener outlive the listener.
    OnlineServer(const OnlineServerEndpoint& endpoint, OnlineQueue* queue, const OnlineCellMap* cells,
                 IOnlineServerCmdsListener* listener);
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
    OnlineQueue* queue_ = nullptr;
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
