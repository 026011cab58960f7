// The network adapter of the instrument's own Wi-Fi hotspot, on which the
// networked units are found: the configured interface's first IPv4 address
// and the broadcast address of its network.
#pragma once

#include <string>

#include "host/cstring.h"

struct HotspotAdapter {
    std::string address;    // empty: no such adapter, or no address yet
    std::string netmask;
    std::string broadcast;
};

// The first IPv4 address other than "0.0.0.0" of the interface named
// `interface_name`, with its mask and broadcast address. When logging, each
// interface seen is logged as "Network adapter found: %hs". An empty name
// finds nothing.
HotspotAdapter find_hotspot_adapter(const CString& interface_name, bool logging);

// Per octet (mask AND address) OR (NOT mask AND 255), joined by "."; texts
// that are not four numbers give "0.0.0.0" for the octets missing.
std::string broadcast_address(const std::string& address, const std::string& mask);
// True when both addresses lie in the network of `mask`.
bool same_subnet(const std::string& a, const std::string& b, const std::string& mask);
