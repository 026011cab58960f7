#include "core/buffers/compact_buffer.h"

#include <cfloat>
#include <new>

#include "core/io/block.h"
#include "core/io/stream.h"

namespace k2210 {

bool DataBufferOld::ReadFrom(Stream& stream) {
    const std::uint32_t n = GetByteSize();
    if (n == 0) return true;
    std::uint8_t* data = GetData();
    if (data == nullptr) {
        stream.error = NoData;
        return false;
    }
    return stream.Read(data, n);
}

bool DataBufferOld::WriteTo(Stream& stream) {
    const std::uint32_t n = GetByteSize();
    if (n == 0) return true;
    const std::uint8_t* data = GetData();
    if (data == nullptr) {
        stream.error = NoData;
        return false;
    }
    return stream.Write(data, n);
}

template <std::uint32_t Element, std::uint32_t Extra>
void DataBufferOldVariable<Element, Extra>::Resize(std::uint32_t n) {
    if (static_cast<std::uint64_t>(n) * Element + Extra > UINT32_MAX) throw std::bad_alloc();
    count = n;
    if (capacity < n || !block) {
        block.reset();
        block = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(n) * Element + Extra);
        capacity = n;
    }
}

template class DataBufferOldVariable<9, 0>;
template class DataBufferOldVariable<18, 0>;
template class DataBufferOldVariable<8, 0>;
template class DataBufferOldVariable<8, 24>;
template class DataBufferOldVariable<24, 0>;

DataBufferOldPelto::DataBufferOldPelto() { put_double(block + 70, DBL_MAX); }

void put_double(std::uint8_t* at, double value) { block_detail::Encode(value, at); }
double get_double(const std::uint8_t* at) { return block_detail::Decode<double>(at); }

std::unique_ptr<DataBufferOld> create_old_data_buffer(std::int32_t type, std::int32_t baseType) {
    switch (type) {
        case 1: case 6: case 12: case 15: case 17: case 20: case 21: case 50: case 51: case 53:
            return std::make_unique<DataBufferOldStatic>();
        case 2: case 4: case 7: case 14: case 47: case 48: case 54:
            return std::make_unique<DataBufferOldTime>();
        case 3: return std::make_unique<DataBufferOldOrbit>();
        case 9: return std::make_unique<DataBufferOldOrda>();
        case 10: case 33: return std::make_unique<DataBufferOldAps>();
        case 11: return std::make_unique<DataBufferOldFresp>();
        case 13: case 29: case 49: return std::make_unique<DataBufferOldSpec>();
        case 16: return std::make_unique<DataBufferOldGaps>();
        case 18: return std::make_unique<DataBufferOldBinary>();
        case 19: return std::make_unique<DataBufferOldOctave>();
        case 22: return std::make_unique<DataBufferOldCeps>();
        case 23: return std::make_unique<DataBufferOldPelto>();
        case 24: return std::make_unique<DataBufferOldPhaseShift>();
        case 27: return std::make_unique<DataBufferOldStatic2>();
        case 28: return std::make_unique<DataBufferOldFOrbit>();
        case 32: return std::make_unique<DataBufferOldMca>();
        case 34: case 52: return std::make_unique<DataBufferOldBytes>();
        case 35:
            // Only the allowed base types; anything else (35 itself included) has no block.
            if (baseType == 4 || baseType == 9 || baseType == 13 || baseType == 29 || baseType == 54)
                return create_old_data_buffer(baseType, baseType);
            return nullptr;
        default: return nullptr;
    }
}

}  // namespace k2210
