// SIGTERM and SIGINT as stop requests of the headless runs (the station and
// the one-shot measurement): the handler only notes the signal in an
// async-signal-safe flag, and the run's own loop polls it and stops through
// its ordinary path (boards stopped, files closed, a log line).
#pragma once

#include <csignal>

// Catches SIGTERM and SIGINT for its lifetime and puts the previous handlers
// back when the last guard goes. Guards nest (the program's main and the
// run inside it); the flag is cleared when the first one is made. Made and
// destroyed on one thread.
class StopSignalGuard {
public:
    StopSignalGuard();
    ~StopSignalGuard();
    StopSignalGuard(const StopSignalGuard&) = delete;
    StopSignalGuard& operator=(const StopSignalGuard&) = delete;

private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
    bool outermost_ = false;
};

// The signal that asked the run to stop, 0 when none came (or no guard is
// active). It stays set: every loop of the run that polls it sees it.
int stop_signal();
// "SIGTERM", "SIGINT", else "signal N".
const char* stop_signal_name(int signal);
