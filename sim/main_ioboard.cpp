// k2_io_board_sim: one simulated online I/O board on a pseudo-terminal until
// interrupted; prints the device path, then every command it receives.
//   k2_io_board_sim [--inputs HEX]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "sim/io_board_sim.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    std::uint32_t inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--inputs" && i + 1 < argc) {
            inputs = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 16));
        } else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    sim::IoBoardSim board;
    if (!board.Start()) {
        std::fprintf(stderr, "cannot make a pseudo-terminal\n");
        return 1;
    }
    board.SetInputs(inputs);
    std::printf("%s\n", board.DevicePath().c_str());
    std::fflush(stdout);
    std::size_t shown = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto commands = board.CommandTexts();
        for (; shown < commands.size(); ++shown) std::printf("%s\n", commands[shown].c_str());
        std::fflush(stdout);
    }
    return 0;
}
