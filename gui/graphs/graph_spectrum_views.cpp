#include "gui/graphs/graph_spectrum_views.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/spectrum_buffers.h"
#include "dsp/spectral_integration.h"
#include "gui/framework/ui_theme.h"
#include "measure/instrument/unit_cache.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr double kTicksPerSecond = 10000000.0;

}  // namespace

std::unique_ptr<::View> CGraphSpectrumViews::MakePickView(SignalWindow& w) {
    auto view = std::make_unique<ViewCombined>();
    view->Attach(&buffer_->GetDefinition(), &ViewRec());
    view->AddWindow(&w);
    view->SetGraphWindow(this);
    view->SetDepthTime([this](double depth, std::int64_t& time) { return EntryTimeAtDepth(depth, time); });
    return view;
}

CGraphSpectrumViews::CGraphSpectrumViews() {
    cascadeWindow_.xAxis.SetRoundRange(false);
    cascadeWindow_.yAxis.SetMode(GraphAxis::ModeData);
    cascadeWindow_.zAxis.SetRoundRange(false);
    flatWindow_.xAxis.SetRoundRange(false);
    flatWindow_.yAxis.SetRoundRange(false);
    trendFeedback_.SetGraph([this](double a, double b) { TrendRangeChanged(a, b, 0.0, 0.0); });
    trendFeedback_.SetAxes(&flatWindow_.yAxis);
}

CGraphSpectrumViews::~CGraphSpectrumViews() { DestroyWindow(); }

// --- settings

int CGraphSpectrumViews::View() const {
    if (buffer_ == nullptr) return ViewAmplitude;
    const int v = buffer_->GetNode().payload.measurement.graphProperties.spectrumView;
    return v >= 0 && v <= 3 ? v : ViewAmplitude;
}
int CGraphSpectrumViews::AxisZ() const {
    if (buffer_ == nullptr) return DepthTime;
    const int v = buffer_->GetNode().payload.measurement.graphProperties.axisZ;
    return v >= 0 && v <= 2 ? v : DepthTime;
}
int CGraphSpectrumViews::OrderZ() const {
    return buffer_ != nullptr ? buffer_->GetNode().payload.measurement.graphProperties.orderZ : 0;
}
double CGraphSpectrumViews::RangeDb() const {
    return buffer_ != nullptr ? buffer_->GetNode().payload.measurement.graphProperties.rangeDb : 100.0;
}

bool CGraphSpectrumViews::CanDrawBase() {
    if (!Holds()) return false;
    if (statusText_.IsEmpty()) UpdateStatusText();
    return statusText_.IsEmpty();
}

// --- predicates and navigation

bool CGraphSpectrumViews::CanSecondView() const { return rangeReady_ && View() == ViewCascade; }

bool CGraphSpectrumViews::CanZoomYIn() {
    if (!rangeReady_) return false;
    if (View() == ViewSpectrograph) return entries_.size() >= 2;
    return View() != ViewPhase && AmplitudeWindow().yAxis.CanZoom();
}
bool CGraphSpectrumViews::CanZoomYOut() {
    if (!rangeReady_) return false;
    if (View() == ViewSpectrograph) return depthMin_ != depthFullMin_ || depthMax_ != depthFullMax_;
    return View() != ViewPhase && axis_can_zoom_out(AmplitudeWindow().yAxis);
}
bool CGraphSpectrumViews::CanShiftYUp() {
    if (!rangeReady_) return false;
    if (View() == ViewSpectrograph) return depthMax_ < depthFullMax_;
    return View() != ViewPhase && axis_can_shift_up(AmplitudeWindow().yAxis);
}
bool CGraphSpectrumViews::CanShiftYDown() {
    if (!rangeReady_) return false;
    if (View() == ViewSpectrograph) return depthMin_ > depthFullMin_;
    return View() != ViewPhase && axis_can_shift_down(AmplitudeWindow().yAxis);
}
bool CGraphSpectrumViews::CanSecondZoomIn() { return CanSecondView() && entries_.size() >= 2; }
bool CGraphSpectrumViews::CanSecondZoomOut() {
    return CanSecondView() && (depthMin_ != depthFullMin_ || depthMax_ != depthFullMax_);
}
bool CGraphSpectrumViews::CanSecondScrollLeft() { return CanSecondView() && depthMin_ > depthFullMin_; }
bool CGraphSpectrumViews::CanSecondScrollRight() { return CanSecondView() && depthFullMax_ > depthMax_; }

void CGraphSpectrumViews::ZoomYIn() {
    if (View() == ViewSpectrograph) {
        SecondZoomIn();
        return;
    }
    AmplitudeWindow().yAxis.ZoomInAt(0.0);
    cascadeWindow_.yAxis.ZoomInAt(0.0);
}
void CGraphSpectrumViews::ZoomYOut() {
    if (View() == ViewSpectrograph) {
        SecondZoomOut();
        return;
    }
    AmplitudeWindow().yAxis.ZoomOutAt(0.0);
    cascadeWindow_.yAxis.ZoomOutAt(0.0);
}
void CGraphSpectrumViews::ShiftYUp(int) {
    if (View() == ViewSpectrograph) {
        SecondScrollRight();
        return;
    }
    AmplitudeWindow().yAxis.ShiftUp();
    cascadeWindow_.yAxis.ShiftUp();
}
void CGraphSpectrumViews::ShiftYDown(int) {
    if (View() == ViewSpectrograph) {
        SecondScrollLeft();
        return;
    }
    AmplitudeWindow().yAxis.ShiftDown();
    cascadeWindow_.yAxis.ShiftDown();
}

void CGraphSpectrumViews::ClampDepth(double& lo, double& hi) const {
    const double w = hi - lo, full = depthFullMax_ - depthFullMin_;
    if (w >= full) {
        lo = depthFullMin_;
        hi = depthFullMax_;
        return;
    }
    if (lo < depthFullMin_) {
        lo = depthFullMin_;
        hi = lo + w;
    }
    if (hi > depthFullMax_) {
        hi = depthFullMax_;
        lo = hi - w;
    }
}

void CGraphSpectrumViews::SetDepthRange(double lo, double hi) {
    ClampDepth(lo, hi);
    depthMin_ = lo;
    depthMax_ = hi;
    if (AxisZ() == DepthTime) {
        const HistoryTime& h = history_time();
        timeRangeStart_ = h.start + static_cast<std::int64_t>(std::llround(lo * kTicksPerSecond));
        timeRangeEnd_ = h.start + static_cast<std::int64_t>(std::llround(hi * kTicksPerSecond));
    }
}

void CGraphSpectrumViews::DepthFromTimeRange() {
    const HistoryTime& h = history_time();
    depthMin_ = static_cast<double>(timeRangeStart_ - h.start) / kTicksPerSecond;
    depthMax_ = static_cast<double>(timeRangeEnd_ - h.start) / kTicksPerSecond;
}

// The time range moved or resized inside the history, keeping its width where possible.
static void clamp_time_range(std::int64_t& from, std::int64_t& to, std::int64_t lo, std::int64_t hi) {
    const std::int64_t w = to - from;
    if (w >= hi - lo) {
        from = lo;
        to = hi;
        return;
    }
    if (from < lo) from = lo, to = lo + w;
    if (to > hi) to = hi, from = hi - w;
}

void CGraphSpectrumViews::SecondScrollLeft() {
    if (AxisZ() == DepthTime) {
        const HistoryTime& h = history_time();
        const std::int64_t d = (timeRangeEnd_ - timeRangeStart_) / 5;
        timeRangeStart_ -= d;
        timeRangeEnd_ -= d;
        clamp_time_range(timeRangeStart_, timeRangeEnd_, h.start, h.end);
        DepthFromTimeRange();
        return;
    }
    const double d = (depthMax_ - depthMin_) / 5;
    SetDepthRange(depthMin_ - d, depthMax_ - d);
}

void CGraphSpectrumViews::SecondScrollRight() {
    if (AxisZ() == DepthTime) {
        const HistoryTime& h = history_time();
        const std::int64_t d = (timeRangeEnd_ - timeRangeStart_) / 5;
        timeRangeStart_ += d;
        timeRangeEnd_ += d;
        clamp_time_range(timeRangeStart_, timeRangeEnd_, h.start, h.end);
        DepthFromTimeRange();
        return;
    }
    const double d = (depthMax_ - depthMin_) / 5;
    SetDepthRange(depthMin_ + d, depthMax_ + d);
}

void CGraphSpectrumViews::SecondZoomIn() {
    if (AxisZ() == DepthTime) {
        const HistoryTime& h = history_time();
        const std::int64_t w = std::max<std::int64_t>((timeRangeEnd_ - timeRangeStart_) / 2, 10000000);
        const bool inside = h.cursor >= timeRangeStart_ && h.cursor <= timeRangeEnd_;
        const std::int64_t c = inside ? h.cursor : timeRangeStart_ + (timeRangeEnd_ - timeRangeStart_) / 2;
        timeRangeStart_ = c - w / 2;
        timeRangeEnd_ = timeRangeStart_ + w;
        clamp_time_range(timeRangeStart_, timeRangeEnd_, h.start, h.end);
        DepthFromTimeRange();
        return;
    }
    const double d = depthMax_ - depthMin_, z = CurrentDepth();
    const double oldMin = depthMin_, oldMax = depthMax_;
    double lo = z - d / 4, hi = z + d / 4;
    ClampDepth(lo, hi);
    double sameLo = z - d / 2, sameHi = z + d / 2;
    ClampDepth(sameLo, sameHi);
    if (lo == sameLo && hi == sameHi) {  // no further zoom possible
        depthMin_ = oldMin;
        depthMax_ = oldMax;
        return;
    }
    SetDepthRange(lo, hi);
}

void CGraphSpectrumViews::SecondZoomOut() {
    if (AxisZ() == DepthTime) {
        const HistoryTime& h = history_time();
        const std::int64_t w = (timeRangeEnd_ - timeRangeStart_) * 2;
        const bool inside = h.cursor >= timeRangeStart_ && h.cursor <= timeRangeEnd_;
        const std::int64_t c = inside ? h.cursor : timeRangeStart_;
        timeRangeStart_ = c - w / 2;
        timeRangeEnd_ = timeRangeStart_ + w;
        clamp_time_range(timeRangeStart_, timeRangeEnd_, h.start, h.end);
        DepthFromTimeRange();
        return;
    }
    const double d = depthMax_ - depthMin_, z = CurrentDepth();
    SetDepthRange(z - d, z + d);
}

void CGraphSpectrumViews::TrendRangeChanged(double a, double b, double, double) {
    if (a > b) std::swap(a, b);
    const double f = flatWindow_.yAxis.GetUnitFactor() != 0.0 ? flatWindow_.yAxis.GetUnitFactor() : 1.0;
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    SetDepthRange(a / f, b / f);
    if (buffer_ != nullptr) UpdateAndRedraw(true, false);
}

void CGraphSpectrumViews::ResetTrendRange() {
    cascadeBuilt_ = false;
    rangeReady_ = false;
    depthComputed_ = false;
}

bool CGraphSpectrumViews::EntryTimeAtDepth(double depth, std::int64_t& time) const {
    for (std::size_t k = 0; k < entries_.size() && k < depthValues_.size(); ++k) {
        if (depthValues_[k] != depth) continue;
        time = history_time().start + static_cast<std::int64_t>(std::llround(entries_[k].time * kTicksPerSecond));
        return true;
    }
    return false;
}

// --- layout and data

void CGraphSpectrumViews::LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) {
    CGraphSpectrum::LayoutKind(titleHeight, left, right, top, bottom, titleHeight2);
    const CRect r(left, top, right, bottom);
    cascadeWindow_.LayoutCascade(r, 1, true);
    flatWindow_.LayoutAxes(r, 1, true);
    flatWindow_.plotRect.top += flatWindow_.lineHeight;
    flatWindow_.plotRegion.DeleteObject();
    flatWindow_.plotRegion.CreateRectRgn(flatWindow_.plotRect.left, flatWindow_.plotRect.top,
                                         flatWindow_.plotRect.right + 1, flatWindow_.plotRect.bottom + 1);
    flatWindow_.yAxis.SetPixelRange(flatWindow_.plotRect.bottom, flatWindow_.plotRect.top);
}

double CGraphSpectrumViews::CurrentDepth() const {
    if (buffer_ == nullptr || !buffer_->HasValue()) return (depthMin_ + depthMax_) / 2;
    const k2210::RecordHeader& header = buffer_->GetHeader();
    switch (AxisZ()) {
        case DepthSpeed: return header.GetSpeed();
        case DepthRecord: {
            int index = 0, before = 0, after = 0;
            if (buffer_->GetCurrentRecord(index, before, after)) return index;
            return std::max(before, 0);
        }
        default:
            return static_cast<double>(static_cast<std::int64_t>(header.GetTime()) - history_time().start) /
                   kTicksPerSecond;
    }
}

void CGraphSpectrumViews::UpdateTextsFromData() {
    const HistoryTime& h = history_time();
    if (!rangeReady_ && buffer_ != nullptr) {
        timeRangeStart_ = h.start;
        timeRangeEnd_ = h.end;
        rangeReady_ = buffer_->GetRecordCount() > 0;
        if (rangeReady_) DepthFromTimeRange();
    } else if (rangeReady_ && buffer_ != nullptr && buffer_->HasValue() && depthComputed_) {
        if (AxisZ() == DepthTime) {
            // The range follows the history time, keeping its width.
            const std::int64_t w = timeRangeEnd_ - timeRangeStart_;
            std::int64_t from = timeRangeStart_, to = timeRangeEnd_;
            if (h.cursor < from) from = h.cursor, to = from + w;
            if (h.cursor > to) to = h.cursor, from = to - w;
            clamp_time_range(from, to, h.start, h.end);
            if (from != timeRangeStart_ || to != timeRangeEnd_) {
                timeRangeStart_ = from;
                timeRangeEnd_ = to;
                DepthFromTimeRange();
            }
        } else {
            const double z = CurrentDepth();
            if (z < depthMin_ || z > depthMax_) {
                const double w = depthMax_ - depthMin_;
                double lo = z - w / 2, hi = z + w / 2;
                ClampDepth(lo, hi);
                depthMin_ = lo;
                depthMax_ = hi;
            }
        }
    }
    CGraphSpectrum::UpdateTextsFromData();
    if (buffer_ == nullptr) return;
    cascadeWindow_.xAxis.SetUnitOffset(XLineOffset());
    flatWindow_.xAxis.SetUnitOffset(XLineOffset());
}

void CGraphSpectrumViews::UpdateAfterData() {
    CGraphSpectrum::UpdateAfterData();
    if (buffer_ == nullptr) return;
    cascadeWindow_.yAxis.ApplyPropertiesSpectrum(AmplitudeAxisProperties());
    for (GraphAxis* x : {&cascadeWindow_.xAxis, &flatWindow_.xAxis}) {
        x->SetScaleKind(XScaleKind());
        x->SetUnitFactor(XUnitStep());
    }
    flatWindow_.yAxis.SetUnitFactor(AxisZ() == DepthSpeed ? speed_unit_factor() : 1.0);
    SpectrumAbscissaFeedback().AddAxes(&flatWindow_.xAxis, &cascadeWindow_.xAxis);
    AmplitudeOrdinateFeedback().AddAxes(&cascadeWindow_.yAxis);
    trendFeedback_.SetAxes(&flatWindow_.yAxis);
}

void CGraphSpectrumViews::BuildCascade() {
    if (buffer_ == nullptr) return;
    const k2210::ViewBuffer& v = ViewRec();
    const Conversion conversion{AmplitudeWindow().yAxis.GetIntegrationOrder(), v.step, v.start};
    if (!cascadeBuilt_ || builtRangeStart_ != timeRangeStart_ || builtRangeEnd_ != timeRangeEnd_ ||
        !(builtConversion_ == conversion)) {
        entries_.clear();
        lines_.clear();
        depthValues_.clear();
        cursorValues_.clear();
        cascadeMax_ = -DBL_MAX;
        depthComputed_ = false;
        builtRangeStart_ = timeRangeStart_;
        builtRangeEnd_ = timeRangeEnd_;
        builtConversion_ = conversion;
        cascadeBuilt_ = true;

        auto* spectrum = dynamic_cast<k2210::DataBufferSpec*>(buffer_);
        const auto& records = buffer_->GetRecords().records;
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(records.size()); ++i) {
            const auto t = static_cast<std::int64_t>(records[static_cast<std::size_t>(i)].GetTime());
            if (t >= timeRangeStart_ && first < 0) first = i;
            if (t <= timeRangeEnd_) last = i;
        }
        if (spectrum != nullptr && first >= 0 && last >= first) {
            const int wanted = std::max(1, instrument_globals().cascadeSpectra);
            const double s = std::max(1.0, static_cast<double>(last - first + 1) / wanted);
            const std::int64_t origin = history_time().start;
            auto take = [&](int r) {
                const k2210::RecordInfo& info = records[static_cast<std::size_t>(r)];
                const std::int32_t n = info.header.GetValueCount();
                // The count comes from the file: it must fit the record's stored bytes before
                // anything is sized by it.
                if (n <= 0 || 8ll * n > info.header.GetDataSize()) return;
                CascadeEntry e;
                e.count = n;
                e.time = static_cast<double>(static_cast<std::int64_t>(info.GetTime()) - origin) / kTicksPerSecond;
                e.speed = info.header.GetSpeed();
                e.record = r;
                e.values = std::make_unique<double[]>(static_cast<std::size_t>(n));
                ++recordsRead_;
                if (!spectrum->ReadRecordValues(r, e.values.get(), n)) return;  // an unreadable record is left out
                if (conversion.kind != 0) {
                    ProcParams p;
                    p.order = conversion.kind;
                    p.f0 = conversion.offset;
                    p.df = conversion.step;
                    std::vector<double> in(e.values.get(), e.values.get() + n);
                    MakeAmplProc(p)->Process(in.data(), e.values.get(), n);
                }
                for (int i = std::max(FirstUsableLine(), 0); i < n; ++i)
                    if (!is_missing_sample(e.values[static_cast<std::size_t>(i)]))
                        cascadeMax_ = std::max(cascadeMax_, e.values[static_cast<std::size_t>(i)]);
                entries_.push_back(std::move(e));
            };
            for (double p = first;; p += s) {
                // The last record of the range is always in the cascade.
                if (p + s > last) {
                    take(last);
                    break;
                }
                take(static_cast<int>(p + 0.5));
            }
        }
        depthValues_.assign(entries_.size(), 0.0);
        cursorValues_.assign(entries_.size(), DBL_MAX);
    }
    ComputeDepthValues();
}

void CGraphSpectrumViews::ComputeDepthValues() {
    const int axis = AxisZ();
    if (depthComputed_ && depthAxisInUse_ == axis) return;
    depthAxisInUse_ = axis;
    depthComputed_ = true;
    if (axis == DepthSpeed)
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const CascadeEntry& a, const CascadeEntry& b) { return a.speed < b.speed; });
    else
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const CascadeEntry& a, const CascadeEntry& b) { return a.time < b.time; });
    const std::size_t n = entries_.size();
    depthValues_.assign(n, 0.0);
    cursorValues_.assign(n, DBL_MAX);
    for (std::size_t k = 0; k < n; ++k)
        depthValues_[k] = axis == DepthSpeed ? entries_[k].speed
                          : axis == DepthRecord ? static_cast<double>(entries_[k].record)
                                                : entries_[k].time;
    lines_.clear();
    for (std::size_t k = 0; k < n; ++k) lines_.push_back(CascadeLine{depthValues_[k], entries_[k].values.get()});
    if (axis == DepthTime) {
        const HistoryTime& h = history_time();
        depthFullMin_ = 0.0;
        depthFullMax_ = static_cast<double>(h.end - h.start) / kTicksPerSecond;
        DepthFromTimeRange();
        return;
    }
    double lo = n > 0 ? depthValues_.front() : 0.0, hi = n > 0 ? depthValues_.back() : 1.0;
    if (axis == DepthSpeed) {
        if (hi < lo) lo = 0.0, hi = 1.0;
        if (hi == 0.0) hi = 1.0;
        if (hi - lo < hi / 10) {
            lo -= hi / 20;
            hi += hi / 20;
        }
        lo = std::max(lo, 0.0);
    }
    depthFullMin_ = depthMin_ = lo;
    depthFullMax_ = depthMax_ = hi;
}

// --- drawing

void CGraphSpectrumViews::DrawCurves() {
    const HistoryTime& h = history_time();
    const int view = View();
    // The base draws the phase view for "phase", else the amplitude view.
    auto plain = [&] {
        if (CanDrawBase()) CGraphSpectrum::DrawCurves();
        else DrawEmpty();
    };
    view_.reset();
    if (h.start == h.end || view == ViewAmplitude || view == ViewPhase) {
        plain();
        return;
    }
    if (view == ViewSpectrograph)
        DrawSpectrograph();
    else
        DrawCascade();
}

const double* CGraphSpectrumViews::LiveLine(int& count) {
    count = 0;
    if (!Holds()) return nullptr;
    PrepareAmplitudeLines();
    const DisplayLineCache& line = AmplitudeLine();
    if (line.values() == nullptr) return nullptr;
    count = std::min(line.count(), std::min(ViewRec().count, buffer_->GetValueCount()));
    return count > 0 ? line.values() : nullptr;
}

void CGraphSpectrumViews::DrawReadout(SignalWindowDynamic& w) {
    const DisplayLineCache& line = AmplitudeLine();
    PlainReadout(w, line.values(), line.count());
    m_memDC.SetTextColor(textColour_);
    DrawCursorText(w);
}

void CGraphSpectrumViews::DrawCascade() {
    BuildCascade();
    if (entries_.empty()) {
        DrawEmpty();
        return;
    }
    CDC& dc = m_memDC;
    GraphColors& gc = graph_colors();
    const k2210::ViewBuffer& v = ViewRec();
    int liveCount = 0;
    const double* live = LiveLine(liveCount);
    int minCount = liveCount > 0 ? liveCount : INT32_MAX;
    for (const CascadeEntry& e : entries_) minCount = std::min(minCount, static_cast<int>(e.count));
    const int first = std::clamp(v.first, 0, minCount - 1), last = std::clamp(v.last, first, minCount - 1);
    const int cursor = std::clamp(v.cursor, first, last);

    SignalWindow3D& w = cascadeWindow_;
    w.xAxis.SetRange(first, last);
    // "last in front": the first entries lie farthest back.
    const int len = std::max(w.zAxis.GetPixelStart(), w.zAxis.GetPixelEnd());
    if (OrderZ() == 1)
        w.zAxis.SetPixelRange(len, 0);
    else
        w.zAxis.SetPixelRange(0, len);
    w.zAxis.SetRange(depthMin_, depthMax_);
    double ymax = cascadeMax_;
    if (live != nullptr) ymax = std::max(ymax, AmplitudeDataMax());
    if (!(ymax > 0.0)) ymax = 1.0;
    w.yAxis.SetRange(0.0, ymax);

    dc.SetTextColor(textColour_);
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    w.xAxis.UpdateTicks(dc);
    w.DrawXAxisTicks(dc, w.xAxis, w.frontRect.bottom + 1);
    w.DrawYAxis(dc, w.frontRect);
    const HistoryTime& h = history_time();
    const bool clock = AxisZ() == DepthTime && !h.relativeTime;
    const CString depthUnit = AxisZ() == DepthSpeed ? CString(speed_unit_name().c_str())
                              : AxisZ() == DepthTime && h.relativeTime ? CString(L"s")
                                                                       : CString();
    w.DrawDepthAxis(dc, depthUnit, AxisZ() == DepthSpeed ? speed_unit_factor() : 1.0, clock ? &h.start : nullptr);
    dc.SelectObject(oldFont);
    w.SelectClip(dc);
    // The box's grid lines are the minor ones: without "graph grid" only its edges remain.
    w.DrawBoxGrid(dc, instrument_globals().graphGrid);

    const int n = static_cast<int>(entries_.size());
    paintOrder_.clear();
    for (int k = 0; k < n; ++k) paintOrder_.push_back(OrderZ() == 1 ? k : n - 1 - k);
    // The lines' columns once for all silhouettes of this cascade.
    w.BuildLineColumns(first, last);
    for (int k : paintOrder_) {
        const CascadeEntry& e = entries_[static_cast<std::size_t>(k)];
        w.DrawCascadeLine(dc, 0, e.values.get(), first, last, depthValues_[static_cast<std::size_t>(k)]);
        cursorValues_[static_cast<std::size_t>(k)] = cursor < e.count ? e.values[static_cast<std::size_t>(cursor)] : DBL_MAX;
    }
    const double z = CurrentDepth();
    if (live != nullptr) {
        liveLine_.assign(live, live + liveCount);
        w.DrawCascadeLine(dc, gc.cascadeSelected, liveLine_.data(), first, last, z);
        w.DrawSliceWithLive(dc, cursor, liveLine_[static_cast<std::size_t>(cursor)], z, cursorValues_.data(),
                            depthValues_.data(), n);
    } else {
        liveLine_.clear();
        w.DrawSlice(dc, cursor, cursorValues_.data(), depthValues_.data(), n);
    }
    w.ClearLineColumns();
    w.InstallCascadeMapper(lines_, liveLine_.empty() ? nullptr : liveLine_.data(), z, first, last);
    view_ = MakePickView(w);

    oldFont = dc.SelectObject(&theme::fontSmall);
    SignalWindow::DrawCornerTextBottomRight(dc, xUnitText_, w.plotRect);
    SignalWindow::DrawCornerTextTopLeft(dc, AmplitudeLabelText(), w.plotRect);
    dc.SelectObject(oldFont);
    w.EndDepthDrawing(dc);
    if (live != nullptr) DrawReadout(w);
}

void CGraphSpectrumViews::DrawSpectrograph() {
    BuildCascade();
    if (entries_.empty()) {
        DrawEmpty();
        return;
    }
    CDC& dc = m_memDC;
    const k2210::ViewBuffer& v = ViewRec();
    int liveCount = 0;
    const bool data = LiveLine(liveCount) != nullptr;
    int minCount = INT32_MAX;
    for (const CascadeEntry& e : entries_) minCount = std::min(minCount, static_cast<int>(e.count));
    const int first = std::clamp(v.first, 0, minCount - 1), last = std::clamp(v.last, first, minCount - 1);
    SignalWindowFlat& w = flatWindow_;
    w.xAxis.SetRange(first, last);
    w.yAxis.SetRange(depthMin_, depthMax_);

    dc.SetTextColor(textColour_);
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    w.xAxis.UpdateTicks(dc);
    w.DrawXAxisTicks(dc, w.xAxis, w.plotRect.bottom + 1);
    dc.SelectObject(oldFont);
    const HistoryTime& h = history_time();
    if (h.relativeTime || AxisZ() != DepthTime)
        w.DrawYAxis(dc, w.plotRect);
    else
        w.DrawClockTimeYAxis(dc, w.plotRect, h.start);

    w.SelectClip(dc);
    w.DrawFlatCascade(dc, lines_, depthValues_.data(), cascadeMax_, RangeDb(), first, last);
    w.DrawFlatCursorX(dc, std::clamp(v.cursor, first, last));
    if (data) w.DrawFlatCursorY(dc, CurrentDepth());
    oldFont = dc.SelectObject(&theme::fontSmall);
    SignalWindow::DrawCornerTextBottomRight(dc, xUnitText_, w.plotRect);
    if (AxisZ() == DepthSpeed)
        SignalWindow::DrawCornerTextTopLeft(dc, CString(speed_unit_name().c_str()), w.plotRect);
    else if (AxisZ() == DepthTime && h.relativeTime)
        SignalWindow::DrawCornerTextTopLeft(dc, CString(L"s"), w.plotRect);
    dc.SelectObject(oldFont);
    w.ClearClip(dc);
    if (data) DrawReadout(w);

    w.InstallFlatMapper(lines_, first, last);
    view_ = MakePickView(w);
}
