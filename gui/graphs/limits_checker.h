// Alarm zones of an overall value: which alarm level a value falls into and
// which limit lines a graph draws (the overall-value graph makes one per
// measurement; it sits here, above the projects whose parameters it reads
// and the processors' ISO zones). The zones come from the analyser project's
// "limits" member: explicit user limits, the ISO 20816 zones of the machine's
// group and foundation, or a limit computed from the machine speed. A checker
// that cannot be built is a LimitsCheckerNone: the value shows no zones.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "core/defs/definition.h"
#include "core/records/bearing.h"
#include "core/records/project_alarms.h"
#include "project/extras/ex_param.h"

// One zone: its alarm (null: none), bounds, text and letter.
struct AlarmLevelRecord {
    const k2210::ProjectAlarm* alarm = nullptr;
    double lower = -DBL_MAX;
    double upper = DBL_MAX;
    std::wstring text;
    wchar_t letter = 0;
};

// The machine group of a limits object, "mach_grp": 1, 2, 3 or 4 as a whole
// number. A missing member throws Ex::Error with the text of "null_value", any
// other refused value that of "invalid_value".
unsigned int read_machine_group(const Json::Value& limits);
// The foundation of a limits object, "mach_fnd": "rigid" 0 or "flexible" 1.
int read_machine_foundation(const Json::Value& limits);

class LimitsChecker {
public:
    virtual ~LimitsChecker() = default;
    virtual AlarmLevelRecord Evaluate(double value, double speedHz) const;
    // (limit, alarm) per limit line.
    virtual std::vector<std::pair<double, const k2210::ProjectAlarm*>> LimitList() const;

    const std::vector<double>& Limits() const { return limits_; }
    const std::vector<AlarmLevelRecord>& Levels() const { return levels_; }

protected:
    std::vector<double> limits_;
    std::vector<AlarmLevelRecord> levels_;
};

class LimitsCheckerNone final : public LimitsChecker {
public:
    AlarmLevelRecord Evaluate(double, double) const override { return {}; }
    std::vector<std::pair<double, const k2210::ProjectAlarm*>> LimitList() const override { return {}; }
};

class LimitsCheckerUser : public LimitsChecker {
public:
    // Throws std::runtime_error when the limits are missing or inconsistent.
    LimitsCheckerUser(const Json::Value& limits, const k2210::DataCellTypeParam& definition,
                      const k2210::ProjectAlarmList* registry);

protected:
    LimitsCheckerUser() = default;
    void ReadUser(const Json::Value& limits, const k2210::DataCellTypeParam& definition,
                  const k2210::ProjectAlarmList* registry);
};

class LimitsCheckerIso final : public LimitsCheckerUser {
public:
    LimitsCheckerIso(const Json::Value& limits, const Json::Value& alarms, const k2210::DataCellTypeParam& definition,
                     const k2210::IsoClass* machineClass, const k2210::ProjectAlarmList* registry);
};

class LimitsCheckerTarvel final : public LimitsChecker {
public:
    LimitsCheckerTarvel(const Json::Value& limits, const Json::Value& alarms,
                        const k2210::DataCellTypeParam& definition, const k2210::ProjectAlarmList* registry);
    AlarmLevelRecord Evaluate(double value, double speedHz) const override;
    std::vector<std::pair<double, const k2210::ProjectAlarm*>> LimitList() const override { return {}; }
    // The limit (in the measurement's unit) at a speed in Hz.
    double Limit(double speedHz) const;

private:
    double factor_ = 1.0;
    double offset_ = 0.0;
    double coef_ = 1.0;
    bool acceleration_ = false;
    const k2210::ProjectAlarm* alarms_[3] = {nullptr, nullptr, nullptr};
};

// "ISO 20816: %s%d, %s" with the group word, the group and the foundation.
std::wstring iso_label(std::uint32_t group, bool flexible);

// The checker of measurement `index` from the project parameters (their
// "limits" member); a LimitsCheckerNone when there are none or anything
// fails while building.
std::unique_ptr<LimitsChecker> create_limits_checker(const Json::Value& projectParameters, int index,
                                                     const k2210::DataCellTypeParam& definition,
                                                     const k2210::IsoClass* machineClass,
                                                     const k2210::ProjectAlarmList* registry);
