// A fresh temporary folder per test, and small file helpers for the tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("k2files_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Paths are built with the system's own "\" separator, as callers do.
    std::wstring P(const std::wstring& rel = L"") const {
        return rel.empty() ? root_.wstring() : root_.wstring() + L"/" + rel;
    }
    std::filesystem::path N(const std::string& rel) const { return root_ / rel; }
    void Put(const std::string& rel, const std::string& bytes) const {
        std::filesystem::create_directories(N(rel).parent_path());
        std::ofstream(N(rel), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& rel) const {
        std::ifstream in(N(rel), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(N(rel)); }
    void MakeDir(const std::string& rel) const { std::filesystem::create_directories(N(rel)); }

    std::filesystem::path root_;
};

}  // namespace testsupport
