#include "core/buffers/compact_buffer.h"

#include <cfloat>
#include <typeinfo>

#include <gtest/gtest.h>

#include "core/io/stream.h"

using namespace k2210;

TEST(BuffersCompact, FactoryPicksTheClass) {
    struct Case {
        int type, base;
        const std::type_info* cls;
    } cases[] = {
        {1, 0, &typeid(DataBufferOldStatic)},   {53, 0, &typeid(DataBufferOldStatic)},
        {4, 0, &typeid(DataBufferOldTime)},     {3, 0, &typeid(DataBufferOldOrbit)},
        {9, 0, &typeid(DataBufferOldOrda)},     {33, 0, &typeid(DataBufferOldAps)},
        {11, 0, &typeid(DataBufferOldFresp)},   {29, 0, &typeid(DataBufferOldSpec)},
        {16, 0, &typeid(DataBufferOldGaps)},    {18, 0, &typeid(DataBufferOldBinary)},
        {19, 0, &typeid(DataBufferOldOctave)},  {22, 0, &typeid(DataBufferOldCeps)},
        {23, 0, &typeid(DataBufferOldPelto)},   {24, 0, &typeid(DataBufferOldPhaseShift)},
        {27, 0, &typeid(DataBufferOldStatic2)}, {28, 0, &typeid(DataBufferOldFOrbit)},
        {32, 0, &typeid(DataBufferOldMca)},     {52, 0, &typeid(DataBufferOldBytes)},
        {35, 29, &typeid(DataBufferOldSpec)},   {35, 4, &typeid(DataBufferOldTime)},
    };
    for (const auto& c : cases) {
        auto b = create_old_data_buffer(c.type, c.base);
        ASSERT_NE(b, nullptr) << c.type;
        EXPECT_EQ(typeid(*b), *c.cls) << c.type;
    }
    for (int type : {25, 26, 5, 8, 36, 46, 0, 55, -1}) EXPECT_EQ(create_old_data_buffer(type, 0), nullptr) << type;
    EXPECT_EQ(create_old_data_buffer(35, 35), nullptr);  // never calls itself without end
    EXPECT_EQ(create_old_data_buffer(35, 1), nullptr);
}

TEST(BuffersCompact, SizesAndResizeRules) {
    auto orda = create_old_data_buffer(9, 0);
    EXPECT_EQ(orda->GetByteSize(), 176u);
    EXPECT_EQ(orda->GetCount(), 11u);
    orda->Resize(3);
    EXPECT_EQ(orda->GetCount(), 11u);
    EXPECT_EQ(orda->GetByteSize(), 176u);

    auto stat = create_old_data_buffer(1, 0);
    stat->Resize(5);
    EXPECT_EQ(stat->GetCount(), 1u);
    EXPECT_EQ(stat->GetByteSize(), 8u);

    auto time = create_old_data_buffer(2, 0);
    EXPECT_EQ(time->GetData(), nullptr);
    time->Resize(100);
    const std::uint8_t* block = time->GetData();
    EXPECT_EQ(time->GetByteSize(), 900u);
    time->Resize(40);
    EXPECT_EQ(time->GetData(), block);
    EXPECT_EQ(time->GetCapacity(), 100u);
    EXPECT_EQ(time->GetByteSize(), 360u);
    time->Free();
    EXPECT_EQ(time->GetData(), nullptr);
    EXPECT_EQ(time->GetByteSize(), 0u);
    EXPECT_THROW(time->Resize(0x20000000u), std::bad_alloc);

    auto octave = create_old_data_buffer(19, 0);
    EXPECT_EQ(octave->GetByteSize(), 24u);
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    EXPECT_FALSE(octave->WriteTo(s));  // no storage yet: refused, nothing touched
    octave->Resize(0);
    EXPECT_TRUE(octave->WriteTo(s));
    EXPECT_EQ(bytes.size(), 24u);

    auto pelto = create_old_data_buffer(23, 0);
    EXPECT_EQ(get_double(pelto->GetData() + 70), DBL_MAX);
    EXPECT_EQ(pelto->GetData()[78], 0);
    EXPECT_EQ(pelto->GetData()[0], 0);
}

TEST(BuffersCompact, ReadFromAndWriteToMoveExactlyTheBlock) {
    auto spec = create_old_data_buffer(13, 0);
    spec->Resize(3);
    for (int i = 0; i < 3; ++i) put_double(spec->GetData() + 8 * i, 1.5 * i);
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    ASSERT_TRUE(spec->WriteTo(s));
    ASSERT_EQ(bytes.size(), 24u);
    auto back = create_old_data_buffer(13, 0);
    back->Resize(3);
    s.Rewind();
    ASSERT_TRUE(back->ReadFrom(s));
    EXPECT_EQ(std::vector<std::uint8_t>(back->GetData(), back->GetData() + 24), bytes);
    back->Resize(4);
    s.Rewind();
    EXPECT_FALSE(back->ReadFrom(s));  // a short input fails
}
