// The administrator's view of the station script (OnlineScript), once the
// station script is part of the build.
#include "measure/admin/online_admin_script.h"

#if __has_include("measure/station/online_script.h")

#include "measure/station/online_script.h"

namespace {

class StationScriptReader final : public OnlineAdminScript {
public:
    bool Load(std::vector<CString>* errors, bool apply) override { return script_.Load(errors, apply); }
    bool IsLoaded() const override { return script_.loaded; }
    std::int32_t MeasInterval() const override { return script_.MeasuringInterval(); }
    CString Name() const override { return CString(script_.script.name.c_str()); }
    bool DataLogger() const override { return script_.DataLoggerFlag(); }
    std::vector<k2210::ConditionCell>& Conditions() override { return script_.script.conditions; }
    std::vector<k2210::CellRecord>& Cells() override { return script_.script.cells; }
    // The measurement record keeps no condition id, threshold id or
    // control-button mask of its own yet: they read as none.
    MeasFields Fields(const k2210::CellRecord& cell) const override {
        MeasFields f;
        f.threshold = cell.payload.measurement.threshold;
        return f;
    }
    const std::vector<k2210::ReferenceInfo>& Relays() const override { return script_.script.references; }
    const std::vector<k2210::LoopOutputRecord>& Loops() const override { return script_.script.loopOutputs; }
    std::shared_ptr<const PointNames> GetPointNames() const override { return script_.pointNames; }
    const k2210::TalonTreeItem* TalonTree() const override {
        return script_.talonScript ? &script_.talonScript->root : nullptr;
    }

private:
    OnlineScript script_;
};

}  // namespace

std::unique_ptr<OnlineAdminScript> make_station_script_reader() { return std::make_unique<StationScriptReader>(); }

#else

std::unique_ptr<OnlineAdminScript> make_station_script_reader() { return nullptr; }

#endif
