#include "gui/graphs/graph_trend_wideband.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/buffers/single_buffers.h"
#include "core/defs/data_type.h"
#include "core/units/amplitude.h"
#include "core/units/unit_conversion.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_wnd.h"
#include "host/time.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/unit_label.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/workspace/analyzer_workspace.h"

namespace {

// Reading status bits that make the value meaningless (the overloads).
constexpr std::uint32_t kOverloadBits = 0x1 | 0x2 | 0x10;
constexpr int kRouteModuleId = 2;

CString deviation_part(const wchar_t* label, double value, double base) {
    const double d = is_no_value(base) || base == 0.0 ? DBL_MAX : (value - base) * 100.0 / base;
    CString part;
    part.Format(L"%s%s%%", label, format_value(d, 0, true, false, false, true).GetString());
    return part;
}

}  // namespace

CString format_deviation_text(double value, double reference, double limit) {
    CString text;
    if (!is_no_value(limit)) text = deviation_part(L"L", value, limit);
    if (!is_no_value(reference)) {
        if (!text.IsEmpty()) text += L", ";
        text += deviation_part(L"R", value, reference);
    }
    if (!text.IsEmpty()) text = L" [" + text + L"]";
    return text;
}

CGraphStaticWideband::CGraphStaticWideband() : limitsChecker_(std::make_unique<LimitsCheckerNone>()) {
    auto view = std::make_unique<ViewTrends>();
    view_ = std::move(view);
}

CGraphStaticWideband::~CGraphStaticWideband() { DestroyWindow(); }

void CGraphStaticWideband::SetLimitsSource(const Json::Value* projectParameters,
                                           const k2210::ProjectAlarmList* registry,
                                           const k2210::IsoClass* machineClass) {
    projectParameters_ = projectParameters;
    alarmRegistry_ = registry;
    machineClass_ = machineClass;
    explicitLimits_ = projectParameters != nullptr;
}

void CGraphStaticWideband::TakeHostLimits() {
    const auto* host = dynamic_cast<const CGraphWnd*>(GetHostWindow());
    const k2210::AnalyzerWorkspace* ws = host != nullptr ? host->Workspace() : nullptr;
    if (ws == nullptr || buffer_ == nullptr) {
        projectParameters_ = nullptr;
        alarmRegistry_ = nullptr;
        machineClass_ = nullptr;
        return;
    }
    // This measurement's limits and the project's alarms, as the limits checker reads them.
    const std::uint32_t id = buffer_->GetCellNumber();
    Json::Value parameters(Json::objectValue);
    Json::Value& limits = parameters["limits"];
    limits[std::to_string(id)] = ws->GetLimits(id);
    limits["alarms"] = ws->GetAlarms();
    // The checker and the zone point into the registry: it is made anew only
    // when the alarms changed, and the checker and zone right after it.
    const Json::Value& previous = hostParameters_;
    if (limits["alarms"] != previous["limits"]["alarms"]) {
        limitsChecker_ = std::make_unique<LimitsCheckerNone>();
        zone_ = AlarmLevelRecord{};
        hostRegistry_ = k2210::ProjectAlarmList{};
        hostRegistry_.FromJson(limits["alarms"]);
    }
    hostParameters_ = std::move(parameters);
    // The machine class of the measured channel, as its processor took it from the board table.
    hostClass_ = k2210::IsoClass::Unpack(buffer_->GetHeader().bytes[k2210::RecordHeader::kChannelCode]);
    projectParameters_ = &hostParameters_;
    alarmRegistry_ = &hostRegistry_;
    machineClass_ = &hostClass_;
}

bool CGraphStaticWideband::InRouteModule() const { return routeModule || instrument().currentModuleId == kRouteModuleId; }

bool CGraphStaticWideband::HasProperties() const { return trendCapable_ || historyAtCreate_ || levelAxis_; }

// --- y navigation, trends only

bool CGraphStaticWideband::CanZoomYIn() { return trendDrawn_ && window_.yAxis.CanZoom(); }

bool CGraphStaticWideband::CanZoomYOut() {
    const GraphAxis& a = window_.yAxis;
    return trendDrawn_ && (a.GetVisibleMin() > a.GetFullMin() || a.GetVisibleMax() < a.GetFullMax());
}

bool CGraphStaticWideband::CanShiftYUp() { return trendDrawn_ && window_.yAxis.GetVisibleMax() < window_.yAxis.GetFullMax(); }

bool CGraphStaticWideband::CanShiftYDown() { return trendDrawn_ && window_.yAxis.GetVisibleMin() > window_.yAxis.GetFullMin(); }

void CGraphStaticWideband::ZoomYIn() {
    if (is_no_value(nearestCursorValue_)) window_.yAxis.ZoomIn();
    else window_.yAxis.ZoomInAt(nearestCursorValue_);
}

void CGraphStaticWideband::ZoomYOut() {
    if (is_no_value(nearestCursorValue_)) window_.yAxis.ZoomOut();
    else window_.yAxis.ZoomOutAt(nearestCursorValue_);
}

void CGraphStaticWideband::ShiftYUp(int) { window_.yAxis.ShiftUp(); }
void CGraphStaticWideband::ShiftYDown(int) { window_.yAxis.ShiftDown(); }

// --- layout and data

void CGraphStaticWideband::LayoutWindows(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutWindows(left, right, top, bottom, titleHeight);
    window_.LayoutAxes(CRect(left, top, right, timeLabelLine_), 1, true);
    mainWindow_.Layout(CRect(left, top, right, bottom), 2, false);
}

void CGraphStaticWideband::UpdateTextsFromData() {
    CGraphStatic::UpdateTextsFromData();
    if (buffer_ == nullptr) return;
    const int type = buffer_->GetDefinition().EffectiveType();
    levelAxis_ = type == 1 || type == 20 || type == 21;
    soundLevel_ = type == 20 || type == 21;
    reference_ = dynamic_cast<const k2210::ReferenceValue*>(buffer_->GetReference());
    if (!explicitLimits_) TakeHostLimits();
    if (projectParameters_ != nullptr)
        limitsChecker_ = create_limits_checker(*projectParameters_, static_cast<int>(buffer_->GetCellNumber()),
                                               buffer_->GetDefinition(), machineClass_, alarmRegistry_);
    else if (dynamic_cast<LimitsCheckerNone*>(limitsChecker_.get()) == nullptr)
        limitsChecker_ = std::make_unique<LimitsCheckerNone>();
}

void CGraphStaticWideband::UpdateAfterData() {
    ComputeTrendShown();
    statsTable_.Clear();
    heightClass = trendShown_ ? 1 : 0;
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    window_.yAxis.SetMode(p.scaleMode == 2 ? 2 : 1);
    if (levelAxis_) {
        double factor = 1.0;
        const k2210::Unit* unit = buffer_->GetDefinition().GetUnit();
        if (soundLevel_) {
            // Sound levels are measured as RMS; the display detection scales them.
            const std::int32_t code = k2210::pick_code_default3(p, instrument_globals().DetectType());
            factor = k2210::detection_factor(k2210::DetectRms, code);
            const int detection = code;
            build_axis_label(unitText_, unit, &detection, p.axisY);
        } else if (buffer_->GetDefinition().IsPeakValueKind()) {
            unitText_.Empty();  // a peak value kind shows no unit beside its axis
        } else {
            build_axis_label(unitText_, unit, nullptr, p.axisY);
        }
        window_.yAxis.SetUnitFactor(factor);
        window_.yAxis.SetDynamicRange(p.rangeDb);
        window_.yAxis.SetScaleKind(p.axisY);
        if (const k2210::Unit* u = buffer_->GetDefinition().GetUnit()) window_.yAxis.SetReference(u->GetScale());
    } else {
        window_.yAxis.SetUnitFactor(1.0);
        window_.yAxis.SetDynamicRange(100.0);
        window_.yAxis.SetScaleKind(0);
    }
    valueTable_.Clear();
    referenceDisplay_ = limitValue_ = DBL_MAX;
    referenceValue_ = DBL_MAX;
    // Outside the route module the limit and reference rows come with a reference only.
    if (!InRouteModule() && reference_ == nullptr) {
        trendFeedback_.SetAxes(&window_.xAxis);
        ordinateFeedback_.SetAxes(&window_.yAxis);
        return;
    }
    if (const k2210::ValueLimits* limits = buffer_->GetAlarmLimits(); limits != nullptr && limits->kind != 0) {
        limitValue_ = Shown(window_.yAxis, limits->first);
        AddValueRow(L"L", format_graph_value(limitValue_, false), unitText_, buffer_->GetHeader().GetStatus());
    }
    if (reference_ != nullptr) {
        referenceValue_ = reference_->value;
        const k2210::Unit* from = reference_->definition.GetUnit();
        const k2210::Unit* to = buffer_->GetDefinition().GetUnit();
        // A sound level reference holds decibels: back to the linear unit first.
        if (soundLevel_ && !is_no_value(referenceValue_) && from != nullptr)
            referenceValue_ = std::pow(10.0, referenceValue_ / 20.0) * from->GetScale();
        if (from != nullptr && to != nullptr && !is_no_value(referenceValue_)) {
            double v = referenceValue_;
            if (k2210::try_convert_value(v, *from, *to)) referenceValue_ = v;
        }
        referenceDisplay_ = Shown(window_.yAxis, referenceValue_);
        AddValueRow(L"R", format_graph_value(referenceDisplay_, false), unitText_, 0);
    }
    trendFeedback_.SetAxes(&window_.xAxis);
    ordinateFeedback_.SetAxes(&window_.yAxis);
}

void CGraphStaticWideband::UpdateKindState() {
    if (buffer_ != nullptr && buffer_->HasValue() && buffer_->GetData() != nullptr) {
        zone_ = limitsChecker_->Evaluate(buffer_->GetData()[0], buffer_->GetSpeed());
        UpdateSpeedText();
        UpdateProgressText();
        UpdateStatusText();
    } else {
        zone_ = AlarmLevelRecord{};
        speedText_.Empty();
        progressText_.Empty();
        statusText_.Empty();
    }
}

void CGraphStaticWideband::UpdateValueText() {
    m_memDC.SetTextColor(ChannelSet(0).colour);
    if (buffer_ == nullptr || (buffer_->GetHeader().GetStatus() & kOverloadBits) != 0 || buffer_->GetData() == nullptr) {
        valueText_.Format(L"- %s", unitText_.GetString());
        deviationText_.Empty();
        return;
    }
    const double v = Shown(window_.yAxis, buffer_->GetData()[0]);
    deviationText_ = format_deviation_text(v, referenceDisplay_, limitValue_);
    valueText_ = format_graph_value(v, false);
}

// --- drawing

void CGraphStaticWideband::DrawCurves() {
    CGraphStatic::DrawCurves();
    if (!trendShown_ || !DrawTrendView()) DrawValueDisplay();
}

bool CGraphStaticWideband::DrawTrendView() {
    k2210::ValueHistory* store = DrawnStore();
    if (!PrepareTrendRange(store)) return false;
    if (buffer_->GetHistoryTrend() != nullptr) {
        TakeReadingTimes(*store);
        auto view = std::make_unique<ViewTrends>();
        view->AddWindow(&window_);
        view->Attach(this, &readingTimes_);
        view_ = std::move(view);
    }
    trendDrawn_ = true;
    const int n = static_cast<int>(store->GetLength());
    const double* seconds = store->SecondsData();
    const double* values = store->RowData(0);
    ValueAtCursor(values, seconds, n, exactCursorValue_, nearestCursorValue_);
    SetTrendXRange(window_);
    const auto [lo, hi] = store->RowRange(0);
    FitYRange(window_, lo, hi, reference_ != nullptr, referenceValue_);
    DrawTrend(window_, seconds, values, store->GetStart(), ChannelSet(0), unitText_, nearestCursorValue_,
              reference_ != nullptr, referenceValue_, limitsChecker_.get(), store->SpeedData());
    ShowReadout(window_, exactCursorValue_, L"Y");
    if (buffer_->GetMeasRecord().graphProperties.statisticsTable != 0 && IsHistoryTrend()) {
        if (statsTable_.GetRowCount() == 0 || statsTable_.GetCell(0, 1).IsEmpty()) BuildStatsTable(*store);
        CRect r = window_.plotRect;
        r.top = window_.labelRect.top + window_.lineHeight;
        r.bottom = window_.plotRect.bottom - theme::smallTextHeight;
        CPen* oldPen = m_memDC.SelectObject(&graph_colors().axesPen);
        CBrush* oldBrush = m_memDC.SelectObject(&graph_colors().backgroundBrush);
        statsTable_.Draw(m_memDC, r);
        m_memDC.SelectObject(oldBrush);
        m_memDC.SelectObject(oldPen);
    }
    DrawStatusLine(window_, 1);
    DrawTimeLabels(window_);
    return true;
}

void CGraphStaticWideband::BuildStatsTable(const k2210::ValueHistory& store) {
    statsTable_.Init(6, 3, &theme::fontSmall);
    const int n = static_cast<int>(store.GetLength());
    const double* x = store.RowData(0);
    if (n <= 0 || x == nullptr) return;
    double sum = 0.0, lo = DBL_MAX, hi = -DBL_MAX;
    for (int i = 0; i < n; ++i) {
        sum += x[i];
        lo = std::min(lo, x[i]);
        hi = std::max(hi, x[i]);
    }
    const double mean = sum / n;
    double dev = 0.0;
    for (int i = 0; i < n; ++i) dev += std::abs(x[i] - mean);
    const double sigma = dev / n;
    const double span = std::abs(hi - lo);
    const wchar_t* labels[6] = {L"n", L"EX", L"\u03c3", L"Xmax", L"Xmin", L"Xmax-Xmin"};
    for (int r = 0; r < 6; ++r) statsTable_.SetCell(labels[r], r, 0, true);
    statsTable_.SetCell(format_int(n), 0, 1, true);
    const double values[5] = {mean, sigma, hi, lo, span};
    for (int r = 1; r < 6; ++r) statsTable_.SetCell(format_status_value(Shown(window_.yAxis, values[r - 1])), r, 1, true);
    for (int r = 3; r < 6; ++r) {
        const double pct = values[r - 1] / std::abs(mean) * 100.0;
        statsTable_.SetCell(format_status_value(pct) + L"%", r, 2, true);
    }
}

void CGraphStaticWideband::DrawValueDisplay() {
    if (!ShouldDrawCurves()) return;
    UpdateValueText();
    OverlayAlarmStatus status;
    if (zone_.alarm != nullptr) {
        status.text1 = CString(zone_.text.c_str());
        if (zone_.letter != 0) status.symbol = CString(zone_.letter);
        if (projectParameters_ != nullptr) {
            try {
                const Json::Value& definitions = (*projectParameters_)["limits"]["alarms"];
                status.zoneBrush =
                    const_cast<CBrush*>(&alarmDefinitions_.Get(static_cast<std::uint32_t>(zone_.alarm->id), definitions).brush);
            } catch (const std::exception&) {
                status.zoneBrush = nullptr;  // an alarm the list does not define: no zone colour
            }
        }
    }
    double minimum = DBL_MAX, maximum = DBL_MAX;
    if (const auto* s = dynamic_cast<const k2210::DataBufferStatic*>(buffer_)) {
        minimum = Shown(window_.yAxis, s->GetMinimum());
        maximum = Shown(window_.yAxis, s->GetMaximum());
    }
    const bool averaged = buffer_->GetDefinition().IsAveraged();
    mainWindow_.DrawValueOverlay(m_memDC, valueText_ + L" " + unitText_, deviationText_, &valueTable_,
                                 zone_.alarm != nullptr ? &status : nullptr, unitText_, minimum, maximum,
                                 historyAtCreate_, averaged);
    DrawStatusLine(mainWindow_, 0);
}
