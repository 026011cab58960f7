// The simulated peers' configuration text: "[section]" lines and
// "key = value" lines, "#" starting a comment.
#pragma once

#include <string>

namespace sim_config {

inline std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The line without its comment and the blanks around it.
inline std::string clean_line(std::string line) {
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    return trim(line);
}

}  // namespace sim_config
