// The most recent log lines in memory, handed out in one piece. Once it holds
// 1500 lines the next addition drops the oldest down to 1000 and puts a
// notice of how many were dropped since when in front.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/sync.h"

class BoundedLog {
public:
    static constexpr std::size_t kTrimAt = 1500;
    static constexpr std::size_t kKeep = 1000;

    // Appends tag + ";" + line, and tag + ";" + extra when extra is not empty.
    void Add(const std::string& tag, const std::string& line, const std::string& extra = std::string());
    // Appends every held line's bytes, oldest first, and empties the store.
    void TakeAll(std::vector<std::uint8_t>& out);

    std::size_t LineCount();

private:
    CCriticalSection lock_;
    std::deque<std::string> lines_;
    std::string scratch_;
    int removed_ = 0;
    std::string since_;
};

// The program's in-memory log, which the engine build's loggers copy their
// lines into while [LOG] "use sending logs" is on.
BoundedLog& in_memory_log();
// [LOG] "use sending logs", set whenever the log settings are loaded.
void set_sending_logs(bool on);
bool sending_logs();
