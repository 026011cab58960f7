// The monitoring values of a Talon point: one value block per reading, with
// four scalar header entries (speed, overall velocity, acceleration, VFD
// bearing) and six fault-class records (machine, bearing, unbal, loos,
// misal, other). Each record holds four long-term windows, the live value,
// the fast-change ratio, the point id and the severity limits that turn
// values into semaphore states.
//
// Every structure is stored as one length-prefixed block whose fields are in
// table order, so that a complete block written field by field is byte for
// byte the 2244-byte image that the online server copies raw. Readers are
// lenient: a shorter, older block keeps the defaults of what it lacks.
//
// Evaluate and Refresh rewrite values as percentages in place: a block is
// refreshed exactly once, on each fresh copy.
#pragma once

#include <cfloat>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <vector>

#include <json/json.h>

#include "core/datafile/record_header.h"
#include "core/defs/severity_params.h"
#include "host/time.h"

namespace k2210 {

class Stream;

enum SemaphoreStatus : std::int32_t {
    SemaphoreNone = 0,  // no value, not evaluated
    SemaphoreOk = 1,
    SemaphoreWarning = 2,
    SemaphoreDanger = 3,
};

namespace talon_status {
// The talon values share the reading status word; the marks are bits of their own.
inline constexpr std::uint32_t NoData = status_bits::kNoValidValue;  // initial, no data
inline constexpr std::uint32_t Stale = 0x800000;       // values of a stopped run
inline constexpr std::uint32_t NotMeasured = 0x1000000;  // the point is not measured
inline constexpr std::uint32_t Marked = Stale | NotMeasured;
}  // namespace talon_status

inline bool is_valid_talon_value(double x) { return !(x >= DBL_MAX || x == static_cast<double>(FLT_MAX)); }
inline bool is_positive_talon_value(double x) { return is_valid_talon_value(x) && x > 0.0; }

// One averaging window.
struct TalonAverage {
    std::uint32_t length = 57;
    std::uint8_t completed = 0;  // the window holds a finished period
    FILETIME begin{};
    FILETIME end{};
    std::uint32_t cnt = 0;  // values in avg, minimum and maximum
    double avg = DBL_MAX;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    std::uint32_t num_samples = 0;  // all values offered, valid or not
    std::int32_t semaphore_status = 0;

    static constexpr std::uint32_t GetStoredSize() { return 57; }
    bool Write(Stream& stream) const;
    // Defaults first, then the fields inside the block.
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }
    // The window's status by already scaled limits; values to percent when
    // the window holds samples.
    void Evaluate(const SeverityLimits& percentLimits, double ref100);
    bool operator==(const TalonAverage& o) const;
    bool operator!=(const TalonAverage& o) const { return !(*this == o); }
    void ToJson(Json::Value& out) const;
    void FromJson(const Json::Value& in);
    // One line; switches the stream to fixed notation with precision 1.
    void Print(std::ostream& os) const;
};

// The latest value.
struct TalonLiveValue {
    std::uint32_t length = 45;
    FILETIME time{};
    std::uint32_t status = talon_status::NoData;
    double live = DBL_MAX;
    double minimum = DBL_MAX;  // of the current averaging period
    double maximum = DBL_MAX;
    std::int32_t semaphore_status = 0;
    std::uint8_t valid = 0;

    static constexpr std::uint32_t GetStoredSize() { return 45; }
    bool Write(Stream& stream) const;
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }
    // With withLive: values to percent and the status by the scaled limits;
    // without: values 0.0 and status 0.
    void Evaluate(const SeverityLimits& percentLimits, double ref100, bool withLive);
    // The status word does not count.
    bool operator==(const TalonLiveValue& o) const;
    bool operator!=(const TalonLiveValue& o) const { return !(*this == o); }
    void ToJson(Json::Value& out) const;
    void FromJson(const Json::Value& in);
};

struct TalonFastChange {
    std::uint32_t length = 32;
    double ratio = 0.0;
    double warning = 2.0;
    double danger = 4.0;
    std::int32_t semaphore_status = 0;

    static constexpr std::uint32_t GetStoredSize() { return 32; }
    bool Write(Stream& stream) const;
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }
    // Its own rule: 0 below warning or no value, 2 below danger, else 3.
    std::int32_t Status() const;
    bool operator==(const TalonFastChange& o) const;
    bool operator!=(const TalonFastChange& o) const { return !(*this == o); }
    void ToJson(Json::Value& out) const;
    void FromJson(const Json::Value& in);
};

// One scalar of the block header.
struct TalonHeaderEntry {
    std::uint32_t length = 28;
    double value = DBL_MAX;
    std::uint32_t status = talon_status::NoData;
    std::int32_t point_id = 0;
    FILETIME time{};

    static constexpr std::uint32_t GetStoredSize() { return 28; }
    bool Write(Stream& stream) const;
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }
    bool operator==(const TalonHeaderEntry& o) const;
    bool operator!=(const TalonHeaderEntry& o) const { return !(*this == o); }
};

// All-zero severity: what a record holds until its owner sets the limits.
SeverityLimits zero_severity();

struct TalonValueRecord {
    static constexpr int kWindows = 4;

    std::uint32_t length = 354;
    std::uint8_t used = 0;  // fed by a long-term average
    TalonAverage avg[kWindows];  // avg1 .. avg4, shortest period first
    TalonLiveValue live;
    TalonFastChange fastChange;
    std::int32_t point_id = 0;
    SeverityLimits severity = zero_severity();

    static constexpr std::uint32_t GetStoredSize() { return 354; }
    bool Write(Stream& stream) const;
    // A new zero-filled record first; each part only while inside the block;
    // the severity gets its defaults only when it is present.
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }
    // Percent scaling and semaphore states (see the block's Refresh).
    void Evaluate(bool withLive);
    // Takes the other's record when it is used and this is not, or when its
    // live value is the higher; the live status words are ORed.
    void Merge(const TalonValueRecord& other);
    // The zero and no-value replacements of what is shown.
    void ForDisplay();
    // used, windows, live, fast change and point id; not the severity.
    bool operator==(const TalonValueRecord& o) const;
    bool operator!=(const TalonValueRecord& o) const { return !(*this == o); }
    void ToJson(Json::Value& out) const;
    void FromJson(const Json::Value& in);
    void Print(std::ostream& os) const;
};

struct TalonValueBlock {
    static constexpr std::uint32_t kSize = 2244;
    enum HeaderEntry { HeaderSpeed = 0, HeaderOverall = 1, HeaderAcceleration = 2, HeaderVfdBearing = 3 };
    enum Record { RecordMachine = 0, RecordBearing = 1, RecordUnbal = 2, RecordLoos = 3, RecordMisal = 4, RecordOther = 5 };
    static constexpr int kHeaderEntries = 4;
    static constexpr int kRecords = 6;

    std::uint32_t length = kSize;
    TalonHeaderEntry header[kHeaderEntries];
    TalonValueRecord records[kRecords];
    std::int32_t status = 0;  // overall semaphore status

    static constexpr std::uint32_t GetStoredSize() { return kSize; }
    bool Write(Stream& stream) const;
    // A new block first; the records only while inside the block.
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }
    // The 2244-byte image and back (the copied form).
    std::vector<std::uint8_t> ToBytes() const;
    bool FromBytes(const std::uint8_t* bytes, std::uint32_t count);

    // Finishes a block after its records were written; run once per fresh copy.
    void Refresh();
    // A parent from a child: the worst wins.
    void Merge(const TalonValueBlock& other);
    static TalonValueBlock DisplayCopy(const TalonValueBlock& source);
    void SetPointId(std::int32_t id);
    void SetSeverity(const SeverityLimits& machine, const SeverityLimits& bearing);
    // Status word := bits on the four header entries and the six live values.
    void MarkAll(std::uint32_t bits);
    void MarkHeader(int entry, std::uint32_t bits);
    void MarkLive(int record, std::uint32_t bits);

    bool operator==(const TalonValueBlock& o) const;
    bool operator!=(const TalonValueBlock& o) const { return !(*this == o); }
};

// The class words of the six records, in record order.
const char* talon_class_word(int record);

}  // namespace k2210
