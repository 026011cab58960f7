#include "gui/graphs/graph_spectrum.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <mutex>

#include "core/buffers/spectrum_buffers.h"
#include "core/defs/data_type.h"
#include "core/records/bearing.h"
#include "core/records/graph_properties.h"
#include "core/refs/reference.h"
#include "dsp/block_stats.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "measure/instrument/spec_display_settings.h"
#include "measure/instrument/unit_cache.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

bool missing(double v) { return !(v < DBL_MAX) || v <= -DBL_MAX; }

double max_from(const double* v, int from, int n, int& at) {
    double best = -DBL_MAX;
    at = -1;
    if (v == nullptr) return 0.0;
    for (int i = std::max(from, 0); i < n; ++i)
        if (!missing(v[i]) && v[i] > best) best = v[i], at = i;
    return at < 0 ? 0.0 : best;
}

CString percent_text(double p) {
    if (missing(p)) return L"-";
    CString t;
    t.Format(L"%.2f", p);
    return t;
}

}  // namespace

void find_spectrum_peaks(const double* v, int n, int k, std::vector<SpectrumPeak>& peaks) {
    peaks.assign(static_cast<std::size_t>(std::max(k, 0)), SpectrumPeak{});
    if (v == nullptr || k <= 0) return;
    int held = 0;
    auto weakest = [&]() {
        int w = 0;
        for (int i = 1; i < held; ++i)
            if (peaks[i].value < peaks[w].value) w = i;
        return w;
    };
    auto offer = [&](int line, bool strict) {
        if (held < k) {
            peaks[held++] = SpectrumPeak{line, v[line]};
            return;
        }
        const int w = weakest();
        if (strict ? v[line] > peaks[w].value : v[line] >= peaks[w].value) peaks[w] = SpectrumPeak{line, v[line]};
    };
    if (n >= 2 && v[0] >= v[1]) offer(0, true);
    for (int j = 1; j + 1 < n; ++j)
        if (v[j] >= v[j - 1] && v[j] >= v[j + 1]) offer(j, true);
    if (n >= 2) {
        const int last = n - 1;
        const double floor = held < k ? -DBL_MAX : peaks[weakest()].value;
        if (v[last] >= v[last - 1] && v[last] >= floor) offer(last, false);
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const SpectrumPeak& a, const SpectrumPeak& b) { return a.value > b.value; });
}

// --- construction

CGraphSpectrum::CGraphSpectrum() {
    peakListBox_.Init(6, 2, &theme::fontSmall);
    synchTableBox_.Init(5, 3, &theme::fontSmall);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(&theme::fontSmall);
        const int w = static_cast<int>(dc.GetTextExtent(CString(L"+8888.88e+888")).cx) + 5;
        dc.SelectObject(old);
        peakListBox_.SetAllColumnWidths(w);
        synchTableBox_.SetAllColumnWidths(w);
    }
    for (SignalWindowProporcional* w : {&amplitudeWindow_, &phaseWindow_, &timeWindow_}) {
        w->xAxis.SetRoundRange(false);
        w->yAxis.SetMode(GraphAxis::ModeData);
    }
    phaseWindow_.yAxis.SetMode(GraphAxis::ModeData);
    phaseWindow_.SetPhaseAxis();
    // Samples first..last span last - first + 1 periods: the last one gets its full width.
    timeWindow_.xAxis.SetMaxMargin(1.0);
    auto view = std::make_unique<ViewDynamics>();
    view->AddWindow(&amplitudeWindow_);
    view_ = std::move(view);
}

CGraphSpectrum::~CGraphSpectrum() { DestroyWindow(); }

k2210::DataBufferSpec* CGraphSpectrum::Spec() const { return dynamic_cast<k2210::DataBufferSpec*>(buffer_); }

const k2210::GraphProperties& CGraphSpectrum::Props() const {
    static const k2210::GraphProperties none{};
    return buffer_ != nullptr ? buffer_->GetMeasRecord().graphProperties : none;
}

// The spectrum's "View" lives in the record's signal view field: 0 amplitude, 1 time, 2 phase.
bool CGraphSpectrum::IsTimeView() const { return Props().signalView == 1; }
bool CGraphSpectrum::IsPhaseView() const { return Props().signalView == 2; }

int CGraphSpectrum::CursorType() const {
    const int t = Props().spectrumCursorType;
    return t >= 0 && t <= 3 ? t : 0;
}

bool CGraphSpectrum::HasTimeBlock() const {
    k2210::DataBufferSpec* s = Spec();
    return s != nullptr && s->GetSampleBlock() != nullptr && s->GetSampleBlockLength() > 0;
}

void CGraphSpectrum::ResetPending(bool linkedToo) {
    if (!autoPeakPending_) return;
    autoPeakPending_ = false;
    if (!linkedToo || !instrument_globals().alignGraphs) return;
    for (CGraph* other : linked_) {
        if (other == nullptr || other->GetBuffer() == nullptr) continue;
        std::lock_guard g(other->GetBuffer()->GetLock());
        other->ResetPending(false);
    }
}

// --- predicates

bool CGraphSpectrum::CanBandNarrow() {
    const int t = CursorType();
    return Holds() && IsSpectrumView() && !IsTimeView() && (t == CursorSideband || t == CursorDelta) &&
           ViewRec().spacing > 1;
}

bool CGraphSpectrum::CanBandWiden() {
    if (!Holds() || !IsSpectrumView() || IsTimeView()) return false;
    const k2210::ViewBuffer& v = ViewRec();
    switch (CursorType()) {
    case CursorSideband: return v.spacing < v.maximum;
    case CursorDelta: return v.cursor + v.spacing < v.maximum;
    default: return false;
    }
}

bool CGraphSpectrum::CanCursorRight() {
    if (IsTimeView()) return Holds() && HasTimeBlock() && Spec()->GetSecondView().cursor < Spec()->GetSecondView().maximum;
    return Holds() && GetSafeHwnd() != nullptr && ViewRec().cursor < GetLastIndex();
}

bool CGraphSpectrum::CanCursorLeft() {
    if (IsTimeView()) return Holds() && HasTimeBlock() && Spec()->GetSecondView().cursor > Spec()->GetSecondView().minimum;
    return Holds() && GetSafeHwnd() != nullptr && ViewRec().cursor > std::max(GetFirstIndex(), firstUsableLine_);
}

bool CGraphSpectrum::CanZoomXIn() {
    if (!Holds()) return false;
    const k2210::ViewBuffer& v = IsTimeView() ? Spec()->GetSecondView() : ViewRec();
    return minZoomWindow < v.last - v.first;
}

bool CGraphSpectrum::CanZoomXOut() {
    if (!Holds()) return false;
    const k2210::ViewBuffer& v = IsTimeView() ? Spec()->GetSecondView() : ViewRec();
    return v.minimum < v.first || v.last < v.maximum;
}

bool CGraphSpectrum::CanScrollLeft() {
    if (!Holds()) return false;
    const k2210::ViewBuffer& v = IsTimeView() ? Spec()->GetSecondView() : ViewRec();
    return v.minimum < v.first;
}

bool CGraphSpectrum::CanScrollRight() {
    if (!Holds()) return false;
    const k2210::ViewBuffer& v = IsTimeView() ? Spec()->GetSecondView() : ViewRec();
    return v.last < v.maximum;
}

bool axis_can_zoom_out(const GraphAxis& a) {
    return a.CanZoom() && (a.GetFullMin() < a.GetVisibleMin() || a.GetVisibleMax() < a.GetFullMax());
}
bool axis_can_shift_up(const GraphAxis& a) { return a.GetFullMax() > a.GetVisibleMax(); }
bool axis_can_shift_down(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin(); }

bool CGraphSpectrum::CanZoomYIn() {
    if (!Holds() || IsPhaseView()) return false;
    return (IsTimeView() ? timeWindow_ : amplitudeWindow_).yAxis.CanZoom();
}
bool CGraphSpectrum::CanZoomYOut() {
    return Holds() && !IsPhaseView() && axis_can_zoom_out((IsTimeView() ? timeWindow_ : amplitudeWindow_).yAxis);
}
bool CGraphSpectrum::CanShiftYUp() {
    return Holds() && !IsPhaseView() && axis_can_shift_up((IsTimeView() ? timeWindow_ : amplitudeWindow_).yAxis);
}
bool CGraphSpectrum::CanShiftYDown() {
    return Holds() && !IsPhaseView() && axis_can_shift_down((IsTimeView() ? timeWindow_ : amplitudeWindow_).yAxis);
}

const double* CGraphSpectrum::GetCurveValues() {
    // The cursor steps over what is shown: an integrated display line when it was built for
    // the buffer's present line count (it owns its values; an unconverted line is the
    // buffer's own array, read there, since a new reading may have moved it).
    const double* raw = CGraph::GetCurveValues();
    if (buffer_ != nullptr && amplitudeWindow_.yAxis.GetIntegrationOrder() != 0 && amplitudeLine_.values() != nullptr &&
        amplitudeLine_.count() == std::min(ViewRec().count, buffer_->GetValueCount()))
        return amplitudeLine_.values();
    return raw;
}

std::int32_t* CGraphSpectrum::GetSecondCursorAddress() { return Spec() != nullptr ? &Spec()->GetSecondView().cursor : nullptr; }
int CGraphSpectrum::GetSecondCursorMin() const { return Spec() != nullptr ? Spec()->GetSecondView().minimum : 0; }
int CGraphSpectrum::GetSecondCursorMax() const { return Spec() != nullptr ? Spec()->GetSecondView().maximum : 0; }
k2210::ViewBuffer* CGraphSpectrum::GetZoomBand() { return IsTimeView() && Spec() != nullptr ? &Spec()->GetSecondView() : nullptr; }

// --- time view navigation

void CGraphSpectrum::SetTimeWindowRange() {
    if (Spec() == nullptr) return;
    const k2210::ViewBuffer& t = Spec()->GetSecondView();
    timeWindow_.SetXRange(t.first, t.last, false);
}

void CGraphSpectrum::MoveTimeWindow(int first, int last) {
    k2210::ViewBuffer& t = Spec()->GetSecondView();
    const int w = last - first;
    if (first < t.minimum) first = t.minimum, last = first + w;
    if (last > t.maximum) last = t.maximum, first = last - w;
    t.first = std::max(first, t.minimum);
    t.last = std::min(last, t.maximum);
    SetTimeWindowRange();
}

void CGraphSpectrum::CursorIntoTimeWindow() {
    k2210::ViewBuffer& t = Spec()->GetSecondView();
    if (t.cursor < t.first || t.cursor > t.last) t.cursor = t.first + (t.last - t.first) / 2;
}

void CGraphSpectrum::ClampSecondCursor() {
    if (Spec() == nullptr) return;
    k2210::ViewBuffer& t = Spec()->GetSecondView();
    t.cursor = std::clamp(t.cursor, t.minimum, std::max(t.minimum, t.maximum));
    const int w = t.last - t.first;
    if (t.cursor < t.first) MoveTimeWindow(t.cursor - w / 2, t.cursor - w / 2 + w);
    else if (t.cursor > t.last) MoveTimeWindow(t.cursor + w / 2 - w, t.cursor + w / 2);
    else SetTimeWindowRange();
}

void CGraphSpectrum::CursorLeft(int level) {
    if (!IsTimeView()) return CGraph::CursorLeft(level);
    k2210::ViewBuffer& t = Spec()->GetSecondView();
    const bool linear = instrument_globals().cursorType == 0;
    t.cursor = timeWindow_.SearchPeakLeft(Spec()->GetSampleBlock(), t.minimum, t.maximum, t.cursor, t.first, t.last,
                                          level, linear, true);
    ClampSecondCursor();
    RunListeners();
}

void CGraphSpectrum::CursorRight(int level) {
    if (!IsTimeView()) return CGraph::CursorRight(level);
    k2210::ViewBuffer& t = Spec()->GetSecondView();
    const bool linear = instrument_globals().cursorType == 0;
    t.cursor = timeWindow_.SearchPeakRight(Spec()->GetSampleBlock(), t.minimum, t.maximum, t.cursor, t.first, t.last,
                                           level, linear, true);
    ClampSecondCursor();
    RunListeners();
}

void CGraphSpectrum::ScrollLeft(int level) {
    if (!IsTimeView()) return CGraph::ScrollLeft(level);
    std::lock_guard g(buffer_->GetLock());
    const k2210::ViewBuffer& t = Spec()->GetSecondView();
    const int d = (t.last - t.first) / 5;
    MoveTimeWindow(t.first - d, t.last - d);
}

void CGraphSpectrum::ScrollRight(int level) {
    if (!IsTimeView()) return CGraph::ScrollRight(level);
    std::lock_guard g(buffer_->GetLock());
    const k2210::ViewBuffer& t = Spec()->GetSecondView();
    const int d = (t.last - t.first) / 5;
    MoveTimeWindow(t.first + d, t.last + d);
}

void CGraphSpectrum::ZoomXIn() {
    if (!IsTimeView()) return CGraph::ZoomXIn();
    std::lock_guard g(buffer_->GetLock());
    CursorIntoTimeWindow();
    k2210::ViewBuffer& t = Spec()->GetSecondView();
    const int q = (t.last - t.first) / 4;
    if (q <= 0) return;  // narrower than four samples: stays
    MoveTimeWindow(t.cursor - q, t.cursor + q);
}

void CGraphSpectrum::ZoomXOut() {
    if (!IsTimeView()) return CGraph::ZoomXOut();
    std::lock_guard g(buffer_->GetLock());
    CursorIntoTimeWindow();
    k2210::ViewBuffer& t = Spec()->GetSecondView();
    const int w = t.last - t.first;
    int first = t.cursor - w, last = t.cursor + w;
    const int span = std::min(last - first, t.maximum - t.minimum);
    if (first < t.minimum) first = t.minimum, last = first + span;
    if (last > t.maximum) last = t.maximum, first = last - span;
    t.first = std::max(first, t.minimum);
    t.last = std::min(last, t.maximum);
    SetTimeWindowRange();
}

void CGraphSpectrum::ZoomYIn() {
    if (IsTimeView()) timeWindow_.yAxis.ZoomIn();
    else amplitudeWindow_.yAxis.ZoomInAt(0.0);
}
void CGraphSpectrum::ZoomYOut() {
    if (IsTimeView()) timeWindow_.yAxis.ZoomOut();
    else amplitudeWindow_.yAxis.ZoomOutAt(0.0);
}
void CGraphSpectrum::ShiftYUp(int) { (IsTimeView() ? timeWindow_ : amplitudeWindow_).yAxis.ShiftUp(); }
void CGraphSpectrum::ShiftYDown(int) { (IsTimeView() ? timeWindow_ : amplitudeWindow_).yAxis.ShiftDown(); }

// --- band width of the sideband and delta cursors

void CGraphSpectrum::BandNarrow(int level) {
    const int t = CursorType();
    if (t != CursorSideband && t != CursorDelta) return;
    k2210::ViewBuffer& v = ViewRec();
    v.spacing = std::max(1, v.spacing - StepCount(level));
}

void CGraphSpectrum::BandWiden(int level) {
    k2210::ViewBuffer& v = ViewRec();
    switch (CursorType()) {
    case CursorSideband: v.spacing = std::min(v.spacing + StepCount(level), v.maximum); break;
    case CursorDelta: v.spacing = std::min(v.spacing + StepCount(level), v.maximum - v.cursor); break;
    default: break;
    }
}

// --- layout and data

void CGraphSpectrum::RefreshAxes() {
    if (buffer_ == nullptr) return;
    amplitudeWindow_.SetXRange(ViewRec().first, ViewRec().last, false);
    phaseWindow_.SetXRange(ViewRec().first, ViewRec().last, false);
}

void CGraphSpectrum::LayoutKind(int, int left, int right, int top, int bottom, int) {
    // The read-out line sits above the plot, inside each window's label area. It is written in
    // the graph's text font, taller than the axes' small one: the plot's top edge goes below it,
    // not through it.
    CFont* old = m_memDC.SelectObject(textFont_);
    TEXTMETRIC tm{};
    m_memDC.GetTextMetrics(&tm);
    m_memDC.SelectObject(old);
    for (SignalWindowProporcional* w : {&amplitudeWindow_, &phaseWindow_, &timeWindow_}) {
        w->LayoutAxes(CRect(left, top, right, bottom), 1, true);
        w->plotRect.top += std::max(w->lineHeight, static_cast<int>(tm.tmHeight) + 1);
        w->plotRegion.DeleteObject();
        w->plotRegion.CreateRectRgn(w->plotRect.left, w->plotRect.top, w->plotRect.right + 1, w->plotRect.bottom + 1);
        w->yAxis.SetPixelRange(w->plotRect.bottom, w->plotRect.top);
    }
}

void CGraphSpectrum::UpdateTextsFromData() {
    CGraphDynamic::UpdateTextsFromData();
    if (buffer_ == nullptr) return;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    firstUsableLine_ = def.IsDemod() ? std::max(instrument_globals().zeroEnvLines, 0) : 0;
    isOrderSpectrum_ = def.IsOrderSpectrum();
    lineResolution_ = ViewRec().step;
    const double period = def.GetSamplePeriod();
    UpdateTimeAxisFor(timeWindow_, period, timeUnitText_);
    if (k2210::DataBufferSpec* s = Spec()) {
        s->GetSecondView().Setup(s->GetSampleBlockLength(), period, 0.0);
        SetTimeWindowRange();
    }
    // The name column is as wide as its texts (grown by the cells below).
    synchTableBox_.SetColumnWidth(0, 0);
    synchTableBox_.SetCell(CString(), 0, 0, false);
    const k2210::SynchTableTexts& st = k2210::synch_table_texts();
    synchTableBox_.SetCell(CString(st.SubSynch), 1, 0, true);
    synchTableBox_.SetCell(CString(st.Synch), 2, 0, true);
    synchTableBox_.SetCell(CString(st.NonSynch), 3, 0, true);
    synchTableBox_.SetCell(CString(st.Elect), 4, 0, true);
    synchTableBox_.SetCell(CString(L"%"), 0, 2, false);
    referenceSpectrum_ = Spec() != nullptr ? Spec()->GetReferenceSpectrum() : nullptr;
    const double offset = XLineOffset();
    amplitudeWindow_.xAxis.SetUnitOffset(offset);
    phaseWindow_.xAxis.SetUnitOffset(offset);
    peakList_.clear();
}

void CGraphSpectrum::UpdateAfterData() {
    if (buffer_ == nullptr) return;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    const k2210::GraphProperties& gp = Props();
    amplitudeWindow_.xAxis.SetUnitFactor(XUnitStep());
    phaseWindow_.xAxis.SetUnitFactor(XUnitStep());
    if (isOrderSpectrum_) {
        abscissaSymbol_ = L"ord";
        xUnitText_ = L"ord";
        if (!k2210::is_spectrum_output(gp.fftOutput)) {
            // A density makes no sense over orders: the amplitude spectrum is stored instead.
            k2210::GraphProperties copy = gp;
            copy.fftOutput = 0;
            buffer_->SetNodeExtras(copy);
        }
    } else {
        abscissaSymbol_ = L"f";
        xUnitText_ = CString(frequency_unit_name().c_str());
    }
    const int scale = XScaleKind();
    amplitudeWindow_.xAxis.SetScaleKind(scale);
    phaseWindow_.xAxis.SetScaleKind(scale);
    amplitudeWindow_.yAxis.ApplyPropertiesSpectrum(AmplitudeAxisProperties());
    amplitudeUnitText_ = noUnit_ ? CString() : amplitudeWindow_.yAxis.GetUnitText();
    amplitudeLabelText_ = noUnit_ ? CString() : amplitudeWindow_.yAxis.GetLabelText();
    phaseWindow_.xAxis.SetScaleKind(scale);
    phaseWindow_.SetPhaseAxis();
    AxisProperties t;
    t.definition = def;
    t.axisMode = GraphAxis::ModeData;
    timeWindow_.yAxis.ApplyProperties(t);
    timeWindow_.yAxis.SetIncludeZero(false);
    secondUnitText_ = noUnit_ ? CString() : timeWindow_.yAxis.GetUnitText();
    spectrumAbscissaFeedback_.Attach(&ViewRec(), false);
    spectrumAbscissaFeedback_.SetAxes(&amplitudeWindow_.xAxis, &phaseWindow_.xAxis);
    if (k2210::DataBufferSpec* s = Spec()) {
        timeAbscissaFeedback_.Attach(&s->GetSecondView(), false);
        timeAbscissaFeedback_.SetAxes(&timeWindow_.xAxis);
    }
    amplitudeOrdinateFeedback_.SetAxes(&amplitudeWindow_.yAxis);
    phaseOrdinateFeedback_.SetAxes(&phaseWindow_.yAxis);
    timeOrdinateFeedback_.SetAxes(&timeWindow_.yAxis);
    peakList_.clear();
    amplitudeLine_.Reset();
    minimumLine_.Reset();
    maximumLine_.Reset();
    referenceLine_.Reset();
    phaseLine_.Reset();
    RefreshAxes();
}

AxisProperties CGraphSpectrum::AmplitudeAxisProperties() const {
    const k2210::GraphProperties& gp = Props();
    AxisProperties p;
    if (buffer_ != nullptr) p.definition = buffer_->GetDefinition();
    p.axisMode = GraphAxis::ModeData;
    p.scaleKind = gp.axisY >= 0 && gp.axisY <= 2 ? gp.axisY : 0;
    p.dynamicRange = gp.rangeDb;
    p.amplitudeKind = gp.detection >= 1 && gp.detection <= 3 ? gp.detection : 3;
    p.densityKind = gp.fftOutput >= 0 && gp.fftOutput <= 4 && !isOrderSpectrum_ ? gp.fftOutput : 0;
    p.unitScale = p.definition.GetUnitScale();
    return p;
}

int CGraphSpectrum::XScaleKind() const {
    if (buffer_ == nullptr || buffer_->GetDefinition().IsFullSpectrum()) return 0;
    const int x = Props().axisX;
    return x == 0 || x == 1 ? x : 0;
}

double CGraphSpectrum::XUnitStep() const {
    if (buffer_ == nullptr) return 1.0;
    const double step = const_cast<CGraphSpectrum*>(this)->ViewRec().step;
    return buffer_->GetDefinition().IsOrderSpectrum() ? step : frequency_unit_factor() * step;
}

double CGraphSpectrum::XLineOffset() const {
    if (buffer_ == nullptr) return 0.0;
    const double step = const_cast<CGraphSpectrum*>(this)->ViewRec().step;
    return step != 0 ? buffer_->GetDefinition().GetAbscissaOffset() / step : 0.0;
}

void CGraphSpectrum::UpdateKindState() {
    overallValue_ = -DBL_MAX;
    timeRms_ = timePeak_ = -DBL_MAX;
    synchStats_.valid = false;
    // The buffer's own has-data flag: the views graph answers HasData for its stored spectra.
    if (!Holds()) {
        progressText_.Empty();
        speedText_.Empty();
        statusText_.Empty();
        amplitudeWindow_.yAxis.SetRange(0.0, 1.0);
        timeWindow_.yAxis.SetRange(-1.0, 1.0);
        amplitudeLine_.Reset();
        minimumLine_.Reset();
        maximumLine_.Reset();
        referenceLine_.Reset();
        phaseLine_.Reset();
        return;
    }
    // A new reading in the same arrays: the caches cannot tell it from their address alone.
    amplitudeLine_.Reset();
    minimumLine_.Reset();
    maximumLine_.Reset();
    referenceLine_.Reset();
    phaseLine_.Reset();
    peakList_.clear();
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
    if (isOrderSpectrum_) lineResolution_ = buffer_->GetHeader().GetSpeed() * ViewRec().step;
}

// --- the amplitude display line and the automatic peak cursor

void CGraphSpectrum::PrepareAmplitudeLines() {
    k2210::DataBufferSpec* s = Spec();
    if (s == nullptr) return;
    const k2210::ViewBuffer& v = ViewRec();
    const int n = std::min(v.count, buffer_->GetValueCount());
    const int kind = amplitudeWindow_.yAxis.GetIntegrationOrder();
    const double f0 = v.start, df = v.step;
    const bool hasMax = !s->GetMaxArray().empty(), hasMin = !s->GetMinArray().empty();
    int foundAt = -1;
    if (amplitudeLine_.Update(LineSource{s->GetArray(0), n}, kind, f0, df)) {
        if (!hasMax || autoPeakPending_) {
            spectrumMax_ = max_from(amplitudeLine_.values(), firstUsableLine_, n, foundAt);
            spectrumMaxLine_ = foundAt;
        }
        referenceMax_ = 0.0;
        if (referenceSpectrum_ != nullptr && referenceSpectrum_->GetValues() != nullptr) {
            const int rn = static_cast<int>(referenceSpectrum_->GetLineCount());
            if (referenceLine_.Update(LineSource{referenceSpectrum_->GetValues(), rn}, kind, f0, df)) {
                int at = -1;
                referenceMax_ = max_from(referenceLine_.values(), firstUsableLine_, rn, at);
            }
        }
        peakList_.clear();
    }
    if (hasMin) {
        const int mn = std::min(n, static_cast<int>(s->GetMinArray().size()));
        minimumLine_.Update(LineSource{s->GetMinArray().data(), mn}, kind, f0, df);
    }
    if (hasMax) {
        const int mx = std::min(n, static_cast<int>(s->GetMaxArray().size()));
        if (maximumLine_.Update(LineSource{s->GetMaxArray().data(), mx}, kind, f0, df)) {
            int at = -1;
            spectrumMax_ = max_from(maximumLine_.values(), firstUsableLine_, mx, at);
        }
    }
    const double top = std::max(spectrumMax_, referenceMax_);
    amplitudeWindow_.yAxis.SetRange(0.0, top > 0 ? top : 1.0);
    if (overallValue_ == -DBL_MAX) {
        const double scale = buffer_->GetDefinition().GetUnitScale();
        const int lo = std::clamp(v.minimum, 0, std::max(n - 1, 0)), hi = std::clamp(v.maximum, 0, std::max(n - 1, 0));
        const SpectrumEnergy e(amplitudeLine_.values(), n, scale > 0 ? scale : 1.0, f0, df);
        overallValue_ = n > 0 ? std::sqrt(e.Range(lo, hi)) : 0.0;
    }
    if (autoPeakPending_ && foundAt > 0) {
        if (auto* view = dynamic_cast<ViewDynamics*>(view_.get())) {
            view->SetCursor(foundAt);
        } else {  // drawn before its view is made (the cascade)
            ViewRec().cursor = foundAt;
            ViewRec().Recenter();
        }
        RefreshAxes();
    }
}

// --- drawing

void CGraphSpectrum::DrawGrids(SignalWindowDynamic& w, bool minor) {
    w.DrawXGrid(m_memDC, w.plotRect, minor);
    w.DrawYGrid(m_memDC, w.plotRect, minor);
}

void CGraphSpectrum::DrawCurves() {
    drawnMarkers_.clear();
    drawnBearing_.clear();
    leaders_.clear();
    if (!ShouldDrawCurves() || Spec() == nullptr) return;
    m_memDC.SetTextColor(textColour_);
    if (IsTimeView()) DrawTimeView();
    else if (IsPhaseView()) DrawPhaseView();
    else DrawAmplitudeView();
    if (!statusText_.IsEmpty()) DrawStatusLine(amplitudeWindow_, 1);
}

CString CGraphSpectrum::AbscissaText(SignalWindowDynamic& w, int index) const {
    return format_value_4(w.xAxis.DisplayChain().Apply(index));
}

CString CGraphSpectrum::OrderText(SignalWindowDynamic& w, int index) const {
    const double order = w.xAxis.DisplayChain().Apply(index) / (frequency_unit_factor() * SpeedHz());
    return format_value_3(&order);
}

CString CGraphSpectrum::ValueText(SignalWindowDynamic& w, double value) const {
    return missing(value) ? CString(L"-") : format_status_value(w.yAxis.DisplayChain().Apply(value));
}

void CGraphSpectrum::DrawAmplitudeView() {
    k2210::DataBufferSpec* s = Spec();
    k2210::ViewBuffer& v = ViewRec();
    const k2210::GraphProperties& gp = Props();
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &v);
    view->AddWindow(&amplitudeWindow_);
    view_ = std::move(view);
    PrepareAmplitudeLines();
    SignalWindowProporcional& w = amplitudeWindow_;
    const int n = std::min(v.count, buffer_->GetValueCount());
    if (n <= 0 || amplitudeLine_.values() == nullptr) return;
    w.SetXRange(v.first, v.last, false);
    w.DrawXAxis(m_memDC, w.plotRect);
    w.DrawYAxis(m_memDC, w.plotRect);
    DrawGrids(w, instrument_globals().graphGrid && CursorType() == CursorSingle);
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    const bool hasMin = minimumLine_.values() != nullptr && !s->GetMinArray().empty();
    const bool hasMax = maximumLine_.values() != nullptr && !s->GetMaxArray().empty();
    CPen* pen = channelColours_.empty() ? &graph_colors().signalGeneral.pen : const_cast<CPen*>(&channelColours_[0]->pen);
    // A line near the view's start (the supply line of a motor current) keeps its top clear.
    w.SetTopLeftNote(amplitudeLabelText_, &theme::fontSmall, 0, true);
    w.SelectClip(m_memDC);
    if (gp.graphLines == 1 && !hasMin && !hasMax) {
        w.DrawStems(m_memDC, pen, amplitudeLine_.values(), first, last);
    } else {
        CPen* extra = &graph_colors().signalGeneralLight.pen;
        if (hasMax) w.DrawValues(m_memDC, extra, maximumLine_.values(), first, std::min(last, maximumLine_.count() - 1));
        if (hasMin) w.DrawValues(m_memDC, extra, minimumLine_.values(), first, std::min(last, minimumLine_.count() - 1));
        w.DrawValues(m_memDC, pen, amplitudeLine_.values(), first, last);
    }
    if (referenceSpectrum_ != nullptr && static_cast<int>(referenceSpectrum_->GetLineCount()) == v.count &&
        referenceSpectrum_->GetValues() != nullptr)
    {
        w.DrawPeakEnvelope(m_memDC, &graph_colors().referencePen, referenceSpectrum_->GetValues(), first, last);
        // A click picks a line of the spectrum, not of the reference drawn over it.
        w.InstallCursorMapper(std::make_unique<Pt2Cursor1D>(w, amplitudeLine_.values(), first, last));
    }
    // The marks the producer keeps per channel (motor-current lines, tracked peaks).
    DrawChannelMarks(w);
    DrawCursorAndReadout(w, amplitudeLine_.values(), n, L"Y", true);
    DrawBearingMarkers();
    if (!reducedDisplay && gp.peaksList != 0) DrawPeakList();
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    const int type = def.EffectiveType();
    const bool vorn = type == k2210::DataTypeVornSpec || type == k2210::DataTypeVornEspec;
    if (!def.IsFullSpectrum() && !def.IsDemod() && !vorn && !reducedDisplay && gp.synchTable != 0) {
        if (!synchStats_.valid) ComputeSynchTable();
        DrawSynchTable();
    }
    DrawBorders(w, amplitudeLine_.values(), n);
    w.ClearClip(m_memDC);
    m_memDC.SetTextColor(textColour_);
    DrawCursorText(w);
    CFont* old = m_memDC.SelectObject(&theme::fontSmall);
    CRect corner = w.plotRect;
    corner.bottom -= 2;
    w.DrawXUnitClearOfCurve(m_memDC, xUnitText_, corner);
    w.DrawTopLeftNote(m_memDC);
    m_memDC.SelectObject(old);
}

void CGraphSpectrum::DrawPhaseView() {
    k2210::DataBufferSpec* s = Spec();
    k2210::ViewBuffer& v = ViewRec();
    SignalWindowProporcional& w = phaseWindow_;
    const int n = std::min(v.count, buffer_->GetValueCount());
    if (n <= 0 || s->GetPhase() == nullptr) return;
    phaseLine_.Update(LineSource{s->GetPhase(), n}, amplitudeWindow_.yAxis.GetIntegrationOrder(), false);
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &v);
    view->AddWindow(&phaseWindow_);
    view_ = std::move(view);
    w.SetXRange(v.first, v.last, false);
    w.DrawXAxis(m_memDC, w.plotRect);
    w.DrawYAxis(m_memDC, w.plotRect);
    DrawGrids(w, instrument_globals().graphGrid && CursorType() == CursorSingle);
    const int first = std::clamp(v.first, 0, n - 1), last = std::clamp(v.last, 0, n - 1);
    CPen* pen = channelColours_.empty() ? &graph_colors().signalGeneral.pen : const_cast<CPen*>(&channelColours_[0]->pen);
    w.SetTopLeftNote(PhaseUnitText(), &theme::fontSmall);
    w.SelectClip(m_memDC);
    w.DrawValues(m_memDC, pen, phaseLine_.values(), first, last);
    DrawCursorAndReadout(w, phaseLine_.values(), n, L"P", false);
    w.ClearClip(m_memDC);
    m_memDC.SetTextColor(textColour_);
    DrawCursorText(w);
    CFont* old = m_memDC.SelectObject(&theme::fontSmall);
    CRect corner = w.plotRect;
    corner.bottom -= 2;
    SignalWindow::DrawCornerTextBottomRight(m_memDC, xUnitText_, corner);
    w.DrawTopLeftNote(m_memDC);
    m_memDC.SelectObject(old);
}

void CGraphSpectrum::DrawTimeView() {
    k2210::DataBufferSpec* s = Spec();
    if (!HasTimeBlock()) return;
    k2210::ViewBuffer& t = s->GetSecondView();
    const double* x = s->GetSampleBlock();
    const int n = s->GetSampleBlockLength();
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int i = 0; i < n; ++i) lo = std::min(lo, x[i]), hi = std::max(hi, x[i]);
    timeWindow_.yAxis.SetRange(lo, hi > lo ? hi : lo + 1.0);
    t.Setup(n, buffer_->GetDefinition().GetSamplePeriod(), 0.0);
    SetTimeWindowRange();
    auto view = std::make_unique<ViewDynamics>();
    view->Attach(&buffer_->GetDefinition(), &t);
    view->AddWindow(&timeWindow_);
    view_ = std::move(view);
    const int a = std::clamp(t.minimum, 0, n - 1), b = std::clamp(t.maximum, 0, n - 1);
    if (timeRms_ == -DBL_MAX) timeRms_ = rms_of_range(x, a, b, n, 0.0);
    if (timePeak_ == -DBL_MAX) timePeak_ = peak_of_range(x, a, b, n, 0.0);
    SignalWindowProporcional& w = timeWindow_;
    w.DrawXAxis(m_memDC, w.plotRect);
    w.DrawYAxis(m_memDC, w.plotRect);
    DrawGrids(w, instrument_globals().graphGrid);
    CPen* pen = channelColours_.empty() ? &graph_colors().signalGeneral.pen : const_cast<CPen*>(&channelColours_[0]->pen);
    w.SetTopLeftNote(secondUnitText_, &theme::fontSmall);
    w.SelectClip(m_memDC);
    const int first = std::clamp(t.first, 0, n - 1), last = std::clamp(t.last, 0, n - 1);
    w.DrawValues(m_memDC, pen, x, first, last);
    // The window the definition applied to the block before its transform.
    std::int32_t kind = 0;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    if (def.GetWindowKind(kind)) {
        const TimeWindowSpec shape{kind, static_cast<float>(def.GetTriggerValue1()), static_cast<float>(def.GetTriggerValue2())};
        DrawTimeWindow(w, &shape, t.maximum, def.GetSamplePeriod());
    }
    const int c = std::clamp(t.cursor, 0, n - 1);
    const bool labels = instrument_globals().showCursorValues;
    w.DrawCursor(m_memDC, &graph_colors().cursorPen, c, x[c], labels, labels);
    ReadoutTimeTotals(w, c, x[c], timeRms_, timePeak_, L"Y");
    w.ClearClip(m_memDC);
    m_memDC.SetTextColor(textColour_);
    DrawCursorText(w);
    CFont* old = m_memDC.SelectObject(&theme::fontSmall);
    CRect corner = w.plotRect;
    corner.bottom -= 2;
    SignalWindow::DrawCornerTextBottomRight(m_memDC, timeUnitText_, corner);
    w.DrawTopLeftNote(m_memDC);
    m_memDC.SelectObject(old);
}

// --- cursors

void CGraphSpectrum::DrawMarkerSeries(SignalWindowDynamic& w, CPen* pen, int cursor, int kind, int lo, int hi) {
    const k2210::ViewBuffer& v = ViewRec();
    if (kind == CursorHarmonic) {
        const double x = w.xAxis.DisplayChain().Apply(cursor);
        const int lines = spec_display_settings().harmonicLines;
        for (int n = 2; n <= lines; ++n) {
            const double index = w.xAxis.DisplayChain().ToPhysical(n * x);
            if (!std::isfinite(index) || missing(index)) break;
            const int i = static_cast<int>(std::lround(index));
            if (i < 0 || i > v.last) break;
            w.DrawMarkerWithPen(m_memDC, pen, i);
            drawnMarkers_.push_back(i);
        }
        return;
    }
    // Sidebands: up, then down, each stopping at the first one outside [lo, hi].
    const int lines = spec_display_settings().sidebandLines;
    for (int sign : {1, -1}) {
        for (int n = 1; n <= lines; ++n) {
            const long long i = cursor + static_cast<long long>(sign) * n * v.spacing;
            if (i < lo || i > hi) break;
            w.DrawMarkerWithPen(m_memDC, pen, static_cast<double>(i));
            drawnMarkers_.push_back(static_cast<int>(i));
        }
    }
}

void CGraphSpectrum::DrawCursorAndReadout(SignalWindowDynamic& w, const double* values, int count,
                                          const CString& name, bool amplitude) {
    k2210::ViewBuffer& v = ViewRec();
    readout1_.Empty();
    if (GetSafeHwnd() == nullptr || values == nullptr || v.cursor < v.minimum || v.cursor > v.maximum ||
        v.cursor >= count)
        return;
    const bool full = buffer_->GetDefinition().IsFullSpectrum();
    mirrorBase_ = full ? v.count / 2 : 0;
    mirrorIndex_ = full ? 2 * mirrorBase_ - v.cursor : v.cursor;
    const bool mirrored = mirrorIndex_ != v.cursor && mirrorIndex_ >= 0 && mirrorIndex_ < count;
    const int type = CursorType();
    const bool labels = instrument_globals().showCursorValues;
    GraphColors& gc = graph_colors();
    const double y = values[v.cursor];
    const double my = mirrored ? values[mirrorIndex_] : 0.0;
    const double speed = SpeedHz();
    switch (type) {
    case CursorHarmonic:
        if (mirrored) {
            DrawMarkerSeries(w, &gc.cursorMirroredDotPen, mirrorIndex_, CursorHarmonic, 0, v.last);
            w.DrawCursor(m_memDC, &gc.cursorMirroredPen, mirrorIndex_, my, labels, labels);
        }
        DrawMarkerSeries(w, &gc.cursorDotPen, v.cursor, CursorHarmonic, 0, v.last);
        w.DrawCursor(m_memDC, &gc.cursorPen, v.cursor, y, labels, labels);
        break;
    case CursorSideband: {
        EnsureBandWidth();
        int lo = 0, hi = v.last;
        if (full) {
            if (v.cursor < mirrorBase_) hi = std::min(hi, mirrorBase_);
            else lo = mirrorBase_;
        }
        DrawMarkerSeries(w, &gc.cursorDotPen, v.cursor, CursorSideband, lo, hi);
        if (mirrored) {
            int mlo = 0, mhi = v.last;
            if (mirrorIndex_ < mirrorBase_) mhi = std::min(mhi, mirrorBase_);
            else mlo = mirrorBase_;
            DrawMarkerSeries(w, &gc.cursorMirroredDotPen, mirrorIndex_, CursorSideband, mlo, mhi);
            w.DrawCursor(m_memDC, &gc.cursorMirroredPen, mirrorIndex_, my, labels, labels);
        }
        w.DrawCursor(m_memDC, &gc.cursorPen, v.cursor, y, labels, labels);
        break;
    }
    case CursorDelta: {
        EnsureBandWidth();
        const int e = v.cursor + v.spacing;
        if (e <= v.last) {
            w.DrawMarkerWithPen(m_memDC, &gc.cursorDotPen, e);
            drawnMarkers_.push_back(e);
        }
        break;
    }
    default:
        if (mirrored) w.DrawCursor(m_memDC, &gc.cursorMirroredPen, mirrorIndex_, my, labels, labels);
        w.DrawCursor(m_memDC, &gc.cursorPen, v.cursor, y, labels, labels);
        break;
    }
    const CString x = AbscissaText(w, v.cursor);
    const double unitScale = buffer_->GetDefinition().GetUnitScale() > 0 ? buffer_->GetDefinition().GetUnitScale() : 1.0;
    const bool withOrder = speed != 0 && !isOrderSpectrum_;
    CString line;
    if (type == CursorDelta) {
        // The cursor carries the band's value in both views; the phase view reads out the phase.
        const int a = std::clamp(v.cursor, 0, count - 1), b = std::clamp(v.cursor + v.spacing, 0, count - 1);
        double sum = 0.0;
        for (int i = a; i <= b; ++i)
            if (!missing(values[i])) sum += values[i] * values[i];
        const double band = std::sqrt(sum / unitScale);
        w.DrawCursor(m_memDC, &gc.cursorPen, v.cursor, band, labels, labels);
        if (!amplitude) {
            ReadoutPhase(w, y, name);
            return;
        }
        const CString d = format_value_4(v.spacing * w.xAxis.GetUnitFactor());
        if (withOrder)
            line.Format(L"%s=%s; ord=%s; d=%s; b=%s; tot=%s", abscissaSymbol_.GetString(), x.GetString(),
                        OrderText(w, v.cursor).GetString(), d.GetString(), ValueText(w, band).GetString(),
                        ValueText(w, overallValue_).GetString());
        else
            line.Format(L"%s=%s; d=%s; b=%s; tot=%s", abscissaSymbol_.GetString(), x.GetString(), d.GetString(),
                        ValueText(w, band).GetString(), ValueText(w, overallValue_).GetString());
        readout1_ = line;
        return;
    }
    if (mirrored) line.Format(L"%s=%s/%s; ", abscissaSymbol_.GetString(), x.GetString(), AbscissaText(w, mirrorIndex_).GetString());
    else line.Format(L"%s=%s; ", abscissaSymbol_.GetString(), x.GetString());
    CString piece;
    if (type == CursorSideband) {
        piece.Format(L"d=%s; ", format_value_4(v.spacing * w.xAxis.GetUnitFactor()).GetString());
        line += piece;
    } else if (withOrder) {
        if (mirrored) piece.Format(L"ord=%s/%s; ", OrderText(w, v.cursor).GetString(), OrderText(w, mirrorIndex_).GetString());
        else piece.Format(L"ord=%s; ", OrderText(w, v.cursor).GetString());
        line += piece;
    }
    if (mirrored) piece.Format(L"%s=%s/%s", name.GetString(), ValueText(w, y).GetString(), ValueText(w, my).GetString());
    else piece.Format(L"%s=%s", name.GetString(), ValueText(w, y).GetString());
    line += piece;
    if (amplitude && overallValue_ > 0) line += L"; tot=" + ValueText(w, overallValue_);
    readout1_ = line;
}

void CGraphSpectrum::PlainReadout(SignalWindowDynamic& w, const double* values, int count) {
    const k2210::ViewBuffer& v = ViewRec();
    readout1_.Empty();
    if (values == nullptr || v.cursor < v.minimum || v.cursor > v.maximum || v.cursor < 0 || v.cursor >= count) return;
    CString line;
    line.Format(L"%s=%s; ", abscissaSymbol_.GetString(), AbscissaText(w, v.cursor).GetString());
    if (SpeedHz() != 0 && !isOrderSpectrum_) line += L"ord=" + OrderText(w, v.cursor) + L"; ";
    line += L"Y=" + ValueText(w, values[v.cursor]);
    if (overallValue_ > 0) line += L"; tot=" + ValueText(w, overallValue_);
    readout1_ = line;
}

// --- bearing markers, peak list, synchronous table

void CGraphSpectrum::DrawBearingMarkers() {
    // The fault frequencies are the buffer's labelled marks while they show; none otherwise.
    std::map<int, k2210::ItemList> marks = buffer_->GetLabelledMarks();
    marks.erase(kBearingMarks);
    const k2210::GraphProperties& gp = Props();
    const k2210::BearingGeometry* g =
        channels_.empty() ? nullptr : instrument().ChannelItem(channels_[0]);
    const bool shown = !buffer_->GetDefinition().IsFullSpectrum() && !reducedDisplay && gp.bearingFaults != 0 &&
                       g != nullptr && g->GetState() != 2 && lineResolution_ > 0 && ViewRec().step > 0;
    if (shown) {
        const double speed = SpeedHz();
        const bool measured = speed > 0;
        const double s = measured ? speed : ViewRec().cursor * lineResolution_;
        // Identifiers of the fixed labels: 1 SPEED, 2 FTF, 3 BSF2, 4 BPFO, 5 BPFI.
        const struct {
            std::int32_t id;
            double f;
        } faults[] = {{2, g->CageFactor() * s},
                      {1, s},
                      {3, 2 * g->RollingElementFactor() * s},
                      {4, g->OuterRaceFactor() * s},
                      {5, g->InnerRaceFactor() * s}};
        k2210::ItemList& list = marks[kBearingMarks];
        for (const auto& m : faults) {
            if (!std::isfinite(m.f)) continue;
            // At the line of the frequency, in the x values the marks are kept in.
            const double position = ViewRec().start + m.f / lineResolution_ * ViewRec().step;
            const bool showValue = m.id != 1 || measured;
            list.Add(k2210::GraphMark(position, 0.0, m.id, L"", showValue ? 1 : 0));
        }
    }
    buffer_->SetLabelledMarks(std::move(marks));
    drawnBearing_ = DrawLabelledMarks(amplitudeWindow_);
}

CRect CGraphSpectrum::BoxRect() const {
    CRect r = amplitudeWindow_.plotRect;
    CDC& dc = const_cast<CGraphSpectrum*>(this)->m_memDC;
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const int h = text_height(dc);
    dc.SelectObject(old);
    // A few pixels under the read-out line: right under it the table's frame touched its text.
    r.top = amplitudeWindow_.labelRect.top + amplitudeWindow_.lineHeight + 4;
    r.bottom -= h;
    return r;
}

void CGraphSpectrum::DrawPeakList() {
    SignalWindowProporcional& w = amplitudeWindow_;
    if (peakList_.empty()) {
        peakListBox_.SetCell(xUnitText_, 0, 0, false);
        peakListBox_.SetCell(amplitudeUnitText_, 0, 1, false);
        find_spectrum_peaks(amplitudeLine_.values(), amplitudeLine_.count(), 5, peakList_);
        for (int i = 0; i < 5; ++i) {
            const SpectrumPeak& p = peakList_[static_cast<std::size_t>(i)];
            peakListBox_.SetCell(format_status_value(w.xAxis.DisplayChain().Apply(p.line)), i + 1, 0, false);
            peakListBox_.SetCell(ValueText(w, p.value), i + 1, 1, false);
        }
    }
    GraphColors& gc = graph_colors();
    CPen* oldPen = m_memDC.SelectObject(&gc.tablePen);
    CBrush* oldBrush = m_memDC.SelectObject(&gc.tableBrush);
    const COLORREF oldColour = m_memDC.SetTextColor(gc.textSelected);
    const int rows = peakListBox_.Draw(m_memDC, BoxRect());
    m_memDC.SetTextColor(oldColour);
    if (rows >= 2 && CursorType() == CursorSingle) {
        const CRect box = peakListBox_.GetBoxRect();
        const int lh = peakListBox_.GetLineHeight();
        for (int i = 1; i < rows && i <= static_cast<int>(peakList_.size()); ++i) {
            const SpectrumPeak& p = peakList_[static_cast<std::size_t>(i - 1)];
            const int px = w.XPixel(p.line);
            if (px >= box.left) continue;
            const int y = box.top + i * lh + lh / 2;
            const int py = w.YPixel(p.value);
            m_memDC.SelectObject(&gc.cursorDotPen);
            m_memDC.MoveTo(box.left, y);
            m_memDC.LineTo(px, y);
            if (py > y) m_memDC.LineTo(px, py);
            leaders_.push_back({POINT{box.left, y}, POINT{px, std::max(py, y)}});
        }
    }
    m_memDC.SelectObject(oldBrush);
    m_memDC.SelectObject(oldPen);
}

void CGraphSpectrum::ComputeSynchTable() {
    const InstrumentGlobals& g = instrument_globals();
    const double df = lineResolution_;
    const int c = df > 0 ? std::max(g.bandLines, static_cast<int>(std::lround(g.bandHz / df)) + 1) : g.bandLines;
    const double scale = buffer_->GetDefinition().GetUnitScale();
    synchStats_.Compute(amplitudeLine_.values(), amplitudeLine_.count(), overallValue_, ViewRec().start, df,
                        SpeedHz(), g.utilityFreq, scale > 0 ? scale : 1.0, c / 2);
    SignalWindowProporcional& w = amplitudeWindow_;
    synchTableBox_.SetCell(amplitudeUnitText_, 0, 1, false);
    const double rms[4] = {synchStats_.belowRms, synchStats_.harmonicsRms, synchStats_.restRms, synchStats_.secondRms};
    const double pc[4] = {synchStats_.belowPercent, synchStats_.harmonicsPercent, synchStats_.restPercent,
                          synchStats_.secondPercent};
    for (int i = 0; i < 4; ++i) {
        synchTableBox_.SetCell(ValueText(w, rms[i]), i + 1, 1, false);
        synchTableBox_.SetCell(percent_text(pc[i]), i + 1, 2, false);
    }
}

void CGraphSpectrum::DrawSynchTable() {
    GraphColors& gc = graph_colors();
    CPen* oldPen = m_memDC.SelectObject(&gc.tablePen);
    CBrush* oldBrush = m_memDC.SelectObject(&gc.tableBrush);
    const COLORREF oldColour = m_memDC.SetTextColor(gc.textSelected);
    synchTableBox_.Draw(m_memDC, BoxRect());
    m_memDC.SetTextColor(oldColour);
    m_memDC.SelectObject(oldBrush);
    m_memDC.SelectObject(oldPen);
}
