// For tests: points the main log at a fresh temporary folder and reads back
// the texts of its lines (after the time stamp).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/logger.h"

namespace log_testing {

class MainLogCapture {
public:
    MainLogCapture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               (std::string("k2_mainlog_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        saved_level_ = main_log().GetLevel();
        main_log().Open(CString((dir_ / "main.log").wstring()), 100000, 1, 0, CStringA());
        main_log().SetLevel(0);
        main_log().SetDefaultLevel(0);
    }
    ~MainLogCapture() {
        main_log().Reset();
        main_log().SetLevel(saved_level_);  // a test's threshold must not reach the next test
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    MainLogCapture(const MainLogCapture&) = delete;
    MainLogCapture& operator=(const MainLogCapture&) = delete;

    // The text of every line, without its time stamp.
    std::vector<std::string> Texts() const {
        std::ifstream in(dir_ / "main_(1).log", std::ios::binary);
        std::vector<std::string> texts;
        for (std::string line; std::getline(in, line);) {
            const auto semi = line.find(';');
            texts.push_back(semi == std::string::npos ? line : line.substr(semi + 1));
        }
        return texts;
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    int saved_level_ = 0;
};

}  // namespace log_testing
