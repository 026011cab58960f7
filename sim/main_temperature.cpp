// k2_temperature_board_sim: one simulated temperature board on a
// pseudo-terminal until interrupted; prints the device path, then every
// request it receives.
//   k2_temperature_board_sim [--answer TEXT]...   (default "1A,23.5;"; the
//   answers go out in order, the last one for every later request; "" = none)
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sim/temperature_board_sim.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> answers;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--answer" && i + 1 < argc) {
            answers.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    sim::TemperatureBoardSim board;
    if (!board.Start()) {
        std::fprintf(stderr, "cannot make a pseudo-terminal\n");
        return 1;
    }
    if (!answers.empty()) board.SetAnswers(answers);
    std::printf("%s\n", board.DevicePath().c_str());
    std::fflush(stdout);
    std::size_t shown = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto requests = board.Commands();
        for (; shown < requests.size(); ++shown) std::printf("%s\n", requests[shown].text.c_str());
        std::fflush(stdout);
    }
    return 0;
}
