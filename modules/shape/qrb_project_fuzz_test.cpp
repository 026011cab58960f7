// Damaged settings files of a shape-animation project ("qrb", "script"): an
// open fails with the project's own error and a code, or reads a project
// that writes and reopens the same; nothing crashes or overruns (the
// sanitizers watch) and no more sensors are read than the file could hold.
#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "modules/shape/qrb_project.h"
#include "modules/shape/qrb_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

class QrbProjectFuzz : public testsupport::TempDirTest {
protected:
    // Opens the project in `folder`; false when it refused with a code.
    static bool OpenOrRefuse(qrb::QrbProject& project, const std::wstring& folder) {
        try {
            project.OpenSettings(folder);
            return true;
        } catch (const qrb::Exception& e) {
            EXPECT_NE(e.Code(), k2210::NoError);
            return false;
        }
    }

    void Fuzz(const char* damaged) {
        MakeDir("seed");
        {
            qrb::QrbProject project;
            project.header.frequency = 12.5;
            project.header.vibrationScale = 0.75;
            project.sensors.resize(2);
            project.Create(P(L"seed"));
            project.SetMeasurement(qrb_testing::measurement_of_type(9), project.header);
        }
        const std::string seed = Read(std::string("seed/") + damaged);
        ASSERT_FALSE(seed.empty());
        long opened = 0;
        const long runs = k2210::fuzzing::run_mutations({Bytes(seed.begin(), seed.end())}, [&](const Bytes& input) {
            std::filesystem::remove_all(N("p"));
            std::filesystem::remove_all(N("q"));
            std::filesystem::copy(N("seed"), N("p"));
            Put(std::string("p/") + damaged, std::string(input.begin(), input.end()));
            qrb::QrbProject project;
            if (!OpenOrRefuse(project, P(L"p"))) return !::testing::Test::HasFailure();
            ++opened;
            EXPECT_LE(project.sensors.size(), 2u);
            MakeDir("q");
            project.Create(P(L"q"));
            qrb::QrbProject again;
            EXPECT_TRUE(OpenOrRefuse(again, P(L"q")));
            EXPECT_TRUE(again.header.SameAs(project.header));
            EXPECT_EQ(again.sensors.size(), project.sensors.size());
            return !::testing::Test::HasFailure();
        });
        EXPECT_GT(runs, 0);
        EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
        EXPECT_GT(opened, 0) << "no damaged file was read: the seed is not one";
    }
};

TEST_F(QrbProjectFuzz, DamagedHeadFiles) { Fuzz("qrb"); }

TEST_F(QrbProjectFuzz, DamagedScriptFiles) { Fuzz("script"); }

}  // namespace
