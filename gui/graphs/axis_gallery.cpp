#include "gui/graphs/axis_gallery.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/buffers/view_buffer.h"
#include "gui/graphs/axe_values_creator_degrees.h"
#include "gui/graphs/graph_axis.h"
#include "host/ui/dc.h"

namespace {

constexpr COLORREF kAxisColour = RGB(0, 0, 0);
constexpr COLORREF kGridColour = RGB(215, 215, 215);
constexpr COLORREF kEmphasisColour = RGB(200, 0, 0);
constexpr COLORREF kCaptionColour = RGB(0, 70, 160);
// 2024-03-05 00:00 in 100-ns units since 1601.
constexpr std::int64_t kGalleryTimeBase = 133540704000000000;

// One build of the gallery: sets up the axis, then makes its ticks.
struct Build {
    const wchar_t* caption;
    std::function<void(GraphAxis&)> setUp;
    std::function<void(GraphAxis&, CDC&)> ticks;
};

void plain_ticks(GraphAxis& a, CDC& dc) { a.UpdateTicks(dc); }

}  // namespace

std::vector<AxisGalleryEntry> draw_axis_gallery(CDC& dc, const CRect& area) {
    dc.FillSolidRect(&area, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);

    // Reference marks for the degree axes: two slow revolutions of 200
    // samples, then faster ones of 80 and of 25 samples.
    constexpr int kSamples = 1000;
    std::vector<std::uint8_t> marks(kSamples, 0);
    for (int i = 10; i < 410; i += 200) marks[static_cast<std::size_t>(i)] = 1;
    for (int i = 410; i < 650; i += 80) marks[static_cast<std::size_t>(i)] = 1;
    for (int i = 650; i < kSamples; i += 25) marks[static_cast<std::size_t>(i)] = 1;
    k2210::ViewBuffer view;
    view.first = view.minimum = 0;
    view.last = view.maximum = kSamples - 1;
    view.count = kSamples;

    const Build builds[] = {
        {L"linear", [](GraphAxis& a) { a.SetRange(-25.0, 130.0); }, plain_ticks},
        {L"logarithmic",
         [](GraphAxis& a) {
             a.SetScaleKind(GraphAxis::ScaleLogarithmic);
             a.SetRange(0.5, 20000.0);
         },
         plain_ticks},
        {L"orders",
         [](GraphAxis& a) {
             a.SetLabelStyle(AxisTicks::StyleOrders);
             a.SetRange(0.0, 12.0);
         },
         plain_ticks},
        {L"time of day", [](GraphAxis& a) { a.SetRange(0.0, 5400.0); },
         [](GraphAxis& a, CDC& d) { a.UpdateTimeTicksIfChanged(d); }},
        {L"date and time", [](GraphAxis& a) { a.SetRange(0.0, 30.0 * 86400.0); },
         [](GraphAxis& a, CDC& d) { a.UpdateDateTicksIfChanged(d, kGalleryTimeBase); }},
        {L"degrees",
         [&](GraphAxis& a) {
             a.SetRange(0.0, kSamples);
             a.Ticks().SetCreator(std::make_unique<AxeValuesCreatorDegrees>(marks.data(), &view));
         },
         plain_ticks},
        {L"decibels",
         [](GraphAxis& a) {
             a.SetScaleKind(GraphAxis::ScaleDecibel);
             a.SetDynamicRange(80.0);
             a.SetRange(1e-3, 50.0);
         },
         plain_ticks},
    };
    constexpr int kBuilds = static_cast<int>(sizeof builds / sizeof builds[0]);

    CPen axisPen(PS_SOLID, 1, kAxisColour), gridPen(PS_SOLID, 1, kGridColour), emphasisPen(PS_SOLID, 1, kEmphasisColour);
    CPen* oldPen = dc.SelectObject(&axisPen);
    const int textHeight = static_cast<int>(dc.GetTextExtent(CString(L"88888")).cy);
    std::vector<AxisGalleryEntry> entries;

    // Horizontal axes, one a row, in the upper part.
    const int captionWidth = 130;
    const int left = area.left + captionWidth, right = area.right - 30;
    const int rowHeight = (area.Height() * 55 / 100) / kBuilds;
    for (int k = 0; k < kBuilds; ++k) {
        const int y = area.top + 14 + k * rowHeight + rowHeight / 3;
        GraphAxis axis;
        axis.SetPixelRange(left, right);
        builds[k].setUp(axis);
        builds[k].ticks(axis, dc);
        AxisGalleryEntry e;
        e.caption = builds[k].caption;
        e.horizontal = true;
        e.line = y;
        e.labelSide = y + 6;
        e.labels = axis.Ticks().GetLabels();
        dc.SetTextColor(kCaptionColour);
        dc.TextOut(area.left + 10, y - textHeight / 2, e.caption);
        dc.SelectObject(&axisPen);
        dc.MoveTo(left, y);
        dc.LineTo(right + 1, y);
        dc.SetTextColor(kAxisColour);
        for (const TickLabel& l : e.labels) {
            dc.SelectObject(l.emphasised ? &emphasisPen : &axisPen);
            dc.MoveTo(l.pixel, y - (l.emphasised ? 8 : 4));
            dc.LineTo(l.pixel, y + 5);
            dc.TextOut(l.pos, e.labelSide, l.text);
        }
        entries.push_back(std::move(e));
    }

    // Vertical axes side by side in the lower part, labels on their left.
    const int top = area.top + kBuilds * rowHeight + 40, bottom = area.bottom - 14;
    const int columnWidth = area.Width() / kBuilds;
    for (int k = 0; k < kBuilds; ++k) {
        const int x = area.left + k * columnWidth + columnWidth * 3 / 5;
        GraphAxis axis;
        axis.SetPixelRange(bottom, top + textHeight + 6);
        builds[k].setUp(axis);
        builds[k].ticks(axis, dc);
        AxisGalleryEntry e;
        e.caption = builds[k].caption;
        e.horizontal = false;
        e.line = x;
        e.labelSide = x - 6;
        e.labels = axis.Ticks().GetLabels();
        dc.SetTextColor(kCaptionColour);
        const int captionX = area.left + k * columnWidth + (columnWidth - static_cast<int>(dc.GetTextExtent(e.caption).cx)) / 2;
        dc.TextOut(captionX, top - 4, e.caption);
        dc.SelectObject(&gridPen);
        for (const TickLabel& l : e.labels) {
            dc.MoveTo(x + 1, l.pixel);
            dc.LineTo(area.left + (k + 1) * columnWidth - 8, l.pixel);
        }
        dc.SelectObject(&axisPen);
        dc.MoveTo(x, axis.GetPixelEnd());
        dc.LineTo(x, bottom + 1);
        dc.SetTextColor(kAxisColour);
        for (const TickLabel& l : e.labels) {
            dc.SelectObject(l.emphasised ? &emphasisPen : &axisPen);
            dc.MoveTo(x - (l.emphasised ? 5 : 3), l.pixel);
            dc.LineTo(x + 1, l.pixel);
            dc.TextOut(e.labelSide - static_cast<int>(dc.GetTextExtent(l.text).cx), l.pos, l.text);
        }
        entries.push_back(std::move(e));
    }
    dc.SelectObject(oldPen);
    return entries;
}
