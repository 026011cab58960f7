// A simulated temperature board on a pseudo-terminal: it reads requests ended
// by ";", records each with the time it arrived, and answers "TEMP;" with the
// texts the test sets, in order (the last one stays for every later request).
// A text is sent as it stands, so a fault is just another text: sixteen bytes
// without ";" (`kLongAnswer`) or the empty text, which sends nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct TemperatureRequest {
    std::chrono::steady_clock::time_point time;
    std::string text;
};

class TemperatureBoardSim {
public:
    static constexpr const char* kLongAnswer = "1A,23.5000000000";  // sixteen bytes, no ";"

    TemperatureBoardSim() = default;
    ~TemperatureBoardSim();
    TemperatureBoardSim(const TemperatureBoardSim&) = delete;
    TemperatureBoardSim& operator=(const TemperatureBoardSim&) = delete;

    // Opens the pseudo-terminal and starts answering; false when none could
    // be made.
    bool Start();
    void Stop();
    // The device path the program opens.
    const std::string& DevicePath() const { return path_; }

    // The answers to the next requests; an empty list answers nothing.
    void SetAnswers(std::vector<std::string> answers);
    void SetAnswer(const std::string& answer) { SetAnswers({answer}); }

    std::vector<TemperatureRequest> Requests() const;
    std::size_t RequestCount() const;

private:
    void Run();
    std::string AnswerTo(const std::string& request);

    int master_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> answers_{"1A,23.5;"};
    std::size_t next_ = 0;
    std::vector<TemperatureRequest> requests_;
};

}  // namespace sim
