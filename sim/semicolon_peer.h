// A serial peer on a raw pseudo-terminal that takes commands ended by ";"
// and writes back what its Answer gives, recording each command with its
// time: the common part of the I/O board, the resetter and the temperature
// board.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct PeerCommand {
    std::chrono::steady_clock::time_point time;
    std::string text;
};

class SemicolonPeer {
public:
    SemicolonPeer(const SemicolonPeer&) = delete;
    SemicolonPeer& operator=(const SemicolonPeer&) = delete;

    // Opens the pseudo-terminal and starts answering; false when none could
    // be made.
    bool Start();
    // Stops answering and closes the terminal. A peer's own destructor calls
    // it, so that no answer is asked of a half-destroyed peer.
    void Stop();
    // The device path the program opens.
    const std::string& DevicePath() const { return path_; }

    std::vector<PeerCommand> Commands() const;
    std::vector<std::string> CommandTexts() const;
    // The commands that begin with `prefix`.
    std::vector<std::string> CommandsStartingWith(const std::string& prefix) const;
    std::size_t CommandCount() const;
    void ClearCommands();

protected:
    // A text of `longest` bytes without ";" is a command as it stands when
    // `answerLong`, else it is dropped unrecorded.
    SemicolonPeer(std::size_t longest, bool answerLong) : longest_(longest), answerLong_(answerLong) {}
    virtual ~SemicolonPeer();
    // The answer to a recorded command, called with mutex_ held; empty: none.
    virtual std::string Answer(const std::string& command) = 0;

    mutable std::mutex mutex_;

private:
    void Run();

    const std::size_t longest_;
    const bool answerLong_;
    int master_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::vector<PeerCommand> commands_;
};

}  // namespace sim
