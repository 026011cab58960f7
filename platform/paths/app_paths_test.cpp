#include "platform/paths/app_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>

#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/paths/paths_test_util.h"

namespace {

namespace fs = std::filesystem;

class AppPathsTest : public paths_testing::InstallTest {
protected:
    static fs::path native(const std::wstring& p) { return host::native_path(p); }
};

TEST_F(AppPathsTest, WorkFolderSwitchCreatesTheFoldersAndVersionFileAndEveryDataPathIsUnderIt) {
    const fs::path work = root_ / "deep" / "work";
    // A path file that the switch must override.
    std::ofstream(root_ / "App" / "QM7.ini") << "[PATHS]\nworkdir=" << (root_ / "other").string() << "\n";
    init_paths(W(work));
    const AppPaths& p = app_paths();

    EXPECT_FALSE(fs::exists(root_ / "other"));
    for (const std::wstring* d : {&p.data_dir, &p.log_dir, &p.analyser_projects_dir, &p.octave_projects_dir,
                                  &p.balancer_projects_dir, &p.recorder_projects_dir, &p.route_projects_dir,
                                  &p.runup_projects_dir})
        EXPECT_TRUE(fs::is_directory(native(*d))) << host::to_utf8(*d);
    std::ifstream ver(native(p.data_dir) / "qm7ver", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ver), {}), "2");

    const std::wstring under = W(work);
    for (const std::wstring& path :
         {p.data_dir, p.data_disk_fallback_dir, p.work_root, p.settings_file_path, p.colors_dir, p.database_dir,
          p.bearing_database_file, p.profiles_dir, p.user_notices_file, p.balancer_protocol_dir, models_dir(),
          averaging_dir(), brand_file_path(), calib_cfg_path(), demo_dir(), generator_dir(),
          generator_templates_dir(), math_file_path(), template_dir(), template_path(), online_cfg_path(),
          regulators_cfg_path(L"A1"), meas_log_dir(), script_ex_cfg_path(), sensors_dir(), nodra_json_path(),
          sensors_json_path(), wav_dir(), sensor_file_path("acc 100")})
        EXPECT_EQ(path.rfind(under, 0), 0u) << host::to_utf8(path);

    EXPECT_EQ(p.settings_file_path, under + L"/data/QM7.cfg");
    EXPECT_EQ(regulators_cfg_path(L"A1"), under + L"/data/regulators_A1.cfg");
    EXPECT_EQ(sensor_file_path("acc 100"), under + L"/data/Sensors/acc 100.lin");
    EXPECT_EQ(sensor_file_path(nullptr), L"");
    EXPECT_EQ(sensor_file_path("../../etc/passwd"), L"");
    EXPECT_EQ(sensor_file_path("a\\b"), L"");
    EXPECT_EQ(p.language_dir, W(root_ / "App" / "bin") + L"/QM7lang");
    EXPECT_EQ(help_dir(1), W(root_ / "App" / "bin") + L"/help");
    EXPECT_EQ(help_dir(5), W(root_ / "App" / "bin") + L"/help2");
    EXPECT_EQ(p.pelto_fault_pictures.size(), 7u);
    EXPECT_EQ(p.mavel_oiler_pictures.size(), 11u);
    EXPECT_EQ(p.mavel_oiler_pictures.back(), p.program_bitmaps_dir + L"/mavel/oiler_red5.emf");
    EXPECT_EQ(p.start_time_text.size(), 19u);
}

TEST_F(AppPathsTest, PathFileSelectsTheWorkFolderAndAnEmptyKeyMeansTheProgramsParent) {
    const fs::path ini = root_ / "App" / "QM7.ini";
    std::ofstream(ini) << "; comment\n[Paths]\n WorkDir = " << (root_ / "w1").string() << " \n";
    init_paths(L"");
    EXPECT_EQ(app_paths().data_dir, W(root_ / "w1") + L"/data");

    std::ofstream(ini, std::ios::trunc) << "[PATHS]\nworkdir=\n";
    init_paths(L"");
    EXPECT_EQ(app_paths().data_dir, W(root_ / "App") + L"/data");
    fs::remove(ini);
    init_paths(L"");
    EXPECT_EQ(app_paths().data_dir, W(root_ / "App") + L"/data");
}

TEST_F(AppPathsTest, ListsFileTitlesAndHandlesFileTimes) {
    const fs::path d = root_ / "s";
    fs::create_directories(d / "sub.lin");
    for (const char* n : {"b.lin", "a.x.LIN", "c.txt", "plain"}) std::ofstream(d / n) << "x";
    EXPECT_EQ(list_files_with_extension(W(d), L".lin"), (std::vector<std::wstring>{L"a.x.LIN", L"b.lin"}));
    EXPECT_EQ(file_titles_in(W(d), L".lin"), (std::vector<std::wstring>{L"a.x", L"b"}));
    EXPECT_EQ(file_titles_in(W(d), L"plain"), (std::vector<std::wstring>{L"plain"}));
    EXPECT_TRUE(list_files_with_extension(W(root_ / "missing"), L".lin").empty());

    // A file from 1950: a time value, not an error.
    const fs::path old = d / "b.lin";
    const timespec times[2] = {{-630000000, 0}, {-630000000, 0}};  // 1950
    ASSERT_EQ(utimensat(AT_FDCWD, old.c_str(), times, 0), 0);
    EXPECT_LT(file_mtime(W(old)), 0);
    FILETIME stored{};
    EXPECT_TRUE(file_changed_since(W(old), stored));
    EXPECT_FALSE(file_changed_since(W(old), stored));
    // A missing file reports the current time.
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_LE(std::abs(file_mtime(W(d / "none")) - now), 2);
    EXPECT_GT(file_ctime(W(d / "c.txt")), 0);

    write_version_file(W(root_ / "no" / "such"));  // skipped silently
    EXPECT_FALSE(fs::exists(root_ / "no"));
    std::wstring out;
    settings_file_in(L"", out);
    EXPECT_EQ(out, L"QM7.cfg");
}

}  // namespace
