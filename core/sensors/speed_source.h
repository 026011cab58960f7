// Where a measurement's speed comes from: no speed, a DC input, a fixed
// value, an AC signal, a spectrum peak (also with the line frequency), a
// board's tacho input or a served value. A small polymorphic value made from
// its kind number, stored as a nested block and in JSON with a "type" name.
#pragma once

#include <cstdint>
#include <memory>

#include <json/json.h>

namespace k2210 {

class BlockReader;
class BlockWriter;

class SpeedSourceParam {
public:
    virtual ~SpeedSourceParam() = default;
    // A deep copy (a nested source is cloned too).
    virtual std::unique_ptr<SpeedSourceParam> Clone() const = 0;
    virtual std::int32_t GetKind() const = 0;
    virtual std::int32_t GetStoredSize() const = 0;
    // The fields, into / from the open block of a writer or reader.
    virtual bool Write(BlockWriter& writer) const = 0;
    virtual bool Read(BlockReader& reader) = 0;
    // Reads the members present; others keep their values.
    virtual void FromJson(const Json::Value& object) = 0;
    virtual void ToJson(Json::Value& object) const = 0;
    virtual bool IsSame(const SpeedSourceParam& other) const = 0;
};

using SpeedSourcePtr = std::unique_ptr<SpeedSourceParam>;

// The kind numbers, from the one list of kinds.
enum SpeedSourceKind : std::int32_t {
#define SPEED_SOURCE_KIND(kind, number, Param, name) kind = number,
#include "core/sensors/speed_source_kinds.def"
#undef SPEED_SOURCE_KIND
};

// A kind's parameter made from its field list: Derived::Fields(v, p) names
// each stored field once, in stored order, with its JSON member, and that
// one list serves the block reader and writer, the stored size, the JSON
// reader and writer and the sameness. Fields are int32, double or a nested
// source (SpeedSourcePtr).
template <class Derived, SpeedSourceKind Kind>
class SpeedSourceFields : public SpeedSourceParam {
public:
    std::unique_ptr<SpeedSourceParam> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::int32_t GetKind() const override { return Kind; }
    std::int32_t GetStoredSize() const override;
    bool Write(BlockWriter& writer) const override;
    bool Read(BlockReader& reader) override;
    void FromJson(const Json::Value& object) override;
    void ToJson(Json::Value& object) const override;
    bool IsSame(const SpeedSourceParam& other) const override;
};

class SpeedSourceCommonParam : public SpeedSourceFields<SpeedSourceCommonParam, SpeedSourceCommon> {
public:
    template <class V, class P>
    static void Fields(V&, P&) {}
};

class SpeedSourceNoSpeedParam : public SpeedSourceFields<SpeedSourceNoSpeedParam, SpeedSourceNoSpeed> {
public:
    template <class V, class P>
    static void Fields(V&, P&) {}
};

class SpeedSourceDcParam : public SpeedSourceFields<SpeedSourceDcParam, SpeedSourceDc> {
public:
    template <class V, class P>
    static void Fields(V& v, P& p) {
        v.field("channel", p.channel);
    }
    std::int32_t channel = 0;  // DC input channel
};

class SpeedSourceValueParam : public SpeedSourceFields<SpeedSourceValueParam, SpeedSourceValue> {
public:
    template <class V, class P>
    static void Fields(V& v, P& p) {
        v.field("value", p.value);
    }
    double value = 0.0;  // the fixed speed
};

class SpeedSourceAcSignalParam : public SpeedSourceFields<SpeedSourceAcSignalParam, SpeedSourceAcSignal> {
public:
    template <class V, class P>
    static void Fields(V& v, P& p) {
        v.field("channel", p.channel);
    }
    std::int32_t channel = 0;  // AC input channel
};

class SpeedSourceSpectrumParam : public SpeedSourceFields<SpeedSourceSpectrumParam, SpeedSourceSpectrum> {
public:
    template <class V, class P>
    static void Fields(V& v, P& p) {
        v.field("channel", p.channel);
        v.field("minimum_speed", p.minimumSpeed);
        v.field("maximum_speed", p.maximumSpeed);
        v.field("minimum_peak_rms", p.minimumPeakRms);
    }
    std::int32_t channel = 0;
    double minimumSpeed = 0.0;
    double maximumSpeed = 1.7976931348623157e308;
    double minimumPeakRms = 0.0;
};

class SpeedSourceSpectrumWithLineFreqParam
    : public SpeedSourceFields<SpeedSourceSpectrumWithLineFreqParam, SpeedSourceSpectrumWithLineFreq> {
public:
    SpeedSourceSpectrumWithLineFreqParam() = default;
    SpeedSourceSpectrumWithLineFreqParam(const SpeedSourceSpectrumWithLineFreqParam& other);
    SpeedSourceSpectrumWithLineFreqParam& operator=(const SpeedSourceSpectrumWithLineFreqParam& other);
    SpeedSourceSpectrumWithLineFreqParam(SpeedSourceSpectrumWithLineFreqParam&&) = default;
    SpeedSourceSpectrumWithLineFreqParam& operator=(SpeedSourceSpectrumWithLineFreqParam&&) = default;

    template <class V, class P>
    static void Fields(V& v, P& p) {
        v.field("channel", p.channel);
        v.field("minimum_peak_rms", p.minimumPeakRms);
        v.field("line_freq_speed_source", p.lineFreqSource);
        v.field("line_freq_coef", p.lineFreqCoef);
    }
    std::int32_t channel = 0;
    double minimumPeakRms = 0.0;
    SpeedSourcePtr lineFreqSource;  // owned; may be none
    double lineFreqCoef = 0.0;
};

class SpeedSourceTachoParam : public SpeedSourceFields<SpeedSourceTachoParam, SpeedSourceTacho> {
public:
    template <class V, class P>
    static void Fields(V& v, P& p) {
        v.field("board", p.board);
    }
    std::int32_t board = 0;  // whose tacho input gives the speed
};

class SpeedSourceServerParam : public SpeedSourceFields<SpeedSourceServerParam, SpeedSourceServer> {
public:
    template <class V, class P>
    static void Fields(V& v, P& p) {
        v.field("id", p.id);
    }
    std::int32_t id = 0;  // the served value
};

// A listed kind gives its class with its defaults; any other number a common parameter.
SpeedSourcePtr create_speed_source_param(std::int32_t kind);
// The JSON "type" name of a kind; null for a number that is not listed.
const char* speed_source_kind_name(std::int32_t kind);

// Replaces the slot from an object with a known "type"; false (slot empty)
// otherwise; false with the slot unchanged when the value is no object.
bool read_speed_source_json(const Json::Value& value, SpeedSourcePtr& slot);
// JSON null for none.
void write_speed_source_json(Json::Value& value, const SpeedSourceParam* param);

// A speed-source field inside a record's block: the empty nested block (4)
// for none, else {length, kind, fields}. Reading replaces the slot; a field
// at or beyond the record's end leaves it empty. Sources nested more than
// kMaxSpeedSourceDepth deep are refused as corrupt data.
constexpr int kMaxSpeedSourceDepth = 8;
bool read_speed_source_field(BlockReader& owner, SpeedSourcePtr& slot);
bool write_speed_source_field(BlockWriter& owner, const SpeedSourceParam* param);
std::uint32_t speed_source_field_size(const SpeedSourceParam* param);

}  // namespace k2210
