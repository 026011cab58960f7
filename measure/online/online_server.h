// The two TCP listeners of the online data service and the connections of
// the clients each serves, one at a time. Both speak the same protocol over
// the same packet queue and the same cells; a connection frames the packets
// and leaves their meaning to its request handler.
//
// A listener's thread serves its connections itself, one after the other: a
// hand-over between threads costs a scheduling delay on a busy machine, and
// clients that connect for every question would pay it on each. A newer
// connection replaces the one being served without cutting it off: the
// replaced connection answers the request it holds (or receives within a
// short grace), closes its side, so that its peer reads the end of the
// stream and not a reset, and waits among the closing connections for the
// peer's end. The pending packet thus serves one connection at a time.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/cstring.h"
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

// Faults that repeat (a peer refused again and again, connections that keep
// failing) go to the top level of the log once a minute, with the number held
// back since the last such line; the others just below it. Its listener's
// thread only.
class OnlineFaultLog {
public:
    // The level for a fault now: 0 with `heldBack` = the faults logged below
    // the top level since the last top-level line, else 1.
    int Level(unsigned& heldBack);

private:
    std::chrono::steady_clock::time_point last_{};
    bool any_ = false;
    unsigned heldBack_ = 0;
};

class OnlineServer;

// One client's connection, served on its listener's thread.
class OnlineServerFn final {
public:
    OnlineServerFn(OnlineServer& server, int socket, const std::string& portName, OnlinePendingPacket* pending,
                   OnlineQueue* queue, const OnlineCellMap* cells, IOnlineServerCmdsListener* listener);
    ~OnlineServerFn();
    OnlineServerFn(const OnlineServerFn&) = delete;
    OnlineServerFn& operator=(const OnlineServerFn&) = delete;

    // How long a replaced connection waits for a request to start, and for
    // a started one to come whole, from the replacement on.
    static constexpr int kReplacedGraceMs = 20;
    static constexpr int kReplacedRequestMs = 500;
    // How long a replaced connection may take to send its last answer.
    static constexpr int kReplacedSendMs = 2000;

    // Serves requests until the peer closes, a transfer fails, the
    // connection is replaced and has answered, or the listener stops; true
    // when its socket is to close cleanly (this side shut, the peer's end
    // awaited), false when it is closed at once.
    bool Serve();
    // The socket, handed over (-1 left behind).
    int TakeSocket();

    // Appends the reading record of cell `id` to the actual answer.
    void AddToActualAnswer(std::uint32_t id) { handler_.AddToActualAnswer(id); }
    // Whether a stream of reading records is well formed.
    static bool CheckConsistency(const std::uint8_t* data, std::size_t length);

private:
    // Waits for `events` at the socket: true when they came, false when the
    // listener stops or the replacement's time for the step ran out (the
    // limit counted from the replacement: `replacedMs`).
    bool WaitFor(short events, int replacedMs);
    bool Replaced();
    // At a request's start: whether to read one (false: the replaced
    // connection has nothing more to answer, or the listener stops).
    bool NextRequest();
    // Bytes received (all of `n`), 0 when closed, negative on error (the
    // errno in lastError_; ETIMEDOUT for a replaced connection's request
    // that did not come whole in time, ECANCELED when the listener stops).
    int ReceiveAll(std::uint8_t* buffer, std::size_t n);
    int SendAll(const std::uint8_t* buffer, std::size_t n);
    // Reads the id list of the request and hands it to the handler; the
    // result of the read becomes the exchange's.
    void ReceiveIds();
    void LogFault(const CString& text);

    OnlineServer& server_;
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
    // When the connection first saw a newer one waiting.
    std::optional<std::chrono::steady_clock::time_point> replacedAt_;
    unsigned answeredSinceReplaced_ = 0;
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

    // For the connection being served (listener thread only).
    enum class Wake { kReady, kTimeout, kNewClient, kStop };
    // Waits up to `ms` (negative: no limit) for `events` at socket `fd` (-1:
    // none) while it accepts new connections and serves the closing ones;
    // kNewClient as soon as a new allowed connection waits, even within the
    // time.
    Wake Await(int fd, short events, int ms);
    // A newer connection waits: the one being served is replaced.
    bool HasNext() const { return !next_.empty(); }
    OnlineFaultLog& Faults() { return faults_; }

protected:
    void Run() override;
    void OnStopRequest() override;

private:
    // Accepted connections waiting for their turn, and replaced ones closing:
    // at most so many; beyond them the oldest is closed at once.
    static constexpr std::size_t kMaxWaiting = 64;
    static constexpr std::size_t kMaxClosing = 64;
    // How long a closed side waits for the peer's end.
    static constexpr int kLingerMs = 200;

    struct Closing {
        int fd;
        std::chrono::steady_clock::time_point until;
    };

    bool PeerAllowed(const std::string& ip) const;
    // Accepts every connection that waits at the listening socket.
    void AcceptAll();
    // Shuts this side of `fd` and keeps it until the peer's end or the time.
    void Close(int fd);
    void ServeClosing(const pollfd* polled, std::size_t count);

    std::string portName_;
    std::uint16_t port_ = 0;
    OnlineServerEndpoint endpoint_;
    OnlineQueue* queue_ = nullptr;
    const OnlineCellMap* cells_ = nullptr;
    IOnlineServerCmdsListener* listener_ = nullptr;
    std::mutex socketLock_;
    int listen_ = -1;
    // Set by a stop request: ends every wait.
    int wake_ = -1;
    OnlinePendingPacket pending_;
    // Listener thread only from here on.
    std::deque<int> next_;
    std::vector<Closing> closing_;
    std::vector<pollfd> polled_;
    OnlineFaultLog refused_;
    OnlineFaultLog faults_;
};
