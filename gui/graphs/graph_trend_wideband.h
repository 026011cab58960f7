// CGraphStaticWideband: the graph of the measurements whose reading is one
// value (overall, speed, g-demodulation overall, DC, Smax, sound levels, IR
// temperature, VFD bearing). As a value display it shows the current value
// in large digits with its unit, its alarm zone, its deviation from the alarm
// limit and the reference; as a trend the readings over time with the limit
// lines and zones of the project's limits, the reference line, a statistics
// table and the read-out at the history time cursor.
//
// The deviation texts come from format_deviation_text; the trend's read-out is
// "Y=".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <json/json.h>

#include "core/records/project_alarms.h"
#include "gui/graphs/alarm_definition.h"
#include "gui/graphs/graph_trend.h"
#include "gui/graphs/legend_box.h"
#include "gui/graphs/limits_checker.h"

// " [L+12%, R-3%]": the deviations of `value` from the limit and the
// reference in percent, each left out when it is no value; empty when both are.
CString format_deviation_text(double value, double reference, double limit);

class CGraphStaticWideband : public CGraphStatic {
public:
    CGraphStaticWideband();
    ~CGraphStaticWideband() override;

    bool HasProperties() const override;
    bool CanZoomYIn() override;
    bool CanZoomYOut() override;
    bool CanShiftYUp() override;
    bool CanShiftYDown() override;
    bool IsHistoryTrend() const { return trendDrawn_ && historyAtCreate_; }
    void ZoomYIn() override;
    void ZoomYOut() override;
    void ShiftYUp(int level) override;
    void ShiftYDown(int level) override;
    void LayoutWindows(int left, int right, int top, int bottom, int titleHeight) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    SignalWindowDynamic* GetTrendWindow() override { return trendXRangeSet_ ? &window_ : nullptr; }
    // Relinked graphs line up anew: the time range the trend window took is
    // not reported until the next drawing sets it again.
    void LinksCleared() override { trendXRangeSet_ = false; }
    SignalWindowDynamic* GetSignalWindow() override { return &window_; }
    virtual void UpdateValueText();

    // Where the limits come from: the project's parameters (their "limits"
    // member), its alarm registry and the machine class. The caller keeps them
    // alive while the graph lives. Unset, a graph in a graph host takes them
    // from the project the host's workspace shows at every data update; else
    // it shows no zones.
    void SetLimitsSource(const Json::Value* projectParameters, const k2210::ProjectAlarmList* registry,
                         const k2210::IsoClass* machineClass = nullptr);

    // The limit shows even without a reference while the route module runs
    // (the instrument's current module, or this flag set by the host).
    bool routeModule = false;
    bool InRouteModule() const;

    // --- state the tests read
    SignalWindowProporcional& Window() { return window_; }
    const LegendBox& StatsTable() const { return statsTable_; }
    const CString& DeviationText() const { return deviationText_; }
    const CString& ValueText() const { return valueText_; }
    double ExactCursorValue() const { return exactCursorValue_; }
    double NearestCursorValue() const { return nearestCursorValue_; }
    double LimitValue() const { return limitValue_; }
    double ReferenceDisplay() const { return referenceDisplay_; }
    const LimitsChecker* Checker() const { return limitsChecker_.get(); }
    const AlarmLevelRecord& Zone() const { return zone_; }

private:
    bool DrawTrendView();
    void DrawValueDisplay();
    void BuildStatsTable(const k2210::ValueHistory& store);
    void TakeHostLimits();

    SignalWindowProporcional window_;
    AxeFeedbackOrdinate ordinateFeedback_;
    bool levelAxis_ = false;
    bool soundLevel_ = false;
    const k2210::ReferenceValue* reference_ = nullptr;
    double referenceValue_ = DBL_MAX;
    double limitValue_ = DBL_MAX;
    double referenceDisplay_ = DBL_MAX;
    std::unique_ptr<LimitsChecker> limitsChecker_;
    AlarmLevelRecord zone_;
    AlarmDefinitionMap alarmDefinitions_;
    LegendBox statsTable_;
    CString deviationText_;
    CString valueText_;
    double exactCursorValue_ = DBL_MAX;
    double nearestCursorValue_ = DBL_MAX;
    const Json::Value* projectParameters_ = nullptr;
    const k2210::ProjectAlarmList* alarmRegistry_ = nullptr;
    const k2210::IsoClass* machineClass_ = nullptr;
    bool explicitLimits_ = false;
    // What the host's workspace gave at the last data update.
    Json::Value hostParameters_;
    k2210::ProjectAlarmList hostRegistry_;
    k2210::IsoClass hostClass_{};
};
