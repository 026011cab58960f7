#include "gui/graphs/graph_pelto.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/pelto_buffer.h"
#include "gui/framework/mem_bitmap.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"

namespace {

// The fault classes' colours, also the chart's, in the legend's order.
constexpr COLORREF kShareColours[4] = {RGB(241, 143, 78), RGB(97, 86, 157), RGB(149, 149, 149),
                                       RGB(234, 105, 160)};

const k2210::DataBufferPeltoVal* pelto_of(const k2210::DataBuffer* b) {
    return dynamic_cast<const k2210::DataBufferPeltoVal*>(b);
}

}  // namespace

CGraphPelto::CGraphPelto(PeltoIconStore* icons) : icons_(icons != nullptr ? icons : &PeltoIconStore::instance()) {
    for (std::size_t i = 0; i < brushes_.size(); ++i) brushes_[i].CreateSolidBrush(kShareColours[i]);
    std::vector<CBrush*> list;
    for (CBrush& b : brushes_) list.push_back(&b);
    pie_.SetBrushes(list);
    // Machine, bearing, then the fault class whose level byte each corner shows.
    const PeltoIconStore::Icon kIcons[kBars] = {PeltoIconStore::Machine,   PeltoIconStore::Bearing,
                                                PeltoIconStore::Unbalance, PeltoIconStore::Looseness,
                                                PeltoIconStore::Misalignment, PeltoIconStore::Other};
    for (int i = 0; i < kBars; ++i) {
        bars_[static_cast<std::size_t>(i)].SetIcon(icons_->Get(kIcons[i]));
        bars_[static_cast<std::size_t>(i)].SetFramed(true);
    }
    zoneIcon_.SetIcon(icons_->IsoIcon());
    zoneIconLow_.SetIcon(icons_->IsoIcon());
    zoneIcon_.SetFramed(true);
    zoneIconLow_.SetFramed(true);
}

CGraphPelto::~CGraphPelto() = default;

int CGraphPelto::BarLevel(std::uint8_t b) { return LevelBars::LitCount(b); }

bool CGraphPelto::HasData() const { return CGraph::HasData() || !showFrame; }

bool CGraphPelto::HasProgress() const { return !showFrame || CGraph::HasProgress(); }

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

void CGraphPelto::UpdateTextsFromData() {
    CGraph::UpdateTextsFromData();
    // A changed colour scheme reaches the icons here.
    icons_->SetColor(graph_colors().signal[0].colour);
    const k2210::DataBufferPeltoVal* p = pelto_of(buffer_);
    view_.SetBuffer(p);
    // Value 1 in its own unit, value 2 in the velocity unit of the units type.
    unit2_ = instrument_globals().VelocityUnit();
    if (p != nullptr) view_.SetUnits(p->GetUnit(0), &unit2_);
}

void CGraphPelto::LayoutKind(int, int left, int right, int top, int bottom, int) {
    if (showFrame) {
        left += 1;
        right -= 1;
        bottom -= 1;
    }
    const int small = font_height(&theme::fontSmall);
    // The corner displays are two icon rows high; without icons two text rows.
    MemBitmap* icon = bars_[CornerTopLeft].Icon();
    int m = icon != nullptr ? static_cast<int>(icon->GetSize().cy) : 0;
    if (m <= 0) m = font_height(&theme::fontTextBold);
    // The header row holds a label line over the icon and the bars, and the zone icon's
    // three text lines, inside the frames.
    const int H = std::max({3 * font_height(&theme::fontTextBold), m + small + 6, 3 * small + 8});
    DisplayGrid header(left, top, right, top + H);
    header.Split(1, 3, 0, 0);
    bars_[HeaderA].PlaceWithLabel(header.CellRect(0, 0), true);
    bars_[HeaderB].PlaceWithLabel(header.CellRect(0, 1), true);
    const CRect zone = header.CellRect(0, 2);
    zoneIcon_.Place(zone);
    zoneIconLow_.Place(CRect(zone.left, zone.top + small, zone.right, zone.bottom));

    // The upper and lower corner meters are two icon rows high each where the plot has room;
    // on a low plot they share its height, a gap apart, so the upper one never runs into the lower.
    const int u = zone.bottom + 5;
    const int kGap = 5;
    const int h = std::max(0, std::min(2 * m, (bottom - 5 - u - kGap) / 2));
    m = h / 2;
    const int w = zone.Width(), o = w * 4 / 5, C = m * 160 / 100, D = m - m * 160 / 200;
    const int B = bottom - 5 - h;
    bars_[CornerTopLeft].PlaceWithLabel(CRect(left + 5, u, left + o + 5, u + h), false);
    bars_[CornerBottomLeft].PlaceWithLabel(CRect(left + 5, B, left + o + 5, bottom - 5), false);
    bars_[CornerBottomRight].PlaceWithLabel(CRect(right - o - 5, B, right - 5, bottom - 5), false);
    bars_[CornerTopRight].PlaceWithLabel(CRect(right - o - 5, u, right - 5, u + h), false);
    const int t = left + o + 5, R = right - o - 5;
    legend_[0] = CRect(t + 8, u + D, t + 8 + C, u + D + C);
    legend_[1] = CRect(t + 8, B + D, t + 8 + C, B + D + C);
    legend_[2] = CRect(R - C - 8, B + D, R - 8, B + D + C);
    legend_[3] = CRect(R - C - 8, u + D, R - 8, u + D + C);
    chartRect_ = CRect(t + C + 8, u, R - C - 8, bottom - 5 - small);
    pie_.SetRect(chartRect_);
}

void CGraphPelto::DrawCurves() {
    const bool data = pelto_of(buffer_) != nullptr && CGraph::HasData();
    // Shares: unbalance, misalignment, looseness, other; the chart lists them as
    // unbalance, looseness, other, misalignment, the order of its colours.
    const std::array<double, 4> s = data ? view_.Shares() : std::array<double, 4>{};
    chart_ = {s[0], s[2], s[3], s[1]};
    pie_.SetValues(std::vector<double>(chart_.begin(), chart_.end()));
    pie_.Draw(&m_memDC);

    // Caption under the chart.
    CFont* old = m_memDC.SelectObject(&theme::fontSmall);
    m_memDC.SetBkMode(TRANSPARENT);
    m_memDC.SetTextColor(textColour_);
    const UINT align = m_memDC.SetTextAlign(TA_CENTER | TA_TOP);
    m_memDC.TextOut(chartRect_.CenterPoint().x, chartRect_.bottom, k2210::pelto_texts().PercentDistribution);
    m_memDC.SetTextAlign(align);
    m_memDC.SelectObject(old);
    for (std::size_t i = 0; i < legend_.size(); ++i) m_memDC.FillRect(&legend_[i], &brushes_[i]);

    // Levels in the order of the level bytes (the view lists misalignment before looseness).
    const std::array<int, 6> v = data ? view_.Levels() : std::array<int, 6>{};
    levels_ = {v[0], v[1], v[2], v[4], v[3], v[5]};
    textA_ = view_.Value2Text();  // the machine's velocity
    textB_ = view_.Value1Text();  // the bearing's value
    m_memDC.SetTextColor(graph_colors().signal[0].colour);  // the first curve colour
    bars_[HeaderA].Draw(&m_memDC, textA_, levels_[0]);
    bars_[HeaderB].Draw(&m_memDC, textB_, levels_[1]);
    for (int i = CornerTopLeft; i < kBars; ++i)
        bars_[static_cast<std::size_t>(i)].Draw(&m_memDC, CString(), levels_[static_cast<std::size_t>(i)]);

    // The ISO zone, one text line lower when the status line takes the top.
    m_memDC.SetTextColor(textColour_);
    DisplayIconIso& zone = statusText_.IsEmpty() ? zoneIcon_ : zoneIconLow_;
    zone.Draw(&m_memDC, view_.ClassText(), view_.LimitText(), view_.Zone());
    DrawStatusLine(mainWindow_);
}
