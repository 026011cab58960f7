#include "gui/graphs/record_preview_wnd.h"

#include <algorithm>
#include <cfloat>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_theme.h"
#include "measure/sources/sound/audio_out.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "platform/format/channel_text.h"
#include "platform/format/numeric_text.h"
#include "project/recorder/record_file.h"

// ------------------------------------------------------------------ LayerWnd

LayerWnd::~LayerWnd() { DestroyWindow(); }

void LayerWnd::SetLayerCount(int n) {
    layers_.clear();
    for (int i = 0; i < n; ++i) layers_.push_back(std::make_unique<CBitmap>());
}

int LayerWnd::OnCreate(LPCREATESTRUCT cs) {
    CClientDC screen(this);
    drawDc.CreateCompatibleDC(&screen);
    sourceDc.CreateCompatibleDC(&screen);
    return CWnd::OnCreate(cs);
}

CDC* LayerWnd::SelectLayer(int i) {
    if (i < 0 || i >= LayerCount() || width <= 0 || height <= 0) return nullptr;
    oldPen_ = drawDc.SelectObject(&graph_colors().axesPen);
    oldFont_ = drawDc.SelectObject(&theme::fontSmall);
    oldBrush_ = drawDc.SelectObject(&graph_colors().backgroundBrush);
    oldBitmap_ = drawDc.SelectObject(layers_[static_cast<std::size_t>(i)].get());
    if (i > 0) {
        oldSourceBitmap_ = sourceDc.SelectObject(layers_[static_cast<std::size_t>(i - 1)].get());
        drawDc.BitBlt(0, 0, width, height, &sourceDc, 0, 0, SRCCOPY);
        sourceDc.SelectObject(oldSourceBitmap_);
    }
    return &drawDc;
}

void LayerWnd::RestoreDc() {
    if (oldBitmap_ == nullptr) return;
    drawDc.SelectObject(oldPen_);
    drawDc.SelectObject(oldFont_);
    drawDc.SelectObject(oldBrush_);
    drawDc.SelectObject(oldBitmap_);
    oldBitmap_ = nullptr;
}

void LayerWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    width = cx;
    height = cy;
    if (cx <= 0 || cy <= 0) return;
    CClientDC screen(this);
    for (auto& layer : layers_) {
        layer = std::make_unique<CBitmap>();
        layer->CreateCompatibleBitmap(&screen, cx, cy);
    }
    region.DeleteObject();
    region.CreateRectRgn(0, 0, cx, cy);
    Layout();
}

void LayerWnd::OnPaint() {
    CPaintDC dc(this);
    if (layers_.empty() || width <= 0 || height <= 0) return;
    CBitmap* old = sourceDc.SelectObject(layers_.back().get());
    dc.BitBlt(0, 0, width, height, &sourceDc, 0, 0, SRCCOPY);
    sourceDc.SelectObject(old);
}

void LayerWnd::OnDestroy() {
    region.DeleteObject();
    CWnd::OnDestroy();
}

// -------------------------------------------------------- LayerWndRecPreview

namespace {

constexpr UINT kPreviewActivate = 0x8020;

CString hms(std::uint64_t seconds) {
    CString s;
    s.Format(L"%02d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
             static_cast<int>(seconds % 60));
    return s;
}

// A 3-pixel frame along the client area.
void draw_frame(CDC& dc, int w, int h, COLORREF c) {
    dc.FillSolidRect(0, 0, w, 3, c);
    dc.FillSolidRect(0, h - 3, w, 3, c);
    dc.FillSolidRect(0, 0, 3, h, c);
    dc.FillSolidRect(w - 3, 0, 3, h, c);
}

}  // namespace

LayerWndRecPreview::LayerWndRecPreview() {
    commands_[kScrollBack].Set(this, &LayerWndRecPreview::ScrollBackKey, true);
    commands_[kScrollForward].Set(this, &LayerWndRecPreview::ScrollForwardKey, true);
    commands_[kPreviousChannel].Set(this, &LayerWndRecPreview::PreviousChannel);
    commands_[kNextChannel].Set(this, &LayerWndRecPreview::NextChannel);
    commands_[kNothing1].Set(this, &LayerWndRecPreview::Nothing);
    commands_[kNothing2].Set(this, &LayerWndRecPreview::Nothing);
    commands_[kVolumeUp].Set(this, &LayerWndRecPreview::VolumeUp, true);
    commands_[kVolumeDown].Set(this, &LayerWndRecPreview::VolumeDown, true);
}

BOOL LayerWndRecPreview::DestroyWindow() {
    if (GetSafeHwnd() != nullptr) show_arrow_hints(false);
    return LayerWnd::DestroyWindow();
}

void LayerWndRecPreview::ScrollBackKey() { ScrollBack(key_repeat_count()); }
void LayerWndRecPreview::ScrollForwardKey() { ScrollForward(key_repeat_count()); }

BOOL LayerWndRecPreview::Attach(RecordFile* record, CWnd* parent, const RECT& rect, UINT id) {
    record_ = record;
    if (record_ != nullptr && record_->Reader().EntryCount() == 0) {
        // On its first use the record starts at its first AC channel.
        record_->LoadPreviewIfEmpty();
        const std::size_t n = record_->Reader().EntryCount();
        for (std::size_t i = 0; i < n; ++i) {
            const ChannelEntry* e = record_->GetChannel();
            if (e == nullptr || e->kind == ChannelEntry::kAc) break;
            record_->NextChannel();
        }
    }
    firstPoint_ = 0;
    lastPoint_ = record_ ? std::max<std::int64_t>(0, record_->Reader().BlockCount() - 1) : 0;
    // The x axis spans exactly the preview points, so a click maps to its point.
    plotWindow_.xAxis.SetMode(GraphAxis::ModeData);
    plotWindow_.xAxis.SetRoundRange(false);
    SetLayerCount(2);
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

std::int64_t LayerWndRecPreview::Position() const {
    return record_ ? static_cast<std::int64_t>(record_->GetPosition()) : 0;
}

bool LayerWndRecPreview::CanScrollBack() const { return record_ && record_->IsIdle() && Position() > firstPoint_; }
bool LayerWndRecPreview::CanScrollForward() const {
    return record_ && record_->IsIdle() && Position() < lastPoint_;
}
bool LayerWndRecPreview::HasNextChannel() const {
    if (!record_) return false;
    const ChannelEntry* current = record_->GetChannel();
    const std::size_t n = record_->Reader().EntryCount();
    return current != nullptr && record_->GetChannelAt(n - 1) != current;
}
bool LayerWndRecPreview::HasPreviousChannel() const {
    if (!record_) return false;
    const ChannelEntry* current = record_->GetChannel();
    return current != nullptr && record_->GetChannelAt(0) != current;
}

bool LayerWndRecPreview::CanLeftKey() const {
    if (record_ == nullptr || !record_->IsIdle()) return audio_volume().Level() < AudioVolume::kMaxLevel;
    return Position() > 0;
}

bool LayerWndRecPreview::CanRightKey() const {
    if (record_ == nullptr || !record_->IsIdle()) return audio_volume().Level() >= AudioVolume::kMinLevel + 1;
    return Position() < lastPoint_;
}

bool LayerWndRecPreview::IsZoomed() const { return record_ != nullptr && record_->IsIdle(); }

bool LayerWndRecPreview::CanRaiseVolume() const {
    return engine_build() && audio_volume().Level() < AudioVolume::kMaxLevel;
}

bool LayerWndRecPreview::CanLowerVolume() const {
    return engine_build() && audio_volume().Level() > AudioVolume::kMinLevel;
}

void LayerWndRecPreview::VolumeUp() {
    if (engine_build()) StepVolume(1);
}

void LayerWndRecPreview::VolumeDown() {
    if (engine_build()) StepVolume(-1);
}

// The output ignores a level outside its range, so a key at a limit changes nothing.
void LayerWndRecPreview::StepVolume(int delta) {
    AudioVolume& level = audio_volume();
    level.SetLevel(level.Level() + delta);
    if (active_ && GetSafeHwnd()) UpdateSoftButtons();
}

void LayerWndRecPreview::UpdateSoftButtons() {
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    show_arrow_hints(true);
    const bool previous = HasPreviousChannel(), next = HasNextChannel();
    bar.SetButton(14, &img.up, &empty_text(), previous);
    bar.SetButton(13, &img.down, &empty_text(), next);
    set_up_down_hint(previous || next ? k2210::graph_texts().SelectChannel : CString());
    if (!IsZoomed()) {
        if (!engine_build()) {
            set_left_right_hints(CString(), CString());
            return;
        }
        // The level keys carry the up and down arrows of buttons 14 and 13.
        const bool raise = CanRaiseVolume();
        bar.SetButton(11, &img.up, &empty_text(), raise);
        const bool lower = CanLowerVolume();
        bar.SetButton(10, &img.down, &empty_text(), lower);
        if (!raise && !lower) {
            set_left_right_hints(CString(), CString());
            return;
        }
        UpdateVolumeHints();
        return;
    }
    const bool back = CanScrollBack(), forward = CanScrollForward();
    bar.SetButton(11, &img.left, &empty_text(), back);
    bar.SetButton(10, &img.right, &empty_text(), forward);
    set_left_right_hint(back || forward ? k2210::graph_texts().Cursor : CString());
}

void LayerWndRecPreview::UpdateVolumeHints() {
    const AudioVolume& level = audio_volume();
    if (level.IsClipping()) {
        set_left_right_hints(k2210::stethoscope_texts().Volume, k2210::error_texts().Overload);
        return;
    }
    CString value;
    value.Format(L"%d", level.Level() + 50);
    set_left_right_hints(k2210::stethoscope_texts().Volume, value);
}

void LayerWndRecPreview::NextChannel() {
    if (!HasNextChannel()) return;
    record_->NextChannel();
    Rebuild();
}

void LayerWndRecPreview::PreviousChannel() {
    if (!HasPreviousChannel()) return;
    record_->PreviousChannel();
    Rebuild();
}

// The block one cursor step away: by the "cursor type" setting either the
// samples of a pixel (accelerated by the repeat count n) or the largest value
// of the current channel in the next pixel column of the preview.
std::int64_t LayerWndRecPreview::StepTarget(int n, bool forward) const {
    const std::int64_t position = Position();
    const ChannelEntry* d = record_->GetChannel();
    const std::int64_t points = shownPoints_;
    if (instrument_globals().cursorType != 0 && d != nullptr && points >= 2 &&
        d->shownMax.size() >= static_cast<std::size_t>(points)) {
        const RecordPreviewReader& reader = record_->Reader();
        const int last = static_cast<int>(points - 1);
        const int cursor = static_cast<int>(std::clamp<std::int64_t>(reader.PointOfBlock(position), 0, last));
        if (forward) {
            const int p = plotWindow_.SearchPeakRight(d->shownMax.data(), 0, last, cursor, 0, last, n, false, false);
            if (p >= last) return lastPoint_;
            return std::min(lastPoint_, std::max(position + 1, reader.BlockOfPoint(p)));
        }
        const int p = plotWindow_.SearchPeakLeft(d->shownMax.data(), 0, last, cursor, 0, last, n, false, false);
        if (p <= 0) return firstPoint_;
        return std::max(firstPoint_, std::min(position - 1, reader.BlockOfPoint(p)));
    }
    const int w = std::max(1, plotWindow_.plotRect.Width());
    const std::int64_t span = lastPoint_ - firstPoint_ + 1;
    const std::int64_t step = std::max<std::int64_t>(1, span / w) * (std::max(0, n - 10) / 5 + 1);
    return forward ? std::min(lastPoint_, position + step) : std::max(firstPoint_, position - step);
}

void LayerWndRecPreview::ScrollBack(int n) {
    if (!IsZoomed()) {
        VolumeUp();
        return;
    }
    if (!CanScrollBack()) return;
    record_->SetPosition(static_cast<std::uint64_t>(StepTarget(n, false)));
    Refresh();
}

void LayerWndRecPreview::ScrollForward(int n) {
    if (!IsZoomed()) {
        VolumeDown();
        return;
    }
    if (!CanScrollForward()) return;
    record_->SetPosition(static_cast<std::uint64_t>(StepTarget(n, true)));
    Refresh();
}

void LayerWndRecPreview::SetActive(bool active, bool focused) {
    if (active == active_ && focused == focused_) return;
    active_ = active;
    focused_ = focused;
    if (active_ && focused_) UpdateSoftButtons();
    RenderBase();
    RenderOverlay();
    Repaint();
}

void LayerWndRecPreview::Refresh() {
    if (active_) UpdateSoftButtons();
    RenderOverlay();
    Repaint();
}

void LayerWndRecPreview::Rebuild() {
    if (active_) UpdateSoftButtons();
    RenderBase();
    RenderOverlay();
    Repaint();
}

void LayerWndRecPreview::Repaint() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void LayerWndRecPreview::Layout() {
    textRect_ = CRect(0, 0, width, height);
    textRect_.DeflateRect(5, 5);
    CRect plot = textRect_;
    plot.top += theme::smallFontHeight;
    plotWindow_.LayoutAxes(plot, 0, false);
    RenderBase();
    RenderOverlay();
}

void LayerWndRecPreview::RenderBase() {
    if (record_ == nullptr) return;
    CDC* dc = SelectLayer(0);
    if (dc == nullptr) return;
    GraphColors& colours = graph_colors();
    dc->FillSolidRect(0, 0, width, height, colours.background);
    RecordPreviewReader& reader = record_->Reader();
    const bool playing = reader.Busy();
    const std::int64_t n = reader.CopyToDisplay();
    shownPoints_ = n;
    if (const ChannelEntry* d = record_->GetChannel()) {
        CString c;
        const COLORREF curve = d->kind == ChannelEntry::kTacho ? colours.tacho
                                                                : colours.signal[static_cast<std::size_t>(d->channel) % 4].colour;
        const CString name = d->kind == ChannelEntry::kTacho ? k2210::common_texts().Speed
                             : d->kind == ChannelEntry::kDc  ? format_dc_channel_name(d->channel)
                                                             : format_channel_name(d->channel);
        c.Format(L"%s - %s ", record_->name.c_str(), name.GetString());
        if (n >= 1 && d->shownMin.size() >= static_cast<std::size_t>(n)) {
            plotWindow_.xAxis.SetRange(0, static_cast<double>(reader.PointCount() - 1));
            const double lo = *std::min_element(d->shownMin.begin(), d->shownMin.begin() + n);
            const double hi = *std::max_element(d->shownMax.begin(), d->shownMax.begin() + n);
            double factor = 1.0, offset = 0.0;
            std::wstring unit;
            record_->GetChannelScale(factor, offset, unit);
            plotWindow_.yAxis.ResetEnvelope();
            plotWindow_.yAxis.SetDefaultRange(lo, hi);
            plotWindow_.yAxis.SetUnitFactor(factor);
            plotWindow_.yAxis.SetUnitOffset(offset);
            CString range;
            range.Format(L"(%s; %s)%s", format_graph_value(plotWindow_.yAxis.GetVisibleMin(), false).GetString(),
                         format_graph_value(plotWindow_.yAxis.GetVisibleMax(), false).GetString(), unit.c_str());
            c += range;
            CPen pen(PS_SOLID, 1, curve);
            plotWindow_.SelectClip(*dc);
            plotWindow_.DrawMinMaxBand(*dc, &pen, d->shownMin.data(), d->shownMax.data(), 0,
                                       static_cast<int>(n - 1));
            plotWindow_.ClearClip(*dc);
        }
        dc->SelectObject(&theme::fontSmall);
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(colours.background);
        dc->SetTextColor(colours.textNotSelected);
        dc->TextOut(textRect_.left, textRect_.top, c);
        const CString note = d->StatusText();
        if (!note.IsEmpty()) {
            dc->SetTextColor(colours.textWarning);
            dc->TextOut(textRect_.left + dc->GetTextExtent(c).cx, textRect_.top, CString(L"    ") + note);
        }
    }
    if (!playing && !reader.ErrorText().empty()) {
        CString text;
        text.Format(L"No Preview - %s", reader.ErrorText().c_str());
        dc->SetTextColor(colours.textNotSelected);
        plotWindow_.DrawCaption(*dc, text, CString());
    }
    draw_frame(*dc, width, height, active_ && focused_ ? colours.graphSelected : colours.graphNotSelected);
    RestoreDc();
    if (playing && !timerOn_) timerOn_ = SetTimer(1, 500) != 0;
    if (!playing && timerOn_) {
        KillTimer(1);
        timerOn_ = false;
    }
}

void LayerWndRecPreview::RenderOverlay() {
    if (record_ == nullptr) return;
    CDC* dc = SelectLayer(1);
    if (dc == nullptr) return;
    GraphColors& colours = graph_colors();
    RecordPreviewReader& reader = record_->Reader();
    if (reader.PointCount() > 0) {
        const int x = plotWindow_.XPixel(static_cast<double>(reader.PointOfBlock(Position())));
        plotWindow_.SelectClip(*dc);
        CPen* old = dc->SelectObject(&colours.cursorPen);
        dc->MoveTo(x, plotWindow_.plotRect.top);
        dc->LineTo(x, plotWindow_.plotRect.bottom);
        dc->SelectObject(old);
        plotWindow_.ClearClip(*dc);
    }
    const std::uint64_t blocks = static_cast<std::uint64_t>(std::max<std::int64_t>(1, reader.BlockCount()));
    const std::uint64_t duration = record_->GetDuration() / 10000000ULL;
    const std::uint64_t position = duration * static_cast<std::uint64_t>(Position()) / blocks;
    CString text;
    text.Format(L"%s / %s", hms(position).GetString(), hms(duration).GetString());
    dc->SelectObject(&theme::fontSmall);
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(colours.background);
    dc->SetTextColor(colours.textNotSelected);
    CRect r = textRect_;
    dc->DrawText(text, &r, DT_RIGHT | DT_TOP | DT_SINGLELINE);
    RestoreDc();
}

void LayerWndRecPreview::MoveToPoint(CPoint p) {
    if (record_ == nullptr || !record_->IsIdle()) return;
    int index = -1;
    if (!plotWindow_.PointToIndex(p, index) || index < 0) return;
    const std::int64_t block = record_->Reader().BlockOfPoint(index);
    record_->SetPosition(static_cast<std::uint64_t>(std::clamp(block, firstPoint_, lastPoint_)));
    Refresh();
    notify_keyboard_panel();
}

void LayerWndRecPreview::OnLButtonDown(UINT, CPoint p) {
    if (!active_) {
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(kPreviewActivate, 1, 0);
        return;
    }
    MoveToPoint(p);
}

// A quick second click moves the position as the first did.
void LayerWndRecPreview::OnLButtonDblClk(UINT flags, CPoint p) { OnLButtonDown(flags, p); }

void LayerWndRecPreview::OnMouseMove(UINT flags, CPoint p) {
    if ((flags & MK_LBUTTON) != 0 && active_) MoveToPoint(p);
}

void LayerWndRecPreview::OnTimer(UINT_PTR) { Rebuild(); }
