#include "measure/admin/stop_signals.h"

#include <atomic>
#include <cstdio>

namespace {

// Written by the handler, read by the run's loops: nothing else is safe in a handler.
volatile std::sig_atomic_t g_stop_signal = 0;
// Read by the loops of other threads too.
std::atomic<int> g_guards{0};

extern "C" void note_stop_signal(int signal) { g_stop_signal = signal; }

}  // namespace

StopSignalGuard::StopSignalGuard() {
    if (g_guards++ > 0) return;
    outermost_ = true;
    g_stop_signal = 0;
    struct sigaction action {};
    action.sa_handler = &note_stop_signal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes of the run's threads go on as before.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
}

StopSignalGuard::~StopSignalGuard() {
    --g_guards;
    if (!outermost_) return;
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
}

int stop_signal() { return g_guards > 0 ? static_cast<int>(g_stop_signal) : 0; }

const char* stop_signal_name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        default: break;
    }
    static thread_local char text[24];
    std::snprintf(text, sizeof text, "signal %d", signal);
    return text;
}
