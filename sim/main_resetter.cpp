// k2_resetter_sim: one simulated board resetter on a pseudo-terminal until
// interrupted; prints the device path, then every command it receives with
// its time in milliseconds since the start.
//   k2_resetter_sim [--fault err1|err4|errzz|long|silent]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "sim/resetter_sim.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

bool parse_fault(const std::string& name, sim::ResetterFault& fault) {
    if (name == "err1") fault = sim::ResetterFault::kErr1;
    else if (name == "err4") fault = sim::ResetterFault::kErr4;
    else if (name == "errzz") fault = sim::ResetterFault::kErrZz;
    else if (name == "long") fault = sim::ResetterFault::kLong;
    else if (name == "silent") fault = sim::ResetterFault::kSilent;
    else return false;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    sim::ResetterFault fault = sim::ResetterFault::kNone;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--fault" && i + 1 < argc && parse_fault(argv[i + 1], fault)) {
            ++i;
        } else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    sim::ResetterSim resetter;
    if (!resetter.Start()) {
        std::fprintf(stderr, "cannot make a pseudo-terminal\n");
        return 1;
    }
    if (fault != sim::ResetterFault::kNone) resetter.SetFault(fault);
    std::printf("%s\n", resetter.DevicePath().c_str());
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    std::size_t shown = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto commands = resetter.Commands();
        for (; shown < commands.size(); ++shown) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(commands[shown].time - start).count();
            std::printf("%lld %s\n", static_cast<long long>(ms), commands[shown].text.c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
