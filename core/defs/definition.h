// The measurement definition: a plain, fixed-size value record saying what
// one measurement is (data type, subtype, every setting of that type and,
// for the density and min/max wrappers, the base type and the wrapper's own
// settings). It owns nothing and is copied by value wherever a measurement
// travels. Per-type parameter blocks overlay each other in `params`; the
// block that counts is the one of the effective type (the type, or the base
// type of a wrapper). Everything outside reads and edits the fields through
// the accessors, never by position.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <json/json.h>

#include "core/defs/record_parts.h"
#include "core/defs/data_type.h"
#include "core/defs/orders_param.h"
#include "core/defs/severity_params.h"
#include "core/signal/spectral.h"
#include "core/units/unit.h"
#include "host/cstring.h"

namespace k2210 {

class Stream;
class Param;
using ParamList = std::vector<std::shared_ptr<Param>>;
struct MeasLimits;
struct ParamCheckContext;
using WindowParam = SpecWindowParam;

// Subtype of a manually entered value (nothing is acquired).
constexpr std::int32_t kSubtypeManualEntry = 1000;

// --- parameter blocks (declared sizes are those of the packed layout; the
// first uint32 of a block holds it and is never stored)

struct StatParams {  // 1
    std::uint32_t size = 88;
    std::int32_t detect = 0;
    float fmin = 10.0f;
    float old_fmax = 0.0f;
    std::uint8_t channel = 0;
    std::uint32_t samples = 4096;
    std::uint8_t old_avgnum = 1;
    Unit unit = units::MmPerS;
    bool trigger = false;
    std::uint32_t reserved_block = 0;
    std::int32_t statavg = 0;
    std::uint32_t avgnum = 1;
    float fs = 0.0f;
    float fmax = 1000.0f;
};

struct TimeParams {  // 2
    std::uint32_t size = 76;
    float fmin = 10.0f;
    float old_fmax = 0.0f;
    std::uint8_t channel = 0;
    std::uint32_t samples = 4096;
    std::uint8_t old_avgnum = 1;
    Unit unit = units::MmPerS;
    bool trigger = false;
    std::uint32_t avgnum = 1;
    float fs = 0.0f;
    float fmax = 1000.0f;
};

struct OrbitParams {  // 3
    std::uint32_t size = 76;
    float old_fmax = 0.0f;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    std::uint32_t samples = 4096;
    std::uint8_t old_avgnum = 1;
    Unit unit = units::Um;
    bool trigger = false;
    float fmin = 0.0f;
    std::uint32_t avgnum = 1;
    float fs = 0.0f;
    float fmax = 1000.0f;
};

struct SpecParams {  // 4, 54, and the two spectra of a Talon point
    std::uint32_t size = 124;
    float fmin = 10.0f;
    float fmax = 1600.0f;
    std::uint8_t channel = 0;
    std::uint32_t lines = 1600;
    std::uint8_t old_avgnum = 1;
    std::uint8_t overlap = 0;
    WindowParam window{};
    Unit unit = units::MmPerS;
    std::int32_t avgtype = 0;  // k2210::SpecAveragingTypesEx
    bool truezoom = false;
    float fcenter = 6400.0f;
    bool full = false;
    std::uint8_t channel2 = 1;
    WindowParam window2{};
    std::uint32_t avgnum = 1;
    float fs = 0.0f;

    bool IsZoomBlock() const { return truezoom && !full; }
    double GetZoomCenter() const;
    // Reads the members present into the block as it stands; old_avgnum
    // becomes 1. True only when "fs" was read.
    bool FromJson(const Json::Value& object);
    void ToJson(Json::Value& object) const;
};

struct Spec2Params {  // 5
    std::uint32_t size = 84;
    float fmin = 10.0f;
    float fmax = 6400.0f;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    std::uint32_t lines = 1600;
    std::uint8_t old_avgnum = 1;
    std::uint8_t overlap = 0;
    WindowParam window{};
    Unit unit = units::G;
    std::uint32_t avgnum = 1;
};

struct SpeedDcParams {  // 6 (unit RPM), 15 (unit mV)
    std::uint32_t size = 56;
    std::uint8_t channel = 0;
    std::uint8_t old_avgnum = 1;
    Unit unit = units::RPM;
    std::uint32_t reserved_block = 0;
    std::int32_t statavg = 0;
    std::uint32_t avgnum = 1;
};

struct VornParams {  // 7
    std::uint32_t size = 60;
    float fmin = 500.0f;
    float fs = 1024.0f;
    std::uint8_t channel = 0;
    std::uint32_t samples = 4096;
    Unit unit = units::G;
    std::uint32_t extra = 0;
};

struct Vorn2Params {  // 8
    std::uint32_t size = 56;
    float fmin = 500.0f;
    float fs = 1024.0f;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    std::uint32_t samples = 4096;
    Unit unit = units::G;
};

struct EtimeParams {  // 14 (env edges 500 / 25600), 47 (fmin / fs 500 / 1024; size 60)
    std::uint32_t size = 56;
    float env_fmin = 500.0f;  // 47: the Vorn lower edge
    float env_fmax = 25600.0f;  // 47: the Vorn rate
    std::uint8_t channel = 0;
    std::uint32_t samples = 4096;
    Unit unit = units::G;
    std::uint32_t tail = 0;  // 47: four zero bytes, not stored
};

struct OrdaParams {  // 9
    std::uint32_t size = 68;
    std::int32_t extra = 3;
    std::uint8_t channel = 0;
    std::uint8_t old_avgnum = 1;
    OrdersParam orders{};
    Unit unit = units::G;
    std::int32_t avgtype = 0;
    std::uint32_t avgnum = 1;
    std::uint32_t resolution = 4;
};

struct ApsParams {  // 10
    std::uint32_t size = 88;
    std::int32_t extra = 3;
    std::uint8_t channel = 0;
    std::uint8_t old_avgnum = 1;
    Unit unit = units::G;
    std::uint8_t old_resolution = 255;
    std::int32_t avgtype = 0;
    std::uint32_t avgnum = 1;
    float order = 1.0f;
    std::uint32_t resolution = 4;
    double frequency = 0.0;  // 0: follows the speed times `order`
    std::int32_t sampling = 0;
    std::uint8_t aps_aux = 0;  // kept in memory only
};

struct FrespParams {  // 11
    std::uint32_t size = 68;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    float fmax = 800.0f;
    std::uint32_t lines = 800;
    std::uint8_t old_avgnum = 4;
    std::uint8_t overlap = 0;
    std::uint32_t result = 0;
    WindowParam window{};
    WindowParam window2{};
    std::uint32_t avgnum = 1;
};

struct EstatParams {  // 12
    std::uint32_t size = 80;
    std::int32_t detect = 0;
    float env_fmin = 500.0f;
    float env_fmax = 25600.0f;
    std::uint8_t channel = 0;
    std::uint32_t samples = 4096;
    Unit unit = units::G;
    std::uint8_t old_avgnum = 1;
    std::uint32_t reserved_block = 0;
    std::int32_t statavg = 0;
    std::uint32_t avgnum = 1;
    std::uint32_t component = 0;
};

struct EspecParams {  // 13
    std::uint32_t size = 96;
    float env_fmin = 500.0f;
    float env_fmax = 25600.0f;
    float extra = 0.0f;
    float fmax = 1600.0f;  // range of the envelope spectrum
    std::uint8_t channel = 0;
    std::uint32_t lines = 1600;
    WindowParam window{};
    Unit unit = units::G;
    std::uint8_t old_avgnum = 1;
    std::uint8_t overlap = 0;
    std::int32_t avgtype = 0;
    std::uint32_t avgnum = 1;
};

struct CenterlineParams {  // 16
    std::uint32_t size = 48;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    std::uint8_t old_avgnum = 1;
    Unit unit = units::Um;
    std::uint32_t avgnum = 1;
};

struct SmaxParams {  // 17, 33
    std::uint32_t size = 84;
    float old_fmax = 0.0f;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    std::uint32_t samples = 4096;
    std::uint8_t old_avgnum = 1;
    Unit unit = units::Um;
    bool trigger = false;
    std::uint32_t reserved_block = 0;
    std::int32_t avgtype = 0;
    float fmin = 0.0f;
    std::uint32_t avgnum = 1;
    float fs = 0.0f;
    float fmax = 1000.0f;
};

struct BinaryParams {  // 18
    std::uint32_t size = 8;
    std::uint8_t channel = 0;
};

struct OctaveParams {  // 19, 20, 21
    std::uint32_t size = 68;
    std::uint8_t channel = 0;
    std::int32_t octresolution = 0;  // 0..3
    std::int32_t octrange = 0;       // 0..8; 19 and 20 only
    std::int32_t octweighting = 0;   // 0..4
    std::int32_t avgtype = 0;        // 0..2
    std::uint8_t old_avgnum = 1;
    std::uint32_t time = 1;          // 21 only
    Unit unit = units::Pa;
    std::uint32_t avgnum = 1;

    // 3, 12 or 24 for octresolution 1, 2, 3, else 1.
    int GetBandsPerOctave() const;
    // Sampling rate: by octrange for the octave spectrum (19), 65536 for the levels.
    std::int32_t GetFs(std::int32_t type) const;
    // Blocks of the equivalent level (21): time x 64.
    std::uint64_t GetLeqBlockCount() const { return static_cast<std::uint64_t>(time) * 64; }
};

struct CepsParams {  // 22
    std::uint32_t size = 84;
    float fmin = 10.0f;
    float fmax = 1600.0f;
    std::uint8_t channel = 0;
    std::uint32_t lines = 1600;
    std::uint8_t old_avgnum = 1;
    std::uint8_t overlap = 0;
    WindowParam window{};
    Unit unit = units::MmPerS;
    std::uint32_t avgnum = 1;
};

struct PeltoParams {  // 23
    std::uint32_t size = 28;
    std::uint8_t channel = 0;
    std::uint32_t extra = 5;
    float vel_fmin = 10.0f;
    float vel_multiplier = 1.0f;
    float acc_fmin = 500.0f;
    float acc_multiplier = 1.0f;

    bool operator==(const PeltoParams& o) const;
};

struct PhaseShiftParams {  // 24
    std::uint32_t size = 32;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    std::uint8_t old_avgnum = 0;
    std::uint8_t old_resolution = 0;
    double frequency = 0.0;
    std::uint32_t avgnum = 1;
    float order = 1.0f;
    std::uint32_t resolution = 4;
    std::int32_t sampling = 0;
};

// A recording: its inputs (`format`) and how it starts and how long it runs
// (`tacho`; `startOfRecord` 2 takes the speed pulse or trigger from input
// `trigChannel` of the same board), the same two records a raw recording
// stores. The definition's own default carries 8 in the last word.
struct RecordParams {  // 25; its first uint32 is 0
    std::uint32_t size = 0;
    raw::RecordFormat format{};
    raw::RecordSettings tacho{.pretriggerUnit = 8};
};

struct ForbitParams {  // 28
    std::uint32_t size = 60;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    std::uint8_t old_avgnum = 1;
    OrdersParam orders{};
    Unit unit = units::G;
    std::int32_t avgtype = 0;
    std::uint32_t avgnum = 1;
};

struct OrdSpecParams {  // 29
    std::uint32_t size = 92;
    std::uint8_t channel = 0;
    std::uint8_t old_avgnum = 1;
    Unit unit = units::G;
    std::int32_t avgtype = 0;
    std::uint32_t lines = 400;
    float orders_max = 25.0f;
    float fmax = 3200.0f;
    bool full = false;
    std::uint8_t channel2 = 1;
    std::uint32_t avgnum = 1;
    WindowParam window{};
    float fmin = 0.0f;  // kept in memory only
};

struct ImageParams {  // 30, 31: only the size field (0)
    std::uint32_t size = 0;
};

struct McsaParams {  // 32
    std::uint32_t size = 20;
    bool three_phase = true;
    std::uint8_t channel = 0;
    std::uint8_t channel2 = 1;
    std::uint8_t channel3 = 2;
    std::uint16_t word_a = 1;
    std::uint16_t word_b = 0;
    float value_a = -1.0f;  // at or below 0: no value given
    float value_b = -1.0f;

    bool operator==(const McsaParams& o) const;
};

struct VornSpecParams {  // 48 (fmin: Vorn lower edge), 49 (fmin: envelope lower edge)
    std::uint32_t size = 88;
    float fmin = 500.0f;
    float fs = 1024.0f;
    std::uint8_t channel = 0;
    Unit unit = units::G;
    std::uint32_t lines = 1600;
    std::uint8_t overlap = 0;
    WindowParam window{};
    std::int32_t avgtype = 0;
    std::uint32_t avgnum = 1;
};

struct VornStatParams {  // 50, 51
    std::uint32_t size = 68;
    float fmin = 500.0f;
    float fs = 1024.0f;
    std::uint8_t channel = 0;
    std::uint32_t samples = 4096;
    Unit unit = units::G;
    std::int32_t detect = 0;
    std::int32_t statavg = 0;
    std::uint32_t avgnum = 1;
};

struct TalonPointParams {  // 52: the whole area; its first uint32 is 0
    std::uint32_t reserved = 0;
    std::uint32_t machine_id = 0;
    std::uint32_t machine_part_id = 0;
    std::uint8_t channel = 0;
    std::uint32_t direction = 0;  // k2210::PointDirection
    std::uint32_t bearing_type = 0;
    std::uint32_t machine_type = 0;
    SeverityParams machine_severity{};
    SeverityParams bearing_severity{};
    SpecParams vel_spec{};
    SpecParams acc_spec = AccDefaults();
    std::uint32_t diagnostic_type = 0;  // 1 offers acc_th, else vel_th
    float vel_th = 0.0f;
    float acc_th = 0.0f;

    static SpecParams AccDefaults();
    // Resets the block to the Talon defaults, then reads the point members.
    void FromJson(const Json::Value& object);
    void ToJson(Json::Value& object) const;
};

struct VfdBearingParams {  // 53
    std::uint32_t size = 60;
    float fmin = 500.0f;
    float fmax = 25600.0f;
    std::uint8_t channel = 0;
    Unit unit = units::G;
    std::int32_t statavg = 0;
    std::uint32_t avgnum = 1;
};

union DefinitionParams {
    StatParams stat{};
    TimeParams time;
    OrbitParams orbit;
    SpecParams spec;
    Spec2Params spec2;
    SpeedDcParams speed_dc;
    VornParams vorn;
    Vorn2Params vorn2;
    EtimeParams etime;
    OrdaParams orda;
    ApsParams aps;
    FrespParams fresp;
    EstatParams estat;
    EspecParams espec;
    CenterlineParams centerline;
    SmaxParams smax;
    BinaryParams binary;
    OctaveParams octave;
    CepsParams ceps;
    PeltoParams pelto;
    PhaseShiftParams phase_shift;
    RecordParams record;
    ForbitParams forbit;
    OrdSpecParams ord_spec;
    ImageParams image;
    McsaParams mcsa;
    VornSpecParams vorn_spec;
    VornStatParams vorn_stat;
    TalonPointParams talon;
    VfdBearingParams vfd_bearing;
};

// Stored size of the parameter block of an effective type, its length
// included; 0 for a type without a block (26, 27) or without a stored form.
std::uint32_t param_block_stored_size(std::int32_t effectiveType);
// Whether the type has a stored form (a block, or none for 26 and 27).
bool has_param_block(std::int32_t effectiveType);

// Standard rate of an upper band edge: 0 for 0, 196608 above 25600 Hz.
std::int32_t standard_fs(float fmax);

struct DataCellTypeParam {
    std::uint32_t size = 408;  // the declared size of the packed record
    std::int32_t type = DataTypeStat;
    std::int32_t subtype = 0;
    std::uint32_t reserved1 = 0;
    DefinitionParams params{};
    std::int32_t base_type = DataTypeStat;
    std::uint32_t reserved2 = 0;
    std::uint32_t duration = 3600;
    std::int32_t density_interval = 2;  // k2210::DensityInterval
    std::uint32_t bands_per_interval = 5;
    std::uint32_t reserved3 = 0;

    // --- type
    std::int32_t EffectiveType() const { return is_wrapper_type(type) ? base_type : type; }
    // Puts the default block of `effectiveType` into `params` (nothing for a
    // type without a block).
    void ResetParamBlock(std::int32_t effectiveType);

    // --- stored form
    // Replaces the whole definition by the one stored at the position. On
    // failure the stream's error holds the reason and the definition is a
    // mix of defaults and what was read.
    bool Load(Stream& stream);
    // Refreshes the legacy fields (in this definition), then writes the block.
    bool Write(Stream& stream);
    bool Save(Stream& stream) { return Write(stream); }
    std::uint32_t GetStoredSize() const;
    // The nested parameter block of the effective type alone.
    bool WriteParamBlock(Stream& stream);
    bool ReadParamBlock(Stream& stream);

    // --- comparing
    bool IsSameMeasurement(const DataCellTypeParam& other) const;
    bool IsSameSettings(const DataCellTypeParam& other) const;
    bool Equals(const DataCellTypeParam& other) const;
    static bool IsSameForBuffer(const DataCellTypeParam& a, const DataCellTypeParam& b);

    // --- type change
    void ChangeType(std::int32_t newType, int unitOption, bool ownType);

    // --- checks against what the instrument supports
    // What the instrument offers a definition (params_conditions.h).
    struct ParamsConditions;
    // Applies the limit checks of the definition's type in the context's
    // mode; false without a context, without a table (issue 0 recorded) or
    // when a check failed in report mode.
    bool CheckAgainstLimits(ParamCheckContext* context, const MeasLimits* limits);
    // Builds the parameter set under the conditions and lets every parameter
    // check its own value (CheckParams on a copy, so the definition is not
    // changed); each refusal appends one message when a list is given, and
    // without a list the check stops at the first.
    bool CheckParams(const ParamsConditions& conditions, std::vector<CString>* messages) const;
    bool CheckParamsInPlace(const ParamsConditions& conditions, std::vector<CString>* messages);

    // --- parameter set (param_set.cpp)
    // The parameters of the definition's type (`mainType`) or of a wrapper's
    // base type, in dialog order, each bound to its field. The definition
    // must outlive the list; the parameters that read the conditions share
    // them. Building changes nothing.
    ParamList BuildParamSet(std::shared_ptr<const ParamsConditions> conditions, bool mainType);
    // Validator of the data-type parameter: converts the definition to the
    // new type, lets every parameter of the new set correct its value and
    // refuses the plain store (the conversion wrote the type).
    bool OnDataTypeChanged(std::int32_t newType, const std::shared_ptr<const ParamsConditions>& conditions,
                           bool mainType);
    // Listener of the manual-entry parameter: every parameter of the new set
    // corrects its value.
    bool OnSubtypeChanged(const std::shared_ptr<const ParamsConditions>& conditions);

    // --- Talon point
    const TalonPointParams* GetTalonPointParams() const;
    TalonPointParams* GetTalonPointParams();
    void WriteTalonJson(Json::Value& object) const;
    // Fixes the by-speed limits of both severity blocks of a Talon point.
    void ApplySpeedRangeToSeverities(double minimum, double maximum);

    // --- field accessors: a pointer (null when the effective type has no such
    // field), its second name, and a copy form (false, output untouched).
#define K2_DEFINITION_FIELD(Name, T)                                                             \
    const T* Name##Field() const;                                                                \
    T* Name##Field() { return const_cast<T*>(std::as_const(*this).Name##Field()); }             \
    const T* Get##Name() const { return Name##Field(); }                                        \
    T* Get##Name() { return Name##Field(); }                                                    \
    bool Get##Name(T& out) const {                                                              \
        const T* p = Name##Field();                                                             \
        if (p == nullptr) return false;                                                         \
        out = *p;                                                                               \
        return true;                                                                            \
    }
    // Fields whose Get name is taken by a derived value: no second pointer name.
#define K2_DEFINITION_FIELD_COPY(Name, T)                                                        \
    const T* Name##Field() const;                                                                \
    T* Name##Field() { return const_cast<T*>(std::as_const(*this).Name##Field()); }             \
    bool Get##Name(T& out) const {                                                              \
        const T* p = Name##Field();                                                             \
        if (p == nullptr) return false;                                                         \
        out = *p;                                                                               \
        return true;                                                                            \
    }
    K2_DEFINITION_FIELD(Fmin, float)
    K2_DEFINITION_FIELD(Fmax, float)
    K2_DEFINITION_FIELD_COPY(Fs, float)
    K2_DEFINITION_FIELD(VornFs, float)
    K2_DEFINITION_FIELD(VornFmin, float)
    K2_DEFINITION_FIELD(Lines, std::uint32_t)
    K2_DEFINITION_FIELD(Overlap, std::uint8_t)
    K2_DEFINITION_FIELD(Samples, std::uint32_t)
    K2_DEFINITION_FIELD(NumAvg, std::uint32_t)
    K2_DEFINITION_FIELD(Channel1, std::uint8_t)
    K2_DEFINITION_FIELD(Channel2, std::uint8_t)
    K2_DEFINITION_FIELD(Channel3, std::uint8_t)
    K2_DEFINITION_FIELD(Detect, std::int32_t)
    K2_DEFINITION_FIELD(Component, std::uint32_t)
    K2_DEFINITION_FIELD(Order, float)
    K2_DEFINITION_FIELD(Orders, OrdersParam)
    K2_DEFINITION_FIELD(OrdersMax, float)
    K2_DEFINITION_FIELD(FrespResult, std::uint32_t)
    K2_DEFINITION_FIELD(ZoomCentre, float)
    K2_DEFINITION_FIELD(FullSpectrum, bool)
    K2_DEFINITION_FIELD(OctaveResolution, std::int32_t)
    K2_DEFINITION_FIELD(OctaveRange, std::int32_t)
    K2_DEFINITION_FIELD(OctaveWeighting, std::int32_t)
    K2_DEFINITION_FIELD(LeqTime, std::uint32_t)
    K2_DEFINITION_FIELD(PeltoAccFmin, float)
    K2_DEFINITION_FIELD(PeltoAccMultiplier, float)
    K2_DEFINITION_FIELD(VornExtra, std::uint32_t)
    K2_DEFINITION_FIELD(McsaFlag, bool)
    K2_DEFINITION_FIELD(McsaWordA, std::uint16_t)
    K2_DEFINITION_FIELD(McsaWordB, std::uint16_t)
    K2_DEFINITION_FIELD(McsaValue, float)
    K2_DEFINITION_FIELD(McsaFloatB, float)
    K2_DEFINITION_FIELD(DensityInterval, std::int32_t)
    K2_DEFINITION_FIELD(BandsPerInterval, std::uint32_t)
    K2_DEFINITION_FIELD_COPY(WrapperDuration, std::uint32_t)
    K2_DEFINITION_FIELD(FixedFrequency, double)
    K2_DEFINITION_FIELD(Sampling, std::int32_t)
    K2_DEFINITION_FIELD(Resolution, std::uint32_t)
    K2_DEFINITION_FIELD(DemodFilter, float)
    K2_DEFINITION_FIELD(DemodFloat2, float)
    K2_DEFINITION_FIELD(EnvAux, float)
    K2_DEFINITION_FIELD(DemodSpecFloat, float)
    K2_DEFINITION_FIELD(Averaging, std::int32_t)
    K2_DEFINITION_FIELD(AvgTypeEx, std::int32_t)
    K2_DEFINITION_FIELD(StatAvg, std::int32_t)
    K2_DEFINITION_FIELD(TrigControl, bool)
    K2_DEFINITION_FIELD(TrueZoom, bool)
    K2_DEFINITION_FIELD(Unit, Unit)
    K2_DEFINITION_FIELD(VelFmin, float)
    K2_DEFINITION_FIELD(VelLimitsMultiplier, float)
    K2_DEFINITION_FIELD(VfdFmin, float)
    K2_DEFINITION_FIELD(VfdFmax, float)
    K2_DEFINITION_FIELD(Trigger, WindowParam)
    K2_DEFINITION_FIELD(SecondTrigger, WindowParam)
#undef K2_DEFINITION_FIELD
#undef K2_DEFINITION_FIELD_COPY

    // The names other layers know some pointer forms by.
#define K2_DEFINITION_ALIAS(Alias, Name, T)                                                      \
    const T* Alias() const { return Name##Field(); }                                            \
    T* Alias() { return Name##Field(); }
    K2_DEFINITION_ALIAS(GetFminPtr, Fmin, float)             // null for a zoomed spectrum
    K2_DEFINITION_ALIAS(GetFmaxPtr, Fmax, float)
    K2_DEFINITION_ALIAS(GetSamplesPtr, Samples, std::uint32_t)
    K2_DEFINITION_ALIAS(GetLinesPtr, Lines, std::uint32_t)
    K2_DEFINITION_ALIAS(GetValueKindPtr, Detect, std::int32_t)
    K2_DEFINITION_ALIAS(GetCouplingPtr, Component, std::uint32_t)
    K2_DEFINITION_ALIAS(GetThirdChannel, Channel3, std::uint8_t)  // three-phase motor current only
    K2_DEFINITION_ALIAS(GetOrdersParam, Orders, OrdersParam)
    K2_DEFINITION_ALIAS(GetOrderPtr, Order, float)
    K2_DEFINITION_ALIAS(GetFixedFrequencyPtr, FixedFrequency, double)
    K2_DEFINITION_ALIAS(GetOctaveResolutionPtr, OctaveResolution, std::int32_t)
    K2_DEFINITION_ALIAS(GetOctaveRangePtr, OctaveRange, std::int32_t)
    K2_DEFINITION_ALIAS(GetMcsaFlags, McsaFlag, bool)
#undef K2_DEFINITION_ALIAS
    // Coupling of a g-demod overall value: 0 AC+DC, 1 AC, 2 DC. The choice
    // applies only to an RMS value, so any other value kind (and every other
    // type) answers 0.
    std::int32_t GetCouplingMode() const;

    // Channel by index 0, 1, 2; null otherwise.
    const std::uint8_t* GetChannel(int index) const;
    std::uint8_t* GetChannel(int index) { return const_cast<std::uint8_t*>(std::as_const(*this).GetChannel(index)); }
    // Kind of `window` / `window2`; false without the window.
    bool GetWindowKind(std::int32_t& out) const;
    bool GetSecondWindowKind(std::int32_t& out) const;
    // The two parameters of a transient or exponential window, else 0.
    double GetTriggerValue1() const;
    double GetTriggerValue2() const;
    double GetSecondTriggerValue1() const;
    double GetSecondTriggerValue2() const;
    const Unit& GetUnitOrDefault() const;
    bool CopyUnit(Unit& out) const { return GetUnit(out); }
    const Unit* GetDensityUnit() const;
    const Unit* GetUnitForDisplay() const;

    // --- type predicates (effective type unless noted "own type")
    bool IsAcType() const;
    bool IsBinary() const;
    bool IsCepstrum() const;
    bool IsDc() const;
    bool IsDemod() const;
    bool IsOrderBased() const;
    bool IsSpeed() const;
    bool IsPelto() const;
    bool IsOrderSpectrum() const;
    bool IsIrTemperature() const;
    bool IsSpectrumType() const;
    bool IsBandType() const;
    bool IsLineType() const;
    bool HasSelectableUnit() const;
    bool IsTwoSignalTimeType() const;  // own type
    bool IsScalarType() const;         // own type
    bool IsValueType() const;          // own type
    bool IsManualEntry() const;        // own type
    int GetScalarKindCode() const;     // own type
    int GetGroupCode() const;
    bool IsFullSpectrum() const;
    bool IsZoom() const;
    bool IsSpeedControlled() const;
    bool HasFixedFrequency() const;
    bool FollowsSpeed() const;
    bool NeedsSpeed() const;
    bool IsTimeSynchro() const;
    bool IsTimeOrTimeSynchro() const;
    bool UsesSpeedSource() const;
    bool NeedsHighSampleRate() const;
    // The measurement wants the board at 65536 Hz at least: the speed,
    // demodulation, order, phase and bearing types always, overall, time,
    // orbit and Smax values when their trigger control is set.
    bool WantsFullRate() const;
    bool IsHighRate() const { return NeedsHighSampleRate(); }
    bool IsFastMeasurement() const { return NeedsHighSampleRate(); }
    bool HasZeroLowerEdge() const;
    // The board's high-pass is wanted: the lower edge is 0 or the type has
    // none, except for the types that take no AC signal through a chain
    // (speed, DC, temperature, records and the like).
    bool HasZeroLimit() const;
    bool IsFminValid() const;
    bool IsLevelType() const;
    bool HasPositiveFmax() const;
    bool HasUnlimitedBand() const;
    bool IsMcsaWithoutValue() const;
    bool IsMcsaWithoutValueB() const;
    bool IsPeakValueKind() const;
    // A velocity overall value (detection 0, 6 or 7) of exactly 10 Hz to
    // 1000 Hz, the ISO 10816 levels' measurement; own type.
    bool IsSpecialOverall2() const;
    // The maker's speed-dependent limits (the curves of the Pelto analysis)
    // apply: an overall value (detection 0, 6 or 7) of velocity up to 1000 Hz
    // from at most 10 Hz, or of acceleration from at least 500 Hz to at least
    // 16 kHz; effective type.
    bool HasStandardLimits() const;
    bool WrapperAllows(std::int32_t baseType) const;  // own type
    bool IsAveraged() const;
    bool HasAveraging() const;
    bool UsesOverlap(int triggerMode) const;

    // --- derived values (computed on every call, never stored)
    std::int32_t GetFs() const;
    double GetSamplePeriod() const;
    double GetSamplePeriodMs() const { return GetSamplePeriod() * 1000.0; }
    std::pair<std::int32_t, std::int32_t> GetFsRange() const;
    std::pair<std::int32_t, std::int32_t> GetRequiredFsRange() const;
    double GetAbscissaStep() const;
    double GetAbscissaOffset() const;
    double GetMeasurementTime() const;
    double GetRangeStart() const;
    float GetRangeEnd() const;
    double GetZoomStart() const;
    double GetZoomCenter() const;
    double GetUpperEdge() const;
    std::int32_t GetValueCount() const;
    std::int32_t GetResolutionPerOrder() const;
    std::int32_t GetOrderSpecLines() const;
    std::int32_t GetDecimation() const;
    double GetOrderFactor() const;
    int GetEffectiveResolution(int rmin = 4, int rmax = 100000) const;
    std::int32_t GetChannelCount() const;
    std::vector<std::uint8_t> GetAcChannels() const;
    void GetAcChannels(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> GetDcChannels() const;
    void GetDcChannels(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> GetSpeedChannels() const;
    std::vector<std::uint8_t> GetChannelIndexes() const;
    // Units of the inputs used: the sensor unit of each AC input, then of each
    // DC input (looked up by the caller, who holds the sensor lists), then
    // Hz for each speed channel.
    std::vector<Unit> GetInputUnits(const std::function<Unit(std::uint8_t channel)>& acSensorUnit,
                                    const std::function<Unit(std::uint8_t channel)>& dcSensorUnit) const;
    std::int32_t GetBoardIndex() const;
    std::uint32_t GetWrapperDuration() const;
    std::uint64_t GetWrapperDurationFt() const;
    std::int32_t GetSpeedControlledSampleCount() const;
    std::uint8_t GetEffectiveOverlap(int triggerMode) const;
    double GetStepTime(int triggerMode) const;
    double GetTotalMeasurementTime(int triggerMode) const;
    double GetTotalTime(int triggerMode) const { return GetTotalMeasurementTime(triggerMode); }
    double GetAverageStep(int triggerMode) const { return GetStepTime(triggerMode); }
    int GetSpecAveragingType() const;
    int GetOctaveCount() const;
    double GetWindowNoiseBandwidth() const;
    // What the sum of squared lines of one band is divided by before its root
    // is taken: the window's equivalent noise bandwidth; 1.0 without a window.
    double GetUnitScale() const { return GetWindowNoiseBandwidth(); }
    float GetOrderRounded() const;
    double GetMinimumSpeedValue(double x, double a, double b) const;
    void FitFsToBand(float rate);
    void ClampBandToFs();
    // A constant list and its length.
    const float* GetUpperEdgeChoices(int& count) const;
    const float* GetLowerEdgeChoices(int selector, int& count) const;
};

// Copied by value wherever a measurement travels.
static_assert(std::is_trivially_copyable_v<DataCellTypeParam>);

// The default unit of a new type whose unit is recomputed on a type change
// (3, 16, 17, 33), from the old definition (its inputs' sensors belong to the
// caller) and the unit option; false keeps the type's default unit. Installed
// by the layer that knows the sensors; without one the default unit stays.
using DefaultUnitRule =
    std::function<bool(const DataCellTypeParam& oldDefinition, int newType, int unitOption, Unit& unit)>;
void set_default_unit_rule(DefaultUnitRule rule);

// The default definition: an overall value, every load starts from it.
extern const DataCellTypeParam default_definition;

// Zoom centre of a spectrum band (see DataCellTypeParam::GetZoomCenter);
// 0 without the zoom flag or with no lines.
double zoom_center(bool zoom, float fmax, float fcenter, std::uint32_t lines);
}  // namespace k2210
