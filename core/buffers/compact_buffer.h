// Compact value buffers: the values of one record of one measurement as a
// single flat block of bytes (little-endian, packed), without header,
// statistics or record index. Online cells hand such blocks to clients and
// the converter of older data files reads them; a full buffer fills one with
// ExportValues and takes it back with ImportValues.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace k2210 {

class Stream;

class DataBufferOld {
public:
    DataBufferOld() = default;
    DataBufferOld(const DataBufferOld&) = delete;
    DataBufferOld& operator=(const DataBufferOld&) = delete;
    virtual ~DataBufferOld() = default;

    virtual void Resize(std::uint32_t n) = 0;
    virtual void Free() = 0;
    virtual std::uint8_t* GetData() = 0;
    virtual std::uint32_t GetByteSize() const = 0;

    const std::uint8_t* GetData() const { return const_cast<DataBufferOld*>(this)->GetData(); }
    std::uint32_t GetCapacity() const { return capacity; }
    std::uint32_t GetCount() const { return count; }

    // Exactly GetByteSize bytes between the block and a stream. A block that
    // has no storage yet fails with NoData instead of touching memory.
    bool ReadFrom(Stream& stream);
    bool WriteTo(Stream& stream);

protected:
    std::uint32_t capacity = 0;
    std::uint32_t count = 0;
};

// A block inside the object; `N` value slots made with capacity and count N.
template <std::uint32_t Bytes, std::uint32_t Slots, bool FixedCount>
class DataBufferOldFixed : public DataBufferOld {
public:
    DataBufferOldFixed() {
        capacity = Slots;
        count = Slots;
    }
    void Resize(std::uint32_t n) override {
        if (!FixedCount && n == 1) capacity = count = 1;
    }
    void Free() override {}
    std::uint8_t* GetData() override { return block; }
    std::uint32_t GetByteSize() const override { return Bytes; }

protected:
    std::uint8_t block[Bytes] = {};
};

class DataBufferOldStatic final : public DataBufferOldFixed<8, 1, false> {};
class DataBufferOldStatic2 final : public DataBufferOldFixed<16, 1, false> {};
class DataBufferOldGaps final : public DataBufferOldFixed<16, 1, false> {};
class DataBufferOldPhaseShift final : public DataBufferOldFixed<24, 1, false> {};
class DataBufferOldAps final : public DataBufferOldFixed<16, 1, false> {};
class DataBufferOldBinary final : public DataBufferOldFixed<1, 1, false> {};
class DataBufferOldOrda final : public DataBufferOldFixed<176, 11, true> {};
class DataBufferOldFOrbit final : public DataBufferOldFixed<352, 11, true> {};
class DataBufferOldPelto final : public DataBufferOldFixed<79, 1, false> {
public:
    DataBufferOldPelto();  // zero, with the no-value marker at block offset 70
};
class DataBufferOldMca final : public DataBufferOldFixed<56, 1, false> {};

// One heap block of `count` elements of `Element` bytes, plus `Extra` bytes.
template <std::uint32_t Element, std::uint32_t Extra>
class DataBufferOldVariable : public DataBufferOld {
public:
    // Old contents are never kept; a smaller count keeps the block. New
    // blocks start zeroed. A byte size beyond 32 bits throws std::bad_alloc.
    void Resize(std::uint32_t n) override;
    void Free() override {
        block.reset();
        capacity = count = 0;
    }
    std::uint8_t* GetData() override { return block.get(); }
    std::uint32_t GetByteSize() const override { return count * Element + Extra; }

protected:
    std::unique_ptr<std::uint8_t[]> block;
};

class DataBufferOldTime final : public DataBufferOldVariable<9, 0> {};
class DataBufferOldOrbit final : public DataBufferOldVariable<18, 0> {};
class DataBufferOldSpec final : public DataBufferOldVariable<8, 0> {};
class DataBufferOldCeps final : public DataBufferOldVariable<8, 0> {};
class DataBufferOldOctave final : public DataBufferOldVariable<8, 24> {};
class DataBufferOldFresp final : public DataBufferOldVariable<24, 0> {};

// A serialised block of any length.
class DataBufferOldBytes final : public DataBufferOld {
public:
    DataBufferOldBytes() { capacity = count = 1; }
    void Resize(std::uint32_t n) override {
        if (n == 1) capacity = count = 1;
    }
    void Free() override {}
    std::uint8_t* GetData() override { return bytes.data(); }
    std::uint32_t GetByteSize() const override { return static_cast<std::uint32_t>(bytes.size()); }
    std::vector<std::uint8_t>& GetBytes() { return bytes; }

private:
    std::vector<std::uint8_t> bytes;
};

// The compact class of a data type (a wrapper 35 takes its base type, which
// must be 4, 9, 13, 29 or 54); null for a type without compact values.
std::unique_ptr<DataBufferOld> create_old_data_buffer(std::int32_t type, std::int32_t baseType);

// Little-endian fields inside a compact block.
void put_double(std::uint8_t* at, double value);
double get_double(const std::uint8_t* at);

}  // namespace k2210
