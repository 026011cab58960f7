// The Python interpreter `scripts/setup.sh` installs numpy and scipy into
// (the system's, from the Debian packages): tests that compare with NumPy run
// it by its path, whatever interpreter comes first on the PATH, and fail
// rather than skip when it lacks a module the set-up installs.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

inline constexpr const char* kSetupPython = "/usr/bin/python3";

// Whether the set-up's interpreter imports `module`.
inline bool setup_python_has(const std::string& module) {
    const std::string command = std::string(kSetupPython) + " -c 'import " + module + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace testsupport
