#include "platform/system/net/socket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"

namespace {

// A listening loopback TCP socket on a free port.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd_, 1), 0);
        socklen_t len = sizeof addr_;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr_), &len);
    }
    ~Listener() { ::close(fd_); }
    int Accept() { return ::accept(fd_, nullptr, nullptr); }
    const sockaddr* Addr() const { return reinterpret_cast<const sockaddr*>(&addr_); }

private:
    int fd_ = -1;
    sockaddr_in addr_{};
};

// A connected client Socket and the server's raw descriptor.
struct Pair {
    Listener listener;
    Socket client{L"unit"};
    int server = -1;
    Pair() {
        client.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        client.Connect(listener.Addr(), sizeof(sockaddr_in));
        server = listener.Accept();
    }
    ~Pair() {
        if (server >= 0) ::close(server);
    }
};

std::string error_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const utils::UtilsError& e) {
        return std::string(CStringA(e.Front()).GetString());
    }
    return "no error";
}

int open_fd_count() {
    int n = 0;
    DIR* d = ::opendir("/proc/self/fd");
    while (::readdir(d) != nullptr) ++n;
    ::closedir(d);
    return n;
}

TEST(SystemSocket, SendDeliversEveryByteOfALargeBuffer) {
    Pair p;
    std::vector<unsigned char> data(1 << 20);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7 + i / 251);
    std::vector<unsigned char> got;
    std::thread reader([&] {
        unsigned char buf[65536];
        while (got.size() < data.size()) {
            const ssize_t n = ::recv(p.server, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
        }
    });
    p.client.Send(data.data(), static_cast<int>(data.size()), 0);
    reader.join();
    EXPECT_EQ(got, data);
}

TEST(SystemSocket, ReceiveAllJoinsPiecesInOrderAndZeroLengthMakesNoCall) {
    Pair p;
    std::vector<char> sent(100);
    for (int i = 0; i < 100; ++i) sent[i] = static_cast<char>(i);
    std::thread writer([&] {
        ::send(p.server, sent.data(), 40, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::send(p.server, sent.data() + 40, 60, 0);
    });
    std::vector<char> got(100, -1);
    p.client.ReceiveAll(got.data(), 100, 0);
    writer.join();
    EXPECT_EQ(got, sent);
    // Length 0 returns at once even on a socket with nothing to read.
    p.client.ReceiveAll(nullptr, 0, 0);
    p.client.ReceiveAll(got.data(), -5, 0);
}

TEST(SystemSocket, PeerClosingDuringReceiveAllRaisesAtOnce) {
    log_testing::MainLogCapture log;
    Pair p;
    ::send(p.server, "abc", 3, 0);
    ::close(p.server);
    p.server = -1;
    char buf[10];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(error_text([&] { p.client.ReceiveAll(buf, 10, 0); }).rfind("Socket unit: Error while calling recv. Error code = 10101.", 0), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Sending into the closed connection fails as an error, never as a signal.
    std::vector<char> big(1 << 20);
    EXPECT_NE(error_text([&] {
                  for (int i = 0; i < 10; ++i) p.client.Send(big.data(), static_cast<int>(big.size()), 0);
              }).find("Error while calling send"),
              std::string::npos);
}

TEST(SystemSocket, ReceiveTimeOutThrowsAndSocketStaysUsable) {
    Pair p;
    DWORD ms = 150;
    p.client.SetOption(SOL_SOCKET, SO_RCVTIMEO, &ms, sizeof ms);
    char buf[4];
    EXPECT_EQ(error_text([&] { p.client.ReceiveAll(buf, 4, 0); }).rfind("Socket unit: Error while calling recv. Error code = 10060.", 0), 0u);
    EXPECT_NE(error_text([&] { p.client.Receive(buf, 4, 0); }).find("Error code = 10060"), std::string::npos);
    ::send(p.server, "wxyz", 4, 0);
    p.client.ReceiveAll(buf, 4, 0);
    EXPECT_EQ(std::string(buf, 4), "wxyz");
}

TEST(SystemSocket, UdpReceiveFromTimeOutGivesZeroAndSendToFailureNamesSend) {
    Socket s(L"discovery");
    s.Create(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    int on = 1;
    s.SetOption(SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    DWORD ms = 200;
    s.SetOption(SOL_SOCKET, SO_RCVTIMEO, &ms, sizeof ms);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s.Handle(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    char buf[16];
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.ReceiveFrom(reinterpret_cast<sockaddr*>(&from), &from_len, buf, sizeof buf, 0), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    // Loopback datagram to itself arrives with its source.
    socklen_t len = sizeof a;
    ::getsockname(s.Handle(), reinterpret_cast<sockaddr*>(&a), &len);
    EXPECT_EQ(s.SendTo(reinterpret_cast<sockaddr*>(&a), sizeof a, "hi", 2, 0), 2);
    from_len = sizeof from;
    EXPECT_EQ(s.ReceiveFrom(reinterpret_cast<sockaddr*>(&from), &from_len, buf, sizeof buf, 0), 2);
    EXPECT_EQ(from.sin_port, a.sin_port);

    EXPECT_NE(error_text([&] { s.SendTo(reinterpret_cast<sockaddr*>(&a), 0, "x", 1, 0); })
                  .find("Socket discovery: Error while calling send."),
              std::string::npos);
    s.Close();
    EXPECT_EQ(s.Handle(), INVALID_SOCKET);
    EXPECT_NE(error_text([&] { s.ReceiveFrom(nullptr, nullptr, buf, sizeof buf, 0); })
                  .find("Socket discovery: Error while calling recv."),
              std::string::npos);
}

TEST(SystemSocket, CreateTwiceClosesTheHeldHandle) {
    const int before = open_fd_count();
    {
        Socket s(L"again");
        for (int i = 0; i < 5; ++i) s.Create(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(open_fd_count(), before + 1);
    }
    EXPECT_EQ(open_fd_count(), before);
}

TEST(SystemSocket, ErrorsNameTheSocketAndConnectRefusal) {
    log_testing::MainLogCapture log;
    main_log().SetLevel(1);
    sockaddr_in a{};
    {
        Listener l;
        a = *reinterpret_cast<const sockaddr_in*>(l.Addr());
    }  // closed: nobody listens on that port now
    Socket s(L"dead");
    s.Create(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(error_text([&] { s.Connect(reinterpret_cast<sockaddr*>(&a), sizeof a); })
                  .rfind("Socket dead: Error while calling connect. Error code = 10061.", 0),
              0u);
    EXPECT_EQ(error_text([&] { s.Create(12345, SOCK_STREAM, 0); }).rfind("Socket dead: Error while creating socket.", 0), 0u);
    EXPECT_EQ(s.Handle(), INVALID_SOCKET);
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Socket dead: connecting"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Socket dead: creating socket"), texts.end());
}

TEST(SystemSocket, FailingCloseInTheDestructorIsLoggedNotThrown) {
    log_testing::MainLogCapture log;
    main_log().SetLevel(1);
    {
        Socket s(L"gone");
        s.Create(AF_INET, SOCK_STREAM, 0);
        ::close(s.Handle());  // closed behind its back: its own close fails
    }
    const auto texts = log.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Socket gone: closing socket");
    EXPECT_EQ(texts.back().rfind("Socket gone: Error while calling closesocket. Error code = 10009.", 0), 0u);
}

TEST(SystemSocket, DestroyingAnUnusedSocketLogsNothing) {
    log_testing::MainLogCapture log;
    main_log().SetLevel(1);
    { Socket s(L"idle"); }
    EXPECT_TRUE(log.Texts().empty());
    {
        Socket s(L"used");
        s.Create(AF_INET, SOCK_DGRAM, 0);
    }
    EXPECT_EQ(log.Texts().back(), "Socket used: closing socket");
}

}  // namespace
