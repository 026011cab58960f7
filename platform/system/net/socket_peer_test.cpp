#include "platform/system/net/socket_peer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/utils_error.h"
#include "platform/system/net/socket.h"

namespace {

TEST(SocketPeer, PeerAddressOfAnUnconnectedSocketIsUnknown) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(socket_peer_address(s), CString(L"???"));
    close(s);
    EXPECT_EQ(socket_peer_address(-1), CString(L"???"));
}

TEST(SocketPeer, SocketPeerFillsTheAddressOrThrowsTheSocketError) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof bound;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &len), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);

    sockaddr_in peer{};
    socket_peer(client, peer);
    EXPECT_EQ(peer.sin_family, AF_INET);
    EXPECT_EQ(peer.sin_port, bound.sin_port);
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(socket_peer_address(client), CString(L"127.0.0.1"));

    try {
        socket_peer(listener, peer);
        ADD_FAILURE() << "a listening socket has no peer";
    } catch (const utils::UtilsErrorWinError& e) {
        EXPECT_EQ(e.Front(), CString(L"Error while getting socket ip address"));
        EXPECT_EQ(e.Code(), static_cast<DWORD>(WSAENOTCONN));
    }
    close(client);
    close(listener);
}

}  // namespace
