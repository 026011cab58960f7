#include "gui/graphs/graph.h"

#include <algorithm>
#include <mutex>

#include "core/borders/border_curves.h"
#include "core/defs/data_type.h"
#include "core/signal/signal.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/duration_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_label.h"
#include "platform/localisation/text_sections.h"
#include "platform/localisation/translatable_texts.h"
#include "platform/numeric/unit_scaling.h"

GraphPropertiesRunner& graph_properties_runner() {
    static GraphPropertiesRunner runner;
    return runner;
}

namespace {

CFont* title_font() { return &theme::fontTextBold; }
COLORREF text_colour() { return graph_colors().textSelected; }
COLORREF warning_colour() { return graph_colors().textWarning; }

// Data types whose definition has no channel colour of its own.
bool keeps_no_channel_colour(int type) { return type == 6 || type == 11 || type == 17 || type == 24 || type == 33; }

}  // namespace

CGraph::CGraph() {
    titleFont_ = title_font();
    textFont_ = &theme::fontText;
    textColour_ = text_colour();
    statusColour_ = warning_colour();
    BuildCommands();
}

CGraph::~CGraph() {
    DestroyWindow();
}

void CGraph::KeyCursorLeft() { CmdCursorLeft(key_repeat_count()); }
void CGraph::KeyCursorRight() { CmdCursorRight(key_repeat_count()); }
void CGraph::KeyScrollLeft() { CmdScrollLeft(key_repeat_count()); }
void CGraph::KeyScrollRight() { CmdScrollRight(key_repeat_count()); }
void CGraph::KeyShiftYUp() { CmdShiftYUp(key_repeat_count()); }
void CGraph::KeyShiftYDown() { CmdShiftYDown(key_repeat_count()); }
void CGraph::KeyBandNarrow() { CmdBandNarrow(key_repeat_count()); }
void CGraph::KeyBandWiden() { CmdBandWiden(key_repeat_count()); }

template <int Which, int Op>
void CGraph::KeyBandEdge() {
    const int level = key_repeat_count();
    if constexpr (Op == 0) CmdBand2EdgeDown(level, Which);
    else if constexpr (Op == 1) CmdBand2EdgeUp(level, Which);
    else if constexpr (Op == 2) CmdBandEdgeDown(level, Which);
    else CmdBandEdgeUp(level, Which);
}

void CGraph::BuildCommands() {
    using M = void (CGraph::*)();
    const M members[26] = {&CGraph::KeyZoomXOut,       &CGraph::KeyZoomXIn,        &CGraph::KeyZoomYIn,
                           &CGraph::KeyZoomYOut,       &CGraph::KeyCursorLeft,     &CGraph::KeyCursorRight,
                           &CGraph::KeyScrollLeft,     &CGraph::KeyScrollRight,    &CGraph::KeyShiftYUp,
                           &CGraph::KeyShiftYDown,     &CGraph::KeyBandNarrow,     &CGraph::KeyBandWiden,
                           &CGraph::KeyBandEdge<0, 0>, &CGraph::KeyBandEdge<0, 1>, &CGraph::KeyBandEdge<0, 2>,
                           &CGraph::KeyBandEdge<0, 3>, &CGraph::KeyBandEdge<1, 0>, &CGraph::KeyBandEdge<1, 1>,
                           &CGraph::KeyBandEdge<1, 2>, &CGraph::KeyBandEdge<1, 3>, &CGraph::KeyBandEdge<2, 0>,
                           &CGraph::KeyBandEdge<2, 1>, &CGraph::KeyBandEdge<2, 2>, &CGraph::KeyBandEdge<2, 3>,
                           &CGraph::KindCommand,       &CGraph::NextBorderSet};
    for (int i = 0; i < 26; ++i) commands_[i].Set(this, members[i], i < 24);
}

int CGraph::DataType() const { return buffer_ != nullptr ? buffer_->GetDefinition().EffectiveType() : 0; }

// --- binding and placement

void CGraph::AttachBuffer(CWnd* host, k2210::DataBuffer* buffer) {
    buffer_ = buffer;
    if (GetSafeHwnd() == nullptr)
        create_child_window(*this, host, CRect(0, 0, 0, 0), buffer != nullptr ? buffer->GetCellNumber() : 0);
    if (buffer_ == nullptr) return;
    {
        std::lock_guard g(buffer_->GetLock());
        buffer_->ClearChanged();
        UpdateTextsFromData();
        UpdateAfterData();
    }
    // Outside the lock: a file that fails to load is told in a modal box,
    // and the measurement must not wait for it.
    ShowBorderFileName();
}

void CGraph::SetGraphNumber(int number, const RECT& rect) {
    number_ = number;
    shown_ = true;
    if (useFixedLabel_) numberText_ = fixedLabel_;
    else numberText_.Format(L"%d ", number + 1);
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
    ShowWindow(SW_SHOW);
}

CWnd* CGraph::GetHostWindow() const {
    CWnd* parent = GetParent();
    return parent != nullptr && parent->class_name() == kGraphHostClass ? parent : nullptr;
}

void CGraph::HideGraph(int number) {
    number_ = number;
    shown_ = false;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER);
    ShowWindow(SW_HIDE);
}

void CGraph::SetFixedTitle(const wchar_t* label) {
    useFixedLabel_ = true;
    fixedLabel_ = label != nullptr ? label : L"";
    numberText_ = fixedLabel_;
}

void CGraph::SetActiveSelected(bool active, bool selected) {
    if (active == active_ && selected == selected_) return;
    active_ = active;
    selected_ = selected;
    textColour_ = text_colour();
    if (shown_ && buffer_ != nullptr) RedrawMarked();
}

// --- updating and drawing

void CGraph::RedrawMarked() {
    std::lock_guard g(buffer_->GetLock());
    if (buffer_->IsChanged()) UpdateKindState();
    Redraw();
    buffer_->ClearChanged();
}

void CGraph::RedrawShownLocked() {
    if (shown_ && buffer_ != nullptr) RedrawMarked();
}

void CGraph::Refresh() {
    m_memDC.SetBkColor(graph_colors().background);
    m_memDC.SetTextColor(text_colour());
    if (buffer_ == nullptr) return;
    std::lock_guard g(buffer_->GetLock());
    infoText_.Reset();
    UpdateTextsFromData();
    UpdateAfterData();
    UpdateKindState();
    if (shown_) {
        if (!hideWhenEmpty || HasData()) {
            Redraw();
        } else {
            CRect all(0, 0, m_width, m_height);
            m_memDC.FillRect(&all, &graph_colors().backgroundBrush);
            DrawFrame();
            InvalidateRect(nullptr, FALSE);
        }
    }
    buffer_->ClearChanged();
}

void CGraph::Redraw() {
    emptyLine_.SetRectEmpty();
    CRect all(0, 0, m_width, m_height);
    m_memDC.FillRect(&all, &graph_colors().backgroundBrush);
    m_memDC.SetTextAlign(TA_LEFT);
    m_memDC.SelectObject(titleFont_);
    m_memDC.SetTextColor(textColour_);
    if (HasData()) {
        if (HasProgress()) {
            DrawCurves();
        } else {
            if (statusText_.IsEmpty()) UpdateStatusText();
            if (statusText_.IsEmpty() || StatusIsBorderCrossing()) DrawCurves();
            else DrawStatusInPlot();
        }
    } else {
        DrawEmpty();
    }
    DrawTitle();
    DrawFrame();
    InvalidateRect(nullptr, FALSE);
}

void CGraph::RedrawTitle() {
    // Without a title line there is no count to show, and the band is the plot's.
    if (!showTitle || titleRect_.Height() <= 0) return;
    const CRect r = titleRect_;
    m_memDC.FillRect(&r, &graph_colors().backgroundBrush);
    DrawTitle();
    InvalidateRect(&r, FALSE);
}

void CGraph::UpdateAndRedraw(bool lock, bool sync) {
    if (shown_ && buffer_ != nullptr) {
        if (lock) buffer_->GetLock().Lock();
        if (buffer_->IsChanged()) UpdateKindState();
        Redraw();
        buffer_->ClearChanged();
        if (lock) buffer_->GetLock().Unlock();
    }
    if (sync) SyncLinkedGraphs();
}

bool CGraph::UpdateForReferenceTime(bool force) {
    if (buffer_ == nullptr) return false;
    const bool before = emptyAtReference_;
    std::lock_guard g(buffer_->GetLock());
    if (history_time().mode == 1) buffer_->SelectRecordAt(static_cast<std::uint64_t>(history_time().cursor));
    if (DataType() == k2210::DataTypeRecord || (!force && !buffer_->HasValue())) {
        emptyAtReference_ = true;
        shown_ = false;
    } else {
        dataSeen_ = true;
        emptyAtReference_ = false;
        UpdateTextsFromData();
        UpdateAfterData();
        UpdateKindState();
        if (shown_) Redraw();
    }
    return before != emptyAtReference_;
}

void CGraph::OnSizeChanged(int cx, int cy) {
    m_memDC.SelectObject(titleFont_);
    TEXTMETRIC tm{};
    m_memDC.GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    int left, right, top, bottom;
    if (showFrame) {
        left = 3;
        right = cx - (rightMargin >= 4 ? rightMargin : 3);
        top = topMargin >= 4 ? topMargin : 3;
        bottom = cy - 3;
    } else {
        left = 0;
        right = cx - rightMargin;
        top = topMargin;
        bottom = cy;
    }
    // Right-aligned texts (the title's speed, the main window's notices) keep a gap from the
    // frame as the left-aligned ones do: ending on its inner edge they read as run into it.
    const int textGap = showFrame ? SignalWindow::kRightTextGap : 0;
    titleRect_ = CRect(left, top, right - textGap, top);
    if (showTitle) {
        titleRect_.bottom = top + h + 4;
        top += h + 4;
    }
    plotRect_ = CRect(left, top, right, bottom);
    titleHeight_ = h + 4;
    mainWindow_.Layout(plotRect_, 1, false);
    LayoutKind(h + 4, left, right, top, bottom, h + 4);
    mainWindow_.labelRect.right = std::min<int>(mainWindow_.labelRect.right, right - textGap);
    if (buffer_ != nullptr && shown_) RedrawMarked();
}

void CGraph::DrawTitle() {
    m_memDC.SetTextAlign(TA_LEFT);
    m_memDC.SelectObject(titleFont_);
    m_memDC.SetTextColor(textColour_);
    titleLeft_.Empty();
    titleRight_.Empty();
    if (showTitle) {
        if (showNumber) titleLeft_ += numberText_;
        titleLeft_ += name_;
        if (showInfoText) titleLeft_ += infoText_.GetShownText();
        CRect r = titleRect_;
        m_memDC.DrawText(titleLeft_, &r, 0x824);
        if (HasData()) {
            if (!progressText_.IsEmpty() && !speedText_.IsEmpty()) titleRight_ = progressText_ + L";" + speedText_;
            else titleRight_ = progressText_.IsEmpty() ? speedText_ : progressText_;
        }
    }
    // The border file's name for a few seconds, in the caption font: left of the right-hand text
    // when the row has room between the two, else in that text's place while it shows; never
    // printed over it.
    CRect message = titleRect_;
    if (message.Height() <= 0) message.bottom = message.top + titleHeight_;
    bool rightShown = !titleRight_.IsEmpty();
    // The caption font where the row is high enough for it, else the row's own: centred in a
    // lower row the large letters were cut at the graph's top edge.
    CFont* messageFont = &theme::fontLarge;
    if (!timedMessage_.IsEmpty()) {
        CFont* titleFont = m_memDC.SelectObject(&theme::fontLarge);
        const int high = m_memDC.GetTextExtent(timedMessage_).cy;
        m_memDC.SelectObject(titleFont);
        if (high > message.Height()) messageFont = titleFont;
    }
    if (!timedMessage_.IsEmpty()) {
        const int gap = 8;
        const int left = titleLeft_.IsEmpty() ? 0 : m_memDC.GetTextExtent(titleLeft_).cx + gap;
        const int right = rightShown ? m_memDC.GetTextExtent(titleRight_).cx + gap : 0;
        CFont* titleFont = m_memDC.SelectObject(messageFont);
        const int width = m_memDC.GetTextExtent(timedMessage_).cx;
        m_memDC.SelectObject(titleFont);
        if (rightShown && message.Width() - right - left >= width) message.right -= right;
        else rightShown = false;
    }
    if (rightShown) {
        CRect rr = titleRect_;
        m_memDC.DrawText(titleRight_, &rr, 0x826);
    }
    if (!timedMessage_.IsEmpty()) {
        const int oldMode = m_memDC.SetBkMode(OPAQUE);
        const COLORREF oldBk = m_memDC.SetBkColor(graph_colors().background);
        const COLORREF oldText = m_memDC.SetTextColor(warning_colour());
        CFont* oldFont = m_memDC.SelectObject(messageFont);
        m_memDC.DrawText(timedMessage_, &message, 0x826);
        m_memDC.SelectObject(oldFont);
        m_memDC.SetTextColor(oldText);
        m_memDC.SetBkColor(oldBk);
        m_memDC.SetBkMode(oldMode);
    }
}

void CGraph::DrawFrame() {
    if (!showFrame) return;
    CBrush* brush = &graph_colors().graphNotSelectedBrush;
    if (frameInChannelColour && !channelColours_.empty()) {
        brush = const_cast<CBrush*>(&channelColours_[0]->brush);
    } else if (active_ && selected_) {
        brush = &graph_colors().graphSelectedBrush;
    }
    CRgn window;
    window.CreateRectRgn(0, 0, m_width, m_height);
    m_memDC.FrameRgn(&window, brush, 3, 3);
    m_memDC.SelectStockObject(NULL_BRUSH);
    m_memDC.SelectStockObject(NULL_PEN);
    m_memDC.SelectStockObject(SYSTEM_FONT);
}

// --- texts

void CGraph::UpdateTextsFromData() {
    if (buffer_ == nullptr) return;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    const int type = def.EffectiveType();
    // The info block from the measurement's time length.
    const double t = buffer_->GetMeasurementTime();
    // A new length starts the block again; the same keeps a running count shown.
    if (t != infoSeconds_) {
        infoSeconds_ = t;
        infoText_.SetPeriod(t);
    }
    averagesText_.Empty();
    std::uint32_t n = 0;
    if (def.GetNumAvg(n)) {
        if (n == 0) n = 1;
        if (n > 1 || !directMode) averagesText_.Format(L"%u", n);
    }
    durationText_.Empty();
    if (type == k2210::DataTypeDensity || def.type == 34 || def.type == 35)
        durationText_ = format_duration_ms(static_cast<std::int64_t>(def.duration) * 1000);
    name_ = k2210::data_type_name(type).Current();
    channels_.clear();
    channelColours_.clear();
    std::uint8_t ch = 0;
    if (def.GetChannel1(ch)) channels_.push_back(ch);
    if (def.GetChannel2(ch)) channels_.push_back(ch);
    if (def.GetChannel3(ch)) channels_.push_back(ch);
    if (!keeps_no_channel_colour(type))
        for (std::uint8_t c : channels_) channelColours_.push_back(&graph_colors().signal[c % 4]);
    if (channelColours_.empty()) channelColours_.push_back(&graph_colors().signalGeneral);
    // The definition's display unit; a definition without one shows the buffer's own.
    const k2210::Unit* unit = def.GetUnitForDisplay();
    if (unit == nullptr) unit = buffer_->GetUnit(0);
    if (unit == nullptr) noUnit_ = true;
    if (noUnit_) unitText_.Empty();
    else build_axis_label(unitText_, unit, nullptr, 0,
                          {.peakValueKind = def.IsPeakValueKind(), .cepstrum = def.IsCepstrum()});
    // A density's x axis counts its values, in the measured unit.
    if (const k2210::Unit* density = def.GetDensityUnit()) xUnitText_ = unit_label(density);
    UpdateProgressText();
    UpdateSpeedText();
}

bool CGraph::StatusIsBorderCrossing() const {
    // The crossing is told on the curves it marks, never in place of them.
    return bordersCrossed_ && statusText_ == k2210::error_texts().BordersCrossed;
}

bool CGraph::HasProgress() const {
    // Readings counted or seconds elapsed: the reading holds values, so the
    // curves say more than a status. A failed reading has neither.
    if (buffer_ == nullptr) return false;
    const k2210::RecordHeader& h = buffer_->GetHeader();
    return h.GetAverages() != 0 || h.Get<std::int32_t>(k2210::RecordHeader::kElapsed) != 0;
}

void CGraph::UpdateProgressText() {
    progressText_.Empty();
    if (!showTitle || !showProgress || buffer_ == nullptr) return;
    if (!durationText_.IsEmpty()) {
        // The processor counts the elapsed seconds of the running measurement in the header.
        const std::int64_t elapsed = buffer_->GetHeader().Get<std::int32_t>(k2210::RecordHeader::kElapsed);
        progressText_.Format(L"%s / %s", format_duration_ms(elapsed * 1000).GetString(), durationText_.GetString());
    } else if (!averagesText_.IsEmpty()) {
        progressText_.Format(L"%d/%s", buffer_->GetHeader().GetAverages(), averagesText_.GetString());
    }
}

double CGraph::BufferSpeed() const { return buffer_ != nullptr ? buffer_->GetSpeed() : 0.0; }

void CGraph::UpdateSpeedText() {
    if (!showTitle) return;
    speedText_.Empty();
    if (!showSpeed || buffer_ == nullptr) return;
    const k2210::DataCellTypeParam& def = buffer_->GetDefinition();
    if (def.IsSpeed() || def.IsBinary() || def.IsManualEntry()) return;
    const double v = BufferSpeed();
    if (v != 0) {
        const float hertz = static_cast<float>(v);
        speedText_ = format_frequency_with_unit(&hertz);
    } else {
        speedText_ = L"-" + format_settings::frequency_symbol();
    }
}

namespace {

CString channel_list(const std::vector<std::uint8_t>& channels, std::uint32_t s, const int bits[3]) {
    CString list;
    for (std::size_t i = 0; i < channels.size() && i < 3; ++i) {
        if ((s & (1u << bits[i])) == 0) continue;
        if (!list.IsEmpty()) list += L", ";
        CString n;
        n.Format(L"%d", channels[i] + 1);
        list += n;
    }
    return list;
}

}  // namespace

CString CGraph::StatusWordText(std::uint32_t s, const std::vector<std::uint8_t>& graphChannels, double speed) {
    CString text;
    if (s == 0) return text;
    const k2210::ErrorTexts& e = k2210::error_texts();
    auto bit = [s](int b) { return (s & (1u << b)) != 0; };
    static const int icpBits[3] = {2, 3, 5};
    static const int levelBits[3] = {0, 1, 4};
    std::vector<std::uint8_t> channels = graphChannels;
    if (channels.empty()) channels = {0, 1, 2};
    if (bit(15)) text = e.Stream;
    else if (bit(13)) text = e.NotAvailable;
    else if (bit(16)) text = e.EndOfRec;
    else if (bit(2) || bit(3) || bit(5)) text = e.Icp + L" " + channel_list(channels, s, icpBits);
    else if (bit(0) || bit(1) || bit(4)) text = e.Overload + L" " + channel_list(channels, s, levelBits);
    else if (bit(7)) text = speed > 0 ? e.LoSpeed : e.NoSpeed;
    else if (bit(8)) text = e.HiSpeed;
    else if (bit(14)) text = e.UnstableLineFreq;
    else if (bit(9)) text = e.UnstableAmplitude;
    else if (bit(10)) text = e.UnstablePhase;
    else if (bit(11)) text = e.UnstableSpeed;
    else if (bit(12)) text = e.LineFreqError;
    else if (bit(17)) text = e.MachineNotRunning;
    else if (bit(18)) text = e.ConditionNotMet;
    else if (bit(21)) text = e.SpeedConditionNotMet;
    else if (bit(19)) text = e.NoTrig;
    else if (bit(22)) text = e.ControllCellError;
    // The engine stores this bit for a reading its control buttons hold back.
    else if ((s & k2210::status_bits::kBlockedByButtons) != 0) text = e.WaitingForControlButton;
    text.TrimRight();
    return text;
}

void CGraph::UpdateStatusText() {
    const std::uint32_t s = buffer_ != nullptr ? buffer_->GetHeader().GetStatus() : 0;
    statusText_ = StatusWordText(s, channels_, buffer_ != nullptr ? buffer_->GetHeader().GetSpeed() : 0.0);
    if (!statusText_.IsEmpty()) statusColour_ = warning_colour();
}

// --- mouse and timer

void CGraph::OnLButtonDown(UINT, CPoint p) {
    SetCapture();
    press_ = p;
    if (view_) {
        if (HasData()) view_->BeginDragAt(p.x, p.y);
        else view_->BeginDragAt(-1, -1);
    }
    if (active_ || directMode) PickCursorAt(p.x, p.y);
    else if (GetParent() != nullptr) GetParent()->PostMessage(0x8001, 0, number_);
}

void CGraph::OnLButtonDblClk(UINT, CPoint) {
    SetCapture();
    if (GetParent() != nullptr) GetParent()->PostMessage(0x8003, 0, number_);
}

void CGraph::OnLButtonUp(UINT flags, CPoint p) {
    ReleaseCapture();
    CWndDoubleBuffer::OnLButtonUp(flags, p);
}

void CGraph::OnTimer(UINT_PTR id) {
    if (id != kTimedMessageTimer) {
        CWndDoubleBuffer::OnTimer(id);
        return;
    }
    KillTimer(kTimedMessageTimer);
    timedMessage_.Empty();
    Refresh();
}
