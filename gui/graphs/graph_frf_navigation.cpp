// The navigation of the frequency-response graph, which depends on its view.
#include <algorithm>
#include <cfloat>

#include "core/buffers/frequency_response_buffers.h"
#include "gui/graphs/graph_frf.h"
#include "platform/settings/instrument_globals.h"

namespace {

bool can_shift_down(const GraphAxis& a) { return a.GetVisibleMin() > a.GetFullMin(); }
bool can_shift_up(const GraphAxis& a) { return a.GetVisibleMax() < a.GetFullMax(); }
bool can_zoom_out(const GraphAxis& a) { return a.CanZoom() && (can_shift_down(a) || can_shift_up(a)); }

}  // namespace

// --- predicates

bool CGraphFresp::CanCursorRight() {
    if (!Holds()) return false;
    if (View() == 6) return TimeView() != nullptr && TimeView()->cursor < TimeView()->maximum;
    return showCursorText && ViewRec().cursor < GetLastIndex();
}
bool CGraphFresp::CanCursorLeft() {
    if (!Holds()) return false;
    if (View() == 6) return TimeView() != nullptr && TimeView()->minimum < TimeView()->cursor;
    return showCursorText && GetFirstIndex() < ViewRec().cursor;
}
bool CGraphFresp::CanZoomXIn() {
    if (!Holds()) return false;
    if (View() == 6) return TimeView() != nullptr && minZoomWindow < TimeView()->last - TimeView()->first;
    if (View() == 2) return polar_.xAxis.CanZoom();
    return CGraphDynamic::CanZoomXIn();
}
bool CGraphFresp::CanZoomXOut() {
    if (!Holds()) return false;
    if (View() == 6) {
        const k2210::ViewBuffer* t = TimeView();
        return t != nullptr && (t->minimum < t->first || t->last < t->maximum);
    }
    if (View() == 2) return can_zoom_out(polar_.xAxis);
    return CGraphDynamic::CanZoomXOut();
}
bool CGraphFresp::CanZoomYIn() {
    if (!Holds()) return false;
    switch (View()) {
        case 6: return windows_[TimeA].yAxis.CanZoom();
        case 2: return polar_.yAxis.CanZoom();
        case 4:
        case 5: return false;
        case 7: return windows_[SpecA].yAxis.CanZoom() || windows_[SpecB].yAxis.CanZoom();
        default: return windows_[Mag0].yAxis.CanZoom();
    }
}
bool CGraphFresp::CanZoomYOut() {
    if (!Holds()) return false;
    switch (View()) {
        case 6: return can_zoom_out(windows_[TimeA].yAxis);
        case 2: return can_zoom_out(polar_.yAxis);
        case 4:
        case 5: return false;
        case 7: return can_zoom_out(windows_[SpecA].yAxis) || can_zoom_out(windows_[SpecB].yAxis);
        default: return can_zoom_out(windows_[Mag0].yAxis);
    }
}
bool CGraphFresp::CanScrollLeft() {
    if (!Holds()) return false;
    if (View() == 6) return TimeView() != nullptr && TimeView()->minimum < TimeView()->first;
    if (View() == 2) return can_shift_down(polar_.xAxis);
    return CGraphDynamic::CanScrollLeft();
}
bool CGraphFresp::CanScrollRight() {
    if (!Holds()) return false;
    if (View() == 6) return TimeView() != nullptr && TimeView()->last < TimeView()->maximum;
    if (View() == 2) return can_shift_up(polar_.xAxis);
    return CGraphDynamic::CanScrollRight();
}
bool CGraphFresp::CanShiftYUp() {
    if (!Holds()) return false;
    switch (View()) {
        case 6: return can_shift_up(windows_[TimeA].yAxis);
        case 2: return can_shift_up(polar_.yAxis);
        case 4:
        case 5: return false;
        case 7: return can_shift_up(windows_[SpecA].yAxis) || can_shift_up(windows_[SpecB].yAxis);
        default: return can_shift_up(windows_[Mag0].yAxis);
    }
}
bool CGraphFresp::CanShiftYDown() {
    if (!Holds()) return false;
    switch (View()) {
        case 6: return can_shift_down(windows_[TimeA].yAxis);
        case 2: return can_shift_down(polar_.yAxis);
        case 4:
        case 5: return false;
        case 7: return can_shift_down(windows_[SpecA].yAxis) || can_shift_down(windows_[SpecB].yAxis);
        default: return can_shift_down(windows_[Mag0].yAxis);
    }
}

// --- the arrays and the second (time) cursor

const double* CGraphFresp::GetCurveValues() {
    k2210::DataBufferFresp* f = Fresp();
    if (f == nullptr) return nullptr;
    const int view = View();
    auto data = [](k2210::Signal& s) { return s.Update(0).GetComponentData(0); };
    switch (view) {
        case 3: return data(f->GetAmplitudeView());
        // The spectrum of the active window: the one the view shows.
        case 7: return data(activeSubWindow == 1 ? f->GetAutoOutView() : f->GetAutoInView());
        case 4: return data(f->GetPhaseView());
        case 5: return data(f->GetCohView());
        default: break;
    }
    if (activeSubWindow == 2) return data(f->GetCohView());
    if (view == 1) return data(activeSubWindow == 1 ? f->GetImagView() : f->GetRealView());
    return data(activeSubWindow == 1 ? f->GetPhaseView() : f->GetAmplitudeView());
}

std::int32_t* CGraphFresp::GetSecondCursorAddress() { return TimeView() != nullptr ? &TimeView()->cursor : nullptr; }
int CGraphFresp::GetSecondCursorMin() const {
    auto* f = Fresp();
    return f != nullptr ? f->GetSecondView().minimum : 0;
}
int CGraphFresp::GetSecondCursorMax() const {
    auto* f = Fresp();
    return f != nullptr ? f->GetSecondView().maximum : 0;
}
k2210::ViewBuffer* CGraphFresp::GetZoomBand() { return TimeView(); }
double CGraphFresp::GetZoomBandValue() const {
    auto* f = Fresp();
    return f != nullptr ? f->GetSecondView().step : 0.0;
}

void CGraphFresp::FitTimeWindow(int first, int last) {
    k2210::ViewBuffer* t = TimeView();
    if (t == nullptr) return;
    const int width = last - first;
    if (first < t->minimum) first = t->minimum, last = first + width;
    if (last > t->maximum) last = t->maximum, first = last - width;
    t->first = std::max(first, t->minimum);
    t->last = std::min(last, t->maximum);
    for (Role r : {TimeA, TimeB}) windows_[r].SetXRange(t->first, t->last, false);
}

void CGraphFresp::ClampSecondCursor() {
    k2210::ViewBuffer* t = TimeView();
    if (t == nullptr) return;
    t->cursor = std::clamp(t->cursor, t->minimum, t->maximum);
    const int width = t->last - t->first;
    if (t->cursor < t->first) FitTimeWindow(t->cursor - width / 2, t->cursor - width / 2 + width);
    else if (t->cursor > t->last) FitTimeWindow(t->cursor + width / 2 - width, t->cursor + width / 2);
    else FitTimeWindow(t->first, t->last);
}

// --- actions

void CGraphFresp::CursorLeft(int level) {
    if (View() != 6) return CGraphDynamic::CursorLeft(level);
    k2210::ViewBuffer* t = TimeView();
    const double* a = Fresp()->GetTimeInView().Update(0).GetComponentData(0);
    if (t == nullptr || a == nullptr) return;
    t->cursor = windows_[TimeA].SearchPeakLeft(a, t->minimum, t->maximum, t->cursor, t->first, t->last, level,
                                               instrument_globals().cursorType == 0, true);
    ClampSecondCursor();
    RunListeners();
}
void CGraphFresp::CursorRight(int level) {
    if (View() != 6) return CGraphDynamic::CursorRight(level);
    k2210::ViewBuffer* t = TimeView();
    const double* a = Fresp()->GetTimeInView().Update(0).GetComponentData(0);
    if (t == nullptr || a == nullptr) return;
    t->cursor = windows_[TimeA].SearchPeakRight(a, t->minimum, t->maximum, t->cursor, t->first, t->last, level,
                                                instrument_globals().cursorType == 0, true);
    ClampSecondCursor();
    RunListeners();
}

void CGraphFresp::ZoomXOut() {
    if (View() == 2) return polar_.xAxis.ZoomOutAt(At(Fresp()->GetRealView().Update(0).GetComponentData(0)));
    if (View() != 6) return CGraphDynamic::ZoomXOut();
    k2210::ViewBuffer* t = TimeView();
    if (t->cursor < t->first || t->cursor > t->last) t->cursor = (t->first + t->last) / 2;
    const int w = t->last - t->first;
    FitTimeWindow(t->cursor - w, t->cursor + w);
}
void CGraphFresp::ZoomXIn() {
    if (View() == 2) return polar_.xAxis.ZoomInAt(At(Fresp()->GetRealView().Update(0).GetComponentData(0)));
    if (View() != 6) return CGraphDynamic::ZoomXIn();
    k2210::ViewBuffer* t = TimeView();
    if (t->cursor < t->first || t->cursor > t->last) t->cursor = (t->first + t->last) / 2;
    const int oldFirst = t->first, oldLast = t->last;
    const int q = (oldLast - oldFirst) / 4;
    FitTimeWindow(t->cursor - q, t->cursor + q);
    // A window that zooming out again would give back unchanged is no zoom.
    const int nf = t->first, nl = t->last;
    const int w = nl - nf;
    int of = t->cursor - w, ol = t->cursor + w;
    if (of < t->minimum) of = t->minimum, ol = of + 2 * w;
    if (ol > t->maximum) ol = t->maximum, of = ol - 2 * w;
    if (std::max(of, t->minimum) == nf && std::min(ol, t->maximum) == nl) FitTimeWindow(oldFirst, oldLast);
}

void CGraphFresp::ZoomYIn() {
    k2210::DataBufferFresp* f = Fresp();
    if (f == nullptr) return;
    switch (View()) {
        case 6: windows_[TimeA].yAxis.ZoomIn(); windows_[TimeB].yAxis.ZoomIn(); return;
        case 2: polar_.yAxis.ZoomInAt(At(f->GetImagView().Update(0).GetComponentData(0))); return;
        case 4:
        case 5: return;
        case 7: windows_[SpecA].yAxis.ZoomInAt(0.0); windows_[SpecB].yAxis.ZoomInAt(0.0); return;
        default: break;
    }
    if (const double* m = f->GetAmplitudeView().Update(0).GetComponentData(0)) {
        windows_[Mag0].yAxis.ZoomInAt(At(m));
        windows_[Mag3].yAxis.ZoomInAt(At(m));
    }
    if (const double* re = f->GetRealView().Update(0).GetComponentData(0)) windows_[Re1].yAxis.ZoomInAt(At(re));
    if (const double* im = f->GetImagView().Update(0).GetComponentData(0)) windows_[Im1].yAxis.ZoomInAt(At(im));
}
void CGraphFresp::ZoomYOut() {
    k2210::DataBufferFresp* f = Fresp();
    if (f == nullptr) return;
    switch (View()) {
        case 6: windows_[TimeA].yAxis.ZoomOut(); windows_[TimeB].yAxis.ZoomOut(); return;
        case 2: polar_.yAxis.ZoomOutAt(At(f->GetImagView().Update(0).GetComponentData(0))); return;
        case 4:
        case 5: return;
        case 7: windows_[SpecA].yAxis.ZoomOutAt(0.0); windows_[SpecB].yAxis.ZoomOutAt(0.0); return;
        default: break;
    }
    if (const double* m = f->GetAmplitudeView().Update(0).GetComponentData(0)) {
        windows_[Mag0].yAxis.ZoomOutAt(At(m));
        windows_[Mag3].yAxis.ZoomOutAt(At(m));
    }
    if (const double* re = f->GetRealView().Update(0).GetComponentData(0)) windows_[Re1].yAxis.ZoomOutAt(At(re));
    if (const double* im = f->GetImagView().Update(0).GetComponentData(0)) windows_[Im1].yAxis.ZoomOutAt(At(im));
}

void CGraphFresp::ScrollLeft(int level) {
    if (View() == 2) return polar_.xAxis.ShiftDown();
    if (View() != 6) return CGraphDynamic::ScrollLeft(level);
    k2210::ViewBuffer* t = TimeView();
    const int d = (t->last - t->first) / 5;
    FitTimeWindow(t->first - d, t->last - d);
}
void CGraphFresp::ScrollRight(int level) {
    if (View() == 2) return polar_.xAxis.ShiftUp();
    if (View() != 6) return CGraphDynamic::ScrollRight(level);
    k2210::ViewBuffer* t = TimeView();
    const int d = (t->last - t->first) / 5;
    FitTimeWindow(t->first + d, t->last + d);
}

void CGraphFresp::ShiftYUp(int) {
    switch (View()) {
        case 2: polar_.yAxis.ShiftUp(); return;
        case 6: windows_[TimeA].yAxis.ShiftUp(); windows_[TimeB].yAxis.ShiftUp(); return;
        case 7: windows_[SpecA].yAxis.ShiftUp(); windows_[SpecB].yAxis.ShiftUp(); return;
        case 4:
        case 5: return;
        default:
            for (Role r : {Mag0, Mag3, Re1, Im1}) windows_[r].yAxis.ShiftUp();
    }
}
void CGraphFresp::ShiftYDown(int) {
    switch (View()) {
        case 2: polar_.yAxis.ShiftDown(); return;
        case 6: windows_[TimeA].yAxis.ShiftDown(); windows_[TimeB].yAxis.ShiftDown(); return;
        case 7: windows_[SpecA].yAxis.ShiftDown(); windows_[SpecB].yAxis.ShiftDown(); return;
        case 4:
        case 5: return;
        default:
            for (Role r : {Mag0, Mag3, Re1, Im1}) windows_[r].yAxis.ShiftDown();
    }
}

void CGraphFresp::RefreshAxes() {
    if (buffer_ == nullptr) return;
    const k2210::ViewBuffer& v = ViewRec();
    for (int r = 0; r < kProportionalCount; ++r)
        if (r != TimeA && r != TimeB) windows_[r].SetXRange(v.first, v.last, false);
}
