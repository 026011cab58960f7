#include "platform/base/product_identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "core/records/meas_place_record.h"

namespace {

TEST(ProductIdentity, SignatureField) {
    BYTE sig[16];
    std::fill(std::begin(sig), std::end(sig), 0xAA);
    init_product_signature(sig);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sig)), "QM7");
    EXPECT_EQ(sig[15], 0);
}

TEST(ProductIdentity, ProductWordFollowsTheProgram) {
    EXPECT_EQ(replace_product_word(L"QM7_DISC not found"), CString(L"QM8_DISC not found"));
    set_product_program(ProductProgram::Stationcore);
    EXPECT_EQ(product_program(), ProductProgram::Stationcore);
    EXPECT_EQ(replace_product_word(L"QM7_DISC not found"), CString(L"QM7_DISC not found"));
    set_product_program(ProductProgram::Lumendeck);
}

// A new measuring place waits 10 s for a trigger in the engine build, none
// in the interactive program; so does every place read from a short record.
TEST(ProductIdentity, EngineBuildPlaceDefaultWaitsForTheTrigger) {
    {
        ScopedProductProgram engine(ProductProgram::Stationcore);
        EXPECT_TRUE(engine_build());
        EXPECT_EQ(k2210::MeasPlaceRecord().waitTrigTimeout, 10u);
        EXPECT_EQ(k2210::MeasPlaceRecord::Default().waitTrigTimeout, 10u);
        EXPECT_EQ(k2210::MeasPlaceRecord().mpxWaitTrigTimeout, 10u);
    }
    EXPECT_FALSE(engine_build());
    EXPECT_EQ(k2210::MeasPlaceRecord().waitTrigTimeout, 0u);
    EXPECT_EQ(k2210::MeasPlaceRecord::Default().waitTrigTimeout, 0u);
}

}  // namespace
