// Polar charts of balancing vectors and blade positions: one geometry record
// (where the circle lies, which way angles run and where 0° points, pixels per
// unit of amplitude, the sectors) and the drawing operations on it: grid,
// angle and ring scales, sectors, markers, arrows, texts and measured points.
// The balancer's polar graph window and the balancing drawings of the graph
// windows keep one each and lay it out before they draw. Plain shapes are GDI;
// lines, circles, arcs with arrowheads and translucent points are drawn
// anti-aliased. Angles are in degrees unless a name says radians.
#pragma once

#include <complex>
#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"

class EmfPicture;

class PolarGeometry {
public:
    // The whole chart area, shrunk by margin plus each side's own margin for
    // the plot; the largest value lands at the full radius, or at four fifths
    // of it with smallInner (a fifth ring then stands outside the values).
    void Layout(const RECT& rect, double maxValue, int margin, int left, int right, int top, int bottom,
                bool smallInner);
    void SetClockwise(bool on) { clockwise = on; }
    // The screen direction of 0° (0 = to the right, counter-clockwise).
    void SetZeroAngle(double degrees);
    void SetSectors(int count);

    POINT PolarToPoint(double r, double radians) const;
    POINT PolarToPointDeg(double r, double degrees) const;
    POINT ComplexToPoint(std::complex<double> z) const;
    // 5 when the values end inside the circle, else 4.
    int RingCount() const { return innerRadius < radius ? 5 : 4; }
    static bool IntersectsAny(const RECT& rect, const std::vector<RECT>& rects);
    // The room an angle label needs: the diagonal of "-360°" in the DC's font, rounded up.
    int AngleLabelSize(CDC& dc) const;

    // The balancer's complete chart: grid, the four axis texts and, for a
    // maximum above 0, the title in the top right corner.
    void DrawPolarChart(CDC& dc, const RECT& rect, double maxValue, const CString& title, bool use270);
    void DrawGrid(CDC& dc) const;
    // Ticks every 10°, labels every 30° ("phase range" 1: 0° to 330°, else -150° to 180°).
    void DrawAngleScale(CDC& dc) const;
    // The value of each ring beside the centre; nothing for a maximum of 0. A value whose place
    // right of the vertical diameter meets one of `avoid` moves on to the right past it.
    void DrawRingValues(CDC& dc, const std::vector<RECT>& avoid = {}) const;
    void DrawAngleLabels(CDC& dc, int r, int step, const std::vector<RECT>& occupied) const;
    // The same, but a label that would lie on one of `markers` moves outward along its radius (up
    // to maxR, and only while it stays inside `bounds`) until it clears it with a few pixels of
    // air, else sideways along the label ring, else just inside the ring, so both show.
    void DrawAngleLabelsBeside(CDC& dc, int r, int maxR, int step, const std::vector<RECT>& markers,
                               const RECT& bounds, const std::vector<RECT>& occupied) const;
    void DrawSectors(CDC& dc, int r, int count);
    // Numbers 1, 1 + every ... at the sectors' angles, left out where they would cover `occupied`.
    void DrawSectorNumbers(CDC& dc, int r, int every, const std::vector<RECT>& occupied) const;
    // The numbers placed as DrawAngleLabelsBeside places the angle labels: a number on a marker
    // (the trial triangle) stands beside it rather than being left out.
    void DrawSectorNumbersBeside(CDC& dc, int r, int maxR, int every, const std::vector<RECT>& markers,
                                 const RECT& bounds, const std::vector<RECT>& occupied) const;
    void DrawSector(CDC& dc, int r, double from, double to) const;
    void DrawArc(CDC& dc, int r, double from, double to) const;
    void DrawCircle(CDC& dc, int r) const;
    void DrawSmoothCircle(CDC& dc, int r, float width) const;
    // The picture in the square of half-size `size` at the point; an ellipse when it cannot be played.
    void DrawMetafileAt(CDC& dc, int r, double angle, EmfPicture* metafile, int size) const;
    // The same at sector k (1 = the sector at 0°).
    void DrawMetafileAtSector(CDC& dc, int r, int k, EmfPicture* metafile, int size) const;
    void DrawRadialLine(CDC& dc, int r, int half, double angle) const;
    // An arrow pointing at radius r from outside; returns the box of its head and base.
    RECT DrawRadialArrow(CDC& dc, int r, int length, double angle) const;
    void DrawCross(CDC& dc, int r, double angle, int size) const;
    // The trial-weight marker: a triangle `size` high in the DC's brush, its tip at radius r
    // and its base outside; returns its bounding box.
    RECT DrawTrialTriangle(CDC& dc, int r, int size, double angle) const;
    // Type 0 and 1: an arc with its arrowhead at the end or the start, and the rotation
    // caption below the circle; type 2 draws nothing.
    void DrawDirectionArrow(CDC& dc, int r, int type) const;

    // A text centred at the point (TextAt), or moved by half its diagonal toward the centre
    // (TextInside) or away from it (TextOutside); each remembers its box in lastTextRect.
    void TextInside(CDC& dc, int r, double angle, const CString& text);
    void TextOutside(CDC& dc, int r, double angle, const CString& text);
    void TextAt(CDC& dc, int r, double angle, const CString& text);
    void DrawTitle(CDC& dc, const CString& text) const;

    // A measured vector (amplitude, angle in degrees) as a dot of the data colour;
    // nothing when either is the no-value marker.
    void PlotVector(CDC& dc, double amplitude, double angle) const;
    void PlotComplex(CDC& dc, std::complex<double> z, COLORREF colour, BYTE alpha, int size) const;
    // Earlier vectors as green dots, shown half transparent over the chart.
    void PlotHistory(CDC& dc, const std::vector<double>& amplitudes, const std::vector<double>& angles) const;

    RECT outer{0, 0, 0, 0};
    RECT plot{0, 0, 0, 0};
    POINT centre{0, 0};
    int margin = 0;
    int innerRadius = 0;
    int radius = 0;
    double maxValue = 0.0;
    double scale = 0.0;
    bool clockwise = false;
    double zeroAngle = 0.0;  // radians
    double sectorAngle = 360.0;
    RECT lastTextRect{0, 0, 0, 0};

private:
    // The box of the text's extent centred on p.
    static RECT CentredBox(CDC& dc, POINT p, const CString& text);
    // The centre of an angle label at radius r, moved outward until its box keeps clear of the ring.
    POINT LabelPointClearOfRing(CDC& dc, int r, double a, const CString& text) const;
    // Where a label at angle a goes so that it keeps clear of the markers (see DrawAngleLabelsBeside;
    // sideways at most `spread` degrees); false when no place is free of them and of `occupied`.
    bool PlaceBeside(CDC& dc, int r, int maxR, double a, double spread, const CString& text,
                     const std::vector<RECT>& markers, const RECT& bounds, const std::vector<RECT>& occupied,
                     POINT& p) const;
    void DrawCentred(CDC& dc, POINT p, const CString& text);
    void TextShifted(CDC& dc, int r, double angle, const CString& text, int direction);
    CString AngleText(int degrees) const;
};
