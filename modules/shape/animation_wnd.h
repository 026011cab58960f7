// The window that plays an Animation: the animation's wire model drawn as the
// model view draws it, every vertex deflected along its directions by the
// values the animation gives for the current time, the time advanced by the
// real elapsed ticks scaled by the playback speed. Arrow keys act by one of
// four modes (zoom, move, rotate, parameters); seventeen key commands feed
// the key panel; a callback follows the time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "gui/framework/ftion.h"
#include "host/ui/dc.h"
#include "host/ui/wnd.h"
#include "modules/shape/animation.h"
#include "modules/shape/qrb_scene.h"

namespace qrb {

class AnimationWnd : public CWnd {
public:
    static constexpr UINT_PTR kAnimationTimer = 1;
    static constexpr UINT kAnimationPeriodMs = 50;
    static constexpr int kCommandCount = 17;

    // Creates the child window at `rect` and binds itself to the animation.
    AnimationWnd(CWnd* parent, const RECT& rect, Animation& animation);
    ~AnimationWnd() override;

    // --- view
    void FitView();
    bool FitViewCommand();
    void ResetView();
    void Rotate(double dAzimuth, double dElevation);
    void Shift(double dx, double dy);
    void Zoom(double factor);
    void ZoomIn();
    void ZoomOut();
    void MoveUp();
    void MoveDown();
    void MoveRight();
    void MoveLeft();
    void TiltDown();
    void TiltUp();
    void TurnLeft();
    void TurnRight();
    void IncreaseVibrationScale();
    void DecreaseVibrationScale();
    void IncreasePlaybackSpeed();
    void DecreasePlaybackSpeed();

    // --- animation
    bool ToggleAnimation();
    void StartAnimation();
    void StopAnimation();
    // Stops the timer and keeps the time (before the animation replaces its model).
    void PauseAnimation();
    bool IsAnimating() const { return animationTimer != 0; }
    void SetTime(double t);
    double Time() const { return time; }
    void SetTimeCallback(std::function<void(double)> callback) { timeCallback = std::move(callback); }
    void NotifyTime();
    // One animation step, as the timer makes it.
    void AdvanceTime();
    double PlaybackRate() const { return animation->PlaybackRate(); }

    // --- arrow keys: true when the key acted
    bool KeyLeft();
    bool KeyRight();
    bool KeyUp();
    bool KeyDown();
    bool NextArrowMode();
    int ArrowMode() const { return arrowMode; }
    void UpdateSoftKeys();

    // The key panel's commands, in their fixed order.
    Ftion* Command(int index) { return index >= 0 && index < kCommandCount ? &commands[index] : nullptr; }
    bool HasExtraCommand() const { return false; }

    // --- display settings
    void SetShowVertexLabels(bool on);
    void SetShowDirectionLabels(bool on);
    void SetShowDirections(bool on);
    void SetHideMeasured(bool on);
    void SetBlinkUnmeasured(bool on) { state.blinkUnmeasured = on; }
    void SetReferenceDirection(std::int32_t direction);
    void SetVertexRadius(int pixels);
    void SetSelectedVertexRadius(int pixels);
    void SetShowParameters(bool on) { showParameters = on; }
    bool ShowVertexLabels() const { return state.showVertexLabels; }
    bool ShowDirectionLabels() const { return state.showDirectionLabels; }
    bool ShowDirections() const { return state.showDirections; }
    bool HideMeasured() const { return state.hideMeasured; }
    bool BlinkUnmeasured() const { return state.blinkUnmeasured; }
    int VertexRadius() const { return state.vertexRadius; }
    int SelectedVertexRadius() const { return state.selectedVertexRadius; }
    bool ShowParameters() const { return showParameters; }

    // --- selection over the animation's model, as in the model view
    bool SelectDirection(std::int32_t direction);
    bool NextDirection();
    bool PreviousDirection();
    bool NextVertex();
    bool PreviousVertex();
    bool SelectDirectionAtSuggestedVertex();
    bool SelectNextUnmeasured();
    bool SetSuggestedVertex(const std::string& id);
    bool SuggestedVertexDiffers() const;
    std::string VertexOfDirection(std::int32_t direction) const;
    std::string SelectedVertex() const { return VertexOfDirection(state.selectedDirection); }
    Vec3 VertexPosition() const;
    void SetMeasuredDirections(const std::set<std::int32_t>& directions);
    std::set<std::int32_t> GetMeasuredDirections() const { return state.measured; }
    bool IsMeasured(std::int32_t direction) const { return state.IsMeasured(direction); }
    std::int32_t SelectedDirection() const { return state.selectedDirection; }
    std::int32_t ReferenceDirection() const { return state.referenceDirection; }
    const std::string& SuggestedVertex() const { return state.suggestedVertex; }

    // --- view state, for the screens and the tests
    double Azimuth() const { return view.azimuth; }
    double Elevation() const { return view.elevation; }
    double Scale() const { return view.scale; }
    double ShiftX() const { return view.shiftX; }
    double ShiftY() const { return view.shiftY; }
    int ProjectionWidth() const { return view.width; }
    int ProjectionHeight() const { return view.height; }
    // A model point on the screen (client pixels), through the current view.
    void Project(const Vec3& p, double& x, double& y) const;
    // A vertex's displacement at the current time: its directions' unit vectors
    // times their values, summed (before the amplitude scale).
    Vec3 Displacement(const ModelVertex& vertex);

    // Draws the whole picture (the paint does it into an off-screen bitmap).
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
    SceneModel Scene() const { return {&model.vertices, &model.edges, &model.dirs}; }
    Matrix4 View() const { return ViewMatrix(animation->Centroid(), view); }
    void Repaint();
    // Repaints after a selection rule that acted.
    bool Repainted(bool acted);
    double MoveStep() const;
    void ApplyParameterStep(void (Animation::*step)());

    Animation* animation;
    ShapeModel& model;
    UINT_PTR animationTimer = 0;
    double time = 0.0;
    // The view (azimuth, elevation, scale, shifts, the projection size) and what
    // is shown and selected, in the forms the scene drawing takes.
    ViewState view;
    SceneState state;
    bool showParameters = false;
    int dragX = 0;
    int dragY = 0;
    std::function<void(double)> timeCallback;
    double lastTick = 0.0;
    int arrowMode = 0;
    CFont& labelFont;
    CFont& largeFont;
    std::array<Ftion, kCommandCount> commands;
    // The direction labels' sizes, measured once rather than on every frame.
    LabelExtents labelExtents;
};

}  // namespace qrb
