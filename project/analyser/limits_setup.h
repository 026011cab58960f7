// The limits setup of one measurement item: turns the item's limits object
// (JSON: "type", "coef", "mach_grp", "mach_fnd", "lim_vals", "alarm_ids",
// "lim_unit") into the editable parameters the parameter dialog shows, with
// the actions that add and delete limit values. The analyser screen hands
// the edited `json` to ProjectAnalyser::SetLimits on OK.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <json/json.h>

#include "core/defs/definition.h"
#include "core/records/bearing.h"
#include "core/units/unit.h"
#include "project/analyser/alarm_levels.h"
#include "project/extras/ex_param.h"

namespace k2210::Ex {

class Setup {
public:
    virtual ~Setup() = default;
    virtual std::vector<std::shared_ptr<Param>> GetParams(bool noAdd) = 0;

    Json::Value json;
};

class LimitsSetup : public Setup {
public:
    // `limits`: the item's limits object; `alarms`: the project's alarm
    // definitions; `isoClass`: the machine class of the input channel, when
    // the instrument defines one. A "user" object has its values converted
    // from its stored "lim_unit" into the measurement's unit at once.
    LimitsSetup(const Json::Value& limits, const Json::Value& alarms, const DataCellTypeParam& definition,
                std::optional<IsoClass> isoClass);

    // The parameters in display order; may change `json`. `noAdd` leaves out
    // the entry that adds limit values.
    std::vector<std::shared_ptr<Param>> GetParams(bool noAdd) override;
    void AddLimit(Json::Value& obj, const std::wstring& text) const;
    void DeleteLimit(Json::Value& obj, unsigned int i) const;

    std::shared_ptr<ParamAlarm> alarm;
    DataCellTypeParam definition;
    Unit unit;
    std::optional<IsoClass> isoClass;

private:
    std::vector<unsigned int> AlarmIds() const;
    std::vector<std::string> AllowedTypes() const;
};

// The units "lim_unit" may take, in the order they are offered.
const std::vector<Unit>& limit_unit_candidates();

}  // namespace k2210::Ex
