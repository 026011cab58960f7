#include "measure/online/online_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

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

// ------------------------------------------------------------ client handler

OnlineServerFn::OnlineServerFn(int socket, const std::string& portName, OnlinePendingPacket* pending,
                               OnlineQueue* queue, const OnlineCellMap* cells, IOnlineServerCmdsListener* listener)
    : socket_(socket), port_(portName), handler_(portName, pending, queue, cells, listener) {
    // Answers go out at once, not held back for the peer's acknowledgement.
    const int one = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Start();
    // Connection chatter stays below the top level: a client that reconnects
    // in a loop must not push the log's history out.
    main_log().Log(1, L"OnlineServer (%hs): client running", port_.c_str());
}

OnlineServerFn::~OnlineServerFn() {
    main_log().Log(1, L"OnlineServer (%hs): client destroying", port_.c_str());
    RequestStop();
    Stop();
    CloseSocket();
    main_log().Log(1, L"OnlineServer (%hs): client destroyed", port_.c_str());
}

void OnlineServerFn::OnStopRequest() {
    std::lock_guard g(socketLock_);
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

void OnlineServerFn::CloseSocket() {
    std::lock_guard g(socketLock_);
    if (socket_ >= 0) {
        ::shutdown(socket_, SHUT_RDWR);
        ::close(socket_);
        socket_ = -1;
    }
}

int OnlineServerFn::ReceiveAll(std::uint8_t* buffer, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        main_log().Log(1, L"OnlineServer (%hs): recv begin", port_.c_str());
        const ssize_t r = ::recv(socket_, buffer + done, n - done, 0);
        // Taken before logging, which may change errno.
        const int err = r < 0 ? errno : 0;
        main_log().Log(1, L"OnlineServer (%hs): recv returned %d", port_.c_str(), static_cast<int>(r));
        if (r < 0 && err == EINTR) continue;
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
        const ssize_t r = ::send(socket_, buffer + done, n - done, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) lastError_ = errno;
        if (r <= 0) return r < 0 ? -1 : 0;
        done += static_cast<std::size_t>(r);
        last = static_cast<int>(r);
    }
    return last;
}

void OnlineServerFn::Run() {
    using namespace online;
    while (GetTask().ShouldRun()) {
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
            }
        }
        if (result_ == 0) {
            main_log().Log(1, L"OnlineServer (%hs): client connection closed", port_.c_str());
            break;
        }
        if (result_ < 0) {
            const int err = lastError_;
            main_log().Log(0, L"OnlineServer (%hs): connection failed with error: %d %s", port_.c_str(), err,
                           sys_text(err));
            break;
        }
    }
    CloseSocket();
    running_ = false;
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
            main_log().Log(0, L"OnlineServer (%hs): error while reading ids", port_.c_str());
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
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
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
    listen_ = fd;
    if (!Start()) {
        ::close(fd);
        listen_ = -1;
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
    main_log().Log(0, L"OnlineServer (%hs): destroyed", portName_.c_str());
}

void OnlineServer::OnStopRequest() {
    std::lock_guard g(socketLock_);
    if (listen_ >= 0) ::shutdown(listen_, SHUT_RDWR);
}

bool OnlineServer::PeerAllowed(const std::string& ip) const {
    if (endpoint_.allowedPeers.empty()) return true;
    for (const std::string& p : endpoint_.allowedPeers)
        if (p == ip) return true;
    return false;
}

void OnlineServer::Run() {
    while (GetTask().ShouldRun()) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (!GetTask().ShouldRun()) {
            if (fd >= 0) ::close(fd);
            break;
        }
        if (fd < 0) {
            const int err = errno;
            main_log().Log(0, L"OnlineServer (%hs): accept failed with error: %d %s", portName_.c_str(), err,
                           sys_text(err));
            // Out of descriptors or memory (or the socket is gone): pause
            // rather than spin and flood the log until a client leaves.
            if (err == EINVAL || err == EBADF || err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM)
                WaitStop(100);
            continue;
        }
        char ip[INET_ADDRSTRLEN] = "???";
        if (peer.sin_family != AF_INET || ::inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip) == nullptr)
            std::strcpy(ip, "???");
        main_log().Log(1, L"OnlineServer (%hs): accepted (ip: %hs)", portName_.c_str(), ip);
        if (!PeerAllowed(ip)) {
            // An unknown peer is closed at once and replaces no client. One
            // that reconnects in a loop is logged once a minute, with the
            // number of refusals since the last line.
            const auto now = std::chrono::steady_clock::now();
            ++refusedSinceLog_;
            const bool first = lastRefusedLog_ == std::chrono::steady_clock::time_point{};
            if (first || now - lastRefusedLog_ >= std::chrono::minutes(1)) {
                if (refusedSinceLog_ == 1)
                    main_log().Log(0, L"OnlineServer (%hs): peer %hs not allowed, closed", portName_.c_str(), ip);
                else
                    main_log().Log(0, L"OnlineServer (%hs): peer %hs not allowed, closed (%u refused)",
                                   portName_.c_str(), ip, refusedSinceLog_);
                lastRefusedLog_ = now;
                refusedSinceLog_ = 0;
            }
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
            continue;
        }
        client_.reset();
        client_ = std::make_unique<OnlineServerFn>(fd, portName_, &pending_, queue_, cells_, listener_);
    }
    client_.reset();
}
