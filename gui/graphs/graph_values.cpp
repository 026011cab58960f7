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
}

void ValueMeter::SetReading(const ChannelValue* reading) {
    if (reading == nullptr) {
        Reset();
        return;
    }
    reading_ = *reading;
}

double ValueMeter::LevelOf(const ChannelValue& reading) {
    const double v = reading.value * std::fabs(reading.sensitivity);
    const double level = v > 0.0 ? 16.0 * std::log10(v * 1e6 / 12.0) - 48.0 : kRest;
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

namespace {

// The kind of the fault text under a meter: 0 none, 1 ICP, 2 overload.
int fault_kind(const ChannelValue& reading) {
    if (reading.icpFault != 0) return 1;
    return reading.acOverload != 0 ? 2 : 0;
}

}  // namespace

POINT ValueMeter::NeedleTip(double angle, SIZE dialSize) const {
    // From the pivot below the picture; a positive angle leans right.
    const int bh = dialSize.cy, xc = x_ + dialSize.cx / 2;
    const int L = bh * 9 / 10 + 10, py = y_ + bh + 9;
    const double theta = (90.0 - angle) * kPi / 180.0;
    return POINT{xc + static_cast<int>(L * std::cos(theta)), py - static_cast<int>(L * std::sin(theta))};
}

bool ValueMeter::ChangesAtNextPaint(SIZE dialSize, int pixels) const {
    if (!drawn_ || fault_kind(reading_) != drawnFault_) return true;
    ValueMeter next = *this;
    next.Step(LevelOf(reading_));
    const POINT tip = next.NeedleTip(next.needleAngle_, dialSize);
    return std::abs(tip.x - drawnTip_.x) >= pixels || std::abs(tip.y - drawnTip_.y) >= pixels;
}

void ValueMeter::Draw(CDC& dc, MemBitmap& dial, SIZE dialSize) {
    const int bw = dialSize.cx, bh = dialSize.cy, xc = x_ + bw / 2;
    dc.SetTextColor(theme::ink);
    dial.Draw(dc, POINT{x_, y_});

    // The texts and the needle show only on the dial's face.
    const CRect face(x_ + 10, y_ + 10, x_ + bw - 10, y_ + bh - 10);
    const bool visible = !face.IsRectEmpty();
    if (visible) {
        dc.IntersectClipRect(&face);
        const UINT align = dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
        const int mode = dc.SetBkMode(TRANSPARENT);
        CFont* old = dc.SelectObject(&theme::fontSmall);
        dc.TextOut(xc, y_ + bh - 15, k2210::stethoscope_texts().PeakLevel);
        dc.SelectObject(&theme::fontTextBold);
        dc.TextOut(xc, y_ + bh - 15 - font_height(&theme::fontSmall), label_);
        dc.SelectObject(old);
        dc.SetBkMode(mode);
        dc.SetTextAlign(align);
    }

    Step(LevelOf(reading_));
    drawn_ = true;
    drawnTip_ = NeedleTip(needleAngle_, dialSize);
    drawnFault_ = fault_kind(reading_);

    if (visible) {
        CPen* oldPen = dc.SelectObject(&theme::valuesLinePen);
        dc.MoveTo(xc, y_ + bh + 9);
        dc.LineTo(drawnTip_.x, drawnTip_.y);
        dc.SelectObject(oldPen);
        dc.SelectClipRgn(nullptr);
    }

    if (reading_.icpFault != 0 || reading_.acOverload != 0) {
        const CString& text = reading_.icpFault != 0 ? k2210::error_texts().Icp : k2210::error_texts().Overload;
        CFont* old = dc.SelectObject(&theme::fontSmallBold);
        const COLORREF colour = dc.SetTextColor(graph_colors().textError);
        const UINT align = dc.SetTextAlign(TA_TOP | TA_CENTER);
        const int mode = dc.SetBkMode(TRANSPARENT);
        dc.TextOut(xc, y_ + bh + 5, text);
        dc.SetBkMode(mode);
        dc.SetTextAlign(align);
        dc.SetTextColor(colour);
        dc.SelectObject(old);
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

void CGraphValues::OnSizeChanged(int cx, int cy) {
    // A picture that does not load keeps the size of the last one that did.
    if (dialBitmap_.LoadBmp(dialPath_.c_str())) dialSize_ = dialBitmap_.GetSize();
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
    const CRect client(0, 0, m_width, m_height);
    dc.FillRect(&client, &theme::panelDarkBrush);
    if (showDelayWarning && instrument().HasHardwareBoard().first) {
        CFont* old = dc.SelectObject(&theme::fontSmall);
        const COLORREF colour = dc.SetTextColor(graph_colors().textError);
        const int mode = dc.SetBkMode(TRANSPARENT);
        CRect top = client;
        dc.DrawText(k2210::ultrasound_texts().Warning, &top, DT_CENTER | DT_TOP | DT_SINGLELINE);
        dc.SetBkMode(mode);
        dc.SetTextColor(colour);
        dc.SelectObject(old);
    }
    CFont* old = dc.SelectObject(&theme::fontSmallBold);
    for (ValueMeter& m : meters_) m.Draw(dc, dialBitmap_, dialSize_);
    if (!message.IsEmpty()) {
        dc.SelectObject(&theme::fontLarge);
        const COLORREF colour = dc.SetTextColor(theme::paper);
        const int mode = dc.SetBkMode(TRANSPARENT);
        CRect all = client;
        // Off the window's edges: flush in the corner it read as cut at the screen's edge.
        all.DeflateRect(MessageMargin(), MessageMargin());
        dc.DrawText(message, &all, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
        dc.SetBkMode(mode);
        dc.SetTextColor(colour);
    }
    dc.SelectObject(old);
}
