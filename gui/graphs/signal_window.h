// Signal windows: the coordinate system of one plot area of a graph. A window
// owns its rectangles and clip regions, its value axes and the point-to-index
// mapper the last drawing left behind; graphs lay their windows out on every
// resize and draw through them. The family:
//
//   SignalWindow                 root (layout, captions, labels, value overlay)
//     SignalWindowStatic         a plot area without axes
//     SignalWindowDynamic        x and y axis: zoom, pan, cursor stepping
//       SignalWindow2D           x-y plots (ValueToPoint)
//         SignalWindowProporcional  spectra, time signals, trends, octave bars
//           WindowForDensity
//         SignalWindowPolar      orbits, polar diagrams
//         SignalWindowCircular   circular time plot (value as radius)
//         SignalWindowFlat       colour-map cascade
//       SignalWindow3D           oblique 3-D box
//         SignalWindow3DPolar
//         SignalWindow3DProporcional
//
// Every value-to-pixel conversion rounds halves away from zero and clamps to
// -10000 .. 10000 (`round_pixel` of the axis engine); the no-value marker DBL_MAX passes the transforms, and a
// drawing tests the unrounded coordinate against it to leave a gap, draw a
// cross or skip a point.
//
// The wheel zooms the axes that the zone of the plot under it chooses, a drag
// pans, cursor stepping goes by peaks (SearchPeakRight/Left) or pixel steps;
// the y unit noted for the plot's top-left corner (SetTopLeftNote,
// DrawTopLeftNote) is kept clear by the cursor label. The
// drawing operations live in signal_window_curves.cpp (curves and bars,
// column-reduced), signal_window_marks.cpp (axes, grids, cursors, markers) and
// signal_window_colour_map.cpp (the flat window's colour map and bar).
#pragma once

#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>

#include "gui/graphs/graph_axis.h"
#include "gui/graphs/pt2cursor.h"
#include "host/cstring.h"
#include "host/ui/dc.h"
#include "services/ui/pictures.h"

class ColourSet;
class LimitsChecker;
namespace Tools {
class Table;
}

// The alarm state the value overlay shows: a zone (with its brush), two texts and a symbol.
struct OverlayAlarmStatus {
    CBrush* zoneBrush = nullptr;  // null: no alarm zone
    CString text1, text2;
    CString symbol;
};

class SignalWindow {
public:
    SignalWindow();
    virtual ~SignalWindow();
    SignalWindow(const SignalWindow&) = delete;
    SignalWindow& operator=(const SignalWindow&) = delete;

    // --- the seven operations every window answers
    virtual int GetLeftMargin();
    virtual bool PointToIndex(POINT point, int& index) const;
    virtual bool PointToCascadeIndex(POINT point, int& index, double& depthValue) const;
    virtual void SetXRange(int first, int last, bool roundEnd);
    virtual void ZoomAt(int px, int py, double factor, bool zoomX, bool zoomY);
    virtual void Pan(int fromX, int fromY, int toX, int toY);
    virtual void BeginDrag();

    // --- layout: rect in the graph's client coordinates
    void Layout(const CRect& rect, int labelLines, bool axesMargins);

    // --- clip and texts
    void SelectClip(CDC& dc) const;
    void ClearClip(CDC& dc) const;
    void DrawCaption(CDC& dc, const CString& text, const CString& suffix) const;
    void DrawLabelLeft(CDC& dc, const CString& text, int row) const;
    // Right-aligned texts end this far inside the window (the graph title's gap from its frame).
    static constexpr int kRightTextGap = 2;
    void DrawLabelRight(CDC& dc, const CString& text, int row) const;
    void DrawCentredText(CDC& dc, const CString& text) const;
    static void DrawCornerTextBottomRight(CDC& dc, const CString& text, const CRect& rect);
    static void DrawCornerTextTopLeft(CDC& dc, const CString& text, const CRect& rect);
    // The x unit at the plot's right end: in the bottom-right corner of `corner` where the curve
    // leaves that free, else raised along the right edge to the lowest place it leaves free (a
    // spectrum's floor or a decaying tail runs along the bottom); with no free place, the corner.
    void DrawXUnitClearOfCurve(CDC& dc, const CString& text, const CRect& corner) const;
    // The y unit a graph writes into the plot's top-left corner after its curves. Noted before
    // the cursor is drawn, so that the cursor label keeps clear of it; DrawTopLeftNote draws it
    // (DrawCornerTextTopLeft in the note's font, against the plot moved right by inset). With
    // clearOfCurve, where a curve or a marker stands in the corner (a spectrum's line near the
    // start of the view), the note moves right along the top edge, up to the plot's middle, to
    // the first place the drawing leaves free; with none, the corner. (A time signal's crests
    // would move it about from one drawing to the next: it keeps the corner.)
    void SetTopLeftNote(const CString& text, CFont* font, int inset = 0, bool clearOfCurve = false);
    void DrawTopLeftNote(CDC& dc) const;
    // Where the note stands, measured in its font; empty without a note. The first call after
    // the curves are drawn fixes the place for the rest of the drawing (the cursor keeps clear of
    // it); DrawTopLeftNote ends that drawing.
    CRect TopLeftNoteBox(CDC& dc) const;
    void DrawTextAbovePlot(CDC& dc, const char* text) const;
    void DrawPlotFrame(CDC& dc) const;

    // --- the large value text with its alarm indicator, table and min/max line
    void DrawValueOverlay(CDC& dc, const CString& value, const CString& unit, Tools::Table* table,
                          const OverlayAlarmStatus* status, const CString& suffix, double minimum, double maximum,
                          bool noMinMax, bool minMaxWanted);
    void DrawValueOverlaySimple(CDC& dc, const CString& value, Tools::Table* table, double minimum,
                                double maximum, bool noMinMax, bool minMaxWanted);

    // --- mappers: the window takes ownership; the previous one of the family goes
    void InstallCursorMapper(std::unique_ptr<Pt2Cursor> mapper);
    void InstallCascadeMapper(std::unique_ptr<Pt2Cursor2> mapper);
    const Pt2Cursor* GetCursorMapper() const { return cursorMapper.get(); }
    const Pt2Cursor2* GetCascadeMapper() const { return cascadeMapper.get(); }

    bool uniformZoom = false;
    CRect captionRect;
    CRect labelRect;
    CRgn windowRegion;
    CRect plotRect;
    CRgn plotRegion;
    int lineHeight = 0;
    int textLevel = 7;
    bool useLeftMargin = true;

protected:
    std::unique_ptr<Pt2Cursor> cursorMapper;
    std::unique_ptr<Pt2Cursor2> cascadeMapper;
    CString topLeftNote;
    CFont* topLeftNoteFont = nullptr;
    int topLeftNoteInset = 0;
    bool topLeftNoteClearOfCurve = false;
    // How far right of the corner the note stands in this drawing; -1 until it is placed.
    mutable int topLeftNoteShift = -1;

private:
    // The least shift right of `corner` (the note's box in the corner) that leaves the box, two
    // columns either side and a row below free of drawn pixels, up to the plot's middle; 0
    // without one.
    int TopLeftNoteShiftClearOfCurve(CDC& dc, const CRect& corner) const;
};

class SignalWindowStatic : public SignalWindow {};

class SignalWindowDynamic : public SignalWindow {
public:
    SignalWindowDynamic() = default;

    void ZoomAt(int px, int py, double factor, bool zoomX, bool zoomY) override;
    void Pan(int fromX, int fromY, int toX, int toY) override;
    void BeginDrag() override;

    void LayoutAxes(const CRect& rect, int labelLines, bool axesMargins);
    // A row of the read-out's height at the window's top, above the plot: the curve, the tacho
    // ticks and the top tick label start below it instead of running through the read-out.
    void KeepReadoutRow();

    // --- mapping (rounded, clamped); the unrounded forms keep DBL_MAX for a missing value
    int XPixel(double x) const { return xAxis.ValueToPixel(x); }
    int YPixel(double y) const { return yAxis.ValueToPixel(y); }
    static double RawPixel(const GraphAxis& axis, double v) { return axis.PhysicalToPixel().Apply(v); }
    // pixel(1) - pixel(0) - 1 of the unrounded mapping: the inner width of one unit (a band).
    static double UnitPixelWidth(const GraphAxis& axis);
    // The y axis' bottom pixel: its start plus its pixel shift.
    int YBottomPixel() const { return yAxis.GetPixelStart() + yAxis.GetPixelShift(); }

    // --- cursor stepping
    // Samples per cursor step: 1 for a unit step below acceleration 10, else the samples per
    // pixel (at least 1) times one more for every five repeats beyond ten. A plot without width
    // steps by one index.
    int CursorStepAmount(int span, int acceleration, bool unitStep) const;
    int SearchPeakRight(const double* values, int firstUsable, int lastUsable, int cursor, int firstVisible,
                        int lastVisible, int acceleration, bool linearStep, bool unitStep) const;
    int SearchPeakLeft(const double* values, int firstUsable, int lastUsable, int cursor, int firstVisible,
                       int lastVisible, int acceleration, bool linearStep, bool unitStep) const;
    bool StepRightByPixels(const double* positions, int current, int fallback, int count, int minPixels,
                           int& index) const;
    bool StepLeftByPixels(const double* positions, int current, int fallback, int count, int minPixels,
                          int& index) const;

    // --- axes and grids
    void DrawYAxis(CDC& dc, const CRect& rect);
    void DrawClockTimeXAxis(CDC& dc, const CRect& rect, std::int64_t origin);
    void DrawElapsedTimeXAxis(CDC& dc, const CRect& rect);
    void DrawClockTimeYAxis(CDC& dc, const CRect& rect, std::int64_t origin);
    void DrawXAxisTicks(CDC& dc, const GraphAxis& axis, int y) const;
    void DrawYAxisTicks(CDC& dc, const GraphAxis& axis, int x) const;
    void DrawTickLabelsAt(CDC& dc, const std::vector<TickLabel>& ticks, int y) const;
    void DrawXGrid(CDC& dc, const CRect& rect, bool minor) const;
    void DrawYGrid(CDC& dc, const CRect& rect, bool minor) const;

    // --- bars without a mapper
    void DrawBar(CDC& dc, const CRect& xRange, double value) const;
    void DrawBarTop(CDC& dc, int x1, int x2, double value) const;
    void DrawBandLevels(CDC& dc, const double* values, int first, int last) const;

    // --- cursors and markers
    void DrawCursor(CDC& dc, CPen* pen, double x, double y, bool showX, bool showY) const;
    // The read-out beside the cursor cross; one that would run into the top-left note goes
    // below it, or else beside it, as long as it stays inside the plot.
    void DrawCursorLabel(CDC& dc, double x, double y, bool showX, bool showY) const;
    void DrawVerticalMarker(CDC& dc, double x) const;
    void DrawMarkerWithPen(CDC& dc, CPen* pen, double x) const;
    void DrawHarmonicLines(CDC& dc, CPen* pen, double base, double step, int count) const;
    void DrawHorizontalLine(CDC& dc, double y) const;
    void DrawHorizontalLineWithPen(CDC& dc, CPen* pen, double y) const;
    void DrawLevelLineWithPen(CDC& dc, CPen* pen, double y) const;
    void DrawXorLevelLine(CDC& dc, double y, COLORREF colour) const;
    void DrawCrossLines(CDC& dc, double x, double y1, double y2) const;
    // A labelled vertical marker at x: its name and, when asked, its x value
    // ("%.1f") stacked `level` label pairs down from the plot top (or from
    // below the first label row), the line from the plot bottom up to them.
    void DrawMarkerLabel(CDC& dc, double x, const CString& name, bool showValue, bool belowFirstRow,
                         int level = 0) const;
    void DrawTriangleMarker(CDC& dc, double x) const;
    void DrawTopTick(CDC& dc, int index) const;
    void DrawFlagTicks(CDC& dc, CPen* pen, const std::uint8_t* flags, int first, int last) const;
    void DrawExponentialWindow(CDC& dc, double start, double decayPoint, double end) const;
    void DrawRectangularWindow(CDC& dc, double start, double end) const;

    GraphAxis xAxis;
    GraphAxis yAxis;

    // The unrounded value-to-pixel map of an axis, evaluated once per drawing: on a linear axis
    // a factor and an offset (the chain's own result but for the last bits), else the chain.
    // DBL_MAX stays the no-value marker.
    struct AxisMap {
        const GraphAxis* axis = nullptr;
        bool linear = false;
        double offset = 0.0, factor = 0.0;
        double operator()(double v) const {
            if (!linear) return RawPixel(*axis, v);
            return v == DBL_MAX ? DBL_MAX : offset + factor * v;
        }
    };
    static AxisMap MapOf(const GraphAxis& axis);

protected:
    bool XInside(int d) const;
    // The points of the polyline being drawn: one Polyline call per run instead of a call per
    // point; the array grows once and is reused.
    void PolyStart(CDC& dc, int x, int y);
    // Long runs go out in pieces of kPolyChunk points: the rasteriser's cost grows faster than
    // the path's length, and the pieces join at their shared points. 256: the direct path
    // writes a piece's columns together (more columns a piece, fewer cache misses), while at
    // 1 024 Cairo's stroke of a piece already costs twice as much.
    static constexpr std::size_t kPolyChunk = 256;
    void PolyTo(int x, int y) {
        poly_.push_back(POINT{x, y});
        if (poly_.size() >= kPolyChunk) PolyChunk();
    }
    void PolyChunk();
    void PolyFlush(CDC& dc);
    std::vector<POINT> poly_;
    CDC* polyDc_ = nullptr;
};

class SignalWindow2D : public SignalWindowDynamic {
public:
    SignalWindow2D();
    virtual POINT ValueToPoint(double x, double y) const;

    void LayoutEqualScale(const CRect& rect, int labelLines, bool axesMargins);
    // The read-out's row, and the equal scale kept on the smaller plot.
    void KeepReadoutRow();

    // --- curves (each installs its mapper)
    void DrawXY(CDC& dc, CPen* pen, const double* xs, const double* ys, int first, int last);
    void DrawXYDotted(CDC& dc, ColourSet& set, const double* xs, const double* ys, int first, int last,
                      bool dotsWanted);
    void DrawTrendXY(CDC& dc, ColourSet& set, const double* xs, const double* ys, int first, int last,
                     bool dotEveryReading, const LimitsChecker* limits, const double* speeds);
    void DrawMarkedPoints(CDC& dc, CBrush* brush, CPen* pen, const double* xs, const double* ys,
                          const std::uint8_t* flags, int first, int last);

    // --- markers
    void DrawDot(CDC& dc, double x, double y, int radius, CPen* pen, CBrush* brush) const;
    void DrawVector(CDC& dc, CPen* pen, double x, double y) const;
    void DrawRadialTicks(CDC& dc, CPen* pen, const double* xs, const double* ys, const std::uint8_t* flags,
                         int first, int last) const;
    void DrawDirectionArrow(CDC& dc, const double* xs, const double* ys, int count, double rangeMin, double rangeMax,
                            int length, CPen* pen) const;

protected:
    // The axes' expansion that gives both the same pixels per unit.
    void EqualScale();
    // The reduced polyline of the dense curves: a few line-tos per pixel column.
    void DrawColumnReduced(CDC& dc, const double* xs, const double* ys, int first, int last, bool startDot);
    void DrawColumnsLinear(CDC& dc, const AxisMap& mx, const AxisMap& my, const double* ys, int first, int last,
                           bool startDot);
};

class SignalWindowProporcional : public SignalWindow2D {
public:
    void SetXRange(int first, int last, bool roundEnd) override;
    // The y axis of phase plots, by the "phase range" setting: wrapped 0 .. 360 when it is 1,
    // else -180 .. 180.
    void SetPhaseAxis();

    void DrawValues(CDC& dc, CPen* pen, const double* values, int first, int last);
    void DrawPeakEnvelope(CDC& dc, CPen* pen, const double* values, int first, int last);
    void DrawStems(CDC& dc, CPen* pen, const double* values, int first, int last);
    void DrawMinMaxBand(CDC& dc, CPen* pen, const double* mins, const double* maxs, int first, int last);
    void DrawValuesSmooth(CDC& dc, const utils::SmoothPen& pen, const double* values, int first, int last) const;
    void DrawStemsMasked(CDC& dc, const utils::SmoothPen& pen, const double* values, const std::uint32_t* skipMask,
                         int first, int last) const;
    void DrawTrendBars(CDC& dc, ColourSet* set, const double* values, int first, int last, const double* marks1,
                       const double* marks2);
    void DrawOctaveBars(CDC& dc, const double* values, int first, int last);
    void DrawIndexedBars(CDC& dc, const std::map<int, double>& bars, int first, int last, bool increasing);

    void DrawXAxis(CDC& dc, const CRect& rect);
    // Octave band labels: anchored on the band nearest 1 kHz, every step-th band, with the
    // smallest step that keeps them apart (frequencies ascending; fraction: bands per octave).
    void MakeBandTicks(std::vector<TickLabel>& ticks, CDC& dc, const double* frequencies, int count, int first,
                       int last, int fraction) const;
    // The octave frequency axis; an extra tick is drawn when its x is above 0.
    struct ExtraTick {
        int x = 0;
        CString text;
    };
    void DrawBandXAxis(CDC& dc, const std::vector<TickLabel>& ticks, int rightEnd, const ExtraTick& extra1,
                       const ExtraTick& extra2) const;
    void DrawAxisLevelTick(CDC& dc, CPen* pen, double y) const;
    void DrawBandCursor(CDC& dc, int band, double level, int rightEnd) const;
    void DrawBandLevelCursor(CDC& dc, int cursorX, double level, int rightEnd) const;

    bool barsMode = false;

protected:
    // The dense band: one span per pixel column. Over a linear x map a column's samples are
    // found from the map, not by mapping each sample; the picture is the same either way.
    void DrawBandColumns(CDC& dc, const AxisMap& mx, const AxisMap& my, const double* mins, const double* maxs,
                         int first, int last);
};

class WindowForDensity : public SignalWindowProporcional {};

class SignalWindowPolar : public SignalWindow2D {};

class SignalWindowCircular : public SignalWindow2D {
public:
    SignalWindowCircular();
    // (radius value, angle in radians) to a point on the rings.
    POINT ValueToPoint(double radiusValue, double angle) const override;
    void LayoutCircle(const CRect& rect, int labelLines, bool axesMargins);

    void DrawPolarCurve(CDC& dc, CPen* pen, const double* radii, const double* angles, int first, int last);
    void DrawRingGrid(CDC& dc) const;
    void DrawRadiusLine(CDC& dc, CPen* pen, double value, double angle) const;
    void DrawRimTicks(CDC& dc, CPen* pen, const std::uint8_t* flags, const double* angles, int first,
                      int last) const;

    int innerRadius = 0, middleRadius = 0, outerRadius = 0;
    int centreX = 0, centreY = 0;
};

class SignalWindowFlat : public SignalWindow2D {
public:
    SignalWindowFlat();
    int GetLeftMargin() override;
    void DrawFlatCursorX(CDC& dc, int index) const;
    void DrawFlatCursorY(CDC& dc, double depthValue) const;

    // --- colour map (signal_window_colour_map.cpp)
    // The lines (values in decibels, depths ascending) as cells coloured by the colour scale over
    // [dbMin, dbMax]: columns by index, rows by depth; indices sharing a pixel column show their
    // largest value, a missing value leaves its cell empty. Installs the cascade mapper over the
    // lines, which must outlive it.
    void DrawColourMap(CDC& dc, const std::vector<CascadeLine>& lines, int first, int last, double dbMin,
                       double dbMax);
    // The scale beside the plot, in the colour bar's strip of the left margin: 0 at the bottom,
    // 255 at the top, labelled at the range's ends and at round levels between them.
    void DrawColourBar(CDC& dc, double dbMin, double dbMax) const;
    CRect ColourBarRect() const;

    int colourBarWidth = 0;
    GraphAxis colourAxis;

    // --- flat cascade of stored spectra (cascade_painter.cpp)
    // Every line a row of cells coloured by its level in dB against `reference` over -rangeDb .. 0
    // (depths[k] the depth of line k, ascending); the colour bar with its "[dB]" scale beside it.
    void DrawFlatCascade(CDC& dc, const std::vector<CascadeLine>& lines, const double* depths, double reference,
                         double rangeDb, int first, int last);
    // The lines must outlive the mapper.
    void InstallFlatMapper(const std::vector<CascadeLine>& lines, int first, int last);
    static void DrawColourCell(CDC& dc, int x0, int x1, int y0, int y1, int index);
    // The colour index of a value: -rangeDb dB below the reference 0, the reference itself 255;
    // a value <= 0, a reference <= 0 or a level that is no finite number 0.
    static int FlatColourIndex(double value, double reference, double rangeDb);
    // The bar of the last DrawFlatCascade.
    CRect flatBarRect;
};

class SignalWindow3D : public SignalWindowDynamic {
public:
    SignalWindow3D();
    void ZoomAt(int px, int py, double factor, bool zoomX, bool zoomY) override;

    void Layout3D(const CRect& rect, int labelLines, bool axesMargins);
    void SetDepth(double depthValue);
    void EndDepthDrawing(CDC& dc);
    POINT ValueToPointNoDepth(double x, double y) const { return POINT{XPixel(x), YPixel(y)}; }
    void DrawBoxGrid(CDC& dc, bool minor) const;

    CRect frontRect, backRect;
    GraphAxis zAxis;
    double depthStepX = 1.0, depthStepY = 1.0;

    // --- cascade lines and slices (cascade_painter.cpp)
    // One stored line at its depth: the silhouette of its column maxima filled with the seven
    // cascade gradient colours of the face's box, or in `colour` alone when it is not 0. Nothing
    // when the depth lies outside the depth axis; else the pixel shifts stay set for that depth.
    void DrawCascadeLine(CDC& dc, COLORREF colour, const double* values, int first, int last, double depth);
    // The front face's pixel columns of lines first .. last, for all the silhouettes of one
    // cascade: mapped once, each silhouette shifts them by its whole pixels (as its slice point
    // is shifted) instead of mapping every line again. DrawCascadeLine maps the lines itself when
    // none are built for its lines; ClearLineColumns once the cascade is drawn, before the axis
    // changes.
    void BuildLineColumns(int first, int last);
    void ClearLineColumns() { lineColumns_.clear(); }
    // The XOR slice at the cursor through the lines (values at the cursor, depths ascending) and
    // the live line; a second identical call erases it.
    void DrawSliceWithLive(CDC& dc, int cursor, double liveValue, double liveDepth, const double* values,
                           const double* depths, int count);
    void DrawSlice(CDC& dc, int cursor, const double* values, const double* depths, int count);
    // The lines (and the live values, may be null) must outlive the mapper.
    void InstallCascadeMapper(const std::vector<CascadeLine>& lines, const double* live, double liveDepth, int first,
                              int last);
    // Layout3D with room kept right of the box for the depth axis's labels.
    void LayoutCascade(const CRect& rect, int labelLines, bool axesMargins);
    // The depth axis along the box's lower right edge, from the front face's corner to the back
    // face's: ticks and labels right of the edge, `unit` after the nearest label. The labels
    // are the depth values times `factor`, or with `clockOrigin` (100-ns units) the clock times
    // that many seconds after it. Drawn in the DC's font and text colour.
    void DrawDepthAxis(CDC& dc, const CString& unit, double factor, const std::int64_t* clockOrigin) const;
    // How far right of its tick a depth label of that line height starts.
    int DepthLabelOffset(int lineHeight) const;
    using SignalWindow::InstallCascadeMapper;
    void DrawPolarVector(CDC& dc, CPen* pen, double x, double y, double depth);
    // The path through (xs[i], ys[i]) at depth zs[i] for i in [first, last] in the set's pen,
    // broken where a value is missing, with a dot at every point when `dots`
    // (signal_window_path3d.cpp). Leaves the pixel shifts of the last point's depth set.
    void DrawXYZPoints(CDC& dc, ColourSet& set, const double* xs, const double* ys, const double* zs, int first,
                       int last, bool dots);

protected:
    // The slice point of (x index, value) at depth pixel z, its y held inside the shifted face.
    POINT SlicePoint(int cursor, double value, int z) const;
    void DrawSlicePolygon(CDC& dc);
    // The polygon buffer, reused between calls and grown only when a call needs more points.
    std::vector<POINT> polygon_;
    std::size_t polygonCount_ = 0;
    void PolygonReserve(std::size_t capacity);
    void PolygonAppend(POINT p) {
        if (polygonCount_ < polygon_.size()) polygon_[polygonCount_++] = p;
    }
    // Lines [begin, end) share the front-face column x.
    struct ColumnRun {
        int x, begin, end;
    };
    std::vector<ColumnRun> lineColumns_;
    int columnsFirst_ = 0, columnsLast_ = -1;
};

class SignalWindow3DPolar : public SignalWindow3D {
public:
    SignalWindow3DPolar() { uniformZoom = true; }
    void Layout3DEqualScale(const CRect& rect, int labelLines, bool axesMargins);
    void DrawPolarGrid(CDC& dc, double depth);
};

class SignalWindow3DProporcional : public SignalWindow3D {};

