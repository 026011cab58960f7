// Damaged "icons.json" files (imported from the data disk): the launcher's
// reading of which modules it hides takes what it can without a crash or an
// overrun (the sanitizers watch), shows offered modules only, in their order,
// and hides only what the text names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/screens/screen_launcher.h"
#include "platform/format/module_text.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

class LauncherIconsFuzz : public testsupport::TempDirTest {};

TEST_F(LauncherIconsFuzz, DamagedIconFilesHideOnlyWhatTheyName) {
    const std::vector<int> offered = {1, 2, 3, 5, 6, 8, 10, 12, 15};
    std::string seed = "{\n  \"hidden\": {\n";
    for (int id : {2, 5, 12}) seed += "    \"" + module_key(id) + "\": true,\n";
    seed += "    \"" + module_key(3) + "\": false,\n    \"unknown\": true\n  },\n  \"other\": [1, 2, {\"a\": null}]\n}\n";
    const long runs = k2210::fuzzing::run_mutations({Bytes(seed.begin(), seed.end())}, [&](const Bytes& input) {
        const std::string text(input.begin(), input.end());
        Put("icons.json", text);
        const std::vector<int> shown = launcher_modules(P(L"icons.json"), offered);
        EXPECT_TRUE(std::includes(offered.begin(), offered.end(), shown.begin(), shown.end()));
        for (int id : offered) {
            if (std::find(shown.begin(), shown.end(), id) == shown.end()) {
                EXPECT_NE(text.find(module_key(id)), std::string::npos) << id;
            }
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
