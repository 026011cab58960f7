// The value transforms of the graphs: each turns a physical value into the
// value a graph shows and back. A transform may own an inner transform,
// which is applied first. The no-value marker passes through unchanged.
#pragma once

#include <memory>

class Transform {
public:
    explicit Transform(std::unique_ptr<Transform> inner = nullptr) : inner_(std::move(inner)) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    virtual ~Transform() = default;

    virtual bool IsLogarithmic() const { return false; }
    // This transform's own conversion, without the inner one.
    virtual double ToDisplay(double x) const = 0;
    virtual double ToPhysical(double y) const = 0;

    // The inner transform first, then this one's display conversion.
    double Apply(double x) const;
    // The way back: this one's inverse first, then the inner one's.
    double Revert(double y) const;

    const Transform* GetInner() const { return inner_.get(); }

private:
    std::unique_ptr<Transform> inner_;
};

class TransformIdentity : public Transform {
public:
    using Transform::Transform;
    double ToDisplay(double x) const override { return x; }
    double ToPhysical(double y) const override { return y; }
};

// x * factor + offset.
class TransformLin1 : public Transform {
public:
    TransformLin1(double factor, double offset, std::unique_ptr<Transform> inner = nullptr)
        : Transform(std::move(inner)), factor_(factor), offset_(offset) {}
    double ToDisplay(double x) const override;
    double ToPhysical(double y) const override;
    double GetFactor() const { return factor_; }
    double GetOffset() const { return offset_; }

private:
    double factor_;
    double offset_;
};

// factor * log10(x / reference): decibels with factor 20 (amplitudes) or 10
// (powers). A value not above zero (or a reference not above zero) has no
// logarithm and shows as no value.
class TransformLog1 : public Transform {
public:
    TransformLog1(double factor, double reference, std::unique_ptr<Transform> inner = nullptr)
        : Transform(std::move(inner)), factor_(factor), reference_(reference) {}
    bool IsLogarithmic() const override { return true; }
    double ToDisplay(double x) const override;
    double ToPhysical(double y) const override;
    double GetFactor() const { return factor_; }
    double GetReference() const { return reference_; }

private:
    double factor_;
    double reference_;
};

// An angle in degrees wrapped into 0 .. 360 (360 itself shows as 0); back to
// -180 .. 180.
class TransformPhase : public Transform {
public:
    using Transform::Transform;
    double ToDisplay(double x) const override;
    double ToPhysical(double y) const override;
};
