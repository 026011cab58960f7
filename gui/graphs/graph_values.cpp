#include "gui/graphs/graph_values.h"

#include <algorithm>
#include <cmath>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/file_names.h"

namespace {

constexpr double kRise = 8.0, kFall = 4.0;  // degrees per paint
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// --- ValueMeter

void ValueMeter::Reset() {
    needleAngle_ = kRest;
    peakHold_ = kRest;
    reading_.Reset();
    drawn_ = false;
}

void ValueMeter::SetIndex(int index) {
    index_ = index;
    label_.Format(L"%s %d", k2210::menu_sensors_texts().Ac.GetString(), index + 1);
    drawn_ = false;  // a new label: the next update paints the meter whole
}

void ValueMeter::SetReading(const ChannelValue* reading) {
    if (reading == nullptr) {
        Reset();
        return;
    }
    reading_ = *reading;
}

double ValueMeter::AngleOfVolts(double volts) { return 16.0 * std::log10(volts * 1e6 / 12.0) - 48.0; }

double ValueMeter::LevelOf(const ChannelValue& reading) {
    const double v = reading.value * std::fabs(reading.sensitivity);
    const double level = v > 0.0 ? AngleOfVolts(v) : kRest;
    // An infinite or undefined voltage stays at the left stop rather than pinning the needle.
    if (std::isnan(level)) return kRest;
    return std::clamp(level, kRest, kFull);
}

void ValueMeter::Step(double level) {
    if (level > peakHold_) peakHold_ = level;
    if (peakHold_ > needleAngle_) {
        needleAngle_ += kRise;
        if (needleAngle_ >= peakHold_) {
            needleAngle_ = peakHold_;
            peakHold_ = kRest;
        }
    } else {
        peakHold_ = level;
        needleAngle_ -= kFall;
        if (level >= needleAngle_) {
            needleAngle_ = level;
            peakHold_ = kRest;
        }
    }
}

int ValueMeter::FaultKind() const {
    if (reading_.icpFault != 0) return 1;
    return reading_.acOverload != 0 ? 2 : 0;
}

namespace {

const CString& fault_text(int kind) {
    return kind == 1 ? k2210::error_texts().Icp : k2210::error_texts().Overload;
}

}  // namespace

POINT ValueMeter::NeedleTip(double angle, SIZE dialSize) const {
    // From the pivot below the picture; a positive angle leans right.
    const int bh = dialSize.cy, xc = x_ + dialSize.cx / 2;
    const int L = bh * 9 / 10 + 10, py = y_ + bh + 9;
    const double theta = (90.0 - angle) * kPi / 180.0;
    return POINT{xc + static_cast<int>(L * std::cos(theta)), py - static_cast<int>(L * std::sin(theta))};
}

CRect ValueMeter::Face(SIZE dialSize) const {
    return CRect(x_ + 10, y_ + 10, x_ + dialSize.cx - 10, y_ + dialSize.cy - 10);
}

std::vector<CRect> ValueMeter::LineRects(POINT tip, SIZE dialSize) const {
    // The line's whole box from the pivot, not only its part on the face: a paint that covers
    // a line's box in full takes the line away in the tests' and the pictures' view of the
    // window (a window's copy to the screen carries the whole box along).
    constexpr int kMargin = 2;
    if (Face(dialSize).IsRectEmpty()) return {};
    const int px = x_ + dialSize.cx / 2, py = y_ + dialSize.cy + 9;
    return {CRect(std::min<int>(px, tip.x) - kMargin, std::min<int>(py, tip.y) - kMargin,
                  std::max<int>(px, tip.x) + kMargin + 1, std::max<int>(py, tip.y) + kMargin + 1)};
}

CRect ValueMeter::SweepRect(SIZE dialSize) const {
    const POINT left = NeedleTip(kRest, dialSize), right = NeedleTip(kFull, dialSize), up = NeedleTip(0.0, dialSize);
    const int py = y_ + dialSize.cy + 9;
    return CRect(left.x - 2, up.y - 2, right.x + 3, py + 3);
}

std::vector<CRect> ValueMeter::NeedleRects(SIZE dialSize) const { return LineRects(Tip(dialSize), dialSize); }

std::vector<CRect> ValueMeter::DrawnNeedleRects(SIZE dialSize) const {
    if (!drawn_) return {};
    return LineRects(drawnTip_, dialSize);
}

CRect ValueMeter::FaultRect(CDC& dc, SIZE dialSize) const {
    const int kind = FaultKind();
    if (kind == 0) return CRect();
    CFont* old = dc.SelectObject(&theme::fontSmallBold);
    const CSize size = dc.GetTextExtent(fault_text(kind));
    dc.SelectObject(old);
    const int xc = x_ + dialSize.cx / 2, top = y_ + dialSize.cy + 5;
    // A pixel's room each side for letters that lean past their advance.
    return CRect(xc - size.cx / 2 - 2, top, xc + (size.cx + 1) / 2 + 2, top + size.cy + 1);
}

void ValueMeter::MeasureTexts(CDC& dc, SIZE dialSize) {
    const int xc = x_ + dialSize.cx / 2, captionBottom = y_ + dialSize.cy - 15;
    const int labelBottom = captionBottom - font_height(&theme::fontSmall);
    auto box = [&](CFont* font, const CString& text, int bottom) {
        CFont* old = dc.SelectObject(font);
        const CSize size = dc.GetTextExtent(text);
        dc.SelectObject(old);
        const int left = xc - size.cx / 2;
        // A pixel's room each side for letters that lean past their advance.
        return CRect(left - 1, bottom - size.cy - 1, left + size.cx + 1, bottom + 1);
    };
    captionRect_ = box(&theme::fontSmall, k2210::stethoscope_texts().PeakLevel, captionBottom);
    labelRect_ = box(&theme::fontTextBold, label_, labelBottom);
}

bool ValueMeter::ChangesAtNextPaint(SIZE dialSize, int pixels) const {
    if (!drawn_ || FaultKind() != drawnFault_) return true;
    ValueMeter next = *this;
    next.Step(LevelOf(reading_));
    const POINT tip = next.NeedleTip(next.needleAngle_, dialSize);
    return std::abs(tip.x - drawnTip_.x) >= pixels || std::abs(tip.y - drawnTip_.y) >= pixels;
}

void ValueMeter::Draw(CDC& dc, MemBitmap& dial, SIZE dialSize) {
    StepToReading();
    Paint(dc, dial, dialSize, host::ui::Region(CRect(-32768, -32768, 32767, 32767)));
}

void ValueMeter::Paint(CDC& dc, MemBitmap& dial, SIZE dialSize, const host::ui::Region& area) {
    const int bw = dialSize.cx, bh = dialSize.cy, xc = x_ + bw / 2;
    dc.SetTextColor(theme::ink);
    if (area.overlaps(CRect(x_, y_, x_ + bw, y_ + bh))) dial.Draw(dc, POINT{x_, y_});

    // The texts and the needle show only on the dial's face.
    const CRect face = Face(dialSize);
    if (!face.IsRectEmpty() && area.overlaps(face)) {
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(&face);
        const int small = font_height(&theme::fontSmall);
        const int captionBottom = y_ + bh - 15, labelBottom = captionBottom - small;
        const bool caption = area.overlaps(CRect(face.left, captionBottom - small - 2, face.right, captionBottom + 2));
        const bool label = area.overlaps(
            CRect(face.left, labelBottom - font_height(&theme::fontTextBold) - 2, face.right, labelBottom + 2));
        if (caption || label) {
            dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
            dc.SetBkMode(TRANSPARENT);
            if (caption) {
                dc.SelectObject(&theme::fontSmall);
                dc.TextOut(xc, captionBottom, k2210::stethoscope_texts().PeakLevel);
            }
            if (label) {
                dc.SelectObject(&theme::fontTextBold);
                dc.TextOut(xc, labelBottom, label_);
            }
        }
        dc.SelectObject(&theme::valuesLinePen);
        const POINT tip = Tip(dialSize);
        dc.MoveTo(xc, y_ + bh + 9);
        dc.LineTo(tip.x, tip.y);
        dc.RestoreDC(saved);
    }
    drawn_ = true;
    drawnTip_ = Tip(dialSize);
    drawnFault_ = FaultKind();
    drawnFaultRect_ = FaultRect(dc, dialSize);

    if (drawnFault_ != 0 && area.overlaps(drawnFaultRect_)) {
        const int saved = dc.SaveDC();
        dc.SelectObject(&theme::fontSmallBold);
        dc.SetTextColor(graph_colors().textError);
        dc.SetTextAlign(TA_TOP | TA_CENTER);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(xc, y_ + bh + 5, fault_text(drawnFault_));
        dc.RestoreDC(saved);
    }
}

// --- CGraphValues

CGraphValues::CGraphValues() : dialPath_(DefaultDialPicturePath()) {}

CGraphValues::~CGraphValues() {
    meters_.clear();
    dialBitmap_.Clear();
}

std::wstring CGraphValues::DefaultDialPicturePath() {
    return join_path(join_path(app_paths().program_bitmaps_dir, names::files::kStethoscopeFolder),
                     names::files::kStethoscopePicture);
}

void CGraphValues::SetMeterCount(unsigned n) {
    meters_.assign(n, ValueMeter{});
    for (unsigned i = 0; i < n; ++i) meters_[i].SetIndex(static_cast<int>(i));
}

void CGraphValues::SetMeterIndex(unsigned i, int channel) {
    if (i < meters_.size()) meters_[i].SetIndex(channel);
}

void CGraphValues::SetReadings(const ChannelValue* readings, unsigned count) {
    if (readings == nullptr) return;
    const std::size_t n = std::min<std::size_t>(count, meters_.size());
    for (std::size_t i = 0; i < n; ++i) meters_[i].SetReading(&readings[i]);
}

void CGraphValues::ResetAll() {
    for (ValueMeter& m : meters_) m.Reset();
}

const std::vector<CGraphValues::ScaleFigure>& CGraphValues::ScaleFigures() {
    // Decades of volts: the scale is logarithmic, 16 degrees a decade. 10 uV would sit on the
    // left stop, under the needle at rest.
    static const std::vector<ScaleFigure> figures{{1e-4, L"100\u00b5"}, {1e-3, L"1m"}, {1e-2, L"10m"},
                                                  {1e-1, L"100m"},     {1.0, L"1"},     {10.0, L"10"}};
    return figures;
}

void CGraphValues::DrawScaleFigures() {
    figureRects_.clear();
    CDC* dc = dialBitmap_.DrawingDC();
    if (dc == nullptr) return;
    const SIZE size = dialBitmap_.GetSize();
    // Inside the picture's tick ring: its ticks reach in to 34 pixels short of the needle's
    // length (scripts/make_stethoscope_picture.py).
    const double px = size.cx / 2.0, py = size.cy + 9.0;
    const double inner = size.cy * 9 / 10 + 10 - 34 - 4;
    const int saved = dc->SaveDC();
    dc->SelectObject(&theme::fontSmall);
    dc->SetTextColor(theme::ink);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_TOP | TA_LEFT);
    int ringBottom = 0;
    for (const ScaleFigure& f : ScaleFigures()) {
        const CSize t = dc->GetTextExtent(CString(f.text));
        const double a = ValueMeter::AngleOfVolts(f.volts) * kPi / 180.0;
        // The box's reach towards the ring along the needle's direction.
        const double reach = t.cx / 2.0 * std::fabs(std::sin(a)) + t.cy / 2.0 * std::cos(a);
        const double r = inner - reach;
        const int left = static_cast<int>(std::lround(px + r * std::sin(a) - t.cx / 2.0));
        const int top = static_cast<int>(std::lround(py - r * std::cos(a) - t.cy / 2.0));
        dc->TextOut(left, top, CString(f.text));
        figureRects_.emplace_back(left, top, left + t.cx, top + t.cy);
        ringBottom = std::max(ringBottom, top + t.cy);
    }
    // The unit under the middle of the ring, a line's room below the figures there, so that it
    // reads as the face's unit and not as part of one figure.
    const CSize u = dc->GetTextExtent(CString(ScaleUnit()));
    int topFigureBottom = 0;
    for (std::size_t i = 0; i < figureRects_.size(); ++i)
        if (figureRects_[i].left <= px && figureRects_[i].right >= px) topFigureBottom = figureRects_[i].bottom;
    const int unitTop = (topFigureBottom > 0 ? topFigureBottom : ringBottom) + u.cy;
    const int unitLeft = static_cast<int>(std::lround(px - u.cx / 2.0));
    dc->TextOut(unitLeft, unitTop, CString(ScaleUnit()));
    figureRects_.emplace_back(unitLeft, unitTop, unitLeft + u.cx, unitTop + u.cy);
    dc->RestoreDC(saved);
}

void CGraphValues::OnSizeChanged(int cx, int cy) {
    // A picture that does not load keeps the size of the last one that did.
    if (dialBitmap_.LoadBmp(dialPath_.c_str())) {
        dialSize_ = dialBitmap_.GetSize();
        DrawScaleFigures();
    }
    const int n = static_cast<int>(meters_.size());
    if (n > 0) {
        const int rows = static_cast<int>(std::lround(std::sqrt(static_cast<double>(n))));
        const int cols = n / rows + (n % rows != 0 ? 1 : 0);
        const int cw = cx / cols, ch = cy / rows;
        const int ox = cw / 2 - dialSize_.cx / 2, oy = ch / 2 - dialSize_.cy / 2;
        for (int j = 0; j < n; ++j)
            meters_[static_cast<std::size_t>(j)].SetPosition(ox + (j % cols) * cw, oy + (j / cols) * ch);
    }
    Draw(m_memDC);
}

int CGraphValues::MessageMargin() { return std::max(4, font_height(&theme::fontLarge) / 3); }

std::vector<CRect> CGraphValues::ReadingRects() const {
    std::vector<CRect> out;
    // The fault text stands 5 pixels under the dial.
    const int fault = 5 + font_height(&theme::fontSmallBold) + 2;
    for (const ValueMeter& m : meters_)
        out.emplace_back(m.X(), m.Y(), m.X() + dialSize_.cx, m.Y() + dialSize_.cy + fault);
    if (!message.IsEmpty()) {
        const int margin = MessageMargin();
        out.emplace_back(0, m_height - font_height(&theme::fontLarge) - margin, m_width, m_height);
    }
    return out;
}

bool CGraphValues::NeedsPaint() const {
    for (const ValueMeter& m : meters_)
        if (m.ChangesAtNextPaint(dialSize_, 1)) return true;
    return false;
}

void CGraphValues::Draw(CDC& dc) {
    ++paints_;
    for (ValueMeter& m : meters_) m.StepToReading();
    PaintContent(dc, nullptr);
}

void CGraphValues::PaintAll(CDC& dc) { PaintContent(dc, nullptr); }

bool CGraphValues::Update() {
    // Nothing to draw into before the window has its back buffer: the needles wait with it.
    if (m_width <= 0 || m_height <= 0 || !NeedsPaint()) return false;
    host::ui::Region dirty;
    auto add = [&dirty](const std::vector<CRect>& rects) {
        for (const CRect& r : rects) dirty.unite(r);
    };
    for (ValueMeter& m : meters_) {
        const bool drawn = m.Drawn();
        const POINT tip = m.DrawnTip();
        const int fault = m.DrawnFault();
        const CRect oldFault = m.DrawnFaultRect();
        m.StepToReading();
        if (!drawn) {
            // Never drawn since a reset: all of it, wherever its needle stood, and a fault text it
            // may have left.
            dirty.unite(CRect(m.X(), m.Y(), m.X() + dialSize_.cx, m.Y() + dialSize_.cy));
            if (!m.Face(dialSize_).IsRectEmpty()) dirty.unite(m.SweepRect(dialSize_));
            dirty.unite(oldFault);
            dirty.unite(m.FaultRect(m_memDC, dialSize_));
            continue;
        }
        const POINT now = m.Tip(dialSize_);
        if (now.x != tip.x || now.y != tip.y) {
            add(m.DrawnNeedleRects(dialSize_));
            add(m.NeedleRects(dialSize_));
        }
        if (m.FaultKind() != fault) {
            dirty.unite(oldFault);
            dirty.unite(m.FaultRect(m_memDC, dialSize_));
        }
    }
    if (dirty.empty()) return false;
    // Texts the area touches are drawn whole; a text taken in may touch another.
    const std::vector<CRect> texts = TextRects();
    for (bool grown = true; grown;) {
        grown = false;
        for (const CRect& t : texts)
            if (!t.IsRectEmpty() && dirty.overlaps(t) && !dirty.contains_rect(t)) {
                dirty.unite(t);
                grown = true;
            }
    }
    dirty.intersect(CRect(0, 0, m_width, m_height));
    if (dirty.empty()) return false;

    CRgn clip;
    clip.CreateRectRgn(0, 0, 0, 0);
    const std::vector<CRect> rects = dirty.rects();
    for (const CRect& r : rects) {
        CRgn part;
        part.CreateRectRgnIndirect(&r);
        clip.CombineRgn(&clip, &part, RGN_OR);
        partialPixels_ += static_cast<long long>(r.Width()) * r.Height();
    }
    const int saved = m_memDC.SaveDC();
    m_memDC.SelectClipRgn(&clip);
    PaintContent(m_memDC, &dirty);
    m_memDC.RestoreDC(saved);
    ++paints_;
    ++partialPaints_;
    for (const CRect& r : rects) InvalidateRect(&r, FALSE);
    return true;
}

std::vector<CRect> CGraphValues::TextRects() {
    std::vector<CRect> out{warningRect_, messageRect_};
    for (ValueMeter& m : meters_) {
        out.push_back(m.LabelRect());
        out.push_back(m.CaptionRect());
        out.push_back(m.DrawnFaultRect());
        out.push_back(m.FaultRect(m_memDC, dialSize_));
        for (CRect f : figureRects_) {
            f.OffsetRect(m.X(), m.Y());
            out.push_back(f);
        }
    }
    return out;
}

void CGraphValues::PaintContent(CDC& dc, const host::ui::Region* area) {
    const CRect client(0, 0, m_width, m_height);
    const host::ui::Region everything(client);
    const host::ui::Region& where = area != nullptr ? *area : everything;
    // One fill of the area's bounds under the caller's clip: a single opaque paint of all of it.
    const CRect ground = area != nullptr ? area->extents() : client;
    dc.FillRect(&ground, &theme::panelDarkBrush);
    if (area == nullptr) {
        // A whole paint measures the texts the partial ones must take in whole.
        warningRect_ = messageRect_ = CRect();
        for (ValueMeter& m : meters_) m.MeasureTexts(dc, dialSize_);
    }
    const int small = font_height(&theme::fontSmall);
    if (showDelayWarning && where.overlaps(CRect(0, 0, m_width, small + 2)) && instrument().HasHardwareBoard().first) {
        CFont* old = dc.SelectObject(&theme::fontSmall);
        if (area == nullptr) {
            const CSize size = dc.GetTextExtent(k2210::ultrasound_texts().Warning);
            warningRect_ = CRect(m_width / 2 - size.cx / 2 - 2, 0, m_width / 2 + size.cx / 2 + 2, size.cy + 1);
        }
        const COLORREF colour = dc.SetTextColor(graph_colors().textError);
        const int mode = dc.SetBkMode(TRANSPARENT);
        CRect top = client;
        dc.DrawText(k2210::ultrasound_texts().Warning, &top, DT_CENTER | DT_TOP | DT_SINGLELINE);
        dc.SetBkMode(mode);
        dc.SetTextColor(colour);
        dc.SelectObject(old);
    }
    CFont* old = dc.SelectObject(&theme::fontSmallBold);
    for (ValueMeter& m : meters_) {
        // A meter reaches from its dial's top down to its fault text.
        CRect reach(m.X(), m.Y(), m.X() + dialSize_.cx, m.Y() + dialSize_.cy);
        const CRect fault = m.FaultRect(dc, dialSize_);
        if (!fault.IsRectEmpty()) reach.UnionRect(&reach, &fault);
        if (area == nullptr || where.overlaps(reach)) m.Paint(dc, dialBitmap_, dialSize_, where);
    }
    if (!message.IsEmpty()) {
        const int margin = MessageMargin();
        if (where.overlaps(CRect(0, m_height - font_height(&theme::fontLarge) - margin - 2, m_width, m_height))) {
            dc.SelectObject(&theme::fontLarge);
            const COLORREF colour = dc.SetTextColor(theme::paper);
            const int mode = dc.SetBkMode(TRANSPARENT);
            CRect all = client;
            // Off the window's edges: flush in the corner it read as cut at the screen's edge.
            all.DeflateRect(margin, margin);
            dc.DrawText(message, &all, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
            if (area == nullptr) {
                const CSize size = dc.GetTextExtent(message);
                messageRect_ = CRect(all.left - 1, all.bottom - size.cy - 1, all.left + size.cx + 2, all.bottom + 1);
            }
            dc.SetBkMode(mode);
            dc.SetTextColor(colour);
        }
    }
    dc.SelectObject(old);
}
