// Runs the independent Python readers of testdata/ (the UFF dataset-58
// reader and the CSV reader) on written files; tests skip without python3.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/source_dir.h"

namespace export_check_testing {

class PythonReader {
public:
    explicit PythonReader(std::string script) : script_(std::move(script)) {
        if (std::system("python3 -c 'import csv' >/dev/null 2>&1") == 0) python_ = "python3";
    }
    bool Available() const { return !python_.empty() && std::filesystem::exists(Tool()); }
    // The output lines; false when the reader failed (an assertion in it).
    bool Run(const std::vector<std::string>& paths, std::vector<std::string>& lines) const {
        lines.clear();
        std::string command = python_ + " '" + Tool().string() + "'";
        for (const std::string& p : paths) command += " '" + p + "'";
        std::FILE* f = ::popen((command + " 2>&1").c_str(), "r");
        if (f == nullptr) return false;
        std::string out;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
        const bool ok = ::pclose(f) == 0;
        std::size_t at = 0;
        while (at < out.size()) {
            std::size_t end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(at, end - at));
            at = end + 1;
        }
        return ok;
    }
    std::filesystem::path Tool() const {
        return testsupport::source_dir() / "modules/exports/testdata" / script_;
    }

private:
    std::string script_;
    std::string python_;
};

// The '|'-separated fields of a line.
inline std::vector<std::string> split(const std::string& line, char sep = '|') {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = line.find(sep, at);
        out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}

}  // namespace export_check_testing
