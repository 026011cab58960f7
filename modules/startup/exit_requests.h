// What the user asked the program to do when its main run ends: start again,
// log the user off, or (the launcher's terminating shortcut) never ask for
// a system shutdown. Process-wide, false at start; set by the settings items
// and the launcher, read by start-up after the main run and before any
// system shutdown.
#pragma once

#include <atomic>

struct ExitRequests {
    std::atomic<bool> restart{false};
    std::atomic<bool> logOff{false};
    std::atomic<bool> shutdownBlocked{false};
};

ExitRequests& exit_requests();
