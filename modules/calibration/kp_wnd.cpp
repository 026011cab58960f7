#include "modules/calibration/kp_wnd.h"

#include <algorithm>
#include <cmath>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"

double series_median(const std::vector<double>& series) {
    if (series.empty()) return 0.0;
    std::vector<double> sorted = series;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

double series_max_deviation(double value, const std::vector<double>& series) {
    double most = 0.0;
    for (double v : series) most = std::max(most, std::fabs(value - v));
    return most;
}

double deviation_percent(double reference, double deviation) {
    return reference == 0.0 ? 0.0 : std::fabs(deviation * 100.0 / reference);
}

CString kp_value_line(const std::vector<double>& series) {
    CString line;
    const std::size_t from = series.size() > 10 ? series.size() - 10 : 0;
    for (std::size_t i = from; i < series.size(); ++i) {
        CString one;
        one.Format(L"%.6f; ", series[i]);
        line += one;
    }
    return line;
}

namespace {

CString number_text(double v) {
    CString t;
    t.Format(L"%.6f", v);
    return t;
}

COLORREF channel_colour(const KpSettings* s) {
    const int channel = s != nullptr ? s->meas.board.channel : 0;
    return graph_colors().signal[static_cast<std::size_t>(channel % 4)].colour;
}

// The twelve characters a value is given room for.
const wchar_t* const kValueProbe = L"000000.00000";

}  // namespace

// The last measured block as a curve over the window's width, scaled to its peak.
class KpWaveWnd : public CWndDoubleBuffer {
public:
    std::vector<double> samples;
    COLORREF colour = RGB(255, 255, 0);

    void Draw(CDC& dc) override {
        const CRect r(0, 0, m_width, m_height);
        dc.FillRect(&r, &graph_colors().backgroundBrush);
        CPen frame(PS_SOLID, 1, graph_colors().axes);
        CPen* old = dc.SelectObject(&frame);
        dc.MoveTo(0, 0);
        dc.LineTo(m_width - 1, 0);
        dc.LineTo(m_width - 1, m_height - 1);
        dc.LineTo(0, m_height - 1);
        dc.LineTo(0, 0);
        const int mid = m_height / 2;
        dc.MoveTo(1, mid);
        dc.LineTo(m_width - 1, mid);
        if (samples.size() >= 2 && m_width > 2) {
            double peak = 0.0;
            for (double v : samples) peak = std::max(peak, std::fabs(v));
            if (!(peak > 0.0) || !std::isfinite(peak)) peak = 1.0;
            CPen curve(PS_SOLID, 1, colour);
            dc.SelectObject(&curve);
            const double half = (m_height - 4) / 2.0;
            const double step = static_cast<double>(m_width - 3) / static_cast<double>(samples.size() - 1);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const double v = std::isfinite(samples[i]) ? samples[i] : 0.0;
                const int x = 1 + static_cast<int>(std::lround(static_cast<double>(i) * step));
                const int y = mid - static_cast<int>(std::lround(v / peak * half));
                if (i == 0) dc.MoveTo(x, y);
                else dc.LineTo(x, y);
            }
        }
        dc.SelectObject(old);
    }
};

KpWnd::KpWnd(const KpSettings* settings) : settings_(settings), wave_(std::make_unique<KpWaveWnd>()) {}

KpWnd::~KpWnd() = default;

BOOL KpWnd::CreateIn(CWnd* parent, const RECT& rect) {
    return CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, 0);
}

int KpWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    const CString outUnit = settings_ != nullptr ? settings_->output.unit : CString(L"mV");
    const struct {
        const wchar_t* label;
        CString unit;
    } made[kRows] = {{L"n:", L""},           {L"thd:", L"%"},    {L"f:", L"Hz"},       {L"dvt:", L"Hz"},
                     {L"dvt:", L"%"},        {L"RMS:", outUnit}, {L"dvt:", outUnit},   {L"dvt:", L"%"}};
    const COLORREF colour = channel_colour(settings_);
    for (int i = 0; i < kRows; ++i) {
        rows_[static_cast<std::size_t>(i)].Create(this, made[i].label, made[i].unit);
        rows_[static_cast<std::size_t>(i)].SetTextColour(colour);
    }
    valueLine_.framed = false;
    valueLine_.textColour = colour;
    valueLine_.font = font_from_table(theme::fontTable, 2);
    valueLine_.format = DT_SINGLELINE | DT_VCENTER;
    const RECT empty{0, 0, 0, 0};
    create_child_window(valueLine_, this, empty, static_cast<UINT>(-1));
    wave_->colour = colour;
    create_child_window(*wave_, this, empty, static_cast<UINT>(-1));
    return 0;
}

void KpWnd::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillRect(&r, &graph_colors().backgroundBrush);
}

BOOL KpWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void KpWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Layout(cx, cy);
}

int KpWnd::MainRow() const { return settings_ != nullptr && settings_->qm7.view == 1 ? kFreq : kRms; }

CString KpWnd::RowValue(int row) const { return rows_.at(static_cast<std::size_t>(row)).value.text; }
CString KpWnd::RowLabel(int row) const { return rows_.at(static_cast<std::size_t>(row)).label.text; }
CString KpWnd::RowUnit(int row) const { return rows_.at(static_cast<std::size_t>(row)).unit.text; }
std::size_t KpWnd::WaveSamples() const { return wave_->samples.size(); }

void KpWnd::Layout(int w, int h) {
    if (w <= 0 || h <= 0 || !GetSafeHwnd()) return;
    const int main = MainRow();
    const bool freqMain = main == kFreq;
    // The small rows: count and THD, the other group, then the main group's deviations.
    const std::vector<int> other = freqMain ? std::vector<int>{kRms, kRmsDvt, kRmsDvtPercent}
                                            : std::vector<int>{kFreq, kFreqDvt, kFreqDvtPercent};
    const std::vector<int> ownDvt = freqMain ? std::vector<int>{kFreqDvt, kFreqDvtPercent}
                                             : std::vector<int>{kRmsDvt, kRmsDvtPercent};
    std::vector<int> small = {kCount, kThd};
    small.insert(small.end(), other.begin(), other.end());
    small.insert(small.end(), ownDvt.begin(), ownDvt.end());

    CClientDC dc(this);
    int L = 0, U = 0, V = 0, H = 0;
    smallFont_ = 0;
    for (int f : {4, 3, 2, 1, 0}) {
        CFont* font = font_from_table(theme::fontTable, f);
        CFont* old = dc.SelectObject(font);
        L = U = 0;
        for (int r : small) {
            L = std::max(L, static_cast<int>(rows_[static_cast<std::size_t>(r)].MeasureLabel(dc).cx));
            U = std::max(U, static_cast<int>(rows_[static_cast<std::size_t>(r)].MeasureUnit(dc).cx));
        }
        const CSize probe = measure_text(dc, kValueProbe);
        V = probe.cx;
        H = probe.cy;
        dc.SelectObject(old);
        smallFont_ = f;
        if (3 * (L + V + U) <= w - 44 && H <= h / 8) break;
    }
    int mainL = 0, mainV = 0, mainU = 0, mainH = 0;
    mainFont_ = 0;
    for (int f = 29; f >= 0; --f) {
        CFont* font = font_from_table(theme::fontTable, f);
        CFont* old = dc.SelectObject(font);
        mainL = rows_[static_cast<std::size_t>(main)].MeasureLabel(dc).cx;
        mainU = rows_[static_cast<std::size_t>(main)].MeasureUnit(dc).cx;
        const CSize probe = measure_text(dc, kValueProbe);
        mainV = probe.cx;
        mainH = probe.cy;
        dc.SelectObject(old);
        mainFont_ = f;
        if (mainL + mainV + mainU <= w - 40 && mainH <= h / 6) break;
    }
    CFont* smallFont = font_from_table(theme::fontTable, smallFont_);
    for (int r : small) rows_[static_cast<std::size_t>(r)].SetFont(smallFont);
    rows_[static_cast<std::size_t>(main)].SetFont(font_from_table(theme::fontTable, mainFont_));

    const int column = L + V + U;
    const int x0 = w / 2 - (3 * column + 40) / 2;
    const auto place = [&](int row, int col, int top) {
        const int x = x0 + col * (column + 20);
        rows_[static_cast<std::size_t>(row)].Move(x, x + L, x + L + V, x + column, top, top + H);
    };
    int y = 2;
    place(kCount, 0, y);
    place(kThd, 1, y);
    y += H + 2;
    for (int i = 0; i < 3; ++i) place(other[static_cast<std::size_t>(i)], i, y);
    y += H;
    const int mx = w / 2 - (mainL + mainV + mainU) / 2;
    rows_[static_cast<std::size_t>(main)].Move(mx, mx + mainL, mx + mainL + mainV, mx + mainL + mainV + mainU, y,
                                               y + mainH);
    y += mainH;
    place(ownDvt[0], 1, y);
    place(ownDvt[1], 2, y);
    y += H;
    CFont* lineFont = valueLine_.font;
    CFont* old = dc.SelectObject(lineFont);
    const int lineH = 2 * static_cast<int>(measure_text(dc, L"0").cy);
    dc.SelectObject(old);
    valueLine_.MoveWindow(10, y, std::max(0, w - 12), lineH, FALSE);
    y += lineH;
    const int bottom = h - 1;
    // The time graph takes the top band of three; the bands below it stay for the spectrum
    // and order graphs, which the engine never fills.
    const int band = std::max(0, (bottom - y) / 3);
    wave_->MoveWindow(1, y, std::max(0, w - 3), band, FALSE);
    for (auto& r : rows_) {
        for (CGraphDisplay* p : {&r.label, &r.value, &r.unit}) p->Redraw();
    }
    valueLine_.Redraw();
    wave_->Redraw();
    Invalidate();
}

void KpWnd::ShowResults(const KpResult& result) {
    const std::size_t n = result.rms.size();
    if (n == 0) {
        for (auto& r : rows_) r.SetValue(CString());
        wave_->samples.clear();
    } else {
        CString count;
        count.Format(L"%d", static_cast<int>(n));
        rows_[kCount].SetValue(count);
        rows_[kThd].SetValue(L"-");
        const auto group = [this](const std::vector<double>& series, int valueRow) {
            const double m = series_median(series);
            const double d = series_max_deviation(m, series);
            rows_[static_cast<std::size_t>(valueRow)].SetValue(number_text(m));
            rows_[static_cast<std::size_t>(valueRow + 1)].SetValue(d == 0.0 ? CString(L"-") : number_text(d));
            rows_[static_cast<std::size_t>(valueRow + 2)].SetValue(
                d == 0.0 ? CString(L"-") : number_text(deviation_percent(m, d)));
        };
        group(result.freq, kFreq);
        group(result.rms, kRms);
        wave_->samples = result.view;
    }
    const bool freqView = settings_ != nullptr && settings_->qm7.view == 1;
    valueLine_.text = n == 0 ? CString() : kp_value_line(freqView ? result.freq : result.rms);
    if (valueLine_.GetSafeHwnd()) valueLine_.Redraw();
    if (wave_->GetSafeHwnd()) wave_->Redraw();
}
