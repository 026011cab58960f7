#include "platform/base/product_identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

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

}  // namespace
