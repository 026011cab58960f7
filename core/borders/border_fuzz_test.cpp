// Damaged border files must fail or load cleanly: no crash, no overrun (the
// sanitizers watch), and borders never longer than the values.
#include <cfloat>
#include <sstream>

#include <gtest/gtest.h>

#include "core/borders/border_curves.h"
#include "testsupport/byte_mutator.h"
#include "core/signal/signal.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

TEST(BorderFuzz, DamagedFilesFailOrStayWithinTheValueCount) {
    const std::string text = "f;low;high\r\n1;0;10\r\n3.5;2.25;8 mm/s\r\n7;-1e3;1e3;x\r\n12;0;1\r\n";
    Signal signal(L"fresp", nullptr);
    constexpr std::int32_t kCount = 16;
    const long runs = fuzzing::run_mutations({Bytes(text.begin(), text.end())}, [&](const Bytes& input) {
        BorderCurves curves({}, &signal, 0.5, kCount);
        std::istringstream in(std::string(input.begin(), input.end()));
        const Ret code = curves.Parse(in);
        EXPECT_TRUE(code == NoError || code == CompatibilityError || code == NoData || code == Read) << code;
        const std::size_t lower = signal.GetComponent(1).size();
        EXPECT_EQ(lower, signal.GetComponent(2).size());
        EXPECT_LE(lower, static_cast<std::size_t>(kCount));
        if (code == NoError) {
            EXPECT_EQ(lower, static_cast<std::size_t>(kCount));
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace k2210
