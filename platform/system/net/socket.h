// One named, blocking BSD socket whose every failing call throws a
// utils::UtilsError with a fixed message naming the socket, the error code
// (Winsock numbering, so that texts and callers keep their codes) and its
// system message.
#pragma once

#include <sys/socket.h>

#include <cstddef>

#include "host/cstring.h"
#include "host/win_types.h"

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;

// Winsock error numbers the socket layer reports.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAEDISCON = 10101;

// The Winsock number of a POSIX errno value (EAGAIN after a socket time-out
// is WSAETIMEDOUT); values without a Winsock twin are returned unchanged.
int wsa_error_from_errno(int err);

class Socket {
public:
    explicit Socket(const CString& name);
    // Closes an open socket; never throws.
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // A handle already held is closed first, so that re-creating never leaks.
    SOCKET Create(int family, int type, int protocol);
    void Connect(const sockaddr* address, int length);
    // SO_RCVTIMEO and SO_SNDTIMEO at SOL_SOCKET take a DWORD of milliseconds,
    // as the callers pass them; other options pass through unchanged.
    int SetOption(int level, int name, const void* value, int length);
    // Sends every byte (partial sends are continued) or throws.
    void Send(const void* buffer, int length, int flags);
    int SendTo(const sockaddr* address, int address_length, const void* buffer, int length, int flags);
    int Receive(void* buffer, int length, int flags);
    // Fills the whole buffer or throws; a peer that closes before the count
    // arrived is an error (WSAEDISCON), never an endless loop.
    void ReceiveAll(void* buffer, int length, int flags);
    // A receive time-out returns 0.
    int ReceiveFrom(sockaddr* address, socklen_t* address_length, void* buffer, int length, int flags);
    void Close();

    SOCKET Handle() const { return handle_; }
    const CString& Name() const { return name_; }

private:
    [[noreturn]] void Fail(const wchar_t* what, int code) const;
    void LogDetail(const wchar_t* what) const;

    CString name_;
    SOCKET handle_ = INVALID_SOCKET;
};
