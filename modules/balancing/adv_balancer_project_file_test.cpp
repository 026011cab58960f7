#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "core/files/safe_file.h"
#include "core/io/stream.h"
#include "host/codepage.h"
#include "modules/balancing/adv_balancer_project.h"
#include "modules/balancing/adv_balancer_test_util.h"
#include "platform/base/log_test_util.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

namespace balancing {
namespace {

using adv_balancer_testing::reading;

// A solved project of two planes and three points, with residuals and bands.
AdvBalancerProject solved_project() {
    AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = 3;
    s.Normalize();
    s.pointChannels = {0, 1, 2};
    s.removeTrial[1] = 0;
    AdvBalancerProject p(s);
    for (unsigned run = 0; run < 4; ++run)
        for (unsigned i = 0; i < 3; ++i) p.SetReading(run, i, reading(1.5 + run + 0.25 * i, 10.0 * run + i, 25.0));
    p.SetTrialWeightAt(0, 10.0, 45.0);
    p.SetTrialWeightAt(1, 12.5, 90.0);
    PolarValue w{0, 3.25, 120.0};
    PolarValue r{0, 0.5, 200.0};
    ToleranceBand band;
    band.level = 5.0f;
    band.values = {0.1, 0.2, 0.3};
    BandSet set;
    set.bands = {band, band};
    p.SetRunSolution(2, {{w, w}, {w, PolarValue{}}}, {{r, r, r}, {r, r, r}}, {set, set});
    p.SetErrorFlags(0x8);
    return p;
}

class AdvBalancerFile : public testsupport::TempDirTest {};

TEST_F(AdvBalancerFile, DefaultProjectIs207BytesAndReloadsEqual) {
    AdvBalancerProject p;
    ASSERT_EQ(p.SaveAs(P(L"job")), k2210::NoError);
    EXPECT_EQ(std::filesystem::file_size(N("job/script")), 207u);
    EXPECT_FALSE(Exists("job/script.tmp"));
    AdvBalancerProject q;
    ASSERT_EQ(q.Load(P(L"job")), k2210::NoError);
    EXPECT_EQ(q, p);
    EXPECT_EQ(q.GetPath(), P(L"job"));
    EXPECT_EQ(q.GetSolutionCount(1), 0u);
}

TEST_F(AdvBalancerFile, SolvedProjectRoundTripsAndAnIndependentReaderAgrees) {
    AdvBalancerProject p = solved_project();
    ASSERT_EQ(p.SaveAs(P(L"job")), k2210::NoError);
    AdvBalancerProject q;
    ASSERT_EQ(q.Load(P(L"job")), k2210::NoError);
    EXPECT_EQ(q, p);

    if (!adv_balancer_testing::python_with("struct")) GTEST_SKIP() << "python3 is not installed";
    const Json::Value j = adv_balancer_testing::run_checker("dump '" + N("job/script").string() + "'");
    EXPECT_EQ(j["version"].asUInt(), 1u);
    EXPECT_EQ(j["trailing"].asInt(), 0);
    const Json::Value& s = j["settings"];
    EXPECT_EQ(s["length"].asUInt(), 153u + 4 * 3 + 2 * 2);
    EXPECT_EQ(s["planeCount"].asInt(), 2);
    EXPECT_EQ(s["pointCount"].asInt(), 3);
    EXPECT_EQ(s["pointChannels"][2].asInt(), 2);
    EXPECT_EQ(s["amplitudeUnit"]["id"].asInt(), 5);
    EXPECT_EQ(s["amplitudeUnit"]["prefix"].asInt(), 5);
    EXPECT_EQ(s["speedUnit"]["id"].asInt(), 13);
    EXPECT_EQ(s["removeTrial"][1].asInt(), 0);
    EXPECT_EQ(j["errorFlags"].asUInt(), 8u);
    ASSERT_EQ(j["readings"].size(), 4u);
    EXPECT_EQ(j["readings"][3][2][0].asDouble(), 1.5 + 3 + 0.5);
    EXPECT_EQ(j["readings"][3][2][1].asDouble(), 32.0);
    EXPECT_EQ(j["trialWeights"][1][0].asDouble(), 12.5);
    ASSERT_EQ(j["corrections"].size(), 3u);
    EXPECT_EQ(j["corrections"][2][0][1][0].asDouble(), 3.25);
    EXPECT_EQ(j["residuals"][2][1][2][1].asDouble(), 0.5);
    EXPECT_EQ(j["residuals"][2][1][2][2].asDouble(), 200.0);
    EXPECT_EQ(j["bands"][2][1][1]["values"][2].asDouble(), 0.3);
    EXPECT_EQ(j["bands"][2][1][1]["level"].asDouble(), 5.0);
}

TEST_F(AdvBalancerFile, RefusedVersionsAndCountsGiveADefaultProject) {
    AdvBalancerProject p = solved_project();
    ASSERT_EQ(p.SaveAs(P(L"job")), k2210::NoError);
    std::string bytes = Read("job/script");
    const struct {
        std::size_t offset;
        std::uint8_t value;
        k2210::Ret expected;
    } cases[] = {{0, 2, k2210::BadVersion}, {8, 0, k2210::StructSizeError}, {8, 65, k2210::StructSizeError},
                 {12, 0, k2210::StructSizeError}, {12, 65, k2210::StructSizeError}};
    for (const auto& c : cases) {
        std::string changed = bytes;
        changed[c.offset] = static_cast<char>(c.value);
        Put("job/script", changed);
        AdvBalancerProject q = solved_project();
        EXPECT_EQ(q.Load(P(L"job")), c.expected) << c.offset;
        EXPECT_EQ(q, AdvBalancerProject());
        EXPECT_TRUE(q.GetPath().empty());
    }
    AdvBalancerProject q;
    EXPECT_EQ(q.Load(P(L"missing")), k2210::FileDescriptor);
}

TEST_F(AdvBalancerFile, ACutInTheResidualsKeepsWhatCameBeforeAndLogsIt) {
    log_testing::MainLogCapture log;
    AdvBalancerProject p = solved_project();
    ASSERT_EQ(p.SaveAs(P(L"job")), k2210::NoError);
    std::string bytes = Read("job/script");
    // The residual table starts after the corrections; cut in its middle.
    const std::size_t residualStart = bytes.size() - (4 + 4 * 3 + 2 * 4 + 6 * 24) -
                                      (4 + 4 * 3 + 2 * (8 + 2 * (12 + 24)));
    Put("job/script", bytes.substr(0, residualStart + 4 + 4 + 4 + 4 + 24 + 10));
    AdvBalancerProject q;
    ASSERT_EQ(q.Load(P(L"job")), k2210::NoError);
    EXPECT_EQ(q.GetRunCount(), 4u);
    EXPECT_EQ(q.GetCorrectionWeights(2, 0), p.GetCorrectionWeights(2, 0));
    EXPECT_EQ(q.GetTrialWeightAt(1).magnitude, 12.5);
    EXPECT_TRUE(q.GetResiduals(2, 0).empty());
    EXPECT_TRUE(q.GetBands(2, 0, 3).bands.empty());
    bool logged = false;
    for (const std::string& line : log.Texts()) logged |= line.find("residuals") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(AdvBalancerFile, SaveRefusals) {
    AdvBalancerProject p;
    EXPECT_EQ(p.Save(), k2210::FileNotSpecified);
    ASSERT_EQ(p.SaveAs(P(L"job")), k2210::NoError);
    AdvBalancerProject q;
    EXPECT_EQ(q.SaveAs(P(L"job")), k2210::ItemExists);
    EXPECT_TRUE(q.GetPath().empty());
    EXPECT_EQ(q.SaveAs(P(L"bad.")), k2210::InvalidName);
}

// Saves killed at random moments leave the old or the new file, whole.
TEST_F(AdvBalancerFile, KilledSavesLeaveTheOldOrTheNewFile) {
    AdvBalancerProject oldProject = solved_project();
    ASSERT_EQ(oldProject.SaveAs(P(L"job")), k2210::NoError);
    AdvBalancerProject newProject = oldProject;
    for (unsigned run = 4; run < 40; ++run) newProject.SetReading(run, 0, reading(run, 0.0));
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) newProject.Save();
        }
        ::usleep(static_cast<useconds_t>(random() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        AdvBalancerProject q;
        ASSERT_EQ(q.Load(P(L"job")), k2210::NoError) << round;
        q.ClearPath();
        AdvBalancerProject expectOld = oldProject, expectNew = newProject;
        EXPECT_TRUE(q == expectOld || q == expectNew) << round;
    }
}

// New and Copy as the project screen runs them, killed at uniformly random
// moments of their run: the project list (every folder of the module's
// folder) shows only projects that load, the new one whole or not at all.
TEST_F(AdvBalancerFile, KilledNewAndCopyNeverListAProjectWithoutItsScript) {
    AdvBalancerProject source = solved_project();
    ASSERT_EQ(source.SaveAs(P(L"list/Rotor")), k2210::NoError);
    AdvBalancerProject fresh;
    fresh.AssignSettings(source.GetSettings());
    const int rounds = testsupport::kill_rounds(60);
    std::mt19937 rng(2210);
    struct Writer {
        const char* name;
        std::function<void()> run;
    } const writers[] = {
        {"advanced balancer New",
         [&] {
             AdvBalancerProject p;
             p.AssignSettings(fresh.GetSettings());
             p.SaveAs(P(L"list/Fan"));
         }},
        {"advanced balancer Copy",
         [&] {
             AdvBalancerProject original, copy;
             if (original.Load(P(L"list/Rotor")) != k2210::NoError) return;
             copy.AssignSettings(original.GetSettings());
             copy.SaveAs(P(L"list/Fan"));
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const auto figures = testsupport::kill_uniformly(
            rounds, rng, [&] { std::filesystem::remove_all(N("list/Fan")); }, w.run,
            [&](int round) {
                std::vector<k2210::FindData> listed;
                k2210::list_valid_subdirs(listed, P(L"list"), nullptr, L"*");
                bool whole = true;
                for (const k2210::FindData& e : listed) {
                    AdvBalancerProject q;
                    const k2210::Ret r = q.Load(P(L"list/" + e.cFileName));
                    q.ClearPath();
                    const bool fine = r == k2210::NoError && (e.cFileName == L"Rotor" ? q == source : q == fresh);
                    EXPECT_TRUE(fine) << "round " << round << ": " << host::to_utf8(e.cFileName) << " code " << r;
                    whole = whole && fine;
                }
                return whole;
            });
        figures.Print(w.name);
        EXPECT_EQ(figures.broken, 0);
    }
}

// Damaged files: never a crash, never more than the file holds.
TEST_F(AdvBalancerFile, FuzzedFilesLoadOrFailCleanly) {
    AdvBalancerProject p = solved_project();
    ASSERT_EQ(p.SaveAs(P(L"job")), k2210::NoError);
    const std::string bytes = Read("job/script");
    const char* env = std::getenv("K2_FUZZ_SECONDS");
    const double seconds = env != nullptr ? std::atof(env) : 1.0;
    std::mt19937 random(11);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until || rounds < 50) {
        std::string changed = bytes;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % changed.size();
            switch (random() % 3) {
            case 0: changed[at] = static_cast<char>(random()); break;
            case 1: changed.resize(at); break;
            default: changed[at] = static_cast<char>(0xFF); break;
            }
            if (changed.empty()) break;
        }
        Put("job/script", changed);
        AdvBalancerProject q;
        const k2210::Ret ret = q.Load(P(L"job"));
        if (ret == k2210::NoError) {
            EXPECT_GE(q.GetPlaneCount(), 1u);
            EXPECT_LE(q.GetPlaneCount(), 64u);
            EXPECT_LE(q.GetRunCount(), changed.size() / 4);
        }
        ++rounds;
    }
}

}  // namespace
}  // namespace balancing
