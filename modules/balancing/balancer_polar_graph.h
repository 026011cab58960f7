// The two pictures of a plane column in the balancer's measurement window:
// BalancerPolarGraph, the polar graph of the plane's vibration vector with the
// trail of its history, and BalancerResult, the correction to be mounted
// (one weight with its arc, two angles, two components or sliding blocks).
#pragma once

#include <vector>

#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"

struct BalancerHistory;

class BalancerPolarGraph : public CWndDoubleBuffer {
public:
    BalancerPolarGraph();
    ~BalancerPolarGraph() override;

    BOOL Create(CWnd* parent, const RECT& rect);

    void SetVector(double amplitude, double phase);
    void SetHistory(const BalancerHistory* block) { history_ = block; }
    void SetScale(double fullScale) { scale_ = fullScale; }
    void SetUnitText(const CString& text) { unit_ = text; }
    // The vector amplitude when it is a value above 0, else 0; raised to the
    // history's largest amplitude when that is larger.
    double GetWantedScale() const;

    double Scale() const { return scale_; }
    double Amplitude() const { return amplitude_; }
    double Phase() const { return phase_; }
    const BalancerHistory* History() const { return history_; }
    const CString& UnitText() const { return unit_; }
    // What the last Draw showed (for the tests and the window).
    const CString& ScaleLabel() const { return scaleLabel_; }
    const CString& BottomLabel() const { return bottomLabel_; }
    bool DrewDot() const { return drewDot_; }

    void Draw(CDC& dc) override;

private:
    double scale_ = 0.0;
    double amplitude_;
    double phase_;
    const BalancerHistory* history_ = nullptr;
    CString unit_;
    CString scaleLabel_, bottomLabel_;
    bool drewDot_ = false;
};

// The correction picture of a plane: each draw operation draws the whole
// picture into the window's bitmap and invalidates the window.
class BalancerResult : public CWndBitmap {
public:
    enum class Picture { None, Single, TwoAngles, TwoComponents, SlidingBlocks };

    BOOL Create(CWnd* parent, const RECT& rect);

    // `trial`: the trial weight's position marked on the rim (degrees).
    void DrawSingleWeight(double angle, bool withArc, int rotationMode, bool againstRotation, double trial);
    void DrawTwoAngles(double angle1, double angle2, int rotationMode, bool againstRotation, double trial);
    void DrawTwoComponents(int component1, int component2, int count, int rotationMode, bool againstRotation,
                           double trial);
    void DrawSlidingBlocks(const std::vector<double>& angles, int rotationMode, bool againstRotation);

    Picture LastPicture() const { return picture_; }
    bool DrewArc() const { return arc_; }

private:
    bool Prepare(RECT& rect);

    Picture picture_ = Picture::None;
    bool arc_ = false;
};
