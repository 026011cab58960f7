#include "core/thermal/thermal_image.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/io/stream.h"
#include "core/records/record_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using record_testing::Bytes;
using record_testing::get_u32;
using record_testing::put_u32;

Bytes to_bytes(ThermalImage& image) {
    Bytes b;
    StreamMem s;
    s.AttachVector(&b);
    EXPECT_TRUE(WriteThermalImage(s, image));
    return b;
}

Ret from_bytes(Bytes b, ThermalImage& image) {
    StreamMem s;
    s.AttachVector(&b);
    return ReadThermalImage(s, image) ? NoError : s.error;
}

ThermalImage sample(std::uint32_t n) {
    ThermalImage image;
    image.settings.emissivity = 0.8f;
    image.settings.valueA = 7;
    image.settings.unit = Unit(11, kPrefixNone);
    image.settings.flag = 1;
    image.settings.limitLow = 250.0;
    image.settings.extra[3] = 9;
    image.header.captureTime = FILETIME{0x11223344, 0x01D70000};
    image.header.valueA = 3;
    image.header.count = n;
    for (std::uint32_t i = 0; i < n; ++i) image.values.push_back(20.0f + 0.5f * static_cast<float>(i));
    return image;
}

TEST(ThermalImage, LayoutAtTheStatedOffsets) {
    ThermalImage empty;
    EXPECT_EQ(to_bytes(empty).size(), 113u);
    ThermalImage image = sample(100);
    const Bytes b = to_bytes(image);
    ASSERT_EQ(b.size(), 513u);
    EXPECT_EQ(get_u32(b, 0), 0xA100u);
    EXPECT_EQ(get_u32(b, 4), 109u + 400u);
    EXPECT_EQ(get_u32(b, 8), 81u);
    float e = 0.0f;
    std::memcpy(&e, &b[12], 4);  // the test host is little-endian like the format
    EXPECT_EQ(e, 0.8f);
    EXPECT_EQ(get_u32(b, 16), 7u);
    EXPECT_EQ(get_u32(b, 20), 36u);  // the unit's size word
    EXPECT_EQ(get_u32(b, 24), 11u);
    EXPECT_EQ(b[56], 1);
    EXPECT_EQ(get_u32(b, 89), 24u + 400u);
    EXPECT_EQ(get_u32(b, 93), 20u);
    EXPECT_EQ(get_u32(b, 97), 0x11223344u);
    EXPECT_EQ(get_u32(b, 105), 3u);
    EXPECT_EQ(get_u32(b, 109), 100u);
    float last = 0.0f;
    std::memcpy(&last, &b[113 + 4 * 99], 4);
    EXPECT_EQ(last, 20.0f + 0.5f * 99);

    ThermalImage back;
    ASSERT_EQ(from_bytes(b, back), NoError);
    EXPECT_EQ(back.settings, image.settings);
    EXPECT_EQ(back.header.count, 100u);
    EXPECT_EQ(back.header.valueA, 3u);
    EXPECT_EQ(back.header.captureTime.dwLowDateTime, 0x11223344u);
    EXPECT_EQ(back.values, image.values);
}

TEST(ThermalImage, ValuesFollowTheCountWhenWritten) {
    ThermalImage image = sample(3);
    image.values.resize(10, 1.0f);
    EXPECT_EQ(to_bytes(image).size(), 113u + 12u);
    EXPECT_EQ(image.values.size(), 3u);
    image.header.count = 5;
    const Bytes b = to_bytes(image);
    ThermalImage back;
    ASSERT_EQ(from_bytes(b, back), NoError);
    EXPECT_EQ(back.values, (std::vector<float>{20.0f, 20.5f, 21.0f, 0.0f, 0.0f}));
}

TEST(ThermalImage, DamagedFilesFailWithTheirCodes) {
    ThermalImage image = sample(4);
    const Bytes good = to_bytes(image);

    Bytes wrong = good;
    put_u32(wrong, 0, 0xA101);
    ThermalImage kept = sample(2);
    EXPECT_EQ(from_bytes(wrong, kept), BadVersion);
    EXPECT_EQ(kept.settings, sample(2).settings);
    EXPECT_EQ(kept.values, sample(2).values);

    // Cut right after the settings block: the settings load, then the image
    // block's length field is missing.
    Bytes cut(good.begin(), good.begin() + 89);
    ThermalImage partial;
    EXPECT_EQ(from_bytes(cut, partial), Eof);
    EXPECT_EQ(partial.settings, image.settings);

    // A count that the bytes left cannot hold stores nothing.
    Bytes huge = good;
    put_u32(huge, 109, 0x40000000);
    ThermalImage h;
    EXPECT_EQ(from_bytes(huge, h), StructSizeError);
    EXPECT_TRUE(h.values.empty());

    // An older file without the image block loads with no values.
    Bytes old(good.begin(), good.begin() + 89);
    put_u32(old, 4, 85);
    ThermalImage o = sample(2);
    EXPECT_EQ(from_bytes(old, o), NoError);
    EXPECT_EQ(o.header.count, 0u);
    EXPECT_TRUE(o.values.empty());
}

class ThermalImageFile : public testsupport::TempDirTest {};

TEST_F(ThermalImageFile, SaveLoadAndPatchEmissivity) {
    ThermalImage image = sample(10);
    const std::wstring path = P(L"THM_1.thm");
    ASSERT_EQ(SaveThermalImage(path, image), NoError);
    const std::string before = Read("THM_1.thm");
    ASSERT_EQ(before.size(), 113u + 40u);

    image.settings.emissivity = 0.5f;
    image.values[0] = 99.0f;  // not written by the patch
    ASSERT_EQ(PatchEmissivity(path, image), NoError);
    const std::string after = Read("THM_1.thm");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < 12 || i > 15) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_NE(after.substr(12, 4), before.substr(12, 4));

    ThermalImage back;
    ASSERT_EQ(LoadThermalImage(path, back), NoError);
    EXPECT_EQ(back.settings.emissivity, 0.5f);
    EXPECT_EQ(back.values[0], 20.0f);

    EXPECT_EQ(LoadThermalImage(P(L"missing.thm"), back), FileDescriptor);
    EXPECT_EQ(SaveThermalImage(P(L"no/such/folder/x.thm"), image), FileDescriptor);
}

}  // namespace
}  // namespace k2210
