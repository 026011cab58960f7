#include "platform/base/guid_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The device class of serial ports.
constexpr GUID kPortsClass = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

TEST(GuidText, GuidTextsInRegistryFormAndRandomGuidsOfVersionFour) {
    EXPECT_EQ(guid_text(kPortsClass), CString(L"{4D36E978-E325-11CE-BFC1-08002BE10318}"));
    std::set<std::wstring> seen;
    for (int i = 0; i < 16; ++i) {
        const GUID g = new_guid();
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        const CString text = guid_text(g);
        EXPECT_EQ(text.GetLength(), 38);
        seen.insert(text.str());
    }
    EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
