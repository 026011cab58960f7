// The threads of the test process, for tests that check that nothing is
// left running.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

#include "testsupport/wait_until.h"

namespace thread_count_testing {

// Threads of this process now (the entries of /proc/self/task).
inline int thread_count() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)e;
        ++n;
    }
    return n;
}

// The count before a test's threads start: a thread is made and joined
// first, so that helper threads a runtime starts with the first thread of a
// process (a sanitizer's) are counted already.
inline int baseline_thread_count() {
    std::thread([] {}).join();
    return thread_count();
}

// The count once it has fallen to `want` or `limit` has passed: a joined
// thread can stay listed for a moment while the system takes it down.
inline int settled_thread_count(int want, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    int n = thread_count();
    testsupport::wait_until(
        [&] {
            n = thread_count();
            return n <= want;
        },
        std::chrono::duration<double>(limit).count());
    return n;
}

}  // namespace thread_count_testing
