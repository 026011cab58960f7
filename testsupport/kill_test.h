// Kill tests: a writer runs in a child process that is killed at a random
// moment, and the test then reads what the kill left through the project's
// own reader. The number of kills is K2_KILL_ROUNDS when set.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <random>

namespace testsupport {

inline int kill_rounds(int fallback) {
    if (const char* v = std::getenv("K2_KILL_ROUNDS"); v != nullptr && std::atoi(v) > 0) return std::atoi(v);
    return fallback;
}

// Runs `writer` in a child (which writes until it is killed; it never
// returns into the test) and kills it after a random delay below `maxMicros`,
// counted from the writer's call of the `started` it is handed (so that the
// time a child takes to set up does not use up the delay). True when the
// child was killed as planned; false when it could not start or ended by
// itself.
inline bool run_and_kill(const std::function<void(const std::function<void()>& started)>& writer, std::mt19937& rng,
                         unsigned maxMicros) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return false;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        bool told = false;
        writer([&] {
            if (told) return;
            told = true;
            const char byte = 1;
            if (::write(pipeEnds[1], &byte, 1) != 1) ::_exit(4);
        });
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char byte = 0;
    const bool started = ::read(pipeEnds[0], &byte, 1) == 1;  // 0: the child ended without starting
    ::close(pipeEnds[0]);
    if (started) ::usleep(static_cast<useconds_t>(rng() % maxMicros));
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// run_and_kill over a writer that repeats one write, `write(k)` for k = 0,
// 1, 2, … (a test alternates two contents by k % 2); the delay counts from
// the end of the first whole write, so that a kill can also find the file
// at rest.
inline bool run_repeated_and_kill(const std::function<void(int k)>& write, std::mt19937& rng, unsigned maxMicros) {
    return run_and_kill(
        [&](const std::function<void()>& started) {
            for (int k = 0;; ++k) {
                if (k == 1) started();
                write(k);
            }
        },
        rng, maxMicros);
}

}  // namespace testsupport
