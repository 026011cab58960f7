#include "modules/analysis/wnd_mca.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>

#include "core/buffers/current_analysis_buffer.h"
#include "gui/framework/ui_theme.h"
#include "modules/analysis/analysis_screen.h"

namespace {

// The spectrum parts of the MCSA layout: dB over a range of `range` dB.
void set_display(k2210::DataBuffer* part, double range) {
    if (part == nullptr) return;
    std::lock_guard lock(part->GetLock());
    k2210::GraphProperties& p = part->GetMeasRecord().graphProperties;
    p.axisY = 2;
    p.rangeDb = range;
}

}  // namespace

WndMca::WndMca(k2210::DataBufferMca* buffer) : buffer_(buffer) {}

WndMca::~WndMca() {
    for (CWnd* w : std::initializer_list<CWnd*>{&result_, &rotor_, &spectrum_})
        if (w->GetSafeHwnd()) w->DestroyWindow();
}

BOOL WndMca::CreateIn(CWnd* parent, const RECT& rect) {
    return CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, 0);
}

int WndMca::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (buffer_ == nullptr) return 0;
    set_display(buffer_->GetMainBuffer(), 100.0);
    set_display(buffer_->GetPartBuffer(0), 100.0);
    result_.AttachBuffer(this, buffer_);
    if (k2210::DataBuffer* part = buffer_->GetPartBuffer(0)) spectrum_.AttachBuffer(this, part);
    if (k2210::DataBuffer* main = buffer_->GetMainBuffer()) rotor_.AttachBuffer(this, main);
    active_ = &rotor_;
    return 0;
}

void WndMca::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0) return;
    int top = cy;
    if (result_.GetBuffer() != nullptr) top = result_.PlaceAtBottom(CRect(0, 0, cx, cy));
    viewRect_ = CRect(0, 0, cx, top);
    for (CGraphSpectrum* v : {&rotor_, &spectrum_}) {
        if (v->GetBuffer() == nullptr) continue;
        if (v == active_) v->SetGraphNumber(0, viewRect_);
        else v->HideGraph(0);
    }
}

void WndMca::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillRect(&r, &graph_colors().backgroundBrush);
}

BOOL WndMca::OnEraseBkgnd(CDC*) { return TRUE; }

void WndMca::Refresh() {
    for (CGraph* g : std::initializer_list<CGraph*>{&result_, &rotor_, &spectrum_})
        if (g->GetBuffer() != nullptr && g->GetSafeHwnd()) g->Refresh();
    if (GetSafeHwnd()) Invalidate();
}

void WndMca::RefreshTick() {
    if (active_ != nullptr) PlaceUnmovedCursor(*active_);
    for (CGraph* g : std::initializer_list<CGraph*>{&result_, &rotor_, &spectrum_})
        if (g->GetBuffer() != nullptr) refresh_graph_if_changed(*g);
}

void WndMca::SetActiveView(CGraphSpectrum* view) {
    if (view == active_ || view == nullptr || view->GetBuffer() == nullptr) return;
    if (active_ != nullptr && active_->GetSafeHwnd()) active_->HideGraph(0);
    active_ = view;
    if (!viewRect_.IsRectEmpty()) active_->SetGraphNumber(0, viewRect_);
}

void WndMca::SetRange(CGraphSpectrum& view, double from, double to) {
    from_ = from;
    to_ = to;
    if (view.GetBuffer() == nullptr || !(to > from)) return;
    k2210::DataBuffer& b = *view.GetBuffer();
    std::lock_guard lock(b.GetLock());
    view.SetVisibleRangeByValue(from, to);
    // A cursor left outside the view reads out a line nobody sees (f=0 under a 46 to 54 Hz
    // view): it moves onto the strongest line shown.
    k2210::ViewBuffer& v = b.GetView();
    if (v.cursor >= v.first && v.cursor <= v.last) return;
    v.cursor = strongest_shown_line(b);
}

void WndMca::PlaceUnmovedCursor(CGraphSpectrum& view) {
    k2210::DataBuffer* b = view.GetBuffer();
    if (b == nullptr || buffer_ == nullptr) return;
    // The reading is the line frequency's line (else the strongest one shown).
    const k2210::McaEvaluation& e = buffer_->GetEvaluation();
    double step = 0.0;
    {
        std::lock_guard lock(b->GetLock());
        step = b->GetOwnDefinition().GetAbscissaStep();
    }
    std::int32_t at = 0;
    const double line = step > 0.0 ? e.lineFrequency / step : 0.0;
    if (!e.lineFrequencyInvalid && line > 0.0 && line < 2e9) at = static_cast<std::int32_t>(std::lround(line));
    place_unmoved_cursor(*b, at);
}

void WndMca::ShowRotor() {
    if (buffer_ == nullptr) return;
    const k2210::McaEvaluation& e = buffer_->GetEvaluation();
    SetActiveView(&rotor_);
    SetRange(rotor_, e.mainViewFrom, e.mainViewTo);
    if (rotor_.GetSafeHwnd()) rotor_.Refresh();
}

bool WndMca::GroupShown(int key) const {
    const k2210::DataBuffer* part = spectrum_.GetBuffer();
    if (part == nullptr) return false;
    const auto& map = part->GetItemMap();
    const auto it = map.find(key);
    return it != map.end() && it->second.IsShown();
}

void WndMca::ShowGroups(bool eccentricity, double displayRange) {
    k2210::DataBuffer* part = spectrum_.GetBuffer();
    if (part == nullptr) return;
    set_display(part, displayRange);
    std::lock_guard lock(part->GetLock());
    auto& map = part->GetItemMap();
    map[kEccentricityGroup].SetShown(eccentricity);
    map[kPowerQualityGroup].SetShown(!eccentricity);
    if (auto it = map.find(kFirstCurveGroup); it != map.end()) it->second.SetShown(eccentricity);
}

void WndMca::ShowPowerQuality() {
    if (buffer_ == nullptr) return;
    ShowGroups(false, 100.0);
    SetActiveView(&spectrum_);
    SetRange(spectrum_, 0.0, buffer_->GetEvaluation().harmonicsEnd);
    if (spectrum_.GetSafeHwnd()) spectrum_.Refresh();
}

void WndMca::ShowEccentricity() {
    if (buffer_ == nullptr) return;
    ShowGroups(true, 140.0);
    const k2210::McaEvaluation& e = buffer_->GetEvaluation();
    SetActiveView(&spectrum_);
    SetRange(spectrum_, e.rotorViewFrom, e.rotorViewTo);
    if (spectrum_.GetSafeHwnd()) spectrum_.Refresh();
}

bool WndMca::IsEccentricityView() const { return active_ == &spectrum_ && GroupShown(kEccentricityGroup); }

bool WndMca::IsPowerQualityView() const { return active_ == &spectrum_ && GroupShown(kPowerQualityGroup); }

bool WndMca::HasEccentricity() const {
    return buffer_ != nullptr && buffer_->GetDefinition().params.mcsa.word_b != 0;
}

void WndMca::ToggleCursor() {
    const bool on = !rotor_.showCursorText;
    rotor_.showCursorText = on;
    spectrum_.showCursorText = on;
    Refresh();
}
