// k2_calib_station_sim: a simulated calibration station on a pseudo-terminal.
// Prints the terminal's path (give it to a "[converter]" section as
// `device`), then sends each line of its input as one packet (a ";" is added
// when the line has none) and prints the reply, or "(no reply)".
#include <cstdio>
#include <iostream>
#include <string>

#include "sim/calib_station_sim.h"

int main() {
    calib_station_sim::Station station;
    if (!station.Ok()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", station.DevicePath().c_str());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        if (line.back() != ';') line += ';';
        const std::string reply = station.Exchange(line);
        std::printf("%s -> %s\n", line.c_str(), reply.empty() ? "(no reply)" : reply.c_str());
        std::fflush(stdout);
    }
    return 0;
}
