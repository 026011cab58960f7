// Two-probe test helpers: a circular orbit seen by two probes at given
// angles, and the numpy reference of the probe conversion
// (testdata/probe_pair.py; tests skip where python3 with numpy is missing).
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/source_dir.h"
#include "testsupport/temp_dir_test.h"

namespace probe_testing {

// Probe at angle `deg` (degrees) on a shaft whose centre runs a circle of
// radius r at f Hz: the projection of the centre on the probe's direction.
inline double circle_probe(double r, double f, double deg, double t) {
    return r * std::cos(2.0 * M_PI * f * t - deg * M_PI / 180.0);
}

// The system python (which has numpy) where there is one.
inline std::string python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline bool numpy_available() {
    return std::system((python() + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0;
}

// X and Y of the reference for the readings a (angle a0) and b (angle a1).
inline bool numpy_probe_pair(double a0, double a1, const std::vector<double>& a, const std::vector<double>& b,
                             std::vector<double>& x, std::vector<double>& y, const std::filesystem::path& folder) {
    const std::filesystem::path tool = testsupport::source_dir() / "measure/processors/testdata/probe_pair.py";
    Json::Value in;
    in["a0"] = a0;
    in["a1"] = a1;
    for (double v : a) in["A"].append(v);
    for (double v : b) in["B"].append(v);
    const std::filesystem::path file = folder / "probe_pair_in.json";
    {
        std::ofstream o(file);
        Json::StreamWriterBuilder w;
        w["precision"] = 17;
        o << Json::writeString(w, in);
    }
    const std::string command = python() + " '" + tool.string() + "' < '" + file.string() + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return false;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    if (::pclose(p) != 0) return false;
    Json::Value out;
    if (!Json::Reader().parse(text, out)) return false;
    x.clear();
    y.clear();
    for (const Json::Value& v : out["X"]) x.push_back(v.asDouble());
    for (const Json::Value& v : out["Y"]) y.push_back(v.asDouble());
    return x.size() == a.size() && y.size() == b.size();
}

}  // namespace probe_testing
