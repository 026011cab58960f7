#include "platform/system/net/socket.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"

int wsa_error_from_errno(int err) {
    switch (err) {
        case EINTR: return WSAEINTR;
        case EBADF: return WSAEBADF;
        case EACCES: return WSAEACCES;
        case EFAULT: return WSAEFAULT;
        case EINVAL: return WSAEINVAL;
        case EMFILE: return WSAEMFILE;
        case EAGAIN: return WSAETIMEDOUT;  // blocking sockets see EAGAIN only after SO_RCVTIMEO/SO_SNDTIMEO
        case EINPROGRESS: return WSAEINPROGRESS;
        case EALREADY: return WSAEALREADY;
        case ENOTSOCK: return WSAENOTSOCK;
        case EDESTADDRREQ: return WSAEDESTADDRREQ;
        case EMSGSIZE: return WSAEMSGSIZE;
        case EPROTOTYPE: return WSAEPROTOTYPE;
        case ENOPROTOOPT: return WSAENOPROTOOPT;
        case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
        case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
        case EOPNOTSUPP: return WSAEOPNOTSUPP;
        case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
        case EADDRINUSE: return WSAEADDRINUSE;
        case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
        case ENETDOWN: return WSAENETDOWN;
        case ENETUNREACH: return WSAENETUNREACH;
        case ENETRESET: return WSAENETRESET;
        case ECONNABORTED: return WSAECONNABORTED;
        case ECONNRESET: return WSAECONNRESET;
        case EPIPE: return WSAECONNRESET;
        case ENOBUFS: return WSAENOBUFS;
        case EISCONN: return WSAEISCONN;
        case ENOTCONN: return WSAENOTCONN;
        case ESHUTDOWN: return WSAESHUTDOWN;
        case ETIMEDOUT: return WSAETIMEDOUT;
        case ECONNREFUSED: return WSAECONNREFUSED;
        case EHOSTUNREACH: return WSAEHOSTUNREACH;
        default: return err;
    }
}

namespace {

CString code_text(int code) {
    CString text = win32_error_text(static_cast<DWORD>(code));
    if (text.IsEmpty() && code == WSAEDISCON) text = L"The connection was closed by the peer.";
    return text;
}

}  // namespace

Socket::Socket(const CString& name) : name_(name) {
    // Nothing to start on this host: the socket library needs no set-up.
}

Socket::~Socket() {
    if (handle_ == INVALID_SOCKET) return;
    try {
        Close();
    } catch (const utils::UtilsError&) {
        // Logged when it was made; destruction never throws.
    }
    if (handle_ != INVALID_SOCKET) handle_ = INVALID_SOCKET;
}

void Socket::Fail(const wchar_t* what, int code) const {
    CString text;
    text.Format(L"Socket %s: %s. Error code = %d. %s", name_, what, code, code_text(code));
    throw utils::UtilsError(text, CString());
}

void Socket::LogDetail(const wchar_t* what) const { main_log().Log(1, L"Socket %s: %s", name_, what); }

SOCKET Socket::Create(int family, int type, int protocol) {
    LogDetail(L"creating socket");
    if (handle_ != INVALID_SOCKET) {
        ::close(handle_);
        handle_ = INVALID_SOCKET;
    }
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) Fail(L"Error while creating socket", wsa_error_from_errno(errno));
    handle_ = fd;
    return handle_;
}

void Socket::Connect(const sockaddr* address, int length) {
    LogDetail(L"connecting");
    if (length < 0) Fail(L"Error while calling connect", WSAEFAULT);
    int rc = ::connect(handle_, address, static_cast<socklen_t>(length));
    // An interrupted connect goes on in the background: wait for its outcome.
    bool interrupted = false;
    while (rc < 0 && (errno == EINTR || (interrupted && errno == EALREADY))) {
        interrupted = true;
        rc = ::connect(handle_, address, static_cast<socklen_t>(length));
    }
    if (rc < 0 && interrupted && errno == EISCONN) rc = 0;
    if (rc < 0) Fail(L"Error while calling connect", wsa_error_from_errno(errno));
}

int Socket::SetOption(int level, int name, const void* value, int length) {
    LogDetail(L"setopt");
    if (length < 0 || (value == nullptr && length > 0)) Fail(L"Error while calling setsockopt", WSAEFAULT);
    int rc;
    if (level == SOL_SOCKET && (name == SO_RCVTIMEO || name == SO_SNDTIMEO) &&
        length == static_cast<int>(sizeof(DWORD))) {
        DWORD ms = *static_cast<const DWORD*>(value);
        timeval tv{};
        tv.tv_sec = static_cast<time_t>(ms / 1000);
        tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
        rc = ::setsockopt(handle_, level, name, &tv, sizeof tv);
    } else {
        rc = ::setsockopt(handle_, level, name, value, static_cast<socklen_t>(length));
    }
    if (rc < 0) Fail(L"Error while calling setsockopt", wsa_error_from_errno(errno));
    return rc;
}

void Socket::Send(const void* buffer, int length, int flags) {
    if (length < 0 || (buffer == nullptr && length > 0)) Fail(L"Error while calling send", WSAEFAULT);
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    const auto total = static_cast<std::size_t>(length);
    // A peer gone away must surface as an error, not as SIGPIPE ending the program.
    while (done < total) {
        const ssize_t n = ::send(handle_, bytes + done, total - done, flags | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(L"Error while calling send", wsa_error_from_errno(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

int Socket::SendTo(const sockaddr* address, int address_length, const void* buffer, int length, int flags) {
    if (length < 0 || address_length < 0 || (buffer == nullptr && length > 0)) Fail(L"Error while calling send", WSAEFAULT);
    ssize_t n;
    do {
        n = ::sendto(handle_, buffer, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL, address,
                     static_cast<socklen_t>(address_length));
    } while (n < 0 && errno == EINTR);
    if (n < 0) Fail(L"Error while calling send", wsa_error_from_errno(errno));
    return static_cast<int>(n);
}

int Socket::Receive(void* buffer, int length, int flags) {
    if (length < 0 || (buffer == nullptr && length > 0)) Fail(L"Error while calling recv", WSAEFAULT);
    ssize_t n;
    do {
        n = ::recv(handle_, buffer, static_cast<std::size_t>(length), flags);
    } while (n < 0 && errno == EINTR);
    if (n < 0) Fail(L"Error while calling recv", wsa_error_from_errno(errno));
    return static_cast<int>(n);
}

void Socket::ReceiveAll(void* buffer, int length, int flags) {
    if (length <= 0) return;
    if (buffer == nullptr) Fail(L"Error while calling recv", WSAEFAULT);
    auto* bytes = static_cast<char*>(buffer);
    const auto total = static_cast<std::size_t>(length);
    std::size_t done = 0;
    while (done < total) {
        const ssize_t n = ::recv(handle_, bytes + done, total - done, flags);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(L"Error while calling recv", wsa_error_from_errno(errno));
        }
        if (n == 0) Fail(L"Error while calling recv", WSAEDISCON);
        done += static_cast<std::size_t>(n);
    }
}

int Socket::ReceiveFrom(sockaddr* address, socklen_t* address_length, void* buffer, int length, int flags) {
    if (length < 0 || (buffer == nullptr && length > 0)) Fail(L"Error while calling recv", WSAEFAULT);
    ssize_t n;
    do {
        n = ::recvfrom(handle_, buffer, static_cast<std::size_t>(length), flags, address, address_length);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        const int code = wsa_error_from_errno(errno);
        if (code == WSAETIMEDOUT) return 0;
        Fail(L"Error while calling recv", code);
    }
    return static_cast<int>(n);
}

void Socket::Close() {
    if (handle_ == INVALID_SOCKET) return;
    LogDetail(L"closing socket");
    // close() releases the descriptor even when it reports an error (Linux), so
    // the handle is forgotten either way; keeping it would close a reused number later.
    const int rc = ::close(handle_);
    const int err = errno;
    handle_ = INVALID_SOCKET;
    if (rc < 0 && err != EINTR) Fail(L"Error while calling closesocket", wsa_error_from_errno(err));
}
