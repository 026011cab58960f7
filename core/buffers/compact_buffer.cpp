#include "core/buffers/compact_buffer.h"

#include <cfloat>
#include <new>

#include "core/defs/data_type.h"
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
        case DataTypeStat: case DataTypeSpeed: case DataTypeEstat: case DataTypeDc: case DataTypeSmax:
        case DataTypeLevel: case DataTypeLeq: case DataTypeVornStat: case DataTypeVornEstat:
        case DataTypeVfdBearing:
            return std::make_unique<DataBufferOldStatic>();
        case DataTypeTime: case DataTypeSpec: case DataTypeVorn: case DataTypeEtime: case DataTypeVornEtime:
        case DataTypeVornSpec: case DataTypeVfdBearingSpec:
            return std::make_unique<DataBufferOldTime>();
        case DataTypeOrbit: return std::make_unique<DataBufferOldOrbit>();
        case DataTypeOrda: return std::make_unique<DataBufferOldOrda>();
        case DataTypeAps: case DataTypeComplexSmax: return std::make_unique<DataBufferOldAps>();
        case DataTypeFresp: return std::make_unique<DataBufferOldFresp>();
        case DataTypeEspec: case DataTypeOrdSpec: case DataTypeVornEspec:
            return std::make_unique<DataBufferOldSpec>();
        case DataTypeCenterline: return std::make_unique<DataBufferOldGaps>();
        case DataTypeBinary: return std::make_unique<DataBufferOldBinary>();
        case DataTypeOctave: return std::make_unique<DataBufferOldOctave>();
        case DataTypeCeps: return std::make_unique<DataBufferOldCeps>();
        case DataTypePelto: return std::make_unique<DataBufferOldPelto>();
        case DataTypePhaseShift: return std::make_unique<DataBufferOldPhaseShift>();
        case DataTypeUltrasound: return std::make_unique<DataBufferOldStatic2>();
        case DataTypeForbit: return std::make_unique<DataBufferOldFOrbit>();
        case DataTypeMcsa: return std::make_unique<DataBufferOldMca>();
        case DataTypeDensity: case DataTypeTalonPoint: return std::make_unique<DataBufferOldBytes>();
        case DataTypeMinMax:
            // Only the allowed base types; anything else (35 itself included) has no block.
            if (baseType == 4 || baseType == 9 || baseType == 13 || baseType == 29 || baseType == 54)
                return create_old_data_buffer(baseType, baseType);
            return nullptr;
        default: return nullptr;
    }
}

}  // namespace k2210
