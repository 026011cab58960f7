// A link thread that reads a byte stream one unit at a time into a receive
// buffer until a delimiter, for text protocols whose packets end with a
// terminator. The subclass takes packets from the front of the buffer.
#pragma once

#include <cstddef>
#include <string>

#include "platform/system/ports/comm_thread.h"

template <typename Ch>
class CommThreadStreamed : public CommThread {
public:
    // A peer that never sends the delimiter must not grow the buffer without
    // end: a run this long without one is dropped.
    static constexpr std::size_t kReceiveLimit = 64 * 1024;

    explicit CommThreadStreamed(CommDev* device) : CommThread(device) {}

    // Reads single units until one equals the delimiter, a read delivers
    // none (time-out or error) or a stop is requested. True when the run
    // ended at the delimiter. A buffer that reaches the limit without a
    // delimiter is emptied and OnReceiveOverflow is told how much went.
    bool ReadUntil(Ch delimiter) {
        while (GetTask().ShouldRun() && IsRunning()) {
            Ch unit{};
            DWORD done = 0;
            if (!Read(&unit, sizeof unit, done) || done < sizeof unit) return false;
            if (unit != delimiter && received_.size() + 1 >= kReceiveLimit) {
                const std::size_t dropped = received_.size() + 1;
                received_.clear();
                OnReceiveOverflow(dropped);
                continue;
            }
            received_.push_back(unit);
            if (unit == delimiter) return true;
        }
        return false;
    }

    std::basic_string<Ch>& Received() { return received_; }

protected:
    virtual void OnReceiveOverflow(std::size_t /*dropped*/) {}

private:
    std::basic_string<Ch> received_;
};
