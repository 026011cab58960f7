#include "gui/graphs/graph_rec_actual.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/recording_buffer.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "measure/instrument/unit_cache.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"

namespace {

CString numbered(const CString& text, int n) {
    CString s;
    s.Format(L"%s%d", text.GetString(), n);
    return s;
}

COLORREF channel_colour(int i) {
    const auto& sets = graph_colors().signal;
    return i < static_cast<int>(sets.size()) ? sets[static_cast<std::size_t>(i)].colour
                                             : graph_colors().signalGeneral.colour;
}

CPen* channel_pen(int i) {
    auto& sets = graph_colors().signal;
    return i < static_cast<int>(sets.size()) ? &sets[static_cast<std::size_t>(i)].pen
                                             : &graph_colors().signalGeneral.pen;
}

}  // namespace

CGraphRecActual::CGraphRecActual(k2210::DataBuffer* buffer, CWnd* parent, const RECT& rect, UINT id, int acCount,
                                 int dcCount)
    : acCount_(std::max(0, acCount >= 0 ? acCount : app_settings().AcChannelCount())),
      dcCount_(std::max(0, dcCount >= 0 ? dcCount : app_settings().DcChannelCount())),
      buffer_(buffer),
      ac_(std::make_unique<SignalWindowProporcional[]>(static_cast<std::size_t>(acCount_))),
      dcCells_(static_cast<std::size_t>(dcCount_)),
      captions_(static_cast<std::size_t>(acCount_)) {
    for (int i = 0; i < acCount_; ++i) {
        ac_[static_cast<std::size_t>(i)].yAxis.SetMode(GraphAxis::ModeData);
        ac_[static_cast<std::size_t>(i)].xAxis.SetMode(GraphAxis::ModeData);
    }
    for (int i = 0; i < dcCount_; ++i) {
        TextLines& cell = dcCells_[static_cast<std::size_t>(i)];
        cell.SetCount(3);
        cell.lines[0].text = numbered(k2210::menu_sensors_texts().Dc, i + 1);
    }
    speedLines_.SetCount(2);
    create_child_window(*this, parent, rect, id);
}

CGraphRecActual::~CGraphRecActual() = default;

void CGraphRecActual::OnSizeChanged(int cx, int cy) {
    const int L = font_height(theme::valueFont);
    // Each panel's caption is written in the value font: its row is a line of that font and a
    // pixel above and below, so it keeps off the panel above and its descenders off its own
    // panel's top edge (the window's own label row is the smaller bold font's); the first
    // caption keeps off the window's top.
    const int row = L + 2;
    auto captionRow = [row](SignalWindow& w) {
        w.labelRect.top = w.captionRect.top + 1;  // under the panel above's bottom edge
        w.plotRect.top = std::min<int>(w.captionRect.top + row, w.plotRect.bottom);
        w.plotRegion.DeleteObject();
        w.plotRegion.CreateRectRgn(w.plotRect.left, w.plotRect.top, w.plotRect.right + 1, w.plotRect.bottom + 1);
    };
    const int headerTop = 2, dcTop = headerTop + row + 2 * L;
    // The DC cells' three lines with 2 px of air to the frame above and below.
    const int acTop = dcTop + row + 3 * L + 4;
    header_.Layout(CRect(1, headerTop, cx - 2, dcTop), 1, false);
    captionRow(header_);
    speedLines_.Layout(header_.plotRect, L);
    dcWindow_.Layout(CRect(1, dcTop, cx - 2, acTop), 1, false);
    captionRow(dcWindow_);
    if (dcCount_ > 0) {
        const int w = (cx - 3) / dcCount_;
        const CRect inner = dcWindow_.plotRect;
        for (int i = 0; i < dcCount_; ++i)
            dcCells_[static_cast<std::size_t>(i)].Layout(
                CRect(inner.left + i * w, inner.top, inner.left + (i + 1) * w, inner.bottom), L);
    }
    if (acCount_ > 0) {
        // The last strip's frame keeps a pixel clear of the window's bottom as the frames keep one
        // clear of its sides: on the screen's last row it read as no edge at all.
        const int top = acTop, h = (cy - 2 - top) / acCount_;
        for (int i = 0; i < acCount_; ++i) {
            const int bottom = i == acCount_ - 1 ? cy - 2 : top + (i + 1) * h;
            SignalWindowProporcional& a = ac_[static_cast<std::size_t>(i)];
            a.LayoutAxes(CRect(1, top + i * h, cx - 2, bottom), 1, false);
            captionRow(a);
            a.yAxis.SetPixelRange(a.plotRect.bottom, a.plotRect.top);
        }
    }
    Redraw();
}

void CGraphRecActual::Draw(CDC& dc) {
    dc.SelectObject(theme::valueFont);
    dc.SetBkMode(TRANSPARENT);
    CRect all(0, 0, m_width, m_height);
    dc.FillRect(&all, &graph_colors().backgroundBrush);
    if (buffer_ == nullptr || !buffer_->HasValue()) {
        DrawNoData(dc);
        return;
    }
    DrawHeader(dc);
    DrawDc(dc);
    for (int i = 0; i < acCount_; ++i) DrawAc(dc, i);
}

void CGraphRecActual::DrawNoData(CDC& dc) {
    const CString& noData = k2210::error_texts().NoData;
    dc.SetTextColor(graph_colors().textSelected);
    header_.DrawLabelLeft(dc, k2210::common_texts().Speed, 0);
    header_.DrawCentredText(dc, noData);
    header_.DrawPlotFrame(dc);
    dc.SetTextColor(graph_colors().textNotSelected);
    dcWindow_.DrawLabelLeft(dc, k2210::menu_sensors_texts().Dc, 0);
    dcWindow_.DrawCentredText(dc, noData);
    dcWindow_.DrawPlotFrame(dc);
    for (int i = 0; i < acCount_; ++i) {
        const SignalWindowProporcional& w = ac_[static_cast<std::size_t>(i)];
        dc.SetTextColor(channel_colour(i));
        captions_[static_cast<std::size_t>(i)] = numbered(k2210::menu_sensors_texts().Ac, i + 1);
        w.DrawCentredText(dc, noData);
        w.DrawLabelLeft(dc, captions_[static_cast<std::size_t>(i)], 0);
        w.DrawPlotFrame(dc);
    }
}

void CGraphRecActual::DrawHeader(CDC& dc) {
    const auto* r = dynamic_cast<const k2210::DataBufferRecord*>(buffer_);
    dc.SetTextColor(graph_colors().textSelected);
    header_.DrawLabelLeft(dc, k2210::common_texts().Speed, 0);
    if (r != nullptr && r->tacho.used != 0) {
        speedLines_.lines[0].text = format_frequency_value(r->tacho.value, 4, true);
        speedLines_.lines[1].text = frequency_unit_name().c_str();
        speedLines_.Draw(dc);
    } else {
        header_.DrawCentredText(dc, k2210::common_texts().off);
    }
    header_.DrawPlotFrame(dc);
    if (r != nullptr && r->speedFlag != 0) {
        dc.SetTextColor(graph_colors().textWarning);
        header_.DrawLabelRight(dc, k2210::error_texts().HiSpeed, 0);
    }
}

void CGraphRecActual::DrawDc(CDC& dc) {
    const auto* r = dynamic_cast<const k2210::DataBufferRecord*>(buffer_);
    dc.SetTextColor(graph_colors().textNotSelected);
    dcWindow_.DrawLabelLeft(dc, k2210::menu_sensors_texts().Dc, 0);
    CString overloads;
    for (int i = 0; i < dcCount_; ++i) {
        TextLines& cell = dcCells_[static_cast<std::size_t>(i)];
        dc.SetTextColor(channel_colour(i));
        const k2210::DataBufferRecord::DcChannel* d =
            r != nullptr && i < k2210::DataBufferRecord::kDcChannels ? &r->dc[static_cast<std::size_t>(i)] : nullptr;
        if (d != nullptr && d->used != 0) {
            cell.lines[2].text = format_unit_name(d->unit);
            if (d->flag != 0) {
                cell.lines[1].text = L"-";
                CString n;
                n.Format(L"%d", d->channel + 1);
                overloads += (overloads.IsEmpty() ? L"" : L" ") + n;
            } else {
                const double sens = d->settings[1];
                const double v = (d->value - d->settings[0]) / sens;
                // A sensitivity of 0 (or not a number) has no value to show.
                cell.lines[1].text = sens != 0.0 && std::isfinite(sens) && std::isfinite(v) ? format_status_value(v)
                                                                                           : CString(L"-");
            }
        } else {
            cell.lines[1].text = k2210::common_texts().off;
            cell.lines[2].text.Empty();
        }
        cell.Draw(dc);
    }
    dcWindow_.DrawPlotFrame(dc);
    if (!overloads.IsEmpty()) {
        dc.SetTextColor(graph_colors().textWarning);
        dcWindow_.DrawLabelRight(dc, k2210::error_texts().Overload + L" " + overloads, 0);
    }
}

void CGraphRecActual::DrawAc(CDC& dc, int i) {
    const auto* r = dynamic_cast<const k2210::DataBufferRecord*>(buffer_);
    SignalWindowProporcional& w = ac_[static_cast<std::size_t>(i)];
    CString& caption = captions_[static_cast<std::size_t>(i)];
    const k2210::DataBufferRecord::AcChannel* a =
        r != nullptr && i < k2210::DataBufferRecord::kAcChannels ? &r->ac[static_cast<std::size_t>(i)] : nullptr;
    if (a == nullptr || a->used == 0) {
        dc.SetTextColor(graph_colors().textNotSelected);
        w.SelectClip(dc);
        w.DrawCentredText(dc, k2210::common_texts().off);
        w.ClearClip(dc);
        w.DrawPlotFrame(dc);
        caption = numbered(k2210::menu_sensors_texts().Ac, i + 1);
        w.DrawLabelLeft(dc, caption, 0);
        return;
    }
    const int n = static_cast<int>(a->samples.size());
    double amp = std::max(std::fabs(a->minimum), std::fabs(a->maximum));
    if (!std::isfinite(amp)) amp = 0.0;
    // A readable limit (1, 1.5, 2, 2.5 ... times a power of ten); a silent block gets +-1.
    amp = amp > 0.0 ? nice_axis_value(amp) : 1.0;
    w.xAxis.SetRange(0.0, std::max(1, n));
    w.yAxis.SetRoundRange(true);
    w.yAxis.SetRange(-amp, amp);
    if (n > 0) {
        w.SelectClip(dc);
        w.DrawValues(dc, channel_pen(i), a->samples.data(), 0, n - 1);
        w.ClearClip(dc);
    }
    w.DrawPlotFrame(dc);
    caption.Format(L"%s%d (%s;%s)%s", k2210::menu_sensors_texts().Ac.GetString(), i + 1,
                   format_status_value(w.yAxis.GetVisibleMin()).GetString(),
                   format_status_value(w.yAxis.GetVisibleMax()).GetString(), format_unit_name(a->unit).GetString());
    dc.SetTextColor(channel_colour(i));
    w.DrawLabelLeft(dc, caption, 0);
    // As the recorder sets them: overload first, then the ICP error.
    const bool overload = a->flags[0] != 0, icp = a->flags[1] != 0;
    if (icp || overload) {
        dc.SetTextColor(graph_colors().textWarning);
        w.DrawLabelRight(dc, icp ? k2210::error_texts().Icp : k2210::error_texts().Overload, 0);
    }
}
