#include "modules/shape/animation_wnd.h"

#include <algorithm>
#include <cmath>

#include "gui/framework/corner_text_table.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"

namespace qrb {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kAngleStep = 0.1;
constexpr double kZoomStep = 1.5;

// Three significant digits; zero as "0".
CString parameter_text(double value) {
    if (value == 0.0) return L"0";
    return format_value(value, 3, true, false, false, false);
}

}  // namespace

AnimationWnd::AnimationWnd(CWnd* parent, const RECT& rect, Animation& shown)
    : animation(&shown), model(shown.Model()), labelFont(theme::fontSmall), largeFont(theme::fontDialogBold) {
    view.width = rect.right - rect.left;
    view.height = rect.bottom - rect.top;
    state.showDirectionLabels = true;
    // No blink timer here: the phase stays where every direction shows, so
    // Blink never hides the unmeasured ones for good.
    state.blinkPhase = false;
    commands[0] = FtionVoid<AnimationWnd>(this, &AnimationWnd::ZoomIn, true);
    commands[1] = FtionVoid<AnimationWnd>(this, &AnimationWnd::ZoomOut, true);
    commands[2] = FtionVoid<AnimationWnd>(this, &AnimationWnd::MoveUp, true);
    commands[3] = FtionVoid<AnimationWnd>(this, &AnimationWnd::MoveDown, true);
    commands[4] = FtionVoid<AnimationWnd>(this, &AnimationWnd::MoveRight, true);
    commands[5] = FtionVoid<AnimationWnd>(this, &AnimationWnd::MoveLeft, true);
    commands[6] = FtionVoid<AnimationWnd>(this, &AnimationWnd::TiltDown, true);
    commands[7] = FtionVoid<AnimationWnd>(this, &AnimationWnd::TiltUp, true);
    commands[8] = FtionVoid<AnimationWnd>(this, &AnimationWnd::TurnLeft, true);
    commands[9] = FtionVoid<AnimationWnd>(this, &AnimationWnd::TurnRight, true);
    commands[10] = FtionVoid<AnimationWnd>(this, &AnimationWnd::IncreaseVibrationScale, true);
    commands[11] = FtionVoid<AnimationWnd>(this, &AnimationWnd::DecreaseVibrationScale, true);
    commands[12] = FtionVoid<AnimationWnd>(this, &AnimationWnd::IncreasePlaybackSpeed, true);
    commands[13] = FtionVoid<AnimationWnd>(this, &AnimationWnd::DecreasePlaybackSpeed, true);
    commands[14] = FtionVoid<AnimationWnd>(this, &AnimationWnd::StartAnimation, false);
    commands[15] = FtionVoid<AnimationWnd>(this, &AnimationWnd::StopAnimation, false);
    commands[16] = FtionVoid<AnimationWnd>(this, &AnimationWnd::FitView, false);
    Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, 0);
    animation->SetWindow(this);
    ResetView();
}

AnimationWnd::~AnimationWnd() {
    animation->SetWindow(nullptr);
    if (GetSafeHwnd()) DestroyWindow();
}

// ------------------------------------------------------------------ view

void AnimationWnd::Project(const Vec3& p, double& x, double& y) const {
    const Vec4 q = Transform(p, View());
    x = q.x / q.w;
    y = q.y / q.w;
}

void AnimationWnd::Repaint() {
    if (!GetSafeHwnd()) return;
    Invalidate(TRUE);
    UpdateWindow();
}

void AnimationWnd::FitView() {
    if (model.vertices.empty()) return;
    const Vec3 c = animation->Centroid();
    double r = animation->Radius(c);
    if (r == 0.0) r = 1.0;
    if (r > 0.0) {
        CRect client;
        GetClientRect(&client);
        const int w = client.Width(), h = client.Height();
        const int f = font_height(&labelFont);
        const double rr = r * (1.0 + animation->VibrationFactor());
        const double fitted = (std::min(w, h) - (2.0 * f + 60.0)) / (2.0 * rr);
        // A vibration scale that is not finite leaves the view as it was.
        if (std::isfinite(fitted)) {
            view.scale = fitted;
            double x = 0.0, y = 0.0;
            Project(c, x, y);
            view.shiftX += w * 0.5 - x;
            view.shiftY += h * 0.5 - y;
        }
    }
    Repaint();
}

bool AnimationWnd::FitViewCommand() {
    FitView();
    return true;
}

void AnimationWnd::ResetView() {
    if (animationTimer != 0 && GetSafeHwnd()) KillTimer(kAnimationTimer);
    animationTimer = 0;
    time = 0.0;
    state.selectedDirection = 0;
    state.referenceDirection = 0;
    state.suggestedVertex.clear();
    view.azimuth = 0.0;
    view.elevation = kHalfPi;
    view.scale = 1.0;
    view.shiftX = view.shiftY = 0.0;
    if (model.hasCamera) {
        view.azimuth = -model.camera.azimuth;
        view.elevation = model.camera.elevation;
        view.scale = model.camera.scale;
        view.shiftX = model.camera.shift_x;
        view.shiftY = model.camera.shift_y;
    }
}

void AnimationWnd::Rotate(double dAzimuth, double dElevation) {
    view.azimuth += dAzimuth;
    view.elevation += dElevation;
    Repaint();
}

void AnimationWnd::Shift(double dx, double dy) {
    view.shiftX += dx;
    view.shiftY += dy;
    Repaint();
}

void AnimationWnd::Zoom(double factor) {
    view.scale *= factor;
    view.shiftX *= factor;
    view.shiftY *= factor;
    Repaint();
}

// 10 pixels for a press, 20 more for every five repeats of a held key.
double AnimationWnd::MoveStep() const { return 10.0 + 20.0 * (std::max(0, key_repeat_count()) / 5); }

void AnimationWnd::ZoomIn() { Zoom(kZoomStep); }
void AnimationWnd::ZoomOut() { Zoom(1.0 / kZoomStep); }
void AnimationWnd::MoveUp() { Shift(0.0, -MoveStep()); }
void AnimationWnd::MoveDown() { Shift(0.0, MoveStep()); }
void AnimationWnd::MoveRight() { Shift(MoveStep(), 0.0); }
void AnimationWnd::MoveLeft() { Shift(-MoveStep(), 0.0); }
void AnimationWnd::TiltDown() { Rotate(0.0, -kAngleStep); }
void AnimationWnd::TiltUp() { Rotate(0.0, kAngleStep); }
void AnimationWnd::TurnLeft() { Rotate(kAngleStep, 0.0); }
void AnimationWnd::TurnRight() { Rotate(-kAngleStep, 0.0); }

void AnimationWnd::ApplyParameterStep(void (Animation::*step)()) {
    (animation->*step)();
    Repaint();
}

void AnimationWnd::IncreaseVibrationScale() { ApplyParameterStep(&Animation::IncreaseVibrationScale); }
void AnimationWnd::DecreaseVibrationScale() { ApplyParameterStep(&Animation::DecreaseVibrationScale); }
void AnimationWnd::IncreasePlaybackSpeed() { ApplyParameterStep(&Animation::IncreasePlaybackSpeed); }
void AnimationWnd::DecreasePlaybackSpeed() { ApplyParameterStep(&Animation::DecreasePlaybackSpeed); }

// ------------------------------------------------------------------ animation

bool AnimationWnd::ToggleAnimation() {
    if (IsAnimating()) StopAnimation();
    else StartAnimation();
    return true;
}

void AnimationWnd::StartAnimation() {
    KillTimer(kAnimationTimer);
    animationTimer = SetTimer(kAnimationTimer, kAnimationPeriodMs);
    lastTick = static_cast<double>(host::ui::now_ms());
}

void AnimationWnd::StopAnimation() {
    KillTimer(kAnimationTimer);
    if (time != 0.0) {
        time = 0.0;
        if (timeCallback) timeCallback(0.0);
        Invalidate(TRUE);
    }
    animationTimer = 0;
    Repaint();
}

void AnimationWnd::PauseAnimation() {
    if (GetSafeHwnd()) KillTimer(kAnimationTimer);
    animationTimer = 0;
}

void AnimationWnd::SetTime(double t) {
    if (t == time) return;
    time = t;
    if (timeCallback) timeCallback(t);
    Invalidate(TRUE);
}

void AnimationWnd::NotifyTime() {
    if (timeCallback) timeCallback(time);
}

void AnimationWnd::AdvanceTime() {
    // The real elapsed milliseconds, so a late timer message still keeps real
    // time; the message queue's clock, which the timers run on (monotonic, no
    // 32-bit wrap).
    const double now = static_cast<double>(host::ui::now_ms());
    time += (now - lastTick) * PlaybackRate() / 1000.0;
    lastTick = now;
    Repaint();
    if (timeCallback) timeCallback(time);
}

void AnimationWnd::OnTimer(UINT_PTR id) {
    if (id == kAnimationTimer) AdvanceTime();
}

// ------------------------------------------------------------------ arrow keys

bool AnimationWnd::KeyLeft() {
    switch (arrowMode) {
        case 1: MoveLeft(); return true;
        case 2: TurnLeft(); return true;
        case 3: IncreasePlaybackSpeed(); return true;
        default: return false;
    }
}

bool AnimationWnd::KeyRight() {
    switch (arrowMode) {
        case 1: MoveRight(); return true;
        case 2: TurnRight(); return true;
        case 3: DecreasePlaybackSpeed(); return true;
        default: return false;
    }
}

bool AnimationWnd::KeyUp() {
    switch (arrowMode) {
        case 0: ZoomIn(); return true;
        case 1: MoveUp(); return true;
        case 2: TiltDown(); return true;
        case 3: IncreaseVibrationScale(); return true;
        default: return false;
    }
}

bool AnimationWnd::KeyDown() {
    switch (arrowMode) {
        case 0: ZoomOut(); return true;
        case 1: MoveDown(); return true;
        case 2: TiltUp(); return true;
        case 3: DecreaseVibrationScale(); return true;
        default: return false;
    }
}

bool AnimationWnd::NextArrowMode() {
    arrowMode = (arrowMode + 1) % 4;
    return true;
}

void AnimationWnd::UpdateSoftKeys() {
    SoftButtonBar& bar = active_bar();
    SoftKeyImages& img = soft_key_images();
    const k2210::QRBTexts& q = k2210::qrb_texts();
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    bar.SetButton(0, nullptr, &q.ButtonFit, true);
    bar.SetButton(1, nullptr, &b.ArrowSwitch, true);
    bar.SetButton(3, nullptr, IsAnimating() ? &q.ButtonStopAnimation : &q.ButtonStartAnimation, true);
    bar.SetButton(4, nullptr, &empty_text(), false);
    if (arrowMode < 0 || arrowMode > 3) {
        show_arrow_hints(false);
        for (int k = 10; k <= 14; ++k) bar.SetButton(k, nullptr, &empty_text(), false);
        return;
    }
    show_arrow_hints(true);
    static const CString kNone;
    const CString* upDown = &kNone;
    const CString* leftRight = &kNone;
    switch (arrowMode) {
        case 0: upDown = &q.Zoom; break;
        case 1: upDown = leftRight = &q.Move; break;
        case 2: upDown = leftRight = &q.Rotate; break;
        default:
            upDown = &q.Scale;
            leftRight = &q.Speed;
            break;
    }
    set_up_down_hint(*upDown);
    set_left_right_hint(*leftRight);
    bar.SetButton(14, &img.up, &empty_text(), true);
    bar.SetButton(13, &img.down, &empty_text(), true);
    const bool sideways = arrowMode != 0;
    if (arrowMode == 3) {
        bar.SetButton(11, &img.up, &empty_text(), true);
        bar.SetButton(10, &img.down, &empty_text(), true);
    } else {
        bar.SetButton(11, &img.left, &empty_text(), sideways);
        bar.SetButton(10, &img.right, &empty_text(), sideways);
    }
}

// ------------------------------------------------------------------ settings

void AnimationWnd::SetShowVertexLabels(bool on) {
    state.showVertexLabels = on;
    Repaint();
}
void AnimationWnd::SetShowDirectionLabels(bool on) {
    state.showDirectionLabels = on;
    Repaint();
}
void AnimationWnd::SetShowDirections(bool on) {
    state.showDirections = on;
    Repaint();
}
void AnimationWnd::SetHideMeasured(bool on) {
    state.hideMeasured = on;
    Repaint();
}
void AnimationWnd::SetReferenceDirection(std::int32_t direction) {
    state.referenceDirection = direction;
    Repaint();
}
void AnimationWnd::SetVertexRadius(int pixels) {
    state.vertexRadius = pixels;
    Repaint();
}
void AnimationWnd::SetSelectedVertexRadius(int pixels) {
    state.selectedVertexRadius = pixels;
    Repaint();
}
void AnimationWnd::SetMeasuredDirections(const std::set<std::int32_t>& directions) {
    state.measured = directions;
    Repaint();
}

// ------------------------------------------------------------------ selection

bool AnimationWnd::Repainted(bool acted) {
    if (acted) Repaint();
    return acted;
}

bool AnimationWnd::SelectDirection(std::int32_t direction) {
    return Repainted(selection::SelectDirection(Scene(), state, direction));
}
bool AnimationWnd::NextDirection() { return Repainted(selection::NextDirection(Scene(), state)); }
bool AnimationWnd::PreviousDirection() { return Repainted(selection::PreviousDirection(Scene(), state)); }
bool AnimationWnd::NextVertex() { return Repainted(selection::NextVertex(Scene(), state)); }
bool AnimationWnd::PreviousVertex() { return Repainted(selection::PreviousVertex(Scene(), state)); }
bool AnimationWnd::SelectDirectionAtSuggestedVertex() {
    return Repainted(selection::SelectDirectionAtSuggestedVertex(Scene(), state));
}
bool AnimationWnd::SelectNextUnmeasured() { return Repainted(selection::SelectNextUnmeasured(Scene(), state)); }
bool AnimationWnd::SetSuggestedVertex(const std::string& id) {
    return selection::SetSuggestedVertex(Scene(), state, id);
}
bool AnimationWnd::SuggestedVertexDiffers() const { return selection::SuggestedVertexDiffers(Scene(), state); }
std::string AnimationWnd::VertexOfDirection(std::int32_t direction) const {
    return selection::VertexOfDirection(Scene(), direction);
}
Vec3 AnimationWnd::VertexPosition() const { return selection::VertexPosition(Scene(), state); }

// ------------------------------------------------------------------ drawing

Vec3 AnimationWnd::Displacement(const ModelVertex& vertex) {
    Vec3 d;
    for (const ModelDirection& dir : model.dirs) {
        if (dir.vert_id != vertex.id) continue;
        const Vec3 u = DirectionUnit(dir);
        const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        // The source may snap the time to its grid; the snapped time stays.
        const double value = animation->Value(dir.id, time);
        if (length == 0.0) continue;
        d.x += u.x / length * value;
        d.y += u.y / length * value;
        d.z += u.z / length * value;
    }
    return d;
}

void AnimationWnd::DrawScene(CDC& dc, const RECT& client) {
    const SceneModel scene = Scene();
    ScenePainter painter(dc, client, scene, state, View(), SceneColours::FromTheme(), &labelExtents);
    painter.Begin(&labelFont);
    DisplacementFn displacement;
    if (!model.dirs.empty()) displacement = [this](const ModelVertex& v) { return Displacement(v); };
    const bool animating = IsAnimating();
    painter.DrawModel(animation->AmplitudeScale(), displacement, animating);
    // The axes in the bottom-right corner, clear of the legend at the top.
    const int h = text_height(dc);
    painter.DrawAxes({client.right - (h + 30), client.bottom - (h + 30)});
    painter.DrawSelection(animating);
    dc.SelectObject(&largeFont);
    if (showParameters) {
        const k2210::QRBTexts& q = k2210::qrb_texts();
        const AnimationParameters& p = animation->Parameters();
        dc.SetTextColor(graph_colors().qrbVertices);
        CornerTextTable legend;
        legend.SetColumnWidths(0, 2, 0);
        legend.SetColumnFormats(DT_LEFT, DT_RIGHT, DT_LEFT);
        legend.AddRow(q.PlaybackSpeed + L": ", parameter_text(p.playbackSpeed), L" % ");
        legend.AddRow(q.VibrationScale + L": ", parameter_text(p.vibrationScale), L" % ");
        // A few pixels off the window's top: flush, the first row reads as cut by the edge.
        CRect corner(client);
        corner.top += 4;
        legend.Draw(dc, corner);
    }
    painter.End();
}

void AnimationWnd::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0) return;
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    DrawScene(memory, client);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void AnimationWnd::OnSize(UINT /*type*/, int cx, int cy) {
    // A change of only one dimension keeps the projection centre.
    if (cx == 0 || cy == 0 || cx == view.width || cy == view.height) return;
    view.width = cx;
    view.height = cy;
}

// ------------------------------------------------------------------ mouse

void AnimationWnd::OnLButtonDown(UINT /*flags*/, CPoint p) {
    SetCapture();
    dragX = p.x;
    dragY = p.y;
}

void AnimationWnd::OnLButtonUp(UINT /*flags*/, CPoint /*p*/) { ReleaseCapture(); }

void AnimationWnd::OnMouseMove(UINT /*flags*/, CPoint p) {
    if (CWnd::GetCapture() != this) return;
    view.shiftX += p.x - dragX;
    view.shiftY += p.y - dragY;
    dragX = p.x;
    dragY = p.y;
    Repaint();
}

BOOL AnimationWnd::OnMouseWheel(UINT /*flags*/, short delta, CPoint screenPoint) {
    CPoint p = screenPoint;
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    const double f = delta > 0 ? 1.2 : 1.0 / 1.2;
    const int mx = p.x - (client.left + client.right) / 2;
    const int my = p.y - (client.top + client.bottom) / 2;
    view.scale *= f;
    view.shiftX = (view.shiftX - mx) * f + mx;
    view.shiftY = (view.shiftY - my) * f + my;
    Repaint();
    return TRUE;
}

}  // namespace qrb
