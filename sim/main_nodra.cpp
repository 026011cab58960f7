// k2_nodra_sim: one simulated networked unit on loopback until interrupted.
//   k2_nodra_sim [--address 127.0.0.2] [--serial 1] [--port 5000] [--password TEXT]
//                [--fast FACTOR]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <chrono>
#include <thread>

#include "sim/nodra_unit_sim.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    sim::NodraUnitConfig config;
    config.discoveryPort = 5000;
    config.battery[0] = 1005;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--address") config.address = value;
        else if (key == "--serial") config.serial = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
        else if (key == "--port") config.discoveryPort = static_cast<std::uint16_t>(std::strtoul(value, nullptr, 10));
        else if (key == "--password") config.password = value;
        else if (key == "--fast") config.realTimeFactor = std::strtod(value, nullptr);
        else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    sim::NodraUnitSim unit(config);
    if (!unit.Start()) {
        std::fprintf(stderr, "cannot bind %s (discovery port %u)\n", config.address.c_str(), config.discoveryPort);
        return 1;
    }
    std::printf("unit %u at %s, TCP port %u, discovery port %u\n", config.serial, config.address.c_str(),
                unit.TcpPort(), unit.DiscoveryPort());
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    unit.Stop();
    return 0;
}
