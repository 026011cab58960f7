// The model view of the shape-animation screen: the machine's wire model with
// its measurement directions, the selected and reference direction, the
// measured ones and the blinking suggested vertex (the next place to measure);
// it animates the measured deflection shape (a sine motion per direction) 20
// times a second. The screen drives it through the operations below; the
// mouse drags the picture and the wheel zooms about the pointer.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/ui/wnd.h"
#include "modules/shape/qrb_project.h"
#include "modules/shape/qrb_scene.h"
#include "modules/shape/shape_model.h"

namespace qrb {

class QrbWindow : public CWnd {
public:
    static constexpr UINT_PTR kAnimationTimer = 1;  // 50 ms
    static constexpr UINT_PTR kBlinkTimer = 2;      // 250 ms

    // Creates the visible child window in the parent at the rectangle and starts blinking.
    QrbWindow(CWnd* parent, const RECT& rect);
    ~QrbWindow() override;

    // --- model and data
    // The model of the file (an empty one when it cannot be read); its camera
    // becomes the view, its first direction the selection.
    void LoadModelFile(const std::wstring& path);
    // The same from a model in memory.
    void SetModel(const ShapeModel& model);
    void SetDirectionMotion(const DirectionMotionMap& table);
    void SetMeasuredDirections(const std::set<std::int32_t>& directions);
    std::set<std::int32_t> GetMeasuredDirections() const { return state_.measured; }
    bool IsMeasured(std::int32_t n) const { return state_.IsMeasured(n); }

    // --- view
    void FitView();
    void Rotate(double dAzimuth, double dElevation);
    void Shift(double dx, double dy);
    void Zoom(double factor);
    // 0.2 times x, x clamped to 0..1; no repaint.
    void SetAmplitude(double x);

    // --- selection
    bool SelectDirection(std::int32_t n);
    bool NextDirection();
    bool PreviousDirection();
    bool NextVertex();
    bool PreviousVertex();
    bool SelectDirectionAtSuggestedVertex();
    bool SelectNextUnmeasured();
    bool SetSuggestedVertex(const std::string& id);
    bool SuggestedVertexDiffers() const;
    std::string VertexOfDirection(std::int32_t n) const;
    std::string SelectedVertex() const;
    const std::string& SuggestedVertex() const { return state_.suggestedVertex; }

    // --- display settings (each repaints unless noted)
    void SetShowVertexLabels(bool on);
    void SetShowDirectionLabels(bool on);
    void SetShowDirections(bool on);
    void SetHideMeasured(bool on);
    void SetBlinkUnmeasured(bool on);  // no repaint
    void SetReferenceDirection(std::int32_t n);
    void SetVertexRadius(std::int32_t pixels);
    void SetSelectedVertexRadius(std::int32_t pixels);
    bool ShowVertexLabels() const { return state_.showVertexLabels; }
    bool ShowDirectionLabels() const { return state_.showDirectionLabels; }
    bool ShowDirections() const { return state_.showDirections; }
    bool HideMeasured() const { return state_.hideMeasured; }
    bool BlinkUnmeasured() const { return state_.blinkUnmeasured; }
    std::int32_t VertexRadius() const { return state_.vertexRadius; }
    std::int32_t SelectedVertexRadius() const { return state_.selectedVertexRadius; }
    std::int32_t SelectedDirection() const { return state_.selectedDirection; }
    std::int32_t ReferenceDirection() const { return state_.referenceDirection; }

    // --- animation
    void StartAnimation();
    // Back to the rest shape and time 0.
    void StopAnimation();
    // The timer goes, the deflected shape stays; no repaint.
    void PauseAnimation();
    bool IsAnimating() const { return animationTimer_ != 0; }
    // One tick: 1/50 of the period of the geometric-mean frequency, 1/20 s without motion.
    double AnimationStep() const;

    // --- support
    Vec3 Centroid() const { return ModelCentroid(vertices_); }
    double Radius(const Vec3& centre) const { return ModelRadius(vertices_, centre); }
    Matrix4 ViewMatrix() const;
    Vec3 Displacement(const ModelVertex& v) const;
    double AmplitudeScale() const;
    Vec3 VertexPosition() const;
    void Repaint();

    // The state the tests and the screen read.
    const ViewState& View() const { return view_; }
    double Time() const { return time_; }
    double AmplitudeFactor() const { return amplitudeFactor_; }
    bool BlinkPhase() const { return state_.blinkPhase; }
    const std::vector<ModelVertex>& Vertices() const { return vertices_; }
    const std::vector<ModelEdge>& Edges() const { return edges_; }
    const std::vector<ModelDirection>& Dirs() const { return dirs_; }
    const DirectionMotionMap& Motion() const { return motion_; }

    // The whole scene into a context, as a paint draws it (the benchmark and the pictures use it).
    void DrawScene(CDC& dc, const RECT& client);

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnMouseMove(UINT flags, CPoint p) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;

private:
    SceneModel Model() const { return {&vertices_, &edges_, &dirs_}; }
    void TakeModel(const ShapeModel& model);
    template <class Change>
    void ChangeView(Change change);

    std::vector<ModelVertex> vertices_;
    std::vector<ModelEdge> edges_;
    std::vector<ModelDirection> dirs_;
    DirectionMotionMap motion_;
    UINT_PTR animationTimer_ = 0;
    UINT_PTR blinkTimer_ = 0;
    ViewState view_;
    double time_ = 0.0;
    SceneState state_;
    double amplitudeFactor_ = 0.5;
    std::int32_t dragX_ = 0;
    std::int32_t dragY_ = 0;
    LabelExtents labelExtents_;
};

}  // namespace qrb
