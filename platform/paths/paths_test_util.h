// A fresh installation per test: a temporary folder whose program is
// App/bin/lumendeck as init_paths sees it. Tests that need the resolved
// paths call init_paths themselves (with or without a work folder).
#pragma once

#include <filesystem>
#include <string>

#include "host/codepage.h"
#include "platform/paths/app_paths.h"
#include "testsupport/temp_dir_test.h"

namespace paths_testing {

class InstallTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::filesystem::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(W(root_ / "App" / "bin" / "lumendeck"));
    }
    void TearDown() override {
        set_program_path_for_tests(L"");
        TempDirTest::TearDown();
    }
    static std::wstring W(const std::filesystem::path& p) { return host::from_utf8(p.string()); }
};

}  // namespace paths_testing
