#include "modules/analysis/wnd_pelto.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>

#include "core/buffers/pelto_buffer.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "modules/analysis/analysis_screen.h"

WndPelto::WndPelto(PeltoRecord* record, PeltoIconStore* icons) : pelto_(icons), record_(record) {}

WndPelto::~WndPelto() {
    // The graphs read the buffer: they go before the window.
    for (CWnd* w : std::initializer_list<CWnd*>{&spectrum_, &orders_, &pelto_, &verdict_})
        if (w->GetSafeHwnd()) w->DestroyWindow();
}

k2210::DataBufferPelto* WndPelto::Buffer() const { return record_ != nullptr ? record_->holder.Get() : nullptr; }

BOOL WndPelto::CreateIn(CWnd* parent, const RECT& rect) {
    return CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, 0);
}

int WndPelto::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    k2210::DataBufferPelto* b = Buffer();
    if (b != nullptr) {
        pelto_.AttachBuffer(this, b);
        if (k2210::DataBuffer* part = b->GetPart(k2210::DataBufferPelto::PartSpectrum)) spectrum_.AttachBuffer(this, part);
        if (k2210::DataBuffer* part = b->GetPart(k2210::DataBufferPelto::PartAps)) orders_.AttachBuffer(this, part);
    }
    status_.SetBuffer(b);
    verdict_.format = DT_VCENTER | DT_WORDBREAK;
    create_child_window(verdict_, this, RECT{0, 0, 0, 0}, 4);
    // The screen takes the keys; the window only shows.
    EnableWindow(FALSE);
    return 0;
}

bool WndPelto::OrdersShown() const { return record_ != nullptr && record_->speedKnown && orders_.GetBuffer() != nullptr; }

void WndPelto::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0) return;
    // Three text lines are too few for the condition graph's bars and pie on a tall window:
    // it takes at least two fifths of the height; the order line at least a tenth.
    const int h = verdict_.GetHeightForLines(1) - 12;
    const int graphBottom = std::max(3 * h + 1, 2 * cy / 5);
    if (pelto_.GetBuffer() != nullptr) pelto_.SetGraphNumber(0, CRect(1, 1, cx - 1, graphBottom));
    int top = graphBottom + 2;
    if (orders_.GetBuffer() != nullptr) {
        if (OrdersShown()) {
            const int line = std::max(h, cy / 10);
            orders_.SetGraphNumber(1, CRect(1, top, cx - 1, top + line));
            top += line + 2;
        } else {
            orders_.HideGraph(1);
        }
    }
    const int verdictHeight = verdict_.GetHeightForLines(4);
    const int verdictTop = std::max(top, cy - verdictHeight);
    verdict_.MoveWindow(1, verdictTop, cx - 2, cy - verdictTop, FALSE);
    if (spectrum_.GetBuffer() != nullptr) spectrum_.SetGraphNumber(2, CRect(1, top, cx - 1, std::max(top, verdictTop - 2)));
    Reset();
}

void WndPelto::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillRect(&r, &graph_colors().backgroundBrush);
}

BOOL WndPelto::OnEraseBkgnd(CDC*) { return TRUE; }

CString WndPelto::VerdictText() const { return Buffer() != nullptr ? status_.StatusText() : CString(); }

void WndPelto::ScaleSpectrum() {
    if (spectrum_.GetBuffer() == nullptr) return;
    const double range = pelto_spectrum_range(status_.RunningSpeed());
    if (!(range > 0.0)) return;
    range_ = range;
    k2210::DataBuffer* b = spectrum_.GetBuffer();
    std::lock_guard lock(b->GetLock());
    spectrum_.SetVisibleRangeByValue(0.0, range);
    // A cursor the user has not moved stands on the running speed's line, not at 0 Hz where the
    // read-out says nothing.
    const double step = b->GetOwnDefinition().GetAbscissaStep();
    const std::int32_t at = step > 0.0 ? static_cast<std::int32_t>(std::lround(status_.RunningSpeed() / step)) : 0;
    if (b->GetView().cursor == 0 && at > 0 && at < b->GetOwnHeader().GetValueCount()) b->GetView().cursor = at;
}

void WndPelto::Reset() {
    if (GetSafeHwnd() == nullptr) return;
    if (pelto_.GetBuffer() != nullptr) pelto_.Refresh();
    ScaleSpectrum();
    verdict_.SetTextAndRedraw(VerdictText());
    if (spectrum_.GetBuffer() != nullptr) spectrum_.Refresh();
    if (OrdersShown()) orders_.Refresh();
    Invalidate();
}

void WndPelto::RefreshTick() {
    if (GetSafeHwnd() == nullptr) return;
    k2210::DataBufferPelto* b = Buffer();
    bool fresh = false;
    if (b != nullptr) {
        std::lock_guard lock(b->GetLock());
        fresh = b->IsChanged();
    }
    if (pelto_.GetBuffer() != nullptr) refresh_graph_if_changed(pelto_);
    if (fresh) ScaleSpectrum();
    if (fresh) verdict_.SetTextIfChanged(VerdictText());
    if (spectrum_.GetBuffer() != nullptr) refresh_graph_if_changed(spectrum_);
    if (OrdersShown()) refresh_graph_if_changed(orders_);
}
