#include "platform/system/net/socket_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/system/net/socket.h"

CString socket_peer_address(int socket) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET)
        return L"???";
    char buf[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &addr.sin_addr, buf, sizeof buf) == nullptr) return L"???";
    return CString(host::from_utf8(buf));
}

void socket_peer(int socket, sockaddr_in& out) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int code = 0;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) code = wsa_error_from_errno(errno);
    else if (addr.ss_family != AF_INET) code = WSAEAFNOSUPPORT;
    if (code != 0) throw utils::UtilsErrorWinError(L"Error while getting socket ip address", static_cast<DWORD>(code));
    std::memcpy(&out, &addr, sizeof out);
}
