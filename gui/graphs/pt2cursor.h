// Point-to-index mappers: what a curve drawing leaves in its signal window so
// that a click can be turned into the index of the sample drawn there. A
// mapper only points at the arrays that were drawn (owned by the graph's data
// buffer) and is valid while they are unchanged.
//
// The nearest-point searches use the squared pixel distance; samples are
// visited by increasing index and only a strictly nearer one replaces the
// best, so of equal distances the lower index wins.
#pragma once

#include <vector>

#include "host/ui/types.h"

class GraphAxis;
class SignalWindow2D;
class SignalWindow3D;
class SignalWindowFlat;

class Pt2Cursor {
public:
    virtual ~Pt2Cursor() = default;
    virtual bool PointToIndex(POINT point, int& index) const = 0;
    virtual const double* GetDepthValues() const { return nullptr; }
};

// A missing sample: DBL_MAX or more, or exactly FLT_MAX.
bool is_missing_sample(double v);

// Values over an index axis: above or below the plot the column under the
// pointer, inside it the nearest drawn sample.
class Pt2Cursor1D : public Pt2Cursor {
public:
    Pt2Cursor1D(const SignalWindow2D& w, const double* values, int first, int last)
        : w_(w), values_(values), first_(first), last_(last) {}
    bool PointToIndex(POINT point, int& index) const override;

private:
    const SignalWindow2D& w_;
    const double* values_;
    int first_, last_;
};

class Pt2Cursor2D : public Pt2Cursor {
public:
    Pt2Cursor2D(const SignalWindow2D& w, const double* xs, const double* ys, int first, int last)
        : w_(w), xs_(xs), ys_(ys), first_(first), last_(last) {}
    bool PointToIndex(POINT point, int& index) const override;

private:
    const SignalWindow2D& w_;
    const double* xs_;
    const double* ys_;
    int first_, last_;
};

class Pt2Cursor3D : public Pt2Cursor {
public:
    Pt2Cursor3D(SignalWindow3D& w, const double* xs, const double* ys, const double* depth, int first, int last)
        : w_(w), xs_(xs), ys_(ys), depth_(depth), first_(first), last_(last) {}
    bool PointToIndex(POINT point, int& index) const override;
    const double* GetDepthValues() const override { return depth_; }

private:
    SignalWindow3D& w_;
    const double* xs_;
    const double* ys_;
    const double* depth_;
    int first_, last_;
};

// Bars: the band whose bar covers the pixel (the value under it, floored).
class Pt2CursorOctBars : public Pt2Cursor {
public:
    explicit Pt2CursorOctBars(const GraphAxis& x) : x_(x) {}
    bool PointToIndex(POINT point, int& index) const override;

private:
    const GraphAxis& x_;
};

// The min/max band: the position under the pixel, rounded.
class Pt2CursorProporcional : public Pt2Cursor {
public:
    explicit Pt2CursorProporcional(const GraphAxis& x) : x_(x) {}
    bool PointToIndex(POINT point, int& index) const override;

private:
    const GraphAxis& x_;
};

// Cascades: the index and the depth value of the line picked (-1.0: none).
class Pt2Cursor2 {
public:
    virtual ~Pt2Cursor2() = default;
    virtual bool PointToIndex(POINT point, int& index, double& depthValue) const = 0;
};

// One stored line of a cascade as the cascade mappers read it.
struct CascadeLine {
    double depthValue = 0.0;
    const double* values = nullptr;
};

class Pt2Cursor2Cascade : public Pt2Cursor2 {
public:
    Pt2Cursor2Cascade(SignalWindow3D& w, const std::vector<CascadeLine>& lines, const double* live, double liveDepth,
                      int first, int last)
        : w_(w), lines_(lines), live_(live), liveDepth_(liveDepth), first_(first), last_(last) {}
    // When the live line is nearest the index is taken from it and the depth value stays -1.0:
    // no stored line was picked.
    bool PointToIndex(POINT point, int& index, double& depthValue) const override;

private:
    SignalWindow3D& w_;
    const std::vector<CascadeLine>& lines_;
    const double* live_;
    double liveDepth_;
    int first_, last_;
};

class Pt2Cursor2Flat : public Pt2Cursor2 {
public:
    Pt2Cursor2Flat(const SignalWindowFlat& w, const std::vector<CascadeLine>& lines, int first, int last)
        : w_(w), lines_(lines), first_(first), last_(last) {}
    bool PointToIndex(POINT point, int& index, double& depthValue) const override;

private:
    const SignalWindowFlat& w_;
    const std::vector<CascadeLine>& lines_;
    int first_, last_;
};
