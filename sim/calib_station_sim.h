// A simulated calibration station on a pseudo-terminal: the instrument's
// link reaches it through the simulated USB-serial converter bridged to the
// terminal's other side (calib_converter_sim.h). The station plays scripted
// packets (text ended by ";"), waits for each reply and keeps a log of what
// it sent and what came back.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace calib_station_sim {

class Station {
public:
    // Opens the terminal (raw, no echo); Ok tells whether that worked.
    Station();
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    bool Ok() const { return master_ >= 0; }
    // The path the converter opens.
    const std::string& DevicePath() const { return path_; }

    // Writes the bytes as they stand (one or more packets, or a part of one);
    // false when the other side takes none for two seconds.
    bool Send(const std::string& bytes);
    // The next reply up to and including ";"; empty when none came in time.
    std::string Reply(int timeoutMs = 3000);
    // Send, then Reply.
    std::string Exchange(const std::string& packet, int timeoutMs = 3000);
    // Each packet in turn, each answered before the next is sent; the replies.
    std::vector<std::string> Play(const std::vector<std::string>& packets, int timeoutMs = 3000);
    // 'g' every `pollMs` until a reply carries `count` RMS values or the time
    // is over; that reply, or the last one.
    std::string PollSeries(std::size_t count, int timeoutMs, int pollMs = 50);
    // True when nothing at all arrives within the time.
    bool Silent(int ms);

    // "S: <packet>" and "R: <reply>" lines, in order.
    std::vector<std::string> Log();

private:
    void Note(const std::string& line);

    int master_ = -1;
    std::string path_;
    std::string pending_;  // received bytes behind the last reply
    std::mutex logLock_;
    std::vector<std::string> log_;
};

// The RMS count of a 'g' reply ("1:<n> ..."); -1 without a payload.
long reply_series_count(const std::string& reply);

}  // namespace calib_station_sim
