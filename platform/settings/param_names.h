// Names shared by the measurement-parameter model and the limit model, and
// the octave range tables. Each name is defined once here; users refer to the
// constant, never to the literal.
//
// Limit-model names are 8-bit texts (JSON member names and values, keys of
// the label map); short parameter names are wide texts.
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace k2210 {
class TranslatableText;
}

namespace names {

// Limit model (8-bit).
namespace limits {
inline constexpr char kLimits[] = "limits";
inline constexpr char kAlarms[] = "alarms";
inline constexpr char kType[] = "type";
inline constexpr char kNone[] = "none";
inline constexpr char kTarvel[] = "tarvel";
inline constexpr char kIso10816[] = "iso10816";
inline constexpr char kUser[] = "user";
inline constexpr char kCoef[] = "coef";
inline constexpr char kAlarmIds[] = "alarm_ids";
inline constexpr char kLimVals[] = "lim_vals";
inline constexpr char kLimUnit[] = "lim_unit";
inline constexpr char kMachGrp[] = "mach_grp";
inline constexpr char kMachFnd[] = "mach_fnd";
inline constexpr char kRigid[] = "rigid";
inline constexpr char kFlexible[] = "flexible";
inline constexpr char kAddLimit[] = "add_limit";
inline constexpr char kEditLimit[] = "edit_limit";
inline constexpr char kDeleteLimit[] = "delete_limit";
inline constexpr char kMsgNotSortLimits[] = "MsgNotSortLimits";
inline constexpr char kMsgIsoSelGrpWrn[] = "MsgIsoSelGrpWrn";
inline constexpr char kInvalidValue[] = "invalid_value";
inline constexpr char kNullValue[] = "null_value";
inline constexpr char kOk[] = "Ok";
inline constexpr char kWarning[] = "Warning";
inline constexpr char kAlert[] = "Alert";
inline constexpr char kDanger[] = "Danger";
inline constexpr char kId[] = "id";
inline constexpr char kName[] = "name";
inline constexpr char kColor[] = "color";
inline constexpr char kSeverity[] = "severity";
inline constexpr char kBorders[] = "borders";
inline constexpr char kNames[] = "names";

// The alarm level names in their fixed order.
inline constexpr std::array<const char*, 4> kAlarmLevels = {kOk, kWarning, kAlert, kDanger};
}  // namespace limits

// Short parameter names (wide).
namespace params {
inline constexpr wchar_t kType[] = L"type";
inline constexpr wchar_t kDetect[] = L"detect";
inline constexpr wchar_t kOrder[] = L"order";
inline constexpr wchar_t kChannel[] = L"ch";
inline constexpr wchar_t kBand[] = L"B";
inline constexpr wchar_t kBandMin[] = L"Bmin";
inline constexpr wchar_t kBandMax[] = L"Bmax";
inline constexpr wchar_t kCenterFreq[] = L"FC";
inline constexpr wchar_t kFs[] = L"FS";
inline constexpr wchar_t kFsVorn[] = L"Vorn FS";
inline constexpr wchar_t kFrequency[] = L"f";
inline constexpr wchar_t kRangeEnv[] = L"R";
inline constexpr wchar_t kLines[] = L"L";
inline constexpr wchar_t kNumSamples[] = L"NS";
inline constexpr wchar_t kTime[] = L"T";
inline constexpr wchar_t kUnit[] = L"eu";
}  // namespace params

// The labels of the two detection values: RMS first, then peak. References
// into the text catalogue, never copies of its texts.
const std::array<const k2210::TranslatableText*, 2>& detection_type_labels();

// Octave range code (0 to 8) to lower band limit, upper band limit and
// sampling frequency in Hz. `at` on a code outside the tables throws
// std::out_of_range.
const std::map<std::int32_t, std::int32_t>& octave_range_fmin();
const std::map<std::int32_t, std::int32_t>& octave_range_fmax();
const std::map<std::int32_t, std::int32_t>& octave_range_fs();

}  // namespace names
