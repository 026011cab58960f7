#include "gui/graphs/graph_trend_ultrasound.h"

#include <cfloat>
#include <mutex>

#include "core/refs/reference.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/display_grid.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/localisation/text_sections.h"

namespace {

// Reading status bits that make the values meaningless (the overloads).
constexpr std::uint32_t kOverloadBits = 0x1 | 0x2 | 0x10;

bool below_max(const GraphAxis& a) { return a.GetVisibleMax() < a.GetFullMax(); }
bool above_min(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin(); }

}  // namespace

CGraphStaticUltrasound::CGraphStaticUltrasound() {
    heightClass = 0;
    levelWindow_.yAxis.SetRoundRange(true);
    shockFactorWindow_.yAxis.SetRoundRange(true);
}

CGraphStaticUltrasound::~CGraphStaticUltrasound() { DestroyWindow(); }

// --- value navigation on both windows

bool CGraphStaticUltrasound::CanZoomYIn() {
    return trendDrawn_ && (levelWindow_.yAxis.CanZoom() || shockFactorWindow_.yAxis.CanZoom());
}

bool CGraphStaticUltrasound::CanZoomYOut() {
    return trendDrawn_ && (AxisInside(levelWindow_.yAxis) || AxisInside(shockFactorWindow_.yAxis));
}

bool CGraphStaticUltrasound::CanShiftYUp() {
    return trendDrawn_ && (below_max(levelWindow_.yAxis) || below_max(shockFactorWindow_.yAxis));
}

bool CGraphStaticUltrasound::CanShiftYDown() {
    return trendDrawn_ && (above_min(levelWindow_.yAxis) || above_min(shockFactorWindow_.yAxis));
}

void CGraphStaticUltrasound::ZoomYIn() {
    ZoomAxisAbout(levelWindow_.yAxis, exact_[0], true);
    ZoomAxisAbout(shockFactorWindow_.yAxis, exact_[1], true);
}

void CGraphStaticUltrasound::ZoomYOut() {
    ZoomAxisAbout(levelWindow_.yAxis, exact_[0], false);
    ZoomAxisAbout(shockFactorWindow_.yAxis, exact_[1], false);
}

void CGraphStaticUltrasound::ShiftYUp(int) {
    levelWindow_.yAxis.ShiftUp();
    shockFactorWindow_.yAxis.ShiftUp();
}

void CGraphStaticUltrasound::ShiftYDown(int) {
    levelWindow_.yAxis.ShiftDown();
    shockFactorWindow_.yAxis.ShiftDown();
}

// --- layout and data

void CGraphStaticUltrasound::LayoutWindows(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutWindows(left, right, top, bottom, titleHeight);
    DisplayGrid grid(left, top, right, timeLabelLine_);
    grid.Split(2, 1, 1, 1);
    levelWindow_.LayoutAxes(grid.CellRect(0, 0), 2, true);
    shockFactorWindow_.LayoutAxes(grid.CellRect(1, 0), 2, true);
    mainWindow_.Layout(CRect(left, top, right, bottom), 2, false);
}

void CGraphStaticUltrasound::UpdateTextsFromData() {
    CGraphStatic::UpdateTextsFromData();
    reference_ = buffer_ != nullptr ? dynamic_cast<const k2210::ReferenceValue*>(buffer_->GetReference()) : nullptr;
}

void CGraphStaticUltrasound::UpdateAfterData() {
    ComputeTrendShown();
    heightClass = trendShown_ ? 2 : 0;
    if (buffer_ == nullptr) return;
    const k2210::GraphProperties& p = buffer_->GetMeasRecord().graphProperties;
    levelWindow_.yAxis.SetMode(p.scaleMode == 2 ? 2 : 1);
    levelWindow_.yAxis.SetRange(-p.scaleValue, p.scaleValue);
    valueTable_.Clear();
    if (reference_ != nullptr) {
        referenceValue_ = reference_->value;
        AddValueRow(L"R", format_graph_value(referenceValue_, false), L"dB", 0);
    }
    trendFeedback_.SetAxes(&levelWindow_.xAxis, &shockFactorWindow_.xAxis);
    feedbackLevel_.SetAxes(&levelWindow_.yAxis);
    feedbackShock_.SetAxes(&shockFactorWindow_.yAxis);
}

void CGraphStaticUltrasound::UpdateKindState() {
    if (buffer_ != nullptr && buffer_->HasValue()) {
        UpdateSpeedText();
        UpdateProgressText();
        UpdateStatusText();
    } else {
        speedText_.Empty();
        progressText_.Empty();
        statusText_.Empty();
    }
}

void CGraphStaticUltrasound::UpdateValueText() {
    m_memDC.SetTextColor(ChannelSet(0).colour);
    const double* v = buffer_ != nullptr ? buffer_->GetData() : nullptr;
    if (v == nullptr || (buffer_->GetHeader().GetStatus() & kOverloadBits) != 0) {
        valueText_.Format(L"- %s", unitText_.GetString());
        return;
    }
    const double level = Shown(levelWindow_.yAxis, v[0]);
    const double shock = Shown(shockFactorWindow_.yAxis, v[1]);
    if (is_no_value(level) || is_no_value(shock)) {
        valueText_.Format(L"- %s", unitText_.GetString());
        return;
    }
    const k2210::UltrasoundTexts& t = k2210::ultrasound_texts();
    valueText_.Format(L"%s: %.0f dB, %s: %.*f", t.Level.GetString(), level, t.ShockFactor.GetString(),
                      shock < 9.95 ? 1 : 0, shock);
}

// --- drawing

void CGraphStaticUltrasound::DrawCurves() {
    CGraphStatic::DrawCurves();
    readouts_[0].Empty();
    readouts_[1].Empty();
    if (!trendShown_ || !DrawTrendView()) DrawValueDisplay();
}

bool CGraphStaticUltrasound::DrawTrendView() {
    k2210::ValueHistory* store = DrawnStore();
    if (!PrepareTrendRange(store) || store->GetRows() < 2) return false;
    if (buffer_->GetHistoryTrend() != nullptr) {
        TakeReadingTimes(*store);
        auto v = std::make_unique<ViewTrends>();
        v->AddWindow(&levelWindow_);
        v->AddWindow(&shockFactorWindow_);
        v->Attach(this, &readingTimes_);
        view_ = std::move(v);
    }
    trendDrawn_ = true;
    const int n = static_cast<int>(store->GetLength());
    const double* seconds = store->SecondsData();
    const double* level = store->RowData(0);
    const double* shock = store->RowData(1);
    const bool withReference = reference_ != nullptr;
    SetTrendXRange(levelWindow_);
    SetTrendXRange(shockFactorWindow_);
    {
        const auto [lo, hi] = store->RowRange(0);
        FitYRange(levelWindow_, lo, hi, withReference, referenceValue_);
    }
    {
        const auto [lo, hi] = store->RowRange(1);
        FitYRange(shockFactorWindow_, lo, hi, false, 0.0);
    }
    ValueAtCursor(level, seconds, n, exact_[0], nearest_[0]);
    ValueAtCursor(shock, seconds, n, exact_[1], nearest_[1]);
    DrawTrend(levelWindow_, seconds, level, store->GetStart(), ChannelSet(0), unitText_, nearest_[0], withReference,
              referenceValue_, nullptr, nullptr);
    DrawTrend(shockFactorWindow_, seconds, shock, store->GetStart(), ChannelSet(0), unitText_, nearest_[1], false,
              0.0, nullptr, nullptr);
    const k2210::UltrasoundTexts& t = k2210::ultrasound_texts();
    ShowReadout(levelWindow_, exact_[0], t.Level);
    readouts_[0] = readout1_;
    ShowReadout(shockFactorWindow_, exact_[1], t.ShockFactor);
    readouts_[1] = readout1_;
    DrawStatusLine(levelWindow_, 1);
    DrawTimeLabels(shockFactorWindow_);
    return true;
}

void CGraphStaticUltrasound::DrawValueDisplay() {
    if (!ShouldDrawCurves()) return;
    UpdateValueText();
    mainWindow_.DrawValueOverlaySimple(m_memDC, valueText_, &valueTable_, DBL_MAX, DBL_MAX, historyAtCreate_,
                                       buffer_->GetDefinition().HasAveraging());
    DrawStatusLine(mainWindow_, 0);
}
