// KpWnd: the calibration screen's result window. Eight labelled value rows
// (count, THD, frequency and RMS with their deviations), a line with the last
// values, and three graphs on measurement cells of its own: the time graph of
// the last measured block, the spectrum and the order values (both empty
// while the engine fills only its first three series). It reads only the
// screen's copies of the settings and the result; user-interface thread only.
//
// THD shows "-"; frequency and RMS are the series' medians with their largest
// deviations, "-" when there is none; the values line holds the last ten.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/records/cell_record.h"
#include "gui/graphs/graph_display.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"
#include "modules/calibration/kp_settings.h"

// 0 for an empty series; otherwise the middle value of a sorted copy, the
// mean of the two middle values for an even count.
double series_median(const std::vector<double>& series);
// The largest |value - member| (0 for an empty series).
double series_max_deviation(double value, const std::vector<double>& series);
// |deviation * 100 / reference|, 0 when the reference is 0.
double deviation_percent(double reference, double deviation);

// The last (at most ten) values as "%.6f; " each.
CString kp_value_line(const std::vector<double>& series);

class CGraph;

class KpWnd : public CWnd {
public:
    enum Row { kCount, kThd, kFreq, kFreqDvt, kFreqDvtPercent, kRms, kRmsDvt, kRmsDvtPercent, kRows };

    // The settings are the screen's; they outlive the window.
    explicit KpWnd(const KpSettings* settings);
    ~KpWnd() override;

    // A visible child of `parent` over `rect`.
    BOOL CreateIn(CWnd* parent, const RECT& rect);
    void ShowResults(const KpResult& result);

    // What the rows and the value line show (the tests read them).
    CString RowValue(int row) const;
    CString RowLabel(int row) const;
    CString RowUnit(int row) const;
    CString ValueLine() const { return valueLine_.text; }
    // The row drawn large: frequency in view mode 1, else RMS.
    int MainRow() const;
    // The font table indexes the last layout chose.
    int SmallFont() const { return smallFont_; }
    int MainFont() const { return mainFont_; }
    enum Cell { kTimeCell, kSpectrumCell, kOrderCell, kCells };
    k2210::DataBuffer* Buffer(int cell) const { return cells_.at(static_cast<std::size_t>(cell)).buffer.get(); }
    CGraph* Graph(int cell) const { return graphs_.at(static_cast<std::size_t>(cell)).get(); }
    // The time buffer's sample count; 0 while it holds no data.
    std::size_t WaveSamples() const;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Layout(int w, int h);
    void PlaceTimeCursor();
    void PlaceSpectrumCursor();

    const KpSettings* settings_;
    std::array<LabelValueUnitRow, kRows> rows_;
    CGraphDisplay valueLine_;
    struct MeasCell {
        k2210::CellRecord node;
        std::unique_ptr<k2210::DataBuffer> buffer;
    };
    void MakeCell(int cell, std::int32_t type);
    // The block into the buffer (empty: no data) under its lock.
    void FillBuffer(int cell, const std::vector<double>& values, double frequency, std::size_t limit);
    std::array<MeasCell, kCells> cells_;
    std::array<std::unique_ptr<CGraph>, kCells> graphs_;
    std::int32_t fs_ = 0;
    int smallFont_ = 0, mainFont_ = 0;
};
