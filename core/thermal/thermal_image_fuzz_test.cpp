// Damaged thermal images must fail or read cleanly: no crash, no overrun (the
// sanitizers watch) and no more values than the bytes could carry.
#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "core/thermal/thermal_image.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

TEST(ThermalImageFuzz, DamagedImagesFailOrReadWithinTheirBytes) {
    ThermalImage image;
    image.header.count = 16;
    Bytes seed;
    {
        StreamMem m;
        m.AttachVector(&seed);
        ASSERT_TRUE(WriteThermalImage(m, image));
    }
    const long runs = fuzzing::run_mutations({seed}, [](Bytes input) {
        ThermalImage back;
        StreamMem m;
        m.AttachVector(&input);
        if (!ReadThermalImage(m, back)) {
            EXPECT_NE(m.error, NoError);
        }
        EXPECT_LE(back.values.size() * 4, input.size());
        EXPECT_EQ(back.values.size(), back.header.count);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace k2210
