// CGraphUltrasound: the read-out panel of the ultrasound screen, two bar
// meters one above the other: the signal level in decibels against the
// reading's reference on a linear scale between two settings, and the shock
// factor on a fixed logarithmic scale from 1 to 1000. Each bar has its caption
// with the value above it and its scale below; an ICP error or an overload
// replaces both captions. The owner copies the engine's newest reading in on
// every tick of its timer and redraws; the panel holds no lock and no timer.
//
// An ICP error goes before an overload; with a hardware unit the headphone delay
// warning shows; the scales keep their pixels until SetLevelRange; ReadingRects
// tells a popup what to leave free.
#pragma once

#include <memory>
#include <vector>

#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/axis_ticks.h"
#include "gui/graphs/captioned_value.h"
#include "gui/graphs/signal_window.h"
#include "gui/graphs/transform.h"
#include "measure/engine/ultrasound_block_processor.h"

class CGraphUltrasound : public CWndDoubleBuffer {
public:
    CGraphUltrasound();
    ~CGraphUltrasound() override;

    // Builds both scales over the bars' current pixels; a later resize keeps them until the
    // next call.
    void SetLevelRange(double low, double high);
    // A copy of the reading (the sample blocks too); no redraw.
    void SetReading(const UltrasoundValues& reading) { reading_ = reading; }
    // The default reading: both captions "-", no bar filled; no redraw.
    void ResetReading() { reading_ = UltrasoundValues{}; }
    int GetPreferredHeight() const;

    // The caption values: "-" without a level, else the decibels against the reference
    // (at most 999) as a whole number; "-" without a shock factor, else the factor clamped to
    // [1, 1000] with one decimal below 9.95, whole above.
    static CString LevelText(double level, double reference, double* decibels = nullptr);
    static CString ShockText(double shockFactor, double* clamped = nullptr);

    void OnSizeChanged(int cx, int cy) override;
    void Draw(CDC& dc) override;

    bool showDelayWarning = true;

    // --- what the tests read
    const UltrasoundValues& Reading() const { return reading_; }
    // The two bars with their captions and scales, in client coordinates: what a notice over
    // the panel must leave free.
    std::vector<CRect> ReadingRects() const;
    const CRect& LevelBar() const { return levelBar_; }
    const CRect& ShockBar() const { return shockBar_; }
    const CRect& LevelTextRect() const { return levelTextRect_; }
    const CRect& ShockTextRect() const { return shockTextRect_; }
    const AxisTicks& LevelTicks() const { return levelTicks_; }
    const AxisTicks& ShockTicks() const { return shockTicks_; }
    bool HasScales() const { return levelToPixel_ != nullptr; }
    // The right end of each bar's fill as last drawn; -1 when it was not filled.
    int LevelFillRight() const { return levelFill_; }
    int ShockFillRight() const { return shockFill_; }

private:
    // The bar's fill up to the mapped value, no further than its right edge.
    int FillBar(CDC& dc, const CRect& bar, const Transform* toPixel, double value);
    void DrawScale(CDC& dc, const CRect& bar, const AxisTicks& ticks);

    UltrasoundValues reading_;
    CRect levelBar_, shockBar_, levelTextRect_, shockTextRect_;
    AxisTicks levelTicks_, shockTicks_;
    std::unique_ptr<TransformLin3> levelToPixel_;
    std::unique_ptr<TransformLog1> shockLog_;
    std::unique_ptr<TransformLin3> shockToPixel_;
    CaptionedValue levelLabel_, shockLabel_;
    SignalWindowDynamic scaleDrawer_;
    int levelFill_ = -1, shockFill_ = -1;
};
