// Reads a result block with the independent Python struct decoder
// (testdata/result_blocks.py); tests skip where there is no python3.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "testsupport/source_dir.h"

namespace result_blocks_testing {

inline std::string python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline bool python_available() {
    return std::system((python() + " -c 'import struct' >/dev/null 2>&1").c_str()) == 0;
}

// The decoded fields by name; empty when the decoder fails.
template <class Block>
std::map<std::string, double> decode(const char* kind, const Block& block) {
    const std::filesystem::path tool = testsupport::source_dir() / "measure/processors/testdata/result_blocks.py";
    std::string hex;
    char two[3];
    for (auto byte : block) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>(byte));
        hex += two;
    }
    const std::string command = python() + " '" + tool.string() + "' " + kind + " " + hex;
    std::map<std::string, double> fields;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return fields;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    if (::pclose(p) != 0) return {};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Python prints inf as "inf", which strtod reads.
        fields[line.substr(0, eq)] = std::strtod(line.c_str() + eq + 1, nullptr);
    }
    return fields;
}

}  // namespace result_blocks_testing
