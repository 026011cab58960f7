// A simulated board resetter on a pseudo-terminal: it reads commands ended
// by ";" ("RST:<board>,<hold hex>;", "WDT:<hex>;", "RDY;"), records each with
// the time it arrived and answers "ACK;". On request it answers with a fault
// instead: an error code, a non-hexadecimal code, sixteen characters without
// ";" or nothing at all.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

enum class ResetterFault {
    kNone,
    kErr1,    // "ERR:1;"
    kErr4,    // "ERR:4;"
    kErrZz,   // "ERR:zz;"
    kLong,    // sixteen characters without ";"
    kSilent,  // no answer
};

struct ResetterCommand {
    std::chrono::steady_clock::time_point time;
    std::string text;
};

class ResetterSim {
public:
    ResetterSim() = default;
    ~ResetterSim();
    ResetterSim(const ResetterSim&) = delete;
    ResetterSim& operator=(const ResetterSim&) = delete;

    // Opens the pseudo-terminal and starts answering; false when none could
    // be made.
    bool Start();
    void Stop();
    // The device path the program opens.
    const std::string& DevicePath() const { return path_; }

    // The fault answers the next `count` commands get (-1: every one).
    void SetFault(ResetterFault fault, int count = -1);

    std::vector<ResetterCommand> Commands() const;
    std::vector<std::string> CommandTexts() const;
    // The commands that begin with `prefix` ("RST:", "WDT:", "RDY;").
    std::vector<std::string> CommandsStartingWith(const std::string& prefix) const;
    void ClearCommands();

private:
    void Run();
    std::string AnswerTo(const std::string& command);

    int master_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    ResetterFault fault_ = ResetterFault::kNone;
    int faultCount_ = 0;
    std::vector<ResetterCommand> commands_;
};

}  // namespace sim
