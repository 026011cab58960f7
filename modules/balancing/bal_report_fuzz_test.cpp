// Damaged report templates ("bal1_templ.rtf", "bal2_templ.rtf", imported from
// the data disk): the report is written from whatever the template holds,
// without a crash or an overrun (the sanitizers watch), and a placeholder
// never makes it grow beyond its own bounded text or picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gui/framework/ui_theme_test_util.h"
#include "gui/graphs/balance_demo_project.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "modules/balancing/bal_report.h"
#include "platform/paths/app_paths.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/source_dir.h"

namespace {

namespace fs = std::filesystem;
using k2210::fuzzing::Bytes;

class BalReportFuzz : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        root_ = N("");
        fs::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(host::from_utf8((root_ / "App" / "bin" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        const std::wstring skin = host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
        PlaceMainWindow(2, 1280, 800, false, skin.c_str());
    }
    void TearDown() override {
        set_program_path_for_tests(L"");
        ThemedWindowTest::TearDown();
    }
    fs::path root_;
};

TEST_F(BalReportFuzz, DamagedTemplatesGiveABoundedReport) {
    balance_demo::Options o;
    o.planes = 2;
    o.correctionRuns = 1;
    auto demo = balance_demo::make_project(o);
    fs::create_directories(root_ / "projects");
    demo->parentFolder = host::from_utf8((root_ / "projects").string());
    demo->name = L"Rotor";
    ASSERT_EQ(demo->Save(), 0);
    k2210::ProjectBalancer project;
    ASSERT_EQ(project.Open(demo->parentFolder, demo->name), 0);

    std::ifstream in(testsupport::source_dir() / "skin" / "QM7template" / "bal2_templ.rtf", std::ios::binary);
    const Bytes shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shipped.empty());
    const std::string keys = "$&NAME_VAL&&$&RUN 1 1&&$&MASS 2 1&&$&POINT 2&&$&$&PLANES_VAL&&$&TRIM_RUN 0&& $&SPEED&&";
    const fs::path templates = fs::path(host::native_path(app_paths().data_dir)) / "QM7template";
    fs::create_directories(templates);
    const std::wstring out = host::from_utf8((root_ / "out").string());
    const long runs = k2210::fuzzing::run_mutations({shipped, Bytes(keys.begin(), keys.end())}, [&](const Bytes& input) {
        std::ofstream(templates / "bal2_templ.rtf", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        balancing::BalReport report;
        EXPECT_TRUE(report.Write(out, project));
        std::error_code ec;
        const auto size = fs::file_size(root_ / "out" / "Rotor.rtf", ec);
        EXPECT_FALSE(ec);
        // A placeholder's text is short and escaped (a few bytes per character), a vector
        // placeholder's picture bounded.
        const std::string text(input.begin(), input.end());
        std::size_t pictures = 0;
        for (std::size_t at = text.find("VECTOR"); at != std::string::npos; at = text.find("VECTOR", at + 1)) ++pictures;
        EXPECT_LE(size, 256 * input.size() + 600000 * pictures + 4096);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
