#include "gui/graphs/graph_ultrasound.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

namespace {

// The shock scale's ends, 1 and 1000, as 20 log10 of them.
constexpr double kShockMin = 1.0, kShockMax = 1000.0, kShockDecibels = 60.0;

// "%.0f" that never shows a negative zero.
CString whole_number(double x) {
    CString s;
    s.Format(L"%.0f", x);
    if (s == L"-0") s = L"0";
    return s;
}

}  // namespace

CGraphUltrasound::CGraphUltrasound() {
    levelLabel_.SetUnit(L" dB");
    levelLabel_.SetValueWidthProbe(L"999");
    shockLabel_.SetValueWidthProbe(L"9999");
}

CGraphUltrasound::~CGraphUltrasound() {
    // The pixel map points at the decibel link: it goes first.
    shockToPixel_.reset();
    shockLog_.reset();
}

int CGraphUltrasound::GetPreferredHeight() const {
    return 10 * font_height(&theme::fontLarge) + 3 * font_height(&theme::fontSmall);
}

CString CGraphUltrasound::LevelText(double level, double reference, double* decibels) {
    if (level == 0.0 || !(reference > 0.0)) return L"-";
    const double d = std::min(20.0 * std::log10(level / reference), 999.0);
    // A negative level or reference gives no number: nothing to show or fill.
    if (!std::isfinite(d)) return L"-";
    if (decibels != nullptr) *decibels = d;
    return whole_number(d);
}

CString CGraphUltrasound::ShockText(double shockFactor, double* clamped) {
    // The engine marks a period without band signal with the no-value marker.
    if (shockFactor == 0.0 || shockFactor == DBL_MAX || std::isnan(shockFactor)) return L"-";
    const double s = std::clamp(shockFactor, kShockMin, kShockMax);
    if (clamped != nullptr) *clamped = s;
    if (s < 9.95) {
        CString t;
        t.Format(L"%.1f", s);
        return t;
    }
    return whole_number(s);
}

void CGraphUltrasound::OnSizeChanged(int cx, int cy) {
    const int L = 0, T = 0, R = cx, B = cy;
    const int m = (T + B) / 2, h = font_height(&theme::fontLarge);
    const int L1 = (L + R) / 2 - (R - L) / 4, R1 = L1 + (R - L) / 2;
    levelBar_ = CRect(L1, m - 3 * h, R1, m - h);
    levelTextRect_ = CRect(L, T, R, m - 3 * h);
    shockTextRect_ = CRect(L, m + h, R, m + 2 * h);
    shockBar_ = CRect(L1, m + 2 * h, R1, m + 4 * h);
}

std::vector<CRect> CGraphUltrasound::ReadingRects() const {
    // A scale's labels hang under its bar and half a label past its ends.
    const int label = font_height(&theme::fontSmall);
    const int pad = 2 * label;
    return {CRect(levelBar_.left - pad, levelTextRect_.top, levelBar_.right + pad, levelBar_.bottom + label + 4),
            CRect(shockBar_.left - pad, shockTextRect_.top, shockBar_.right + pad, shockBar_.bottom + label + 4)};
}

void CGraphUltrasound::SetLevelRange(double low, double high) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&theme::fontSmall);

    levelTicks_.Invalidate();
    levelTicks_.SetKeepInside(false);
    levelTicks_.BuildLinear(dc, levelBar_.left, levelBar_.right - 1, low, high, AxisTicks::StyleTens);
    double factor = 0.0, offset = 0.0;
    TransformLin3::MappingOf(low, high, levelBar_.left, levelBar_.right - 1, factor, offset);
    levelToPixel_ = std::make_unique<TransformLin3>(factor, offset);

    shockTicks_.Invalidate();
    shockTicks_.SetKeepInside(false);
    shockToPixel_.reset();
    shockLog_ = std::make_unique<TransformLog1>(20.0, 1.0);
    TransformLin3::MappingOf(0.0, kShockDecibels, shockBar_.left, shockBar_.right - 1, factor, offset);
    shockToPixel_ = std::make_unique<TransformLin3>(shockLog_.get(), factor, offset);
    shockTicks_.BuildLogarithmic(dc, shockBar_.left, shockBar_.right - 1, kShockMin, kShockMax, *shockToPixel_);

    dc.SelectObject(old);
}

int CGraphUltrasound::FillBar(CDC& dc, const CRect& bar, const Transform* toPixel, double value) {
    if (toPixel == nullptr) return -1;
    const int x = std::min(round_pixel(toPixel->Apply(value)), static_cast<int>(bar.right));
    if (x < bar.left) return -1;
    CRect fill(bar.left, bar.top, x, bar.bottom);
    dc.FillRect(&fill, &graph_colors().signal[0].brush);
    return x;
}

void CGraphUltrasound::DrawScale(CDC& dc, const CRect& bar, const AxisTicks& ticks) {
    CPen* oldPen = dc.SelectObject(&graph_colors().signal[0].pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&bar);
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    scaleDrawer_.DrawTickLabelsAt(dc, ticks.GetLabels(), bar.bottom);
    dc.SelectObject(oldFont);
    if (auto* brush = dynamic_cast<CBrush*>(oldBrush)) dc.SelectObject(brush);
    dc.SelectObject(oldPen);
}

void CGraphUltrasound::Draw(CDC& dc) {
    GraphColors& gc = graph_colors();
    const CRect client(0, 0, m_width, m_height);
    dc.FillRect(&client, &gc.backgroundBrush);
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);

    if (showDelayWarning && instrument().HasHardwareBoard().first) {
        dc.SetTextColor(gc.textError);
        CRect top = client;
        dc.DrawText(k2210::ultrasound_texts().Warning, &top, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
    const COLORREF signal = gc.signal[0].colour;
    dc.SetTextColor(signal);

    // The error texts take the place of both captions.
    const bool icp = reading_.icpError != 0, error = icp || reading_.overload != 0;
    const CString& errorText = icp ? k2210::error_texts().Icp : k2210::error_texts().Overload;
    const auto drawError = [&](const CRect& rect) {
        dc.SelectObject(&theme::fontLarge);
        dc.SetTextColor(gc.textError);
        CRect r = rect;
        dc.DrawText(errorText, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
        dc.SetTextColor(signal);
    };
    const k2210::UltrasoundTexts& t = k2210::ultrasound_texts();

    double decibels = 0.0;
    bool levelShown = false;
    if (error) {
        drawError(levelTextRect_);
    } else {
        const CString text = LevelText(reading_.level, reading_.reference, &decibels);
        levelShown = text != L"-";
        levelLabel_.SetCaption(t.Level + L": ");
        levelLabel_.Draw(&dc, levelBar_.left, levelBar_.top, text);
    }
    DrawScale(dc, levelBar_, levelTicks_);
    levelFill_ = levelShown ? FillBar(dc, levelBar_, levelToPixel_.get(), decibels) : -1;

    double shock = 0.0;
    bool shockShown = false;
    if (error) {
        drawError(shockTextRect_);
    } else {
        const CString text = ShockText(reading_.shockFactor, &shock);
        shockShown = text != L"-";
        shockLabel_.SetCaption(t.ShockFactor + L": ");
        shockLabel_.Draw(&dc, shockBar_.left, shockBar_.top, text);
    }
    DrawScale(dc, shockBar_, shockTicks_);
    shockFill_ = shockShown ? FillBar(dc, shockBar_, shockToPixel_.get(), shock) : -1;

    dc.SelectObject(oldFont);
}
