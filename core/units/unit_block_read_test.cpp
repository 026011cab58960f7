// The unit field of a block as every record reader takes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/io/block.h"
#include "core/io/stream.h"
#include "core/units/unit.h"

namespace k2210 {
namespace {

// A block of `length` holding one unit field written whole.
std::vector<std::uint8_t> block_with_unit(const Unit& unit, bool withUnit) {
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    BlockWriter w;
    EXPECT_TRUE(w.Begin(s, withUnit ? 4 + Unit::GetStoredSize() : 4));
    if (withUnit) {
        EXPECT_TRUE(unit.Write(s));
    }
    EXPECT_TRUE(w.End());
    s.Detach();
    return bytes;
}

TEST(BlockReaderReadUnit, ReadsTheNestedUnit) {
    std::vector<std::uint8_t> bytes = block_with_unit(units::Um, true);
    StreamMem s;
    s.AttachVector(&bytes);
    BlockReader r;
    ASSERT_TRUE(r.Begin(s));
    Unit u = units::MmPerS;
    ASSERT_TRUE(r.ReadUnit(u));
    EXPECT_EQ(u, units::Um);
    EXPECT_TRUE(r.End());
}

TEST(BlockReaderReadUnit, AtTheBlocksEndTheCallersUnitStays) {
    std::vector<std::uint8_t> bytes = block_with_unit(units::Um, false);
    StreamMem s;
    s.AttachVector(&bytes);
    BlockReader r;
    ASSERT_TRUE(r.Begin(s));
    Unit u = units::MmPerS;
    ASSERT_TRUE(r.ReadUnit(u));
    EXPECT_EQ(u, units::MmPerS);
}

TEST(BlockReaderReadUnit, AShortNestedBlockFailsWithStructSize) {
    std::vector<std::uint8_t> bytes = block_with_unit(units::Um, true);
    bytes.resize(bytes.size() - 6);  // the unit's last field cut
    StreamMem s;
    s.AttachVector(&bytes);
    BlockReader r;
    ASSERT_TRUE(r.Begin(s));
    Unit u = units::MmPerS;
    EXPECT_FALSE(r.ReadUnit(u));
    EXPECT_EQ(s.error, StructSizeError);
}

}  // namespace
}  // namespace k2210
