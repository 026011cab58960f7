// The IPv4 addresses of the host's network interfaces (getifaddrs), in the
// system's order: the adapter list of this platform.
#pragma once

#include <string>
#include <vector>

namespace host {

struct InterfaceAddress {
    std::string name;     // the interface, e.g. "wlan0"
    std::string address;  // dotted decimal
    std::string netmask;  // dotted decimal
};

// Empty when the list cannot be read.
std::vector<InterfaceAddress> ipv4_interface_addresses();

}  // namespace host
