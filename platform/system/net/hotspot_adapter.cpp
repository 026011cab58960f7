#include "platform/system/net/hotspot_adapter.h"

#include <cstdio>

#include "host/codepage.h"
#include "host/net_interfaces.h"
#include "platform/base/logger.h"

namespace {

struct Octets {
    int v[4] = {};
    bool ok = false;
};

Octets octets(const std::string& text) {
    Octets o;
    char tail = 0;
    o.ok = std::sscanf(text.c_str(), "%d.%d.%d.%d%c", &o.v[0], &o.v[1], &o.v[2], &o.v[3], &tail) == 4;
    for (int& x : o.v) x &= 255;
    return o;
}

}  // namespace

HotspotAdapter find_hotspot_adapter(const CString& interface_name, bool logging) {
    const std::string wanted = host::to_utf8(std::wstring(interface_name.GetString()));
    for (const host::InterfaceAddress& a : host::ipv4_interface_addresses()) {
        if (logging) main_log().Log(-1, L"Network adapter found: %hs", a.name.c_str());
        if (wanted.empty() || a.name != wanted || a.address.empty() || a.address == "0.0.0.0") continue;
        return {a.address, a.netmask, broadcast_address(a.address, a.netmask)};
    }
    return {};
}

std::string broadcast_address(const std::string& address, const std::string& mask) {
    const Octets a = octets(address);
    const Octets m = octets(mask);
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const int v = (m.v[i] & a.v[i]) | (~m.v[i] & 255);
        out += (i ? "." : "") + std::to_string(v);
    }
    return out;
}

bool same_subnet(const std::string& a, const std::string& b, const std::string& mask) {
    const Octets x = octets(a), y = octets(b), m = octets(mask);
    if (!x.ok || !y.ok || !m.ok) return false;
    for (int i = 0; i < 4; ++i)
        if ((x.v[i] & m.v[i]) != (y.v[i] & m.v[i])) return false;
    return true;
}
