#include "gui/graphs/record_overview_wnd.h"

#include <algorithm>

#include "core/units/unit.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/channel_text.h"
#include "platform/format/date_format.h"
#include "platform/format/duration_text.h"
#include "platform/format/numeric_text.h"
#include "platform/localisation/text_sections.h"
#include "project/recorder/record_file.h"

namespace {

// A 3-pixel frame along the client area.
void draw_frame(CDC& dc, int w, int h, COLORREF c) {
    dc.FillSolidRect(0, 0, w, 3, c);
    dc.FillSolidRect(0, h - 3, w, 3, c);
    dc.FillSolidRect(0, 0, 3, h, c);
    dc.FillSolidRect(w - 3, 0, 3, h, c);
}

FILETIME add_ticks(const FILETIME& t, std::uint64_t ticks) {
    const std::uint64_t v = ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) + ticks;
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

}  // namespace

LayerWndRecPreviewAll::LayerWndRecPreviewAll() {
    using Self = LayerWndRecPreviewAll;
    using Member = void (Self::*)(int);
    static constexpr Member members[] = {
        &Self::ScrollSelectionLeft, &Self::ScrollSelectionRight, &Self::ShrinkSelection, &Self::GrowSelection,
        &Self::ZoomIn,              &Self::ZoomOut,              &Self::ZoomYOut,        &Self::ZoomYIn,
        &Self::PageBack,            &Self::PageForward,          &Self::ShiftYUp,        &Self::ShiftYDown,
        &Self::KeyLeft,             &Self::KeyRight,             &Self::KeyUp,           &Self::KeyDown};
    static_assert(std::size(members) == kNextArrowMode);
    for (int i = 0; i < kNextArrowMode; ++i) {
        const Member m = members[i];
        commands_[i] = Ftion(
            [this, m] {
                (this->*m)(key_repeat_count());
                return true;
            },
            true);
    }
    commands_[kNextArrowMode] = Ftion([this] {
        NextArrowMode();
        return true;
    });
}

BOOL LayerWndRecPreviewAll::DestroyWindow() {
    if (GetSafeHwnd() != nullptr) show_arrow_hints(false);
    return LayerWnd::DestroyWindow();
}

BOOL LayerWndRecPreviewAll::Attach(RecordFile* record, CWnd* parent, const RECT& rect, UINT id) {
    playing_ = false;
    record_ = record;
    channelCount_ = 0;
    windows_.clear();
    captions_.clear();
    captionColours_.clear();
    zoomHistory_.clear();
    fullStart_ = loadedStart_ = 0;
    fullEnd_ = loadedEnd_ = selStart_ = selEnd_ = 0;
    minLength_ = 1;
    if (record_ != nullptr) {
        record_->LoadPreviewIfEmpty();
        recordStart_ = record_->GetStartTime();
        RecordPreviewReader& reader = record_->Reader();
        channelCount_ = static_cast<int>(reader.EntryCount());
        fullEnd_ = loadedEnd_ = std::max<std::int64_t>(0, reader.TotalSamples() - 1);
        // One second of samples, but never more than the record holds.
        minLength_ = std::clamp<std::int64_t>(record_->PlaybackSetup().GetRate(), 1, fullEnd_ + 1);
        const std::int64_t h = fullEnd_ / 2, q = h / 2;
        selStart_ = q;
        selEnd_ = std::max(h + q, selStart_ + minLength_ - 1);
        Clamp();
        // The reader may hold another span of an earlier view.
        if (channelCount_ > 0) reader.SetWholeRange();
    }
    for (int i = 0; i < channelCount_; ++i) {
        auto w = std::make_unique<SignalWindowProporcional>();
        w->yAxis.SetMode(GraphAxis::ModeEnvelope);
        // The x axis spans exactly the preview points, so a pixel maps back to its sample.
        w->xAxis.SetMode(GraphAxis::ModeData);
        w->xAxis.SetRoundRange(false);
        w->useLeftMargin = false;
        windows_.push_back(std::move(w));
    }
    captions_.assign(static_cast<std::size_t>(channelCount_), CString());
    captionColours_.assign(static_cast<std::size_t>(channelCount_), graph_colors().textNotSelected);
    rows_.assign(static_cast<std::size_t>(channelCount_), CRect());
    SetLayerCount(2);
    arrowMode_ = 0;
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

void LayerWndRecPreviewAll::GetSelection(std::int64_t& from, std::int64_t& to) const {
    from = to = 0;
    if (record_ == nullptr) return;
    from = record_->Reader().BlockOfSample(selStart_);
    to = record_->Reader().BlockOfSample(selEnd_);
}

// ------------------------------------------------------------------ the commands

std::int64_t LayerWndRecPreviewAll::Step(int n) const {
    const int w = windows_.empty() ? 1 : std::max(1, windows_.front()->plotRect.Width());
    return std::max<std::int64_t>(1, (loadedEnd_ - loadedStart_) / w) * (std::max(0, n - 10) / 5 + 1);
}

void LayerWndRecPreviewAll::KeyLeft(int n) {
    if (arrowMode_ == 0) ScrollSelectionLeft(n);
    else if (arrowMode_ == 1) ZoomIn(n);
    else PageBack(n);
}
void LayerWndRecPreviewAll::KeyRight(int n) {
    if (arrowMode_ == 0) ScrollSelectionRight(n);
    else if (arrowMode_ == 1) ZoomOut(n);
    else PageForward(n);
}
void LayerWndRecPreviewAll::KeyUp(int n) {
    if (arrowMode_ == 0) ShrinkSelection(n);
    else if (arrowMode_ == 1) ZoomYOut(n);
    else ShiftYUp(n);
}
void LayerWndRecPreviewAll::KeyDown(int n) {
    if (arrowMode_ == 0) GrowSelection(n);
    else if (arrowMode_ == 1) ZoomYIn(n);
    else ShiftYDown(n);
}

void LayerWndRecPreviewAll::ScrollSelectionLeft(int n) {
    if (CanScrollSelectionLeft()) {
        const std::int64_t s = Step(n);
        selStart_ -= s;
        selEnd_ -= s;
        Clamp();
    }
    Finish(false);
}

void LayerWndRecPreviewAll::ScrollSelectionRight(int n) {
    if (CanScrollSelectionRight()) {
        const std::int64_t s = Step(n);
        selStart_ += s;
        selEnd_ = std::min(selEnd_ + s, loadedEnd_);
        if (selStart_ + minLength_ > selEnd_) selStart_ = selEnd_ - minLength_;
        Clamp();
    }
    Finish(false);
}

void LayerWndRecPreviewAll::ShrinkSelection(int n) {
    if (CanShrinkSelection()) selEnd_ = std::max(selEnd_ - Step(n), selStart_ + minLength_);
    Finish(false);
}

void LayerWndRecPreviewAll::SelectSamples(std::int64_t first, std::int64_t last) {
    selStart_ = std::max(first, loadedStart_);
    selEnd_ = std::max(last, selStart_ + minLength_ - 1);
    Clamp();
    Finish(false);
}

void LayerWndRecPreviewAll::GrowSelection(int n) {
    if (CanGrowSelection()) selEnd_ = std::min(selEnd_ + Step(n), loadedEnd_);
    Finish(false);
}

bool LayerWndRecPreviewAll::CanZoomIn() const {
    return !playing_ && (selStart_ != loadedStart_ || selEnd_ != loadedEnd_);
}

bool LayerWndRecPreviewAll::CanZoomOut() const {
    return !playing_ && (loadedStart_ != fullStart_ || loadedEnd_ != fullEnd_);
}

void LayerWndRecPreviewAll::ZoomIn(int) {
    if (!CanZoomIn()) return Finish(false);
    zoomHistory_.emplace_back(loadedStart_, loadedEnd_);
    Load(selStart_, selEnd_);
    Finish(true);
}

void LayerWndRecPreviewAll::ZoomOut(int) {
    if (!CanZoomOut()) return Finish(false);
    if (zoomHistory_.empty()) {
        LoadWhole();
    } else {
        const auto previous = zoomHistory_.back();
        zoomHistory_.pop_back();
        if (zoomHistory_.empty()) {
            LoadWhole();
        } else {
            // The earlier length, about the middle of what is shown now.
            const std::int64_t length = previous.second - previous.first;
            const std::int64_t start =
                std::max(fullStart_, loadedStart_ + (loadedEnd_ - loadedStart_) / 2 - length / 2);
            Load(start, std::min(start + length, fullEnd_));
        }
    }
    Finish(true);
}

void LayerWndRecPreviewAll::PageBack(int) {
    if (!CanPageBack()) return Finish(false);
    const std::int64_t d = std::min((loadedEnd_ - loadedStart_) / 2, loadedStart_ - fullStart_);
    selStart_ -= d;
    selEnd_ -= d;
    Load(loadedStart_ - d, loadedEnd_ - d);
    Finish(true);
}

void LayerWndRecPreviewAll::PageForward(int) {
    if (!CanPageForward()) return Finish(false);
    const std::int64_t d = std::min((loadedEnd_ - loadedStart_) / 2, fullEnd_ - loadedEnd_);
    selStart_ += d;
    selEnd_ += d;
    Load(loadedStart_ + d, loadedEnd_ + d);
    Finish(true);
}

bool LayerWndRecPreviewAll::CanZoomYIn() const {
    for (const auto& w : windows_)
        if (w->yAxis.CanZoom()) return true;
    return false;
}

bool LayerWndRecPreviewAll::CanZoomYOut() const {
    for (const auto& w : windows_) {
        const GraphAxis& y = w->yAxis;
        if (y.IsZoomEnabled() && (y.GetVisibleMin() > y.GetFullMin() || y.GetVisibleMax() < y.GetFullMax()))
            return true;
    }
    return false;
}

bool LayerWndRecPreviewAll::CanShiftYUp() const {
    for (const auto& w : windows_)
        if (w->yAxis.GetFullMax() > w->yAxis.GetVisibleMax()) return true;
    return false;
}

bool LayerWndRecPreviewAll::CanShiftYDown() const {
    for (const auto& w : windows_)
        if (w->yAxis.GetVisibleMin() > w->yAxis.GetFullMin()) return true;
    return false;
}

void LayerWndRecPreviewAll::ZoomYIn(int) {
    const bool acts = CanZoomYIn();
    if (acts)
        for (auto& w : windows_) w->yAxis.ZoomIn();
    Finish(acts);
}

void LayerWndRecPreviewAll::ZoomYOut(int) {
    const bool acts = CanZoomYOut();
    if (acts)
        for (auto& w : windows_) w->yAxis.ZoomOut();
    Finish(acts);
}

void LayerWndRecPreviewAll::ShiftYUp(int) {
    const bool acts = CanShiftYUp();
    if (acts)
        for (auto& w : windows_) w->yAxis.ShiftUp();
    Finish(acts);
}

void LayerWndRecPreviewAll::ShiftYDown(int) {
    const bool acts = CanShiftYDown();
    if (acts)
        for (auto& w : windows_) w->yAxis.ShiftDown();
    Finish(acts);
}

bool LayerWndRecPreviewAll::ModeActs(int mode) const {
    switch (mode) {
        case 0:
            return CanScrollSelectionLeft() || CanScrollSelectionRight() || CanShrinkSelection() ||
                   CanGrowSelection();
        case 1: return CanZoomIn() || CanZoomOut() || CanZoomYIn() || CanZoomYOut();
        case 2: return CanPageBack() || CanPageForward() || CanShiftYUp() || CanShiftYDown();
        default: return false;
    }
}

void LayerWndRecPreviewAll::NextArrowMode() {
    for (int k = 1; k < 3; ++k) {
        const int mode = (arrowMode_ + k) % 3;
        if (ModeActs(mode)) {
            arrowMode_ = mode;
            break;
        }
    }
    UpdateSoftButtons();
}

void LayerWndRecPreviewAll::UpdateSoftButtons() {
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    const k2210::GraphTexts& g = k2210::graph_texts();
    show_arrow_hints(true);
    bar.SetButtonState(0, false);
    bar.SetButton(1, nullptr, &b.ArrowSwitch, true);
    bar.SetButton(3, nullptr, &b.SaveSelectionAs, selStart_ != fullStart_ || selEnd_ != fullEnd_);
    auto keys = [&](IconBitmap* left, IconBitmap* right, IconBitmap* up, IconBitmap* down, bool l, bool r, bool u,
                    bool d, const CString& leftRight, const CString& upDown) {
        bar.SetButton(11, left, &empty_text(), l);
        bar.SetButton(10, right, &empty_text(), r);
        bar.SetButton(14, up, &empty_text(), u);
        bar.SetButton(13, down, &empty_text(), d);
        set_left_right_hint(l || r ? leftRight : CString());
        set_up_down_hint(u || d ? upDown : CString());
    };
    if (arrowMode_ == 0)
        keys(&img.left, &img.right, &img.left, &img.right, CanScrollSelectionLeft(), CanScrollSelectionRight(),
             CanShrinkSelection(), CanGrowSelection(), g.Cursor, g.Length);
    else if (arrowMode_ == 1)
        keys(&img.left, &img.right, &img.up, &img.down, CanZoomIn(), CanZoomOut(), CanZoomYOut(), CanZoomYIn(),
             g.ZoomX, g.ZoomY);
    else
        keys(&img.left, &img.right, &img.up, &img.down, CanPageBack(), CanPageForward(), CanShiftYUp(),
             CanShiftYDown(), g.MoveX, g.MoveY);
}

// ------------------------------------------------------------------ selection

bool LayerWndRecPreviewAll::SelectionValid() const {
    return fullStart_ <= loadedStart_ && loadedStart_ <= selStart_ && selStart_ + minLength_ - 1 <= selEnd_ &&
           selEnd_ <= loadedEnd_ && loadedEnd_ <= fullEnd_;
}

void LayerWndRecPreviewAll::Clamp() {
    if (selEnd_ > loadedEnd_) {
        selStart_ -= selEnd_ - loadedEnd_;
        selEnd_ = loadedEnd_;
    }
    if (selStart_ < loadedStart_) {
        selEnd_ += loadedStart_ - selStart_;
        selStart_ = loadedStart_;
    }
    selStart_ = std::clamp(selStart_, loadedStart_, loadedEnd_);
    selEnd_ = std::clamp(selEnd_, loadedStart_, loadedEnd_);
}

bool LayerWndRecPreviewAll::ValidateSelection() {
    if (SelectionValid()) return false;
    selStart_ = loadedStart_ = fullStart_;
    selEnd_ = loadedEnd_ = fullEnd_;
    zoomHistory_.clear();
    LoadWhole();
    return true;
}

void LayerWndRecPreviewAll::Load(std::int64_t start, std::int64_t end) {
    loadedStart_ = std::max(start, fullStart_);
    loadedEnd_ = std::min(end, fullEnd_);
    if (record_ == nullptr || channelCount_ == 0) return;
    if (loadedStart_ == fullStart_ && loadedEnd_ == fullEnd_) record_->Reader().SetWholeRange();
    else record_->Reader().SetRange(loadedStart_, loadedEnd_);
}

void LayerWndRecPreviewAll::LoadWhole() { Load(fullStart_, fullEnd_); }

void LayerWndRecPreviewAll::Finish(bool base) {
    if (ValidateSelection()) base = true;
    if (base) RenderBase();
    RenderOverlay();
    Repaint();
}

void LayerWndRecPreviewAll::Repaint() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// ------------------------------------------------------------------ the mouse

std::int64_t LayerWndRecPreviewAll::PointToSample(CPoint p) const {
    std::int64_t s = -1;
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        if (!rows_[i].PtInRect(p)) continue;
        const CRect& plot = windows_[i]->plotRect;
        const std::int64_t width = std::max<std::int64_t>(1, plot.right - plot.left);
        s = loadedStart_ + (p.x - plot.left) * (loadedEnd_ - loadedStart_) / width;
        s = std::clamp(s, loadedStart_, loadedEnd_);
    }
    return s;
}

void LayerWndRecPreviewAll::DragTo(std::int64_t s) {
    if (s < 0) return;
    if (dragMovesStart_) {
        selEnd_ = std::min(selEnd_ + (s - selStart_), loadedEnd_);
        selStart_ = s;
        // At the end the selection stops whole rather than shrinking below its shortest length.
        selStart_ = std::min(selStart_, selEnd_ - minLength_ + 1);
    } else {
        selEnd_ = std::max(s, selStart_ + minLength_ - 1);
    }
    Clamp();
    Finish(false);
}

void LayerWndRecPreviewAll::OnLButtonDown(UINT, CPoint p) {
    const std::int64_t s = PointToSample(p);
    if (s < 0) return;
    // Halfway between the ends the start moves.
    dragMovesStart_ = !(std::llabs(s - selEnd_) < std::llabs(s - selStart_));
    DragTo(s);
}

void LayerWndRecPreviewAll::OnLButtonDblClk(UINT flags, CPoint p) { OnLButtonDown(flags, p); }

void LayerWndRecPreviewAll::OnMouseMove(UINT flags, CPoint p) {
    if ((flags & MK_LBUTTON) != 0) DragTo(PointToSample(p));
}

void LayerWndRecPreviewAll::Rebuild() {
    RenderBase();
    RenderOverlay();
    Repaint();
}

void LayerWndRecPreviewAll::OnTimer(UINT_PTR) { Rebuild(); }

// ------------------------------------------------------------------ drawing

void LayerWndRecPreviewAll::Layout() {
    headerRect_ = CRect(5, 3, std::max(5, width - 5), 3 + theme::smallFontHeight);
    if (channelCount_ > 0) {
        const int top = headerRect_.bottom;
        const int c = std::max(0, (height - top - 5) / channelCount_);
        for (int i = 0; i < channelCount_; ++i) {
            const CRect row(5, top + i * c, std::max(5, width - 5), top + (i + 1) * c - 1);
            rows_[static_cast<std::size_t>(i)] = row;
            SignalWindowProporcional& w = *windows_[static_cast<std::size_t>(i)];
            w.LayoutAxes(row, 0, true);
            // No value labels stand left of the plot: the first time label, centred on the
            // plot's left edge, needs half its width there or it stood over the window's edge.
            const int half = theme::axisShortLabelWidth / 2;
            if (w.plotRect.left < row.left + half) {
                w.plotRect.left = row.left + half;
                w.plotRegion.DeleteObject();
                w.plotRegion.CreateRectRgn(w.plotRect.left, w.plotRect.top, w.plotRect.right + 1, w.plotRect.bottom + 1);
                w.xAxis.SetPixelRange(w.plotRect.left, w.plotRect.right);
            }
        }
    }
    RenderBase();
    RenderOverlay();
}

void LayerWndRecPreviewAll::RenderBase() {
    if (record_ == nullptr || channelCount_ == 0) return;
    CDC* dc = SelectLayer(0);
    if (dc == nullptr) return;
    GraphColors& colours = graph_colors();
    dc->FillSolidRect(0, 0, width, height, colours.background);
    RecordPreviewReader& reader = record_->Reader();
    playing_ = reader.Busy();
    const std::int64_t n = reader.CopyToDisplay();
    const std::vector<std::uint8_t>& marks = reader.ShownMarks();
    const CString seconds = k2210::units::S.ToCString();
    const double startSeconds = static_cast<double>(reader.SpanDuration(0, loadedStart_)) / 1e7;
    const double secondsPerPoint =
        reader.PointCount() > 0
            ? static_cast<double>(reader.SpanDuration(loadedStart_, loadedEnd_ + 1)) / 1e7 /
                  static_cast<double>(reader.PointCount())
            : 1.0;
    bool anyMark = false;
    for (std::int64_t i = 0; i < n && i < static_cast<std::int64_t>(marks.size()); ++i)
        if (marks[static_cast<std::size_t>(i)] == 1) anyMark = true;
    for (int i = 0; i < channelCount_; ++i) {
        const ChannelEntry* d = reader.GetEntry(static_cast<std::size_t>(i));
        if (d == nullptr) continue;
        SignalWindowProporcional& w = *windows_[static_cast<std::size_t>(i)];
        CString& caption = captions_[static_cast<std::size_t>(i)];
        COLORREF& colour = captionColours_[static_cast<std::size_t>(i)];
        if (d->kind == ChannelEntry::kTacho) {
            caption.Format(L"%s ", k2210::common_texts().Speed.GetString());
            colour = colours.tacho;
        } else {
            caption = d->kind == ChannelEntry::kDc ? format_dc_channel_name(d->channel) : format_channel_name(d->channel);
            caption += L" ";
            colour = colours.signal[static_cast<std::size_t>(d->channel) % 4].colour;
        }
        if (n <= 0 || d->shownMin.size() < static_cast<std::size_t>(n)) continue;
        // The axis counts the preview points but reads in seconds of the record: the loaded
        // range's start and its length over the points.
        w.xAxis.SetRange(0, static_cast<double>(reader.PointCount() - 1));
        w.xAxis.SetUnitFactor(secondsPerPoint);
        w.xAxis.SetUnitOffset(secondsPerPoint > 0.0 ? startSeconds / secondsPerPoint : 0.0);  // in points
        const double lo = *std::min_element(d->shownMin.begin(), d->shownMin.begin() + n);
        const double hi = *std::max_element(d->shownMax.begin(), d->shownMax.begin() + n);
        double factor = 1.0, offset = 0.0;
        std::wstring unit;
        record_->GetChannelScale(d, factor, offset, unit);
        w.yAxis.SetDefaultRange(lo, hi);
        w.yAxis.SetUnitFactor(factor);
        w.yAxis.SetUnitOffset(offset);
        CString range;
        range.Format(L"(%s; %s)%s", format_graph_value(w.yAxis.GetVisibleMin(), false).GetString(),
                     format_graph_value(w.yAxis.GetVisibleMax(), false).GetString(), unit.c_str());
        caption += range;
        CPen pen(PS_SOLID, 1, colour);
        w.SelectClip(*dc);
        w.DrawMinMaxBand(*dc, &pen, d->shownMin.data(), d->shownMax.data(), 0, static_cast<int>(n - 1));
        if (anyMark) {
            // The overlay draws the caption over the row's top-left on a ground that lets this
            // layer show through: the ticks keep off its box, or they ran through its letters.
            CFont* f = dc->SelectObject(&theme::fontSmall);
            const CSize size = dc->GetTextExtent(caption);
            dc->SelectObject(f);
            const CRect box(w.labelRect.left, w.labelRect.top, w.labelRect.left + size.cx + 2, w.labelRect.top + size.cy);
            const int saved = dc->SaveDC();
            dc->ExcludeClipRect(&box);
            w.DrawFlagTicks(*dc, &colours.triggerPen, marks.data(), 0, static_cast<int>(n - 1));
            dc->RestoreDC(saved);
        }
        w.ClearClip(*dc);
        dc->SetTextColor(colours.textNotSelected);
        dc->SetBkMode(TRANSPARENT);
        w.DrawXAxis(*dc, w.plotRect);
        // The unit at the end of the tick labels' row, below the curves it would hide.
        dc->SelectObject(&theme::fontSmall);
        const UINT align = dc->SetTextAlign(TA_TOP | TA_RIGHT);
        dc->TextOut(w.plotRect.right - 1, w.plotRect.bottom + 6, seconds);
        dc->SetTextAlign(align);
    }
    if (!playing_ && !reader.ErrorText().empty()) {
        CString text;
        text.Format(L"No Preview - %s", reader.ErrorText().c_str());
        dc->SelectObject(&theme::fontSmall);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(colours.textNotSelected);
        CRect all(0, 0, width, height);
        dc->DrawText(text, &all, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    draw_frame(*dc, width, height, colours.graphNotSelected);
    RestoreDc();
    if (playing_ && !timerOn_) timerOn_ = SetTimer(1, 100) != 0;
    if (!playing_ && timerOn_) {
        KillTimer(1);
        timerOn_ = false;
    }
}

void LayerWndRecPreviewAll::RenderOverlay() {
    if (record_ == nullptr || channelCount_ == 0) return;
    CDC* dc = SelectLayer(1);
    if (dc == nullptr) return;
    GraphColors& colours = graph_colors();
    RecordPreviewReader& reader = record_->Reader();
    const std::uint64_t t0 = reader.SpanDuration(0, selStart_);
    const std::uint64_t length = reader.SpanDuration(selStart_, selEnd_ + 1);
    const k2210::GraphTexts& g = k2210::graph_texts();
    CString left, right;
    left.Format(L"%s: %s (%s)", g.Cursor.GetString(), format_duration_ms(static_cast<std::int64_t>(t0)).GetString(),
                FormatFileTime(add_ticks(recordStart_, t0)).GetString());
    right.Format(L"%s: %s", g.Length.GetString(), format_duration_ms(static_cast<std::int64_t>(length)).GetString());
    dc->SelectObject(&theme::fontSmall);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colours.textSelected);
    CRect header = headerRect_;
    dc->DrawText(left, &header, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX);
    dc->DrawText(right, &header, DT_SINGLELINE | DT_RIGHT | DT_TOP | DT_NOPREFIX);

    // The bracket over all rows: up at the start, across the top, down at the end. Its sides run
    // over the rows' plots only, not through the time labels under each row.
    if (reader.PointCount() > 0) {
        const SignalWindowProporcional& first = *windows_.front();
        const int x0 = first.XPixel(static_cast<double>(reader.PointOfSample(selStart_)));
        const int x1 = first.XPixel(static_cast<double>(reader.PointOfSample(selEnd_)));
        const int top = first.plotRect.top;
        CPen* old = dc->SelectObject(&colours.cursorPen);
        const POINT bracket[4] = {{x0, first.plotRect.bottom}, {x0, top}, {x1, top}, {x1, first.plotRect.bottom}};
        dc->Polyline(bracket, 4);
        for (int i = 1; i < channelCount_; ++i) {
            const CRect& plot = windows_[static_cast<std::size_t>(i)]->plotRect;
            for (const int x : {x0, x1}) {
                dc->MoveTo(x, plot.top);
                dc->LineTo(x, plot.bottom);
            }
        }
        dc->SelectObject(old);
    }

    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(colours.background);
    for (int i = 0; i < channelCount_; ++i) {
        const SignalWindowProporcional& w = *windows_[static_cast<std::size_t>(i)];
        dc->SelectObject(&theme::fontSmall);
        dc->SetTextColor(captionColours_[static_cast<std::size_t>(i)]);
        w.DrawLabelLeft(*dc, captions_[static_cast<std::size_t>(i)], 0);
        const ChannelEntry* d = reader.GetEntry(static_cast<std::size_t>(i));
        const CString note = d != nullptr ? d->StatusText() : CString();
        if (!note.IsEmpty()) {
            dc->SelectObject(&theme::fontSmaller);
            dc->SetTextColor(colours.textWarning);
            w.DrawLabelRight(*dc, note, 0);
        }
    }
    RestoreDc();
}
