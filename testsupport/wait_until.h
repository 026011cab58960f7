// Waiting in a test for something another thread or process brings about:
// one polling loop for every test, so none writes its own.
// The engine tests reach it as engine_testing::wait_until, beside run_until
// and wait_end. A plain sleep stays only where a test checks that nothing
// happens for a while.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Polls `done` every `poll` until it holds or `seconds` pass; whether it holds.
// `done` runs once per poll, so it may also do the asking (a request to a peer,
// a connect that is retried), and once more at the end.
inline bool wait_until(const std::function<bool()>& done, double seconds,
                       std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return done();
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace testsupport
