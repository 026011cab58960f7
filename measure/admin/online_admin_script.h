// What the online administrator needs of the station script: load it (with
// the board settings applied), and read its measurements, conditions,
// interval, name, data-logger flag, relay and loop definitions, point names
// and monitoring value tree. The station script itself implements it; tests
// bring their own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/records/cell_record.h"
#include "core/script/loop_output_record.h"
#include "core/script/meas_condition.h"
#include "core/script/reference_info.h"
#include "host/cstring.h"

namespace k2210 {
struct TalonTreeItem;
}  // namespace k2210

class OnlineAdminScript {
public:
    // The online fields of a measurement's cell record.
    struct MeasFields {
        std::uint32_t conditionId = 0;  // cell id of its condition; 0 none
        std::uint32_t thresholdId = 0;  // cell id of its threshold measurement; 0 none
        std::uint32_t controlButtons = 0;
        double threshold = 0.0;
    };
    using PointNames = std::map<std::uint32_t, CString>;

    virtual ~OnlineAdminScript() = default;

    // Loads the script from the data folder; false (logged, the error text
    // appended when a list is given) when it cannot be loaded.
    virtual bool Load(std::vector<CString>* errors, bool apply) = 0;
    virtual bool IsLoaded() const = 0;
    virtual std::int32_t MeasInterval() const = 0;
    virtual CString Name() const = 0;
    virtual bool DataLogger() const = 0;
    // Condition entries: the cell and the condition tail.
    virtual std::vector<k2210::ConditionCell>& Conditions() = 0;
    // The measurement cells, in script order.
    virtual std::vector<k2210::CellRecord>& Cells() = 0;
    virtual MeasFields Fields(const k2210::CellRecord& cell) const = 0;
    // Relay definitions and 4-20 mA loop outputs for the I/O boards.
    virtual const std::vector<k2210::ReferenceInfo>& Relays() const = 0;
    virtual const std::vector<k2210::LoopOutputRecord>& Loops() const = 0;
    // Null without a Talon part.
    virtual std::shared_ptr<const PointNames> GetPointNames() const = 0;
    virtual const k2210::TalonTreeItem* TalonTree() const = 0;
};

// The reader over the station script of the data folder (null when the
// build has none).
std::unique_ptr<OnlineAdminScript> make_station_script_reader();

// Makes the script reader of an administrator built without one: the
// installed maker, else the station script's reader.
using OnlineAdminScriptMaker = std::function<std::unique_ptr<OnlineAdminScript>()>;
void set_online_admin_script_maker(OnlineAdminScriptMaker maker);
std::unique_ptr<OnlineAdminScript> make_online_admin_script();
