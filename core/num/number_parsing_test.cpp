#include "core/num/number_parsing.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace k2210 {
namespace {

TEST(NumberParsing, TextParsersThrowTheRunTimeErrors) {
    EXPECT_EQ(text_to_uint32(L" 42abc"), 42u);
    EXPECT_EQ(text_to_uint32(L"4294967295"), 4294967295u);
    EXPECT_THROW(text_to_uint32(L"4294967296"), std::out_of_range);
    EXPECT_THROW(text_to_uint32(L"-1"), std::out_of_range);
    try {
        text_to_uint32(L"abc");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoll argument");
    }
    try {
        text_to_uint32(L"99999999999999999999");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoll argument out of range");
    }
    EXPECT_EQ(text_to_uchar(L"255"), 255);
    EXPECT_THROW(text_to_uchar(L"256"), std::out_of_range);
    try {
        text_to_int(L"2147483648");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoi argument out of range");
    }
    EXPECT_EQ(text_to_int(L"-2147483648"), std::numeric_limits<int>::min());
    EXPECT_THROW(text_to_int(L"+"), std::invalid_argument);
    EXPECT_THROW(text_to_int(L""), std::invalid_argument);
}

}  // namespace
}  // namespace k2210
