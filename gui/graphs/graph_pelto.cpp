#include "gui/graphs/graph_pelto.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/pelto_buffer.h"
#include "core/num/condition_indicators.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"

namespace {

// The fault classes' colours, also the chart's, in the legend's order.
constexpr COLORREF kShareColours[4] = {RGB(241, 143, 78), RGB(97, 86, 157), RGB(149, 149, 149),
                                       RGB(234, 105, 160)};

const k2210::DataBufferPeltoVal* pelto_of(const k2210::DataBuffer* b) {
    return dynamic_cast<const k2210::DataBufferPeltoVal*>(b);
}

}  // namespace

CGraphPelto::CGraphPelto() {
    for (std::size_t i = 0; i < brushes_.size(); ++i) brushes_[i].CreateSolidBrush(kShareColours[i]);
}

CGraphPelto::~CGraphPelto() = default;

int CGraphPelto::BarLevel(std::uint8_t b) { return b == 0 ? 0 : std::min(kLevels, 1 + b * kLevels / 255); }

bool CGraphPelto::HasData() const { return CGraph::HasData() || !showFrame; }

bool CGraphPelto::HasProgress() const {
    return !showFrame || CGraph::HasProgress();
}

void CGraphPelto::UpdateKindState() {
    if (CGraph::HasData()) {
        UpdateSpeedText();
        UpdateStatusText();
    } else {
        progressText_.Empty();
        speedText_.Empty();
        statusText_.Empty();
    }
}

void CGraphPelto::LayoutKind(int, int left, int right, int top, int bottom, int) {
    if (showFrame) {
        left += 1;
        right -= 1;
        bottom -= 1;
    }
    const int small = font_height(&theme::fontSmall);
    const int H = 3 * font_height(&theme::fontTextBold);
    const int cell = (right - left) / 3;
    bars_[0] = CRect(left, top, left + cell, top + H);
    bars_[1] = CRect(left + cell, top, left + 2 * cell, top + H);
    zoneRect_ = CRect(left + 2 * cell, top, right, top + H);
    // The corner bars are two icon rows high; without icons two text rows.
    const int m = font_height(&theme::fontTextBold);
    const int w = zoneRect_.Width(), o = w * 4 / 5, C = m * 160 / 100, D = m - m * 160 / 200;
    const int u = zoneRect_.bottom + 5, B = bottom - 2 * m - 5;
    bars_[2] = CRect(left + 5, u, left + o + 5, u + 2 * m);
    bars_[3] = CRect(left + 5, B, left + o + 5, bottom - 5);
    bars_[4] = CRect(right - o - 5, u, right - 5, u + 2 * m);
    bars_[5] = CRect(right - o - 5, B, right - 5, bottom - 5);
    const int t = left + o + 5, R = right - o - 5;
    legend_[0] = CRect(t + 8, u + D, t + 8 + C, u + D + C);
    legend_[1] = CRect(t + 8, B + D, t + 8 + C, B + D + C);
    legend_[2] = CRect(R - C - 8, B + D, R - 8, B + D + C);
    legend_[3] = CRect(R - C - 8, u + D, R - 8, u + D + C);
    chartRect_ = CRect(t + C + 8, u, R - C - 8, bottom - 5 - small);
}

void CGraphPelto::DrawBars(const CRect& r, int lit, const CString& text) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const int textHeight = text.IsEmpty() ? 0 : font_height(textFont_);
    if (!text.IsEmpty()) {
        CRect tr(r.left, r.top, r.right, r.top + textHeight);
        m_memDC.DrawText(text, &tr, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER);
    }
    const int step = std::max(2, r.Width() / kLevels);
    const int top = r.top + textHeight + 2;
    for (int i = 0; i < kLevels; ++i) {
        CRect bar(r.left + i * step, top, r.left + (i + 1) * step - 1, r.bottom);
        if (bar.right > r.right || bar.bottom <= bar.top) break;
        m_memDC.FillRect(&bar, i < lit ? &theme::levelBarBrushes[static_cast<std::size_t>(i)] : &theme::levelBarOffBrush);
    }
}

void CGraphPelto::DrawChart() {
    // One row per share, its bar as long as its per cent of the chart's width.
    // A few pixels clear of the legend squares on both sides.
    CRect r = chartRect_;
    r.DeflateRect(8, 0);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const int rowH = r.Height() / 4;
    static const int colourOf[4] = {0, 2, 3, 1};  // chart order p1, p3, p4, p2
    for (int i = 0; i < 4; ++i) {
        const int y = r.top + i * rowH;
        const int len = static_cast<int>(std::lround(r.Width() * chart_[static_cast<std::size_t>(i)] / 100.0));
        CRect bar(r.left, y + 2, r.left + len, y + rowH - 2);
        if (len > 0) m_memDC.FillRect(&bar, &brushes_[static_cast<std::size_t>(colourOf[i])]);
        CString pct;
        pct.Format(L"%.0f %%", chart_[static_cast<std::size_t>(i)]);
        CRect tr(r.left, y, r.right, y + rowH);
        m_memDC.DrawText(pct, &tr, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT | DT_VCENTER);
    }
}

void CGraphPelto::DrawCurves() {
    const k2210::DataBufferPeltoVal* p = pelto_of(buffer_);
    const bool data = p != nullptr && buffer_->HasValue();
    // Shares.
    chart_ = {};
    if (data) {
        k2210::PeltoIndicators q;
        q.unbalance = p->GetBlockDouble(k2210::DataBufferPeltoVal::kShare1);
        q.misalignment = p->GetBlockDouble(k2210::DataBufferPeltoVal::kShare2);
        q.looseness = p->GetBlockDouble(k2210::DataBufferPeltoVal::kShare3);
        q.other = p->GetBlockDouble(k2210::DataBufferPeltoVal::kShare4);
        const std::array<double, 4> s = k2210::pelto_shares(q);
        chart_ = {s[0], s[2], s[3], s[1]};
    }
    m_memDC.SetBkMode(TRANSPARENT);
    m_memDC.SetTextColor(textColour_);
    DrawChart();
    // Caption under the chart.
    CFont* old = m_memDC.SelectObject(&theme::fontSmall);
    const UINT align = m_memDC.SetTextAlign(TA_CENTER | TA_TOP);
    m_memDC.TextOut(chartRect_.CenterPoint().x, chartRect_.bottom, k2210::pelto_texts().PercentDistribution);
    m_memDC.SetTextAlign(align);
    m_memDC.SelectObject(old);
    for (std::size_t i = 0; i < legend_.size(); ++i) m_memDC.FillRect(&legend_[i], &brushes_[i]);
    // Levels and values.
    for (int i = 0; i < 6; ++i)
        levels_[static_cast<std::size_t>(i)] =
            data ? BarLevel(p->GetBlock()[k2210::DataBufferPeltoVal::kLevels + static_cast<std::uint32_t>(i)]) : 0;
    auto value_text = [&](std::uint32_t offset, int unitChannel) {
        const CString unit = buffer_ != nullptr ? format_unit_name(buffer_->GetUnit(unitChannel)) : CString();
        const double v = data ? p->GetBlockDouble(offset) : 0.0;
        return data && v > 0.0 && std::isfinite(v) ? format_status_value(v) + unit : CString(L"-") + unit;
    };
    // A: the acceleration in its fixed unit; B: the velocity in the configured one.
    textA_ = value_text(k2210::DataBufferPeltoVal::kAcceleration, 0);
    textB_ = value_text(k2210::DataBufferPeltoVal::kVelocity, 1);
    m_memDC.SetTextColor(graph_colors().signal[0].colour);  // the first curve colour
    m_memDC.SelectObject(textFont_);
    DrawBars(bars_[0], levels_[0], textA_);
    DrawBars(bars_[1], levels_[1], textB_);
    for (int i = 2; i < 6; ++i) DrawBars(bars_[static_cast<std::size_t>(i)], levels_[static_cast<std::size_t>(i)], CString());
    m_memDC.SetTextColor(textColour_);
    DrawStatusLine(mainWindow_);
}
