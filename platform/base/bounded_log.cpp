#include "platform/base/bounded_log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// The second ";"-separated field: the time stamp of a logger line.
std::string second_field(const std::string& line) {
    const auto a = line.find(';');
    if (a == std::string::npos) return std::string();
    const auto b = line.find(';', a + 1);
    return line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

}  // namespace

void BoundedLog::Add(const std::string& tag, const std::string& line, const std::string& extra) {
    std::lock_guard<CCriticalSection> lk(lock_);
    if (lines_.size() >= kTrimAt) {
        removed_ += static_cast<int>(lines_.size() - kKeep);
        if (!since_.empty())
            removed_ -= 1;  // the previous notice is among the dropped lines
        else
            since_ = second_field(lines_.front());
        char buf[64];
        std::snprintf(buf, sizeof buf, "removed %d log lines since ", removed_);
        scratch_ = buf;
        scratch_ += since_;
        scratch_ += '\n';
        while (lines_.size() > kKeep) lines_.pop_front();
        lines_.push_front("Q;" + scratch_);
    }
    lines_.push_back(tag + ";" + line);
    if (!extra.empty()) lines_.push_back(tag + ";" + extra);
}

void BoundedLog::TakeAll(std::vector<std::uint8_t>& out) {
    std::lock_guard<CCriticalSection> lk(lock_);
    removed_ = 0;
    since_.clear();
    for (const auto& l : lines_) out.insert(out.end(), l.begin(), l.end());
    lines_.clear();
}

std::size_t BoundedLog::LineCount() {
    std::lock_guard<CCriticalSection> lk(lock_);
    return lines_.size();
}

namespace {
std::atomic<bool> g_sending_logs{false};
}  // namespace

BoundedLog& in_memory_log() {
    // Never destroyed: loggers may still write while static objects go.
    static BoundedLog* const log = new BoundedLog();
    return *log;
}

void set_sending_logs(bool on) { g_sending_logs = on; }
bool sending_logs() { return g_sending_logs; }
