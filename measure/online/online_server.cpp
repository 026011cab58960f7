#include "measure/online/online_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "core/datafile/record_header.h"
#include "core/defs/definition.h"
#include "core/io/stream.h"
#include "host/codepage.h"
#include "platform/base/logger.h"


namespace {

CString sys_text(int err) { return CString(host::from_utf8(std::strerror(err)).c_str()); }

}  // namespace

// ------------------------------------------------------------ fault log

int OnlineFaultLog::Level(unsigned& heldBack) {
    const auto now = std::chrono::steady_clock::now();
    if (any_ && now - last_ < std::chrono::minutes(1)) {
        ++heldBack_;
        return 1;
    }
    any_ = true;
    last_ = now;
    heldBack = heldBack_;
    heldBack_ = 0;
    return 0;
}

// ------------------------------------------------------------ client handler

OnlineServerFn::OnlineServerFn(OnlineServer& server, int socket, const std::string& portName,
                               OnlinePendingPacket* pending, OnlineQueue* queue, const OnlineCellMap* cells,
                               IOnlineServerCmdsListener* listener)
    : server_(server), socket_(socket), port_(portName), handler_(portName, pending, queue, cells, listener) {
    // Answers go out at once, not held back for the peer's acknowledgement.
    const int one = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Connection chatter stays below the top level: a client that reconnects
    // in a loop must not push the log's history out.
    main_log().Log(1, L"OnlineServer (%hs): client running", port_.c_str());
}

OnlineServerFn::~OnlineServerFn() {
    main_log().Log(1, L"OnlineServer (%hs): client destroying", port_.c_str());
    if (socket_ >= 0) ::close(socket_);
    main_log().Log(1, L"OnlineServer (%hs): client destroyed", port_.c_str());
}

int OnlineServerFn::TakeSocket() {
    const int fd = socket_;
    socket_ = -1;
    return fd;
}

bool OnlineServerFn::Replaced() {
    if (!replacedAt_ && server_.HasNext()) replacedAt_ = std::chrono::steady_clock::now();
    return replacedAt_.has_value();
}

bool OnlineServerFn::WaitFor(short events, int replacedMs) {
    for (;;) {
        int ms = -1;
        if (Replaced()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *replacedAt_ + std::chrono::milliseconds(replacedMs) - std::chrono::steady_clock::now());
            ms = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        switch (server_.Await(socket_, events, ms)) {
            case OnlineServer::Wake::kReady: return true;
            case OnlineServer::Wake::kStop: return false;
            case OnlineServer::Wake::kTimeout:
                if (ms >= 0) return false;
                break;
            case OnlineServer::Wake::kNewClient: break;  // the limit from now on
        }
    }
}

bool OnlineServerFn::NextRequest() {
    if (!Replaced()) return WaitFor(POLLIN, kReplacedGraceMs);
    // The request that came before the replacement is answered, and what
    // is already here (for a bounded time); after an answer the connection ends.
    if (std::chrono::steady_clock::now() - *replacedAt_ >= std::chrono::milliseconds(kReplacedRequestMs)) return false;
    int queued = 0;
    if (::ioctl(socket_, FIONREAD, &queued) != 0) queued = 0;
    if (queued > 0) return true;
    if (answeredSinceReplaced_ > 0) return false;
    return WaitFor(POLLIN, kReplacedGraceMs);
}

int OnlineServerFn::ReceiveAll(std::uint8_t* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (!WaitFor(POLLIN, kReplacedRequestMs)) {
            lastError_ = Replaced() ? ETIMEDOUT : ECANCELED;
            return -1;
        }
        main_log().Log(1, L"OnlineServer (%hs): recv begin", port_.c_str());
        const ssize_t r = ::recv(socket_, buffer + done, n - done, MSG_DONTWAIT);
        // Taken before logging, which may change errno.
        const int err = r < 0 ? errno : 0;
        main_log().Log(1, L"OnlineServer (%hs): recv returned %d", port_.c_str(), static_cast<int>(r));
        if (r < 0 && (err == EINTR || err == EAGAIN || err == EWOULDBLOCK)) continue;
        if (r < 0) lastError_ = err;
        if (r <= 0) return static_cast<int>(r);
        done += static_cast<std::size_t>(r);
    }
    return static_cast<int>(done);
}

int OnlineServerFn::SendAll(const std::uint8_t* buffer, std::size_t n) {
    std::size_t done = 0;
    int last = 0;
    while (done < n) {
        const ssize_t r = ::send(socket_, buffer + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A peer that reads slowly: the listener goes on accepting meanwhile.
            if (!WaitFor(POLLOUT, kReplacedSendMs)) {
                lastError_ = Replaced() ? ETIMEDOUT : ECANCELED;
                return -1;
            }
            continue;
        }
        if (r < 0) lastError_ = errno;
        if (r <= 0) return r < 0 ? -1 : 0;
        done += static_cast<std::size_t>(r);
        last = static_cast<int>(r);
    }
    return last;
}

void OnlineServerFn::LogFault(const CString& text) {
    unsigned heldBack = 0;
    const int level = server_.Faults().Level(heldBack);
    if (level == 0 && heldBack > 0) {
        CString line;
        line.Format(L"%s (%u more since the last such line)", text.GetString(), heldBack);
        main_log().Log(0, line);
    } else {
        main_log().Log(level, text);
    }
}

bool OnlineServerFn::Serve() {
    using namespace online;
    for (;;) {
        if (!NextRequest()) {
            if (!Replaced()) return false;  // the listener stops
            main_log().Log(1, L"OnlineServer (%hs): client replaced, closing", port_.c_str());
            return true;
        }
        result_ = ReceiveAll(request_.bytes, kHeaderSize);
        if (result_ > 0) {
            const OnlineAnswer answer = handler_.Handle(request_);
            if (answer.idList) ReceiveIds();
            if (result_ > 0) {
                // One buffer in one send: a header sent apart from its payload
                // waits for the peer's delayed acknowledgement.
                out_.assign(answer.header.bytes, answer.header.bytes + kHeaderSize);
                if (answer.payload != nullptr && !answer.payload->empty())
                    out_.insert(out_.end(), answer.payload->begin(), answer.payload->end());
                result_ = SendAll(out_.data(), out_.size());
                // A large packet's copy is not kept between answers.
                if (out_.capacity() > kKeptSendBuffer) std::vector<std::uint8_t>().swap(out_);
                if (result_ > 0 && Replaced()) ++answeredSinceReplaced_;
            }
        }
        if (result_ == 0) {
            main_log().Log(1, L"OnlineServer (%hs): client connection closed", port_.c_str());
            return false;
        }
        if (result_ < 0) {
            const int err = lastError_;
            if (err == ECANCELED) return false;
            if (err == ETIMEDOUT && Replaced()) {
                // The replaced client's request or answer did not get through in time.
                main_log().Log(1, L"OnlineServer (%hs): replaced client's exchange unfinished, closed",
                               port_.c_str());
                return true;
            }
            CString text;
            text.Format(L"OnlineServer (%hs): connection failed with error: %d %s", port_.c_str(), err,
                        sys_text(err).GetString());
            LogFault(text);
            return false;
        }
    }
}

void OnlineServerFn::ReceiveIds() {
    using namespace online;
    const std::uint32_t count = request_.Get(kParamB);
    if (count > kMaxIds) {
        // Checked before anything is allocated: the peer ends here.
        main_log().Log(0, L"OnlineServer (%hs): id list of %u ids refused", port_.c_str(), count);
        result_ = 0;
        return;
    }
    if (count > 0) {
        ids_.assign(count, 0);
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(count) * 4);
        const int r = ReceiveAll(raw.data(), raw.size());
        if (r <= 0) {
            if (lastError_ != ECANCELED) {
                CString text;
                text.Format(L"OnlineServer (%hs): error while reading ids", port_.c_str());
                LogFault(text);
            }
            result_ = r;
            return;
        }
        std::string text;
        for (std::uint32_t i = 0; i < count; ++i) {
            ids_[i] = static_cast<std::uint32_t>(raw[4 * i]) | raw[4 * i + 1] << 8 | raw[4 * i + 2] << 16 |
                      static_cast<std::uint32_t>(raw[4 * i + 3]) << 24;
            if (text.size() < 4000) text += std::to_string(ids_[i]) + ", ";
        }
        main_log().Log(0, L"OnlineServer (%hs): ids %hs", port_.c_str(), text.c_str());
    } else {
        ids_.clear();
    }
    if (result_ > 0) handler_.HandleIds(request_, ids_);
}

bool OnlineServerFn::CheckConsistency(const std::uint8_t* data, std::size_t length) {
    auto& log = main_log();
    std::size_t pos = 0;
    while (pos < length) {
        const std::size_t start = pos;
        if (length - pos < online::kTextBlockSize) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: pos error 1, pos = 0x%x", static_cast<unsigned>(start));
            return false;
        }
        std::uint32_t textId = 0;
        for (std::size_t i = 0; i < online::kTextBlockSize && data[pos + i] >= '0' && data[pos + i] <= '9'; ++i)
            textId = textId * 10 + (data[pos + i] - '0');
        pos += online::kTextBlockSize;
        if (length - pos < k2210::RecordHeader::kSize) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: pos error 2, pos = 0x%x", static_cast<unsigned>(pos));
            return false;
        }
        k2210::RecordHeader h;
        std::memcpy(h.bytes, data + pos, k2210::RecordHeader::kSize);
        if (static_cast<std::uint32_t>(h.GetCellId()) != textId) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: id error, pos = 0x%x", static_cast<unsigned>(pos));
            return false;
        }
        if (h.GetTime() != h.GetSecondTime()) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: time error, pos = 0x%x", static_cast<unsigned>(pos));
            return false;
        }
        pos += k2210::RecordHeader::kSize;
        k2210::DataCellTypeParam def;
        k2210::StreamMem s;
        const std::size_t rest = length - pos;
        const std::uint32_t window = static_cast<std::uint32_t>(std::min<std::size_t>(rest, 0x7fffffff));
        bool loaded = false;
        std::int64_t used = 0;
        if (window > 0 && s.Attach(const_cast<std::uint8_t*>(data + pos), window)) {
            loaded = def.Load(s);
            used = s.GetPosition();
        }
        if (!loaded) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: deserialization error, pos = 0x%x, err = %d",
                    static_cast<unsigned>(pos), static_cast<int>(s.error));
            return false;
        }
        if (used != static_cast<std::int64_t>(def.GetStoredSize())) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: param_len error, pos = 0x%x, paramlen = %d, sizeof = %d",
                    static_cast<unsigned>(pos), static_cast<int>(used), static_cast<int>(def.GetStoredSize()));
            return false;
        }
        if (static_cast<std::size_t>(used) > rest) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: pos error 3, pos = 0x%x", static_cast<unsigned>(pos));
            return false;
        }
        pos += static_cast<std::size_t>(used);
        const std::int32_t d = h.GetDataSize();
        const int perReading = def.IsScalarType() ? online::scalar_values_per_reading(def.type) : 0;
        if (perReading > 0 && d != 8 * perReading) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: Static datalen error, pos = 0x%x, paramlen = %d",
                    static_cast<unsigned>(pos), static_cast<int>(d));
            return false;
        }
        if (d < 0 || static_cast<std::size_t>(d) > length - pos) {
            log.Log(0, L"OnlineServerFn::CheckConsistency: pos error 4, pos = 0x%x", static_cast<unsigned>(pos));
            return false;
        }
        pos += static_cast<std::size_t>(d);
    }
    return true;
}

// ------------------------------------------------------------------ listener

OnlineServer::OnlineServer(const OnlineServerEndpoint& endpoint, OnlineQueue* queue, const OnlineCellMap* cells,
                           IOnlineServerCmdsListener* listener)
    : portName_(std::to_string(endpoint.port)), port_(endpoint.port), endpoint_(endpoint), queue_(queue), cells_(cells),
      listener_(listener) {
    const char* port = portName_.c_str();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    if (::inet_pton(AF_INET, endpoint.bindAddress.c_str(), &address.sin_addr) != 1) {
        main_log().Log(0, L"OnlineServer (%hs): getaddrinfo failed with error: %d %s", port, EINVAL, sys_text(EINVAL));
        throw std::runtime_error("getaddrinfo failed");
    }
    // Non-blocking: the thread accepts only what its wait saw, and a
    // connection that went meanwhile never blocks it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0) {
        const int err = errno;
        main_log().Log(0, L"OnlineServer (%hs): socket failed with error: %d %s", port, err, sys_text(err));
        throw std::runtime_error("socket failed");
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int err = errno;
        main_log().Log(0, L"OnlineServer (%hs): bind failed with error: %d %s", port, err, sys_text(err));
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    if (::listen(fd, SOMAXCONN) != 0) {
        const int err = errno;
        main_log().Log(0, L"OnlineServer (%hs): listen failed with error: %d %s", port, err, sys_text(err));
        ::close(fd);
        throw std::runtime_error("listen failed");
    }
    if (endpoint.port == 0) {
        sockaddr_in bound{};
        socklen_t len = sizeof bound;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0) port_ = ntohs(bound.sin_port);
        portName_ = std::to_string(port_);
    }
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        const int err = errno;
        main_log().Log(0, L"OnlineServer (%hs): eventfd failed with error: %d %s", portName_.c_str(), err,
                       sys_text(err));
        ::close(fd);
        throw std::runtime_error("eventfd failed");
    }
    listen_ = fd;
    if (!Start()) {
        ::close(fd);
        ::close(wake_);
        listen_ = wake_ = -1;
        throw std::runtime_error("thread failed");
    }
    main_log().Log(0, L"OnlineServer (%hs): running", portName_.c_str());
}

OnlineServer::~OnlineServer() {
    main_log().Log(0, L"OnlineServer (%hs): destroying", portName_.c_str());
    RequestStop();
    Stop();
    {
        std::lock_guard g(socketLock_);
        if (listen_ >= 0) ::close(listen_);
        listen_ = -1;
    }
    if (wake_ >= 0) ::close(wake_);
    wake_ = -1;
    main_log().Log(0, L"OnlineServer (%hs): destroyed", portName_.c_str());
}

void OnlineServer::OnStopRequest() {
    std::lock_guard g(socketLock_);
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(wake_, &one, sizeof one);
    }
}

bool OnlineServer::PeerAllowed(const std::string& ip) const {
    if (endpoint_.allowedPeers.empty()) return true;
    for (const std::string& p : endpoint_.allowedPeers)
        if (p == ip) return true;
    return false;
}

void OnlineServer::AcceptAll() {
    for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR) return;
            // A connection that went before its turn: nothing to log.
            if (err == ECONNABORTED || err == EPROTO) continue;
            main_log().Log(0, L"OnlineServer (%hs): accept failed with error: %d %s", portName_.c_str(), err,
                           sys_text(err));
            // Out of descriptors or memory (or the socket is gone): pause
            // rather than spin and flood the log until a client leaves.
            if (err == EINVAL || err == EBADF || err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM)
                WaitStop(100);
            return;
        }
        char ip[INET_ADDRSTRLEN] = "???";
        if (peer.sin_family != AF_INET || ::inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip) == nullptr)
            std::strcpy(ip, "???");
        main_log().Log(1, L"OnlineServer (%hs): accepted (ip: %hs)", portName_.c_str(), ip);
        if (!PeerAllowed(ip)) {
            // An unknown peer is closed at once and replaces no client. One
            // that reconnects in a loop is logged once a minute, with the
            // number of refusals since the last line.
            unsigned heldBack = 0;
            if (refused_.Level(heldBack) == 0) {
                if (heldBack == 0)
                    main_log().Log(0, L"OnlineServer (%hs): peer %hs not allowed, closed", portName_.c_str(), ip);
                else
                    main_log().Log(0, L"OnlineServer (%hs): peer %hs not allowed, closed (%u refused)",
                                   portName_.c_str(), ip, heldBack + 1);
            }
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
            continue;
        }
        next_.push_back(fd);
        if (next_.size() > kMaxWaiting) {
            // A flood: the oldest waiting connection is refused, cleanly.
            main_log().Log(1, L"OnlineServer (%hs): too many clients waiting, one closed", portName_.c_str());
            Close(next_.front());
            next_.pop_front();
        }
    }
}

void OnlineServer::Close(int fd) {
    // The end of the stream, not a reset, reaches the peer: this side is
    // shut first and what still comes is read and dropped until the peer's end.
    ::shutdown(fd, SHUT_WR);
    closing_.push_back({fd, std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs)});
    if (closing_.size() > kMaxClosing) {
        ::close(closing_.front().fd);
        closing_.erase(closing_.begin());
    }
}

void OnlineServer::ServeClosing(const pollfd* polled, std::size_t count) {
    const auto now = std::chrono::steady_clock::now();
    std::uint8_t scratch[512];
    std::size_t k = 0;
    for (std::size_t i = 0; i < closing_.size();) {
        bool done = now >= closing_[i].until;
        // The polled entries follow the order of closing_ as it was.
        if (k < count && polled[k].fd == closing_[i].fd) {
            if (polled[k].revents != 0) {
                ssize_t r = 0;
                do {
                    r = ::recv(closing_[i].fd, scratch, sizeof scratch, MSG_DONTWAIT);
                } while (r > 0);
                if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) done = true;
            }
            ++k;
        }
        if (done) {
            ::close(closing_[i].fd);
            closing_.erase(closing_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

OnlineServer::Wake OnlineServer::Await(int fd, short events, int ms) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (!GetTask().ShouldRun()) return Wake::kStop;
        polled_.clear();
        polled_.push_back({wake_, POLLIN, 0});
        polled_.push_back({listen_, POLLIN, 0});
        if (fd >= 0) polled_.push_back({fd, events, 0});
        const std::size_t firstClosing = polled_.size();
        for (const Closing& c : closing_) polled_.push_back({c.fd, POLLIN, 0});
        int timeout = ms;
        const auto now = std::chrono::steady_clock::now();
        if (ms >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(start + std::chrono::milliseconds(ms) - now);
            timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        if (!closing_.empty()) {
            auto soonest = closing_.front().until;
            for (const Closing& c : closing_) soonest = std::min(soonest, c.until);
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(soonest - now);
            const int t = static_cast<int>(std::max<std::int64_t>(0, left.count()));
            if (timeout < 0 || t < timeout) timeout = t;
        }
        const int r = ::poll(polled_.data(), static_cast<nfds_t>(polled_.size()), timeout);
        if (r < 0 && errno != EINTR) {
            const int err = errno;
            main_log().Log(0, L"OnlineServer (%hs): poll failed with error: %d %s", portName_.c_str(), err,
                           sys_text(err));
            WaitStop(100);
            return Wake::kStop;
        }
        if (r < 0) continue;
        if (polled_[0].revents != 0) return Wake::kStop;
        if (!closing_.empty()) ServeClosing(polled_.data() + firstClosing, polled_.size() - firstClosing);
        const bool waiting = HasNext();
        if (polled_[1].revents != 0) AcceptAll();
        if (fd >= 0 && polled_[2].revents != 0) return Wake::kReady;
        if (!waiting && HasNext()) return Wake::kNewClient;
        if (ms >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms)) return Wake::kTimeout;
        if (fd < 0 && HasNext()) return Wake::kNewClient;
    }
}

void OnlineServer::Run() {
    while (GetTask().ShouldRun()) {
        if (next_.empty()) {
            if (Await(-1, 0, -1) == Wake::kStop) break;
            continue;
        }
        const int fd = next_.front();
        next_.pop_front();
        OnlineServerFn client(*this, fd, portName_, &pending_, queue_, cells_, listener_);
        if (client.Serve()) Close(client.TakeSocket());
    }
    for (const int fd : next_) ::close(fd);
    next_.clear();
    for (const Closing& c : closing_) ::close(c.fd);
    closing_.clear();
}
