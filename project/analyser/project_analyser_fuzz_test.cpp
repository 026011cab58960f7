// Damaged files of an analyser project opened as a whole ("script" with its
// backup, "scriptex"): an open fails with a code or gives a tree that saves
// and reopens the same; a script cut inside a record is damage, never a
// shorter tree that a later save would make permanent.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/io/stream.h"

#include "testsupport/byte_mutator.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/analyser/project_analyser.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;
using analyser_project_testing::build_small_tree;

class AnalyserProjectFuzz : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        MakeDir("seed");
        ProjectAnalyser p;
        build_small_tree(p, P(), L"seed");
        Json::Value limits(Json::objectValue);
        limits["alarms"] = default_alarm_definitions_text();
        p.SetExtra("limits", limits);
        ASSERT_EQ(p.Save(), NoError);
        ASSERT_EQ(p.SaveExtras(), NoError);
        count_ = p.Count();
        script_ = Read("seed/script");
        extras_ = Read("seed/scriptex");
    }
    static Json::Value default_alarm_definitions_text() {
        Json::Value a(Json::arrayValue);
        Json::Value d(Json::objectValue);
        d["id"] = 1;
        d["severity"] = 1;
        d["color"] = "#00FF00";
        d["name"] = "Ok";
        a.append(d);
        return a;
    }
    // A fresh copy of the seed project with one file replaced.
    void Place(const char* file, const Bytes& bytes) {
        std::filesystem::remove_all(N("p"));
        std::filesystem::remove_all(N("q"));
        std::filesystem::copy(N("seed"), N("p"));
        Put(std::string("p/") + file, std::string(bytes.begin(), bytes.end()));
    }
    // Opens "p"; on success saves it as "q" and checks that it reopens the same.
    bool OpenAndRoundTrip() {
        ProjectAnalyser p;
        if (p.Open(P(), L"p", true) != NoError) {
            EXPECT_FALSE(p.IsOpen());
            return false;
        }
        EXPECT_GT(p.Count(), 0u);
        MakeDir("q");
        EXPECT_EQ(p.SaveTo(P(), L"q"), NoError);
        ProjectAnalyser q;
        EXPECT_EQ(q.Open(P(), L"q", true), NoError);
        EXPECT_EQ(q.Count(), p.Count());
        return true;
    }
    std::size_t count_ = 0;
    std::string script_;
    std::string extras_;
};

TEST_F(AnalyserProjectFuzz, DamagedScriptsOpenFromTheBackupOrFail) {
    const long runs = fuzzing::run_mutations({Bytes(script_.begin(), script_.end())}, [&](const Bytes& input) {
        Place("script", input);
        OpenAndRoundTrip();
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
}

TEST_F(AnalyserProjectFuzz, DamagedExtrasNeverStopTheOpen) {
    const long runs = fuzzing::run_mutations({Bytes(extras_.begin(), extras_.end())}, [&](const Bytes& input) {
        Place("scriptex", input);
        EXPECT_TRUE(OpenAndRoundTrip()) << "the tree itself is whole";
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
}

// A damaged "info" summary is read as a summary or replaced by one made
// from the script, which then reads back as it was written.
TEST_F(AnalyserProjectFuzz, DamagedInfoFilesGiveASummary) {
    ASSERT_TRUE(Exists("seed/info"));
    const std::string info = Read("seed/info");
    const long runs = fuzzing::run_mutations({Bytes(info.begin(), info.end())}, [&](const Bytes& input) {
        Place("info", input);
        ProjectSummary first;
        read_project_summary(P(), L"p", first);
        ProjectSummary second;
        read_project_summary(P(), L"p", second);
        EXPECT_TRUE(first == second);
        CellRecord root;
        EXPECT_TRUE(read_project_root(P(), L"p", root));
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
}

// A script cut between records holds the records before the cut (the file
// has no count to tell); one cut inside a record is refused.
TEST_F(AnalyserProjectFuzz, AScriptCutInsideARecordIsRefused) {
    std::vector<std::size_t> ends;  // where each record of the seed ends
    {
        Bytes bytes(script_.begin(), script_.end());
        StreamMem s;
        s.AttachVector(&bytes);
        std::uint8_t head[8];
        ASSERT_TRUE(s.Read(head, sizeof head));
        CellRecord r;
        while (r.Read(s)) ends.push_back(static_cast<std::size_t>(s.GetPosition()));
        s.Detach();
    }
    ASSERT_EQ(ends.size(), count_);
    auto near_an_end = [&](std::size_t size) {
        for (std::size_t end : ends)
            if (size + 2 >= end && size <= end + 2) return true;
        return false;
    };
    for (std::size_t size = 9; size < script_.size(); ++size) {
        if (size % 7 != 0 && !near_an_end(size)) continue;  // every cut near a record's end, a sample elsewhere
        SCOPED_TRACE(size);
        ProjectAnalyser p;
        Put("cut", script_.substr(0, size));
        p.parentFolder = P();
        p.name = L"seed";
        const Ret r = p.ReadScript(P(L"cut"));
        const auto whole = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), size) - ends.begin());
        if (whole > 0 && ends[whole - 1] == size) {
            EXPECT_EQ(p.Count(), whole);
        } else {
            EXPECT_NE(r, NoError);
            EXPECT_EQ(p.Count(), 0u);
        }
    }
}

}  // namespace
}  // namespace k2210
