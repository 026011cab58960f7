// Data-type codes of measurements and the small predicates over them. A
// definition holds its type and a base type; the base type counts only for
// the wrappers 34 (density) and 35 (minimum and maximum).
#pragma once

#include <cstdint>

namespace k2210 {

enum DataType : std::int32_t {
    DataTypeStat = 1,
    DataTypeTime = 2,
    DataTypeOrbit = 3,
    DataTypeSpec = 4,
    DataTypeSpec2 = 5,
    DataTypeSpeed = 6,
    DataTypeVorn = 7,
    DataTypeVorn2 = 8,
    DataTypeOrda = 9,
    DataTypeAps = 10,
    DataTypeFresp = 11,
    DataTypeEstat = 12,
    DataTypeEspec = 13,
    DataTypeEtime = 14,
    DataTypeDc = 15,
    DataTypeCenterline = 16,
    DataTypeSmax = 17,
    DataTypeBinary = 18,
    DataTypeOctave = 19,
    DataTypeLevel = 20,
    DataTypeLeq = 21,
    DataTypeCeps = 22,
    DataTypePelto = 23,
    DataTypePhaseShift = 24,
    DataTypeRecord = 25,
    DataTypeIrTemperature = 26,
    DataTypeUltrasound = 27,
    DataTypeForbit = 28,
    DataTypeOrdSpec = 29,
    DataTypeIrCamera = 30,
    DataTypePicture = 31,
    DataTypeMcsa = 32,
    DataTypeComplexSmax = 33,
    DataTypeDensity = 34,
    DataTypeMinMax = 35,
    DataTypeVornEtime = 47,
    DataTypeVornSpec = 48,
    DataTypeVornEspec = 49,
    DataTypeVornStat = 50,
    DataTypeVornEstat = 51,
    DataTypeTalonPoint = 52,
    DataTypeVfdBearing = 53,
    DataTypeVfdBearingSpec = 54,
};

constexpr std::int32_t kDataTypeFirst = 1;
constexpr std::int32_t kDataTypeLast = 54;

inline bool is_wrapper_type(std::int32_t code) { return code == DataTypeDensity || code == DataTypeMinMax; }

// The word a stored measurement cell name of the type begins with; null
// when the type has none (26, 30, 31, 32, 36-46 and codes outside 1-54).
const char* data_type_keyword(std::int32_t code);

bool is_ac_type(std::int32_t code);
bool is_binary_type(std::int32_t code);
bool is_dc_type(std::int32_t code);
bool is_speed_type(std::int32_t code);
bool is_ir_temperature_type(std::int32_t code);
bool is_order_based_type(std::int32_t code);
bool has_selectable_unit(std::int32_t code);
bool supports_speed_control(std::int32_t code);
bool allows_density(std::int32_t code);
bool allows_min_max(std::int32_t code);

inline bool is_not_one(int x) { return x != 1; }
inline bool is_non_negative(float x) { return x >= 0.0f; }

}  // namespace k2210
