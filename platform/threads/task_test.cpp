#include "platform/threads/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/threads/thread.h"

namespace {

using namespace std::chrono_literals;

template <class Pred>
bool eventually(Pred pred) {
    for (int i = 0; i < 5000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

TEST(Task, NewTaskRunsNothingAndStopOnItSetsNoStopEvent) {
    Task task;
    EXPECT_TRUE(task.ShouldRun());
    EXPECT_TRUE(task.IsStopped());
    EXPECT_FALSE(task.IsAlive());
    task.Stop(0);
    EXPECT_TRUE(task.ShouldRun());
    task.RequestStop();
    EXPECT_FALSE(task.ShouldRun());
    EXPECT_FALSE(task.Start(Task::Body()));  // empty body refused
}

TEST(Task, BodyThatReturnsLeavesTheTaskStoppedAndStopReleasesWithoutBlocking) {
    Task task;
    std::atomic<int> runs{0};
    ASSERT_TRUE(task.Start([&] { ++runs; }));
    ASSERT_TRUE(eventually([&] { return !task.IsAlive(); }));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(task.ShouldRun());
    EXPECT_TRUE(task.IsStopped());
    task.Stop(0);
    EXPECT_FALSE(task.IsAlive());
}

TEST(Task, WaitStopWakesOnStopAndStartWaitsForTheOldBodyBeforeANewOne) {
    Task task;
    std::atomic<int> first_wait{-1};
    std::atomic<bool> first_done{false};
    ASSERT_TRUE(task.Start([&] {
        first_wait = static_cast<int>(task.WaitStop(5000));
        std::this_thread::sleep_for(30ms);  // still busy when the restart begins
        first_done = true;
    }));
    EXPECT_TRUE(task.IsAlive());
    EXPECT_FALSE(task.IsStopped());
    EXPECT_EQ(task.WaitStop(10), WAIT_TIMEOUT);

    std::atomic<bool> second_saw_clear_stop{false};
    std::atomic<bool> old_was_done{false};
    std::atomic<bool> second_ran{false};
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(task.Start([&] {
        old_was_done = first_done.load();
        second_saw_clear_stop = task.ShouldRun();
        second_ran = true;
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2000ms);
    EXPECT_EQ(first_wait.load(), static_cast<int>(WAIT_OBJECT_0));
    ASSERT_TRUE(eventually([&] { return second_ran.load(); }));
    task.Stop(INFINITE);
    EXPECT_TRUE(old_was_done.load());
    EXPECT_TRUE(second_saw_clear_stop.load());
}

TEST(Task, StopWithTimeoutOnABodyIgnoringTheRequestReturnsAndStaysSafe) {
    std::atomic<bool> release{false};
    std::atomic<bool> body_used_task_after_stop{false};
    {
        Task task;
        ASSERT_TRUE(task.Start([&] {
            while (!release.load()) std::this_thread::sleep_for(1ms);
            // Touches the task after its Stop gave up on the worker.
            body_used_task_after_stop = !task.ShouldRun();
        }));
        const auto t0 = std::chrono::steady_clock::now();
        task.Stop(50);
        const auto waited = std::chrono::steady_clock::now() - t0;
        EXPECT_GE(waited, 50ms);
        EXPECT_LT(waited, 2000ms);
        EXPECT_FALSE(task.IsAlive());
        EXPECT_TRUE(task.IsStopped());
        release = true;
        // Destruction waits for the lingering body, which still uses the task.
    }
    EXPECT_TRUE(body_used_task_after_stop.load());
}

// A stop that timed out releases a worker whose body still runs. Restarting
// then must neither revive that body (it shared the stop event the restart
// clears) nor start the new one beside it.
TEST(Task, RestartAfterATimedOutStopNeverRunsTwoBodiesAtOnce) {
    Task task;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> bodies{0};
    ASSERT_TRUE(task.Start([&] {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        ++bodies;
        // Sees a stop only after a while, so that the stop below times out.
        while (task.ShouldRun()) std::this_thread::sleep_for(20us);
        --running;
    }));
    for (int round = 0; round < 1000; ++round) {
        task.Stop(0);
        ASSERT_TRUE(task.Restart());
    }
    task.Stop(INFINITE);
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(bodies.load(), 1001);
    EXPECT_EQ(running.load(), 0);
}

TEST(RepeatingTask, RunsOncePerTriggerAndTheFinalBodyOnceAtStop) {
    std::atomic<int> runs{0}, finals{0};
    RepeatingTask rt;
    ASSERT_TRUE(rt.Start([&] { ++runs; }, [&] { ++finals; }, true));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(runs.load(), 0) << "no run before the first trigger";
    for (int i = 1; i <= 3; ++i) {
        rt.Trigger();
        ASSERT_TRUE(eventually([&] { return runs.load() == i; }));
    }
    rt.RequestStop();
    rt.Stop(INFINITE);
    EXPECT_EQ(runs.load(), 3);
    EXPECT_EQ(finals.load(), 1);
}

TEST(RepeatingTask, TriggersDuringARunGiveOneMoreRunOnlyWhenKeptTriggered) {
    for (bool keep : {true, false}) {
        std::atomic<int> runs{0};
        std::atomic<bool> in_body{false}, release{false};
        RepeatingTask rt;
        ASSERT_TRUE(rt.Start(
            [&] {
                ++runs;
                in_body = true;
                while (!release.load()) std::this_thread::sleep_for(1ms);
                in_body = false;
            },
            nullptr, keep));
        rt.Trigger();
        ASSERT_TRUE(eventually([&] { return in_body.load(); }));
        rt.Trigger();
        rt.Trigger();
        rt.Trigger();
        release = true;
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(runs.load(), keep ? 2 : 1) << "keep=" << keep;
        rt.RequestStop();
        rt.Stop(INFINITE);
    }
}

TEST(RepeatingTask, StopWhileWaitingRunsNoLoopBodyAndDestructionStopsARunningTask) {
    std::atomic<int> runs{0}, finals{0};
    {
        RepeatingTask rt([&] { ++runs; }, [&] { ++finals; });
        ASSERT_TRUE(rt.Restart());
        std::this_thread::sleep_for(10ms);
        // Destroyed while waiting for a trigger: the worker is woken and ends.
    }
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(finals.load(), 1);
}

class CountingThread : public Thread {
public:
    ~CountingThread() override {
        RequestStop();
        Stop();
    }
    std::atomic<int> loops{0};
    std::atomic<int> started{0};
    std::atomic<bool> returned{false};

protected:
    void Run() override {
        returned = false;
        ++started;
        while (task_.ShouldRun()) {
            ++loops;
            WaitStop(5);
        }
        std::this_thread::sleep_for(20ms);
        returned = true;
    }
};

TEST(Thread, StopReturnsOnlyAfterRunHasReturnedAndStartReplacesARunningWorker) {
    CountingThread t;
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(eventually([&] { return t.loops.load() > 0; }));
    ASSERT_TRUE(t.Start());  // stops the first worker, then starts a new one
    EXPECT_TRUE(eventually([&] { return t.started.load() == 2; }));
    t.RequestStop();
    t.Stop();
    EXPECT_TRUE(t.returned.load());
    EXPECT_FALSE(t.GetTask().IsAlive());
}

}  // namespace
