// The peer of a connected socket descriptor.
#pragma once

#include "host/cstring.h"

struct sockaddr_in;

// The peer's IPv4 address in dotted form; "???" when anything fails.
CString socket_peer_address(int socket);
// Fills `out` with the peer's IPv4 address. Throws utils::UtilsErrorWinError
// "Error while getting socket ip address" with the socket error number when
// the socket has no peer, or one that is not IPv4 (WSAEAFNOSUPPORT).
void socket_peer(int socket, sockaddr_in& out);
