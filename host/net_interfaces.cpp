#include "host/net_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace host {

namespace {
std::string dotted(const sockaddr* a) {
    if (!a || a->sa_family != AF_INET) return std::string();
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a);
    return inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) ? std::string(text) : std::string();
}
}  // namespace

std::vector<InterfaceAddress> ipv4_interface_addresses() {
    std::vector<InterfaceAddress> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return list;
    for (const ifaddrs* i = all; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_name) continue;
        list.push_back({i->ifa_name, dotted(i->ifa_addr), dotted(i->ifa_netmask)});
    }
    freeifaddrs(all);
    return list;
}

}  // namespace host
