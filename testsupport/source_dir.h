// Where tests find the files of the source tree (the channel filters'
// coefficients, test data, reference readers). The root is fixed when the
// build is configured: neither the working folder nor __FILE__ (which a
// compiler cache may make relative) decides it.
//
// K2_SOURCE_DIR is set on source_dir.cpp alone, in the small library
// k2_source_dir that the test programs and the benchmarks link. coef_dir() is
// the channel filters' coefficient folder in the tree.
#pragma once

#include <filesystem>

namespace testsupport {

// The root folder of the source tree this build was configured from.
std::filesystem::path source_dir();

// The channel filters' coefficient folder of the source tree ("QM7coef").
inline std::filesystem::path coef_dir() {
    return source_dir() / "dsp" / "coef" / "QM7coef";
}

}  // namespace testsupport
