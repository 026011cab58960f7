// Helpers of the generator tests: a generator from JSON text, and runs of
// samples.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "core/json/json_helpers.h"
#include "measure/generator/generator_factory.h"

namespace generator_testing {

inline Json::Value json(const std::string& text) {
    Json::Value v;
    std::string messages;
    if (!k2210::parse_json_buffer(messages, text.data(), text.data() + text.size(), v)) v = Json::Value();
    return v;
}

inline GeneratorPtr make(const std::string& text) { return CreateGenerator(json(text)); }

// Prepares and takes n samples.
inline std::vector<double> run(Generator& g, double rate, int n) {
    g.Prepare(rate, nullptr);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = g.Next();
    return v;
}

inline std::vector<double> run(const std::string& text, double rate, int n) { return run(*make(text), rate, n); }

// Lengths of the runs of equal values: {value, count} pairs.
inline std::vector<std::pair<double, int>> runs_of(const std::vector<double>& v) {
    std::vector<std::pair<double, int>> r;
    for (double x : v) {
        if (!r.empty() && r.back().first == x) ++r.back().second;
        else r.push_back({x, 1});
    }
    return r;
}

}  // namespace generator_testing
