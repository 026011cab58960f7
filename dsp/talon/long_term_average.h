// Long-term averages of one Talon fault class: the four windows and the live
// value of one TalonValueRecord, kept up to date from timed values.
//
// Level 0 accumulates the current period of the first interval (1 hour by
// default); a closed period becomes avg1. Levels 1 to 3 hold the finished
// periods handed down from below and cover the stretches before it (23 hours,
// 6 days, 21 days): together 28 days. The state survives restarts in a backup
// file per average ("Averaging" under the data folder, named and purged by
// dsp/averaging_backups.h); an optional text trace records each completed
// period.
//
// Times are local FILETIMEs (100-ns units); the one clock that decides the
// age of old backups is core/files local_filetime_now, which tests set
// through host::set_wall_clock. An average is used by one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>

#include <json/json.h>

#include "core/talon/talon_values.h"

class Logger;

namespace k2210 {

class Stream;

// What the "LONG TERM AVG" settings decide, handed in by the owner.
struct LongTermSettings {
    std::int32_t report = 0;  // trace level: 1 completions, 2 every value
    std::uint32_t intervalSec[4] = {3600, 82800, 518400, 1814400};
    // "create trend": backfill a new average; cleared for the rest of the
    // run once a backup file is found. May be null (no backfill).
    bool* createTrend = nullptr;
};

struct LongTermLevel;

struct LongTermLevel0 {
    std::uint64_t period = 0;
    TalonAverage* window = nullptr;  // avg1
    std::uint64_t begin = 0, end = 0;
    LongTermLevel* next = nullptr;
    std::uint32_t cnt = 0;
    std::uint32_t num_samples = 0;
    double sum = DBL_MAX;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    bool completed = false;
    bool started = false;
    TalonLiveValue* live = nullptr;

    void Start(std::uint64_t t);
    void Complete();
    void ResetAccumulators();
    bool operator==(const LongTermLevel0& o) const;
};

struct LongTermLevel {
    std::uint64_t period = 0;
    TalonAverage* window = nullptr;  // avg2, avg3 or avg4
    std::uint64_t begin = 0, end = 0;
    LongTermLevel* next = nullptr;
    std::deque<std::shared_ptr<TalonAverage>> samples;  // oldest first
    bool completed = false;

    void Align(std::uint64_t t);
    void Push(std::shared_ptr<TalonAverage> sample);
    void ComputeWindow();
    // The window the level would show, without touching the record.
    TalonAverage Computed() const;
    bool operator==(const LongTermLevel& o) const;
};

class LongTermAverage {
public:
    static constexpr int kLevels = 3;
    static constexpr std::uint64_t kUnitsPerSecond = 10000000;

    // Restores from the backup file, marks the record used and opens the
    // trace when settings.report >= 1. Periods in FILETIME units.
    LongTermAverage(TalonValueRecord* record, const std::wstring& path, bool traceInit, std::uint32_t saveEvery,
                    std::uint64_t p0, std::uint64_t p1, std::uint64_t p2, std::uint64_t p3,
                    const LongTermSettings& settings);
    ~LongTermAverage();
    LongTermAverage(const LongTermAverage&) = delete;
    LongTermAverage& operator=(const LongTermAverage&) = delete;

    void Add(std::uint64_t begin, std::uint64_t end, double value, std::uint32_t status, bool valid);
    // Writes the backup file; failures are ignored.
    void Save();
    // The same to another file; failures raise utils::UtilsError.
    void SaveAs(const std::wstring& path);
    void Restore();
    void Reset();
    bool Load(Stream& stream);
    bool Write(Stream& stream) const;
    std::uint32_t GetStoredSize() const;
    void ToJson(Json::Value& out) const;
    void FromJson(const Json::Value& in);
    bool operator==(const LongTermAverage& o) const;

    const TalonValueRecord& GetRecord() const { return *record_; }
    const LongTermLevel0& GetLevel0() const { return level0_; }
    const LongTermLevel& GetLevel(int i) const { return levels_[i]; }
    const std::wstring& GetPath() const { return path_; }

private:
    void Chain();
    void Trace(const std::string& text);
    void TraceCompletion();
    void Backfill(std::uint64_t begin, double value, std::uint32_t status, bool valid);

    std::wstring path_;
    std::uint32_t saveEvery_ = 0;
    std::uint32_t completions_ = 0;
    TalonValueRecord* record_ = nullptr;
    std::int32_t pointId_ = 0;  // the owner's, kept by Reset
    LongTermLevel0 level0_;
    LongTermLevel levels_[kLevels];
    std::string pending_;
    std::unique_ptr<Logger> trace_;
    bool backfill_ = false;
    LongTermSettings settings_;
};

}  // namespace k2210
