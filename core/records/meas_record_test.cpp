#include "core/records/meas_record.h"

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

std::uint32_t definition_size(const MeasRecord& m) { return m.definition.GetStoredSize(); }

ReferenceStamp usable_stamp(double v) {
    ReferenceStamp s;
    const double values[4] = {1.0, v, 3.0, 4.0};
    s.Set(host::u64_to_filetime(1234567), values, 9);
    return s;
}

// The offset of the option block in a stored record.
std::size_t option_at(const MeasRecord& m) {
    return 4 + 2 + definition_size(m) + m.graphProperties.GetStoredSize() + 8 + 49;
}

TEST(MeasRecord, DefaultSizeAndOptionBlock) {
    MeasRecord m;
    const std::uint32_t d = definition_size(m), g = m.graphProperties.GetStoredSize();
    EXPECT_EQ(m.GetStoredSize(), 138 + d + g);
    bool ok = false;
    Bytes b = to_bytes(m, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(b.size(), 138 + d + g);
    EXPECT_EQ(get_u32(b, option_at(m)), 5u);
    EXPECT_EQ(b[option_at(m) + 4], 0);
    MeasRecord back;
    back.valid = 0;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, m);

    m.hasOption = true;
    m.option = 77;
    b = to_bytes(m);
    EXPECT_EQ(b.size(), 142 + d + g);
    EXPECT_EQ(get_u32(b, option_at(m)), 9u);
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.option, 77u);
}

MeasRecord full_record() {
    MeasRecord m;
    m.flags = 3;
    m.definition.params.stat.avgnum = 5;  // also refreshes its one-byte twin on write
    m.graphProperties.tablePositions = {1, 2};
    m.settingB = 4;
    m.ownReference = usable_stamp(2.0);
    m.hasOption = true;
    m.option = 1;
    m.hasPeriodBlock = true;
    m.periodBlock.listA = {1.0, std::nan("")};
    m.periodBlock.listC = {3.0};
    m.periodBlock.valueC = -4;
    m.SetPreferredReference(usable_stamp(5.0));
    m.SetFallbackReference(usable_stamp(6.0));
    auto src = std::make_unique<SpeedSourceValueParam>();
    src->value = 25.0;
    m.speedSource = std::move(src);
    m.threshold = 0.5;
    m.maximumSpeed = 100.0;
    m.settingH = 7;
    return m;
}

TEST(MeasRecord, FullRecordEqualsItselfAfterSaveAndReload) {
    MeasRecord m = full_record();
    Bytes b;
    {
        StreamMem s;
        s.AttachVector(&b);
        ASSERT_TRUE(m.Write(s));
    }
    EXPECT_EQ(b.size(), m.GetStoredSize());
    MeasRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, m);
    EXPECT_TRUE(back.EqualSettings(m));
    ASSERT_NE(back.speedSource, nullptr);
    EXPECT_EQ(back.speedSource->GetKind(), SpeedSourceValue);
    EXPECT_EQ(back.periodBlock.listC.size(), 1u);
    EXPECT_EQ(back.GetActiveReference().values[1], 5.0);

    MeasRecord copy = back;
    EXPECT_EQ(copy, back);
    MeasRecord moved = std::move(copy);
    EXPECT_EQ(moved, back);
}

TEST(MeasRecord, OptionCountsOnlyWhenStored) {
    MeasRecord a, b;
    b.option = 5;  // not stored while hasOption is false
    EXPECT_EQ(a, b);
    EXPECT_EQ(to_bytes(a), to_bytes(b));
    a.hasOption = b.hasOption = true;
    EXPECT_NE(a, b);
}

TEST(MeasRecord, EqualityCoversStoredFields) {
    const MeasRecord base = full_record();
    auto differs = [&](auto change) {
        MeasRecord m = base;
        change(m);
        return !(m == base);
    };
    EXPECT_TRUE(differs([](MeasRecord& m) { m.valid = 0; }));
    EXPECT_TRUE(differs([](MeasRecord& m) { m.definition.params.stat.channel = 2; }));
    EXPECT_TRUE(differs([](MeasRecord& m) { m.graphProperties.axisY = 1; }));
    EXPECT_TRUE(differs([](MeasRecord& m) { m.periodBlock.periodB = 1; }));
    EXPECT_TRUE(differs([](MeasRecord& m) { m.fallbackReference.reset(); }));
    EXPECT_TRUE(differs([](MeasRecord& m) { m.speedSource.reset(); }));
    EXPECT_TRUE(differs([](MeasRecord& m) { m.minimumSpeed = 1.0; }));
    EXPECT_FALSE(differs([](MeasRecord& m) { m.runtimeWord = 9; }));
    EXPECT_FALSE(differs([](MeasRecord& m) { m.preferredReference->runtimeWord = 4; }));
    // EqualSettings leaves out the display and the stamps.
    MeasRecord m = base;
    m.graphProperties.axisY = 1;
    m.preferredReference.reset();
    m.valid = 0;
    EXPECT_TRUE(m.EqualSettings(base));
    m.settingF = 1;
    EXPECT_FALSE(m.EqualSettings(base));
}

TEST(MeasRecord, UnusableStampsAndEmptySpeedSourceReadAsAbsent) {
    MeasRecord m;
    m.preferredReference = std::make_unique<ReferenceStamp>();  // flags 1: not usable
    Bytes b = to_bytes(m);
    MeasRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.preferredReference, nullptr);
    EXPECT_EQ(back.speedSource, nullptr);
    EXPECT_EQ(back, m);  // the unusable stamp counts as absent
}

TEST(MeasRecord, UnknownSpeedSourceKindReadsAsCommon) {
    MeasRecord m;
    m.speedSource = std::make_unique<SpeedSourceTachoParam>();
    Bytes b = to_bytes(m);
    // The speed-source block follows the two empty stamp blocks; its kind is 7.
    const std::size_t at = b.size() - (8 + 4 + 1 + 12 + 24 + 4) - 12;
    ASSERT_EQ(get_u32(b, at), 12u);
    ASSERT_EQ(get_u32(b, at + 4), 7u);
    put_u32(b, at + 4, 99);
    MeasRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    ASSERT_NE(back.speedSource, nullptr);
    EXPECT_EQ(back.speedSource->GetKind(), SpeedSourceCommon);
}

TEST(MeasRecord, ShortAndCutBlocks) {
    MeasRecord m = full_record();
    Bytes b = to_bytes(m);
    MeasRecord back;
    ASSERT_TRUE(from_bytes(cut_block(b, 6), back));  // valid and flags only
    EXPECT_EQ(back.flags, 3);
    EXPECT_TRUE(back.definition.IsSameMeasurement(default_definition));
    EXPECT_EQ(back.settingH, 1u);
    EXPECT_TRUE(std::isinf(back.maximumSpeed));

    for (std::size_t keep : {std::size_t{20}, b.size() / 2, b.size() - 3}) {
        Ret err = NoError;
        EXPECT_FALSE(from_bytes(Bytes(b.begin(), b.begin() + static_cast<long>(keep)), back, &err)) << keep;
        EXPECT_EQ(err, StructSizeError) << keep;
    }
}

TEST(MeasRecord, ReferenceHelpers) {
    MeasRecord m;
    EXPECT_EQ(&m.GetActiveReference(), &ReferenceStamp::Default());
    m.SetFallbackReference(usable_stamp(1.0));
    EXPECT_EQ(m.GetActiveReference().values[1], 1.0);
    for (double bad : {DBL_MAX, static_cast<double>(FLT_MAX), std::nan("")}) {
        m.SetPreferredReference(usable_stamp(bad));
        EXPECT_EQ(m.preferredReference, nullptr);
    }
    ReferenceStamp unused = usable_stamp(2.0);
    unused.Reset();
    EXPECT_EQ(unused.flags, 1);
    EXPECT_EQ(unused.values[1], 2.0);
    m.SetFallbackReference(unused);
    EXPECT_EQ(m.fallbackReference, nullptr);

    m.SetPreferredReference(usable_stamp(3.0));
    m.SetFallbackReference(usable_stamp(4.0));
    m.preferredReference->flags = 1;
    EXPECT_EQ(m.GetActiveReference().values[1], 4.0);
    m.DropUnusableReferences();
    EXPECT_EQ(m.preferredReference, nullptr);
    EXPECT_NE(m.fallbackReference, nullptr);

    m.flags = 3;
    m.ownReference = usable_stamp(1.0);
    m.ResetReferences();
    EXPECT_EQ(m.flags, 0);
    EXPECT_EQ(m.ownReference.flags, 1);
    EXPECT_EQ(m.ownReference.count, 0u);
    EXPECT_EQ(m.fallbackReference, nullptr);
}

TEST(MeasRecord, SpeedRange) {
    MeasRecord m;
    for (double s : {0.0, 1.0, 1e300}) EXPECT_FALSE(m.IsSpeedOutOfRange(s)) << s;
    EXPECT_TRUE(m.IsSpeedOutOfRange(-0.5));
    m.speedCoefficient = 2.0;
    m.minimumSpeed = 10.0;
    m.maximumSpeed = 50.0;
    EXPECT_EQ(m.GetLowestSpeed(), 20.0);
    EXPECT_EQ(m.GetHighestSpeed(), 100.0);
    EXPECT_TRUE(m.IsSpeedOutOfRange(19.0));
    EXPECT_FALSE(m.IsSpeedOutOfRange(100.0));
    EXPECT_TRUE(m.IsSpeedOutOfRange(101.0));

    m.valid = 0;
    m.MakeNewMeasurement();
    EXPECT_EQ(m, MeasRecord::Default());
}

}  // namespace
}  // namespace k2210
