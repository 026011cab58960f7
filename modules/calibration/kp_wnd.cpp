#include "modules/calibration/kp_wnd.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/num/freq_range.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/graph_order_analysis.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_time.h"
#include "modules/calibration/kp_engine.h"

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

// The order values' graph as the window shows it: with no values it says so,
// where a trend-kind graph would draw its empty markers; amplitudes only.
class KpOrderGraph : public CGraphStaticOrda {
public:
    // The calibration measures the order levels of its tone, no phase.
    KpOrderGraph() { ordersPhaseShown = false; }

protected:
    bool HasData() const override { return buffer_ != nullptr && buffer_->HasValue(); }
};

// A value is given room for twelve characters: eleven digits and the point.
constexpr int kValueDigits = 11;

}  // namespace

KpWnd::KpWnd(const KpSettings* settings) : settings_(settings) {
    std::int32_t fsc = settings_ != nullptr ? settings_->meas.board.fsc : 0;
    fs_ = fsc;
    if (!k2210::round_fs(&fsc, nullptr, &fs_)) fs_ = fsc;
    MakeCell(kTimeCell, k2210::DataTypeTime);
    MakeCell(kSpectrumCell, k2210::DataTypeSpec);
    MakeCell(kOrderCell, k2210::DataTypeOrda);
}

KpWnd::~KpWnd() {
    // The graphs read the buffers: they go first.
    for (auto& g : graphs_) {
        if (g && g->GetSafeHwnd()) g->DestroyWindow();
        g.reset();
    }
}

void KpWnd::MakeCell(int cell, std::int32_t type) {
    MeasCell& c = cells_[static_cast<std::size_t>(cell)];
    k2210::DataCellTypeParam d = k2210::make_definition(type);
    const std::uint8_t channel = settings_ != nullptr ? settings_->meas.board.channel : 0;
    if (std::uint8_t* ch = d.GetChannel1()) *ch = channel;
    if (float* fs = d.FsField()) *fs = static_cast<float>(fs_);
    if (type == k2210::DataTypeTime) {
        if (std::uint32_t* n = d.GetSamples()) *n = settings_ != nullptr ? settings_->meas.proc.measLen : 0;
    }
    if (type == k2210::DataTypeOrda) {
        if (std::uint32_t* n = d.GetSamples()) *n = 2560;
    }
    if (type == k2210::DataTypeSpec) {
        // The lines the engine gives for a block of the measurement's length, from 0 Hz.
        const std::uint32_t n = kp_spectrum_samples(settings_ != nullptr ? settings_->meas.proc.measLen : 0);
        if (n > 0) {
            d.params.spec.lines = static_cast<std::uint32_t>(n / 2.56);
            d.params.spec.fmax = static_cast<float>(fs_ / 2.56);
            d.params.spec.fmin = 0.0f;
        }
    }
    if (k2210::Unit* unit = d.GetUnit()) {
        k2210::Unit user = k2210::units::User;
        const CString text = settings_ != nullptr ? settings_->output.unit : CString(L"mV");
        user.SetUser(text.GetString());
        *unit = user;
    }
    k2210::MakeDefaultMeasCell(c.node);
    c.node.id = static_cast<std::uint32_t>(cell + 1);
    c.node.payload.measurement.definition = d;
    c.buffer = k2210::create_cell_buffer(&c.node, nullptr);
}

void KpWnd::FillBuffer(int cell, const std::vector<double>& values, double frequency, std::size_t limit) {
    k2210::DataBuffer* b = Buffer(cell);
    if (b == nullptr) return;
    std::lock_guard g(b->GetLock());
    const std::size_t n = std::min(values.size(), limit);
    if (n == 0) {
        b->Clear();
        return;
    }
    b->Resize(static_cast<std::uint32_t>(n));
    double* v = b->GetArray(0);
    if (v == nullptr) {
        b->Clear();
        return;
    }
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), v);
    // The time cell's length is the block's, so the title tells the block's duration.
    if (cell == kTimeCell)
        if (std::uint32_t* samples = b->GetNode().payload.measurement.definition.GetSamples())
            *samples = static_cast<std::uint32_t>(n);
    if (std::uint8_t* flags = b->GetFirstArray()) std::fill(flags, flags + n, std::uint8_t{0});
    // The buffer's minimum and maximum, which the graph scales to.
    b->Refresh();
    double step = b->GetAbscissaStep();
    if (!(step > 0)) step = cell == kTimeCell && fs_ > 0 ? 1.0 / fs_ : 1.0;
    b->GetView().Reset(static_cast<std::int32_t>(n), step, 0.0);
    k2210::RecordHeader h;
    std::fill(std::begin(h.bytes), std::end(h.bytes), std::uint8_t{0});
    h.Set<double>(41, frequency);
    h.Set<std::int32_t>(87, 1);
    h.SetValueCount(static_cast<std::int32_t>(n));
    b->BeginRecord(h, false, false);
}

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
    graphs_[kTimeCell] = std::make_unique<CGraphTime>();
    graphs_[kSpectrumCell] = std::make_unique<CGraphSpectrum>();
    graphs_[kOrderCell] = std::make_unique<KpOrderGraph>();
    for (int i = 0; i < kCells; ++i)
        if (Buffer(i) != nullptr) graphs_[static_cast<std::size_t>(i)]->AttachBuffer(this, Buffer(i));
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
std::size_t KpWnd::WaveSamples() const {
    k2210::DataBuffer* b = Buffer(kTimeCell);
    if (b == nullptr) return 0;
    std::lock_guard g(b->GetLock());
    return b->HasValue() ? static_cast<std::size_t>(b->GetValueCount()) : 0;
}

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
    // The small rows as large as three columns and a 24th of the height allow, so the counts and
    // deviations read from arm's length as the main value does.
    for (int f = 12; f >= 0; --f) {
        CFont* font = font_from_table(theme::fontTable, f);
        CFont* old = dc.SelectObject(font);
        L = U = 0;
        for (int r : small) {
            L = std::max(L, static_cast<int>(rows_[static_cast<std::size_t>(r)].MeasureLabel(dc).cx));
            U = std::max(U, static_cast<int>(rows_[static_cast<std::size_t>(r)].MeasureUnit(dc).cx));
        }
        const CSize probe = LabelValueUnitRow::MeasureValue(dc, kValueDigits);
        V = probe.cx;
        H = probe.cy;
        dc.SelectObject(old);
        smallFont_ = f;
        if (3 * (L + V + U) <= w - 44 && H <= h / 24) break;
    }
    int mainL = 0, mainV = 0, mainU = 0, mainH = 0;
    mainFont_ = 0;
    for (int f = 29; f >= 0; --f) {
        CFont* font = font_from_table(theme::fontTable, f);
        CFont* old = dc.SelectObject(font);
        mainL = rows_[static_cast<std::size_t>(main)].MeasureLabel(dc).cx;
        mainU = rows_[static_cast<std::size_t>(main)].MeasureUnit(dc).cx;
        const CSize probe = LabelValueUnitRow::MeasureValue(dc, kValueDigits);
        mainV = probe.cx;
        mainH = probe.cy;
        dc.SelectObject(old);
        mainFont_ = f;
        if (mainL + mainV + mainU <= w - 40 && mainH <= h / 6) break;
    }
    CFont* smallFont = font_from_table(theme::fontTable, smallFont_);
    // The small rows in the scheme's plain text colour: the channel's blue in a small font is hard
    // to read on the dark ground; the main row keeps the channel's colour.
    for (int r : small) {
        rows_[static_cast<std::size_t>(r)].SetFont(smallFont);
        rows_[static_cast<std::size_t>(r)].SetTextColour(graph_colors().textSelected);
    }
    rows_[static_cast<std::size_t>(main)].SetFont(font_from_table(theme::fontTable, mainFont_));
    rows_[static_cast<std::size_t>(main)].SetTextColour(channel_colour(settings_));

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
    // The last values in the small rows' font, not smaller.
    valueLine_.font = smallFont;
    const int lineH = H + 4;
    valueLine_.MoveWindow(10, y, std::max(0, w - 12), lineH, FALSE);
    y += lineH;
    const int bottom = h - 1;
    // Three equal bands below the value line: time, spectrum, order values.
    const int band = std::max(0, (bottom - y) / 3);
    for (int i = 0; i < kCells; ++i) {
        CGraph* graph = graphs_[static_cast<std::size_t>(i)].get();
        if (graph == nullptr || graph->GetBuffer() == nullptr) continue;
        graph->SetGraphNumber(i, CRect(1, y + i * band, w - 2, y + (i + 1) * band));
        graph->Refresh();
    }
    PlaceTimeCursor();
    for (auto& r : rows_) {
        for (CGraphDisplay* p : {&r.label, &r.value, &r.unit}) p->Redraw();
    }
    valueLine_.Redraw();
    Invalidate();
}

void KpWnd::PlaceTimeCursor() {
    // The window has no cursor keys: the cursor stands mid-block, where its read-out label
    // does not crowd the y axis's labels at the block's start.
    k2210::DataBuffer* b = Buffer(kTimeCell);
    CGraph* graph = Graph(kTimeCell);
    if (b == nullptr || graph == nullptr || !graph->GetSafeHwnd()) return;
    {
        std::lock_guard g(b->GetLock());
        if (!b->HasValue() || b->GetView().count <= 0) return;
        b->GetView().cursor = b->GetView().count / 2;
    }
    graph->Redraw();
}

void KpWnd::PlaceSpectrumCursor() {
    // No cursor keys here either: the cursor reads the strongest line, the calibration tone, not
    // the direct-current line at 0 Hz where a new block leaves it.
    k2210::DataBuffer* b = Buffer(kSpectrumCell);
    if (b == nullptr) return;
    {
        std::lock_guard g(b->GetLock());
        const std::int32_t n = b->GetValueCount();
        const double* y = b->GetArray(0);
        if (!b->HasValue() || y == nullptr || n <= 1) return;
        std::int32_t best = 1;
        for (std::int32_t i = 2; i < n; ++i)
            if (y[i] > y[best]) best = i;
        b->GetView().cursor = best;
    }
    if (CGraph* graph = Graph(kSpectrumCell); graph != nullptr && graph->GetSafeHwnd()) graph->Redraw();
}

void KpWnd::ShowResults(const KpResult& result) {
    const std::size_t n = result.rms.size();
    if (n == 0) {
        for (auto& r : rows_) r.SetValue(CString());
        for (int i = 0; i < kCells; ++i) FillBuffer(i, {}, 0.0, 0);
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
        const double f = series_median(result.freq);
        FillBuffer(kTimeCell, result.view, f, result.view.size());
        if (CGraph* time = Graph(kTimeCell); time != nullptr && time->GetSafeHwnd()) time->UpdateTextsFromData();
        FillBuffer(kSpectrumCell, result.series4, f, result.series4.size());
        PlaceSpectrumCursor();
        // At most the first eleven order values.
        FillBuffer(kOrderCell, result.series5, f, 11);
    }
    for (auto& g : graphs_)
        if (g && g->GetSafeHwnd()) g->Refresh();
    PlaceTimeCursor();
    const bool freqView = settings_ != nullptr && settings_->qm7.view == 1;
    valueLine_.text = n == 0 ? CString() : kp_value_line(freqView ? result.freq : result.rms);
    if (valueLine_.GetSafeHwnd()) valueLine_.Redraw();
}
