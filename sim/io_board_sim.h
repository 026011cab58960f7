// A simulated online I/O board on a pseudo-terminal: it reads commands ended
// by ";", records each with the time it arrived, and answers as the board
// does ("ACK;" to everything, "BIN:<inputs>,<second>;" to "TBI;"), with the
// input bits set by the test. On request it answers with a fault instead:
// an error code, a non-hexadecimal code, sixteen characters without ";" or
// nothing at all.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

enum class IoBoardFault {
    kNone,
    kErr1,      // "ERR:1;"
    kErr4,      // "ERR:4;"
    kErrZz,     // "ERR:zz;"
    kLong,      // sixteen characters without ";"
    kSilent,    // no answer
    kCustom,    // the text given to SetCustomAnswer
};

struct IoBoardCommand {
    std::chrono::steady_clock::time_point time;
    std::string text;
};

class IoBoardSim {
public:
    IoBoardSim() = default;
    ~IoBoardSim();
    IoBoardSim(const IoBoardSim&) = delete;
    IoBoardSim& operator=(const IoBoardSim&) = delete;

    // Opens the pseudo-terminal and starts answering; false when none could
    // be made.
    bool Start();
    void Stop();
    // The device path the program opens.
    const std::string& DevicePath() const { return path_; }

    void SetInputs(std::uint32_t inputs, std::uint32_t second = 0);
    // The fault answers the next `count` commands get (-1: every one).
    void SetFault(IoBoardFault fault, int count = -1);
    void SetCustomAnswer(const std::string& answer);

    std::vector<IoBoardCommand> Commands() const;
    std::vector<std::string> CommandTexts() const;
    void ClearCommands();

private:
    void Run();
    std::string AnswerTo(const std::string& command);

    int master_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::uint32_t inputs_ = 0;
    std::uint32_t second_ = 0;
    IoBoardFault fault_ = IoBoardFault::kNone;
    int faultCount_ = 0;
    std::string customAnswer_;
    std::vector<IoBoardCommand> commands_;
};

}  // namespace sim
