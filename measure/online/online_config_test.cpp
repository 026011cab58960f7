// The online configuration's files: a save killed at any moment leaves one
// whole generation of keys, a large regulators file is read in one pass, and
// damaged files give bounded settings without a crash.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "host/codepage.h"
#include "measure/online/online_config.h"
#include "platform/base/log_test_util.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

namespace {

class OnlineConfigFileTest : public testsupport::TempDirTest {};

// Every key of a save carries the generation number, so a mix of two saves
// shows as two numbers.
void set_generation(OnlineQueueCfg& c, int gen) {
    c.useQueue = gen;
    c.optimalPacket = gen;
    c.memoryPackets = gen;
    c.filePackets = gen;
    c.reportingIntervalSec = gen;
    c.firstPort = gen % 60000;
    c.secondPort = gen % 60000;
    c.defaults.nMaxAbs = gen;
    c.defaults.logLines = gen;
    c.defaults.summaryIntervalSec = gen;
    c.defaults.staticsIntervalSave = gen;
    c.defaults.minIntervalSec = gen;
    c.defaults.min = "mm/s," + std::to_string(gen);
}

TEST_F(OnlineConfigFileTest, KilledSavesLeaveOneWholeGeneration) {
    const std::wstring path = P(L"online.cfg");
    {
        OnlineQueueCfg first;
        set_generation(first, 1);
        ASSERT_TRUE(first.Save(path));
    }
    std::mt19937 rng(2024);
    int mixed = 0;
    for (int round = 0; round < 16; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OnlineQueueCfg c;
            for (int gen = 2 + round * 100000;; ++gen) {
                set_generation(c, gen);
                c.Save(path);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + rng() % 90));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        OnlineQueueCfg check;
        check.SetDefaults(path);
        const int g = check.useQueue;
        ASSERT_GT(g, 0) << "round " << round;
        const bool whole = check.optimalPacket == g && check.memoryPackets == g && check.filePackets == g &&
                           check.reportingIntervalSec == g && check.firstPort == g % 60000 &&
                           check.secondPort == g % 60000 && check.defaults.nMaxAbs == g &&
                           check.defaults.logLines == g && check.defaults.summaryIntervalSec == g &&
                           check.defaults.staticsIntervalSave == g && check.defaults.minIntervalSec == g &&
                           check.defaults.min == "mm/s," + std::to_string(g);
        if (!whole) ++mixed;
    }
    EXPECT_EQ(mixed, 0);
}

// A regulators file's section is written in one replace: a kill leaves one
// whole generation of its keys, and the other section untouched.
TEST_F(OnlineConfigFileTest, KilledRegulatorWritesLeaveOneWholeGeneration) {
    const std::wstring path = P(L"regulators_k.cfg");
    auto generation = [](int gen) {
        RegulatorSettings s;
        s.log = gen;
        s.logLines = gen;
        s.nMaxAbs = gen;
        s.summaryIntervalSec = gen;
        s.staticsIntervalSave = gen;
        s.minIntervalSec = gen;
        s.delayAfterMinSec = gen;
        s.rel = std::to_string(gen);
        s.min = "mm/s," + std::to_string(gen);
        return s;
    };
    ASSERT_TRUE(write_regulator_settings(path, L"9", generation(5)));
    ASSERT_TRUE(write_regulator_settings(path, L"3,4", generation(1)));
    std::mt19937 rng(53);
    const int rounds = testsupport::kill_rounds(24);
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(testsupport::run_and_kill(
            [&](const std::function<void()>& started) {
                for (int gen = 2 + round * 100000;; ++gen) {
                    write_regulator_settings(path, L"3,4", generation(gen));
                    started();
                }
            },
            rng, 60000))
            << "round " << round;
        RegulatorSettings back;
        read_regulator_settings(path, L"3,4", back);
        const int g = back.log;
        ASSERT_GT(g, 0) << "round " << round;
        EXPECT_TRUE(back.logLines == g && back.nMaxAbs == g && back.summaryIntervalSec == g &&
                    back.staticsIntervalSave == g && back.minIntervalSec == g && back.delayAfterMinSec == g &&
                    back.rel == std::to_string(g) && back.min == "mm/s," + std::to_string(g))
            << "a mix of generations in round " << round;
        RegulatorSettings other;
        read_regulator_settings(path, L"9", other);
        EXPECT_EQ(other.log, 5) << "round " << round;
        EXPECT_EQ(other.rel, "5") << "round " << round;
    }
}

TEST_F(OnlineConfigFileTest, RegulatorSectionsAreWrittenAndReadBackWhole) {
    const std::wstring path = P(L"regulators_p.cfg");
    RegulatorSettings s;
    s.log = 3;
    s.rel = "0.25";
    s.delayAfterMinSec = 60;
    s.nMaxRel = 0.125;
    ASSERT_TRUE(write_regulator_settings(path, L"7,8", s));
    RegulatorSettings back;
    read_regulator_settings(path, L"7,8", back);
    EXPECT_EQ(back.log, 3);
    EXPECT_EQ(back.rel, "0.25");
    EXPECT_EQ(back.delayAfterMinSec, 60);
    EXPECT_DOUBLE_EQ(back.nMaxRel, 0.125);
    // Keys such as "delay after min [sec]" are entries, not sections for id 0.
    OnlineQueueCfg c;
    c.loadIds(path);
    ASSERT_EQ(c.groups.size(), 1u);
    EXPECT_EQ(c.FindSettings(8).log, 3);
}

// A regulators file of a thousand groups is read at once (each group used to
// re-read the whole file once per key: minutes for a few kilobytes). The
// bound is far above a single pass even on a loaded machine.
TEST_F(OnlineConfigFileTest, ALargeRegulatorsFileIsReadInOnePass) {
    const std::string name = "regulators_big.cfg";
    {
        std::ofstream out(N(name));
        for (int i = 0; i < 1000; ++i) out << "[" << i << "]\nlog=" << (i % 5) << "\nrel=0." << i << "\n";
    }
    log_testing::MainLogCapture log;  // one line per id found
    OnlineQueueCfg c;
    const auto t0 = std::chrono::steady_clock::now();
    c.loadIds(P(L"regulators_big.cfg"));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(c.groups.size(), 1000u);
    EXPECT_EQ(c.FindSettings(999).log, 4);
    EXPECT_EQ(c.FindSettings(12).rel, "0.12");
    EXPECT_LT(seconds, 20.0);
}

// Damaged "online.cfg" and regulators files: whatever is read stays a
// usable configuration (ports in range, groups with ids), never a crash.
TEST_F(OnlineConfigFileTest, DamagedFilesGiveUsableSettings) {
    using k2210::fuzzing::Bytes;
    const std::string online_seed =
        "[Queue]\r\nuse queue=2\r\noptimal packet=1000\r\nmemory packets=3\r\n[Server]\r\nport 1=4000\r\n"
        "port 2=4001\r\nbind address=127.0.0.1\r\nallowed peers=127.0.0.1,10.0.0.1\r\n[Regulator]\r\n"
        "log=2\r\nmin=mm/s,0.5;g,0.3\r\nrel=0.05\r\nn max rel=0.15\r\n";
    const std::string reg_seed = "[3,5]\r\nlog=4\r\n[5]\r\nrel=0.1\r\n[x,,9]\r\nabs=mm/s,1\r\n";
    const Bytes seeds[] = {Bytes(online_seed.begin(), online_seed.end()), Bytes(reg_seed.begin(), reg_seed.end())};
    const std::string utf16 = "\xFF\xFE" + host::to_utf16le_bytes(host::from_utf8(online_seed));
    const Bytes wide(utf16.begin(), utf16.end());
    log_testing::MainLogCapture log;
    std::mt19937 rng(77);
    const int rounds = testsupport::fuzz_rounds(150);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const Bytes a = k2210::fuzzing::mutate(round % 3 == 0 ? wide : seeds[0], rng);
        const Bytes b = k2210::fuzzing::mutate(seeds[1], rng);
        Put("online.cfg", std::string(a.begin(), a.end()));
        Put("regulators.cfg", std::string(b.begin(), b.end()));
        OnlineQueueCfg c;
        c.SetDefaults(P(L"online.cfg"));
        ASSERT_GE(c.firstPort, 0);
        ASSERT_LE(c.firstPort, 65535);
        ASSERT_GE(c.secondPort, 0);
        ASSERT_LE(c.secondPort, 65535);
        c.loadIds(P(L"regulators.cfg"));
        for (const auto& g : c.groups) ASSERT_FALSE(g.ids.empty());
        (void)c.FindSettings(5);
    }
}

}  // namespace
