#include "testsupport/source_dir.h"

// Set on this file alone: a definition on every test object would give each
// worktree its own compiler-cache entries for all of them.
#ifndef K2_SOURCE_DIR
#error "K2_SOURCE_DIR is set by testsupport/CMakeLists.txt"
#endif

namespace testsupport {

std::filesystem::path source_dir() {
    return std::filesystem::path(K2_SOURCE_DIR);
}

}  // namespace testsupport
