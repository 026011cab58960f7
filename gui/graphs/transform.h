// The value transforms of the graphs: each turns a number into the next one
// on the way from a measured value to what a graph shows (unit conversion,
// phase wrap, squaring, decibels, the pixel position) and back. A transform
// may wrap an inner transform, applied first on the way forward and last on
// the way back. A transform never owns its inner one: whoever builds a chain
// owns every link (the axis keeps its links in one list).
//
// The no-value marker, a double exactly equal to DBL_MAX, passes every
// transform unchanged in both directions; a value just below it (FLT_MAX, for
// instance) is an ordinary number here.
//
// The kinds: identity, TransformLin1/Lin2/Lin3, decibel, phase 0..360 and
// square.
#pragma once

#include <cfloat>

class Transform {
public:
    explicit Transform(const Transform* inner = nullptr) : inner_(inner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    virtual ~Transform() = default;

    // False when the output jumps (the phase wrap at 0).
    virtual bool IsContinuous() const = 0;
    // This link's forward formula alone, without the inner link.
    virtual double ToDisplay(double x) const = 0;
    // This link's inverse formula alone.
    virtual double FromDisplay(double x) const = 0;
    virtual bool IsLogarithmic() const { return false; }

    // The whole chain forward: the innermost link first.
    double Apply(double x) const;
    // The whole chain back: this link's inverse first, then the inner ones.
    double ToPhysical(double x) const;

    const Transform* GetInner() const { return inner_; }

    static bool IsNoValue(double x) { return x == DBL_MAX; }

private:
    const Transform* inner_;
};

class TransformIdentity : public Transform {
public:
    using Transform::Transform;
    bool IsContinuous() const override { return true; }
    double ToDisplay(double x) const override { return x; }
    double FromDisplay(double x) const override { return x; }
};

// Shared by the three linear kinds: a factor and an offset.
class TransformLinear : public Transform {
public:
    TransformLinear(const Transform* inner, double factor, double offset)
        : Transform(inner), factor_(factor), offset_(offset) {}
    bool IsContinuous() const override { return true; }
    double GetFactor() const { return factor_; }
    double GetOffset() const { return offset_; }

protected:
    double factor_;
    double offset_;
};

// x * factor + offset; used as a pure factor (offset 0).
class TransformLin1 : public TransformLinear {
public:
    TransformLin1(const Transform* inner, double factor, double offset) : TransformLinear(inner, factor, offset) {}
    TransformLin1(double factor, double offset) : TransformLinear(nullptr, factor, offset) {}
    double ToDisplay(double x) const override;
    double FromDisplay(double x) const override;
};

// (x + offset) * factor: a unit conversion whose additive term is in the
// source unit.
class TransformLin2 : public TransformLinear {
public:
    TransformLin2(const Transform* inner, double factor, double offset) : TransformLinear(inner, factor, offset) {}
    TransformLin2(double factor, double offset) : TransformLinear(nullptr, factor, offset) {}
    double ToDisplay(double x) const override;
    double FromDisplay(double x) const override;
};

// x * factor + offset as the value-to-pixel map: factor in pixels per display
// unit, offset the pixel of the display value 0.
class TransformLin3 : public TransformLinear {
public:
    TransformLin3(const Transform* inner, double factor, double offset) : TransformLinear(inner, factor, offset) {}
    TransformLin3(double factor, double offset) : TransformLinear(nullptr, factor, offset) {}
    // The factor and offset that map the value interval [a, b] onto the
    // pixels [p1, p2]; an empty interval puts every value on p1.
    static void MappingOf(double a, double b, double p1, double p2, double& factor, double& offset);
    double ToDisplay(double x) const override { return Evaluate(x, factor_, offset_); }
    double FromDisplay(double x) const override;
    // The formula inline, for callers that map many values.
    static double Evaluate(double x, double factor, double offset) {
        return IsNoValue(x) ? DBL_MAX : x * factor + offset;
    }
};

// factor * log10(x / reference): decibels with factor 20 (amplitudes) or 10
// (powers); reference shows as 0 dB. A value of 0 or less has no level.
class TransformLog1 : public Transform {
public:
    TransformLog1(const Transform* inner, double factor, double reference)
        : Transform(inner), factor_(factor), reference_(reference) {}
    TransformLog1(double factor, double reference) : TransformLog1(nullptr, factor, reference) {}
    bool IsContinuous() const override { return true; }
    bool IsLogarithmic() const override { return true; }
    double ToDisplay(double x) const override { return Evaluate(x, factor_, reference_); }
    double FromDisplay(double x) const override;
    static double Evaluate(double x, double factor, double reference);
    double GetFactor() const { return factor_; }
    double GetReference() const { return reference_; }

private:
    double factor_;
    double reference_;
};

// Angles of -180 .. 180 onto 0 .. 360: 360 is added once to a negative
// angle (so one below -360 stays negative); the way back is the identity.
class TransformPhase : public Transform {
public:
    using Transform::Transform;
    bool IsContinuous() const override { return false; }
    double ToDisplay(double x) const override;
    double FromDisplay(double x) const override { return x; }
};

// x * x (amplitude to power); back by the square root.
class TransformSqr : public Transform {
public:
    using Transform::Transform;
    bool IsContinuous() const override { return true; }
    double ToDisplay(double x) const override;
    double FromDisplay(double x) const override;
};
