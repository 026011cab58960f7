// Kill tests: a writer runs in a child process that is killed at a random
// moment, and the test then reads what the kill left through the project's
// own reader. The number of kills is K2_KILL_ROUNDS when set (1000 for the
// long run).
//
// run_and_kill kills one writer; run_repeated_and_kill a writer that repeats
// one numbered write. kill_uniformly runs the writer once per kill and kills it
// at a uniformly random moment of its run (measured first by
// writer_run_micros), checks each kill's remains and prints the figures
// (KillFigures: kills during and after the run, broken ones).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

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

// --- one run of a writer, killed at a uniformly random moment of it

// How a kill found the writer's run.
enum class KillOutcome {
    kDuring,    // killed while the writer ran
    kAfter,     // the writer had ended (the kill came after its run)
    kNoStart,   // the child could not start or ended otherwise
};

namespace kill_detail {
// Runs `writer` once in a child that reports on `report` a byte before and
// one after the run, then waits to be killed.
inline pid_t start_child(const std::function<void()>& writer, int report[2]) {
    if (::pipe(report) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (child == 0) {
        ::close(report[0]);
        const char byte = 1;
        if (::write(report[1], &byte, 1) != 1) ::_exit(4);
        writer();
        if (::write(report[1], &byte, 1) != 1) ::_exit(4);
        for (;;) ::pause();
    }
    ::close(report[1]);
    return child;
}
}  // namespace kill_detail

// The length of one run of `writer` in a child, in microseconds: the median
// of `runs` runs, each after `prepare` (which puts back what the run needs).
inline unsigned writer_run_micros(const std::function<void()>& prepare, const std::function<void()>& writer,
                                  int runs = 15) {
    std::vector<long long> lengths;
    for (int i = 0; i < runs; ++i) {
        prepare();
        int report[2];
        const pid_t child = kill_detail::start_child(writer, report);
        if (child < 0) continue;
        char byte = 0;
        if (::read(report[0], &byte, 1) == 1) {
            const auto start = std::chrono::steady_clock::now();
            if (::read(report[0], &byte, 1) == 1)
                lengths.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
        }
        ::close(report[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    if (lengths.empty()) return 1;
    std::sort(lengths.begin(), lengths.end());
    return static_cast<unsigned>(std::max<long long>(1, lengths[lengths.size() / 2]));
}

// Runs `writer` once in a child and kills it `delayMicros` after the run
// began.
inline KillOutcome kill_run_after(const std::function<void()>& writer, unsigned delayMicros) {
    int report[2];
    const pid_t child = kill_detail::start_child(writer, report);
    if (child < 0) return KillOutcome::kNoStart;
    char byte = 0;
    const bool started = ::read(report[0], &byte, 1) == 1;
    if (started && delayMicros > 0) ::usleep(delayMicros);
    ::kill(child, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(child, &status, 0) == child;
    // The second byte is there when the run had ended before the kill.
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);
    const bool ended = started && ::read(report[0], &byte, 1) == 1;
    ::close(report[0]);
    if (!started || !reaped || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return KillOutcome::kNoStart;
    return ended ? KillOutcome::kAfter : KillOutcome::kDuring;
}

// The figures of a writer's kill run, printed as one line.
struct KillFigures {
    int during = 0, after = 0, broken = 0;
    unsigned runMicros = 0;
    void Count(KillOutcome o) {
        if (o == KillOutcome::kDuring) ++during;
        if (o == KillOutcome::kAfter) ++after;
    }
    void Print(const std::string& writer) const {
        std::printf("%s: run %u us, %d kills during the run, %d after it, %d left broken\n", writer.c_str(),
                    runMicros, during, after, broken);
    }
};

// `rounds` kills of `writer`, each at a uniformly random moment of its run
// (measured first); before each `prepare` puts back what the run needs,
// after each `check` looks at what the kill left (false: broken, with its
// own failure message). The figures, broken ones counted.
inline KillFigures kill_uniformly(int rounds, std::mt19937& rng, const std::function<void()>& prepare,
                                  const std::function<void()>& writer, const std::function<bool(int round)>& check) {
    KillFigures figures;
    figures.runMicros = writer_run_micros(prepare, writer);
    std::uniform_int_distribution<unsigned> moment(0, figures.runMicros);
    for (int round = 0; round < rounds; ++round) {
        prepare();
        const KillOutcome outcome = kill_run_after(writer, moment(rng));
        figures.Count(outcome);
        if (outcome == KillOutcome::kNoStart) {
            ++figures.broken;
            continue;
        }
        if (!check(round)) ++figures.broken;
    }
    return figures;
}

}  // namespace testsupport
