#include "services/ui/osk_labels.h"

#include <gtest/gtest.h>

namespace {

TEST(OskLabels, NumberPageShowsSymbolsThenDigits) {
    std::wstring page;
    for (const CString& label : osk_number_page_labels()) {
        ASSERT_EQ(label.GetLength(), 1) << label.str();  // one character per key
        page += label.str();
    }
    EXPECT_EQ(page, L"!?@#$%&()-_=+\\;:\"*/1234567890.");
}

}  // namespace
