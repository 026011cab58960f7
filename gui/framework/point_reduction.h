// Drawing long curves: every sample's pixel is handed over and only what can
// be seen is drawn. PolylineReducer keeps at most four points of every run of
// points sharing their x (or their y): the first, the two extreme corners and
// the last, so the picture stays while a pixel column holds a few points.
// ColumnLineBatcher draws one line per pixel column from a base line to the
// column's highest point, as bar-like spectra are drawn. Both draw
// anti-aliased on the DC.
#pragma once

#include <climits>
#include <vector>

#include "host/ui/dc.h"
#include "services/ui/pictures.h"

class PolylineReducer {
public:
    PolylineReducer(CDC& dc, const utils::SmoothPen& pen) : dc_(dc), pen_(pen) {}
    void AddPoint(int x, int y);
    // Draws what is held as one polyline (two points at least) and starts afresh.
    void Flush();

    // The points waiting to be drawn, and those of the last polyline drawn.
    const std::vector<POINT>& points() const { return points_; }
    const std::vector<POINT>& lastDrawn() const { return drawn_; }

private:
    void WriteRun();
    void Write(POINT p);
    void Reset();

    CDC& dc_;
    utils::SmoothPen pen_;
    std::vector<POINT> points_;
    std::vector<POINT> drawn_;
    POINT last_{INT_MAX, INT_MAX};
    POINT first_{INT_MAX, INT_MAX};
    int minX_ = INT_MAX, maxX_ = INT_MAX, minY_ = INT_MAX, maxY_ = INT_MAX;
    bool started_ = false;
};

class ColumnLineBatcher {
public:
    ColumnLineBatcher(CDC& dc, const utils::SmoothPen& pen, int baseY) : dc_(dc), pen_(pen), baseY_(baseY) {}
    void AddPoint(int x, int y);
    void Flush();

private:
    void DrawColumn();

    CDC& dc_;
    utils::SmoothPen pen_;
    int baseY_;
    int columnX_ = INT_MAX;
    int topY_ = INT_MAX;
};

// One anti-aliased polyline on the DC with the pen (what both classes draw with).
void draw_smooth_polyline(CDC& dc, const utils::SmoothPen& pen, const POINT* points, std::size_t count);
