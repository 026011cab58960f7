// CGraphValues: analogue level meters, one per measuring channel, each a
// picture of a meter dial with a swinging needle, laid out in a near-square
// grid. The bump-test screen shows one meter, the stethoscope screen one per
// channel with a headphone-side line and, with a hardware unit, the warning
// that the headphones lag. The owner hands over copies of the readings on
// every tick of its timer and redraws; each paint moves every needle one
// ballistic step (up 8 degrees, down 4, a short peak held until reached).
// The window holds no lock and no buffer.
//
// Each dial is "stethoscope.bmp" of the "stethoscope" pictures (drawn by
// scripts/make_stethoscope_picture.py) with its "AC n" label, "Peak Level", the
// needle at 16 log10(V / 12 uV) - 48 degrees and its ICP or overload text. The
// picture's scale gets its figures here, once a load: the decades of the
// sensor's peak voltage from 100 uV to 10 V, and the unit "V".
// ReadingRects tells a popup what to leave free.
//
// Update, the owner's timer refresh, repaints only what moved: the boxes of
// a needle's old and new line and a fault text that came or went (with any
// text they touch taken in whole), and nothing at all while no needle moves
// by a pixel. What it leaves on the window is what a whole paint would show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/framework/mem_bitmap.h"
#include "gui/framework/wnd_double_buffer.h"
#include "host/ui/region.h"
#include "measure/engine/channel_value.h"

// One meter: a channel's reading, its needle and the level it rises to.
class ValueMeter {
public:
    static constexpr double kRest = -50.0;  // full left; also "nothing held"
    static constexpr double kFull = 50.0;   // full right

    ValueMeter() = default;
    // Needle and hold at rest, the reading back to its defaults.
    void Reset();
    // The channel index and its label "AC <index + 1>".
    void SetIndex(int index);
    void SetPosition(int x, int y) {
        x_ = x;
        y_ = y;
        drawn_ = false;
    }
    // A copy of the reading; none resets the meter.
    void SetReading(const ChannelValue* reading);
    // The dial, its texts and the needle after one ballistic step.
    void Draw(CDC& dc, MemBitmap& dial, SIZE dialSize);
    // The dial, its texts and the needle as they stand (no step), where they meet `area`;
    // the caller clips to it. Notes what the picture now shows.
    void Paint(CDC& dc, MemBitmap& dial, SIZE dialSize, const host::ui::Region& area);

    // The needle's level of a reading: 16 log10(volts / 12 uV) - 48 (12 uV reads -48, 16 V
    // about +50), -50 without a positive voltage, within [-50, 50].
    static double LevelOf(const ChannelValue& reading);
    // The same for a voltage, unclamped: where the scale shows it.
    static double AngleOfVolts(double volts);
    // One ballistic step towards `level`.
    void Step(double level);
    // One ballistic step towards the reading's level.
    void StepToReading() { Step(LevelOf(reading_)); }
    // Whether the next paint would show this meter otherwise than the last one did: the
    // needle's tip after the next step at least `pixels` away from where it was drawn, or
    // another fault text. Never drawn: true.
    bool ChangesAtNextPaint(SIZE dialSize, int pixels) const;

    // The dial's face, where its texts and the needle show.
    CRect Face(SIZE dialSize) const;
    // The box of the needle's line at its present angle (from the pivot below the dial), and the
    // one it had when last drawn (none before the first paint); none without a face.
    std::vector<CRect> NeedleRects(SIZE dialSize) const;
    std::vector<CRect> DrawnNeedleRects(SIZE dialSize) const;
    // Where the label and the caption stand, measured with the fonts at the last whole paint.
    void MeasureTexts(CDC& dc, SIZE dialSize);
    const CRect& LabelRect() const { return labelRect_; }
    const CRect& CaptionRect() const { return captionRect_; }
    // The box every needle line lies in, whatever its angle.
    CRect SweepRect(SIZE dialSize) const;
    // The fault text's box for the present reading (empty without a fault), and the one last drawn.
    CRect FaultRect(CDC& dc, SIZE dialSize) const;
    const CRect& DrawnFaultRect() const { return drawnFaultRect_; }
    bool Drawn() const { return drawn_; }
    POINT DrawnTip() const { return drawnTip_; }
    int DrawnFault() const { return drawnFault_; }
    // The needle's tip for its present angle.
    POINT Tip(SIZE dialSize) const { return NeedleTip(needleAngle_, dialSize); }
    // The fault text's kind of the present reading: 0 none, 1 ICP, 2 overload.
    int FaultKind() const;

    double NeedleAngle() const { return needleAngle_; }
    double PeakHold() const { return peakHold_; }
    const ChannelValue& Reading() const { return reading_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int Index() const { return index_; }
    const CString& Label() const { return label_; }

private:
    // The needle's tip for an angle, as Draw puts it.
    POINT NeedleTip(double angle, SIZE dialSize) const;
    std::vector<CRect> LineRects(POINT tip, SIZE dialSize) const;

    double needleAngle_ = kRest;
    double peakHold_ = kRest;
    ChannelValue reading_;
    // What the last paint showed: the needle's tip and the fault text's kind (0 none).
    bool drawn_ = false;
    POINT drawnTip_{0, 0};
    int drawnFault_ = 0;
    // Kept over a reset: where the last fault text stands until it is painted over.
    CRect drawnFaultRect_;
    CRect labelRect_, captionRect_;
    int x_ = 0, y_ = 0;
    CString label_;
    int index_ = 0;
};

class CGraphValues : public CWndDoubleBuffer {
public:
    CGraphValues();
    ~CGraphValues() override;

    // New meters in their rest state, meter i showing channel i; no redraw.
    void SetMeterCount(unsigned n);
    // Meter i shows `channel`; nothing for a meter that does not exist.
    void SetMeterIndex(unsigned i, int channel);
    // Meter i takes reading i for the first min(count, meters) meters; the needles move at
    // the next paint.
    void SetReadings(const ChannelValue* readings, unsigned count);
    void ResetAll();
    // The dial picture; by default "stethoscope.bmp" in "stethoscope" of the program's
    // picture folder. Read at the next size change.
    void SetDialPicturePath(const std::wstring& path) { dialPath_ = path; }
    static std::wstring DefaultDialPicturePath();

    void OnSizeChanged(int cx, int cy) override;
    // Every needle one ballistic step, then the whole picture.
    void Draw(CDC& dc) override;
    // The whole picture as it stands, no needle moved.
    void PaintAll(CDC& dc);
    // The timer's refresh: when a paint would change the picture (NeedsPaint), every needle one
    // ballistic step and only the areas that changed drawn into the back buffer and marked for
    // the screen; else nothing. Whether anything was drawn.
    bool Update();
    // Whether a paint would change the picture: a needle moving by a pixel or more (a
    // tremble below that waits for a larger swing), a fault text coming or going. A
    // refresh on a fast timer redraws only then.
    bool NeedsPaint() const;

    // Drawn at the bottom left ("Left" or "Right" when the stethoscope plays to one side).
    CString message;
    bool showDelayWarning = false;

    unsigned MeterCount() const { return static_cast<unsigned>(meters_.size()); }
    const ValueMeter& Meter(unsigned i) const { return meters_[i]; }
    // The dial size the layout used (0 x 0 until a picture was loaded).
    SIZE DialSize() const { return dialSize_; }
    // Where the meters show their readings (each dial with its fault line below it) and the
    // side's message, in client coordinates: what a notice over the panel must leave free.
    std::vector<CRect> ReadingRects() const;
    // The paints, whole or partial.
    int Paints() const { return paints_; }
    // The updates that drew something, and the pixels they drew in all.
    int PartialPaints() const { return partialPaints_; }
    long long PartialPixels() const { return partialPixels_; }

    // The figures the scale carries: a voltage and its text ("100µ" ... "10"), with "V" once.
    struct ScaleFigure {
        double volts;
        const wchar_t* text;
    };
    static const std::vector<ScaleFigure>& ScaleFigures();
    static const wchar_t* ScaleUnit() { return L"V"; }
    // Where the figures and the unit stand on a dial at (0, 0), in the order of ScaleFigures
    // with the unit last (empty before a picture was loaded).
    const std::vector<CRect>& ScaleFigureRects() const { return figureRects_; }

private:
    // The message's distance from the window's left and bottom edges.
    static int MessageMargin();
    // The figures onto the loaded picture.
    void DrawScaleFigures();
    // Everything that meets `area` (all of it when null), in the order of a whole paint.
    void PaintContent(CDC& dc, const host::ui::Region* area);
    // Every text's box on the panel: an area to repaint takes in whole each text it touches, so
    // that no text is drawn cut by the area's edge.
    std::vector<CRect> TextRects();

    std::vector<ValueMeter> meters_;
    MemBitmap dialBitmap_;
    SIZE dialSize_{0, 0};
    std::wstring dialPath_;
    int paints_ = 0;
    int partialPaints_ = 0;
    long long partialPixels_ = 0;
    std::vector<CRect> figureRects_;
    CRect warningRect_, messageRect_;  // measured at the last whole paint
};
