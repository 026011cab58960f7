#include "gui/framework/point_reduction.h"

#include <algorithm>

#include <cairo.h>

void draw_smooth_polyline(CDC& dc, const utils::SmoothPen& pen, const POINT* pts, std::size_t n) {
    if (n < 2) return;
    cairo_t* cr = dc.BeginSmooth();
    if (!cr) return;
    cairo_set_source_rgba(cr, GetRValue(pen.colour) / 255.0, GetGValue(pen.colour) / 255.0,
                          GetBValue(pen.colour) / 255.0, pen.alpha / 255.0);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
    if (pen.dashed) {
        const double d = 4.0 * pen.width;
        cairo_set_dash(cr, &d, 1, 0);
    }
    RECT bounds{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
    // A curve folded into few pixel columns overlaps itself everywhere, which makes one stroke of
    // the whole path slow to fill: an opaque pen strokes it in short pieces that share their ends.
    const std::size_t piece = pen.alpha == 255 && !pen.dashed ? 16 : n;
    std::size_t begin = 0;
    while (begin + 1 < n) {
        const std::size_t end = std::min(n, begin + piece + 1);
        // Pixel centres, as the platform's smooth drawing hits them.
        cairo_move_to(cr, pts[begin].x + 0.5, pts[begin].y + 0.5);
        for (std::size_t i = begin + 1; i < end; ++i) {
            cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
            bounds.left = std::min(bounds.left, pts[i].x);
            bounds.top = std::min(bounds.top, pts[i].y);
            bounds.right = std::max(bounds.right, pts[i].x + 1);
            bounds.bottom = std::max(bounds.bottom, pts[i].y + 1);
        }
        cairo_stroke(cr);
        begin = end - 1;
    }
    dc.EndSmooth(cr, bounds, pen.colour, false);
}

void PolylineReducer::AddPoint(int x, int y) {
    if (x == last_.x && minX_ == maxX_) {
        if (y == last_.y) return;
        maxY_ = std::max(maxY_, y);
        minY_ = std::min(minY_, y);
        last_ = POINT{x, y};
        return;
    }
    if (y == last_.y && minY_ == maxY_) {
        maxX_ = std::max(maxX_, x);
        minX_ = std::min(minX_, x);
        last_ = POINT{x, y};
        return;
    }
    if (started_) {
        WriteRun();
    } else {
        points_.push_back(POINT{x, y});
        started_ = true;
    }
    first_ = last_ = POINT{x, y};
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
}

void PolylineReducer::Write(POINT p) {
    if (!points_.empty() && points_.back().x == p.x && points_.back().y == p.y) return;
    points_.push_back(p);
}

void PolylineReducer::WriteRun() {
    Write(first_);
    Write(POINT{minX_, minY_});
    Write(POINT{maxX_, maxY_});
    Write(last_);
}

void PolylineReducer::Flush() {
    if (started_) WriteRun();
    if (points_.size() >= 2) {
        draw_smooth_polyline(dc_, pen_, points_.data(), points_.size());
        drawn_.swap(points_);
    } else {
        drawn_.clear();
    }
    points_.clear();
    Reset();
}

void PolylineReducer::Reset() {
    last_ = first_ = POINT{INT_MAX, INT_MAX};
    minX_ = maxX_ = minY_ = maxY_ = INT_MAX;
    started_ = false;
}

void ColumnLineBatcher::DrawColumn() {
    const POINT line[2] = {{columnX_, baseY_}, {columnX_, topY_}};
    draw_smooth_polyline(dc_, pen_, line, 2);
}

void ColumnLineBatcher::AddPoint(int x, int y) {
    if (x != columnX_) {
        if (columnX_ != INT_MAX) DrawColumn();
        columnX_ = x;
        topY_ = INT_MAX;
    }
    topY_ = std::min(topY_, y);
}

void ColumnLineBatcher::Flush() {
    if (columnX_ != INT_MAX) DrawColumn();
    columnX_ = INT_MAX;
    topY_ = INT_MAX;
}
