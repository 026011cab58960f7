#include "modules/shape/qrb_window.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "gui/framework/ui_theme.h"

namespace qrb {

namespace {
constexpr double kPi = 3.14159265358979323846;

bool Finite(const ViewState& v) {
    return std::isfinite(v.azimuth) && std::isfinite(v.elevation) && std::isfinite(v.scale) && std::isfinite(v.shiftX) &&
           std::isfinite(v.shiftY);
}
}  // namespace

// A change that would leave a view field infinite or undefined (a zoom beyond the range of
// doubles, a camera or model of such values) is not made: the picture could never come back.
template <class Change>
void QrbWindow::ChangeView(Change change) {
    const ViewState before = view_;
    change();
    if (!Finite(view_)) view_ = before;
}

QrbWindow::QrbWindow(CWnd* parent, const RECT& rect) {
    Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, parent, 0);
    view_.width = rect.right - rect.left;
    view_.height = rect.bottom - rect.top;
    blinkTimer_ = SetTimer(kBlinkTimer, 250);
}

QrbWindow::~QrbWindow() = default;

// ---------------------------------------------------------------- model and data

void QrbWindow::TakeModel(const ShapeModel& model) {
    vertices_ = model.vertices;
    edges_ = model.edges;
    dirs_ = model.dirs;
    if (!dirs_.empty()) {
        state_.selectedDirection = dirs_.front().id;
        state_.suggestedVertex = dirs_.front().vert_id;
    } else {
        state_.selectedDirection = 0;
        state_.suggestedVertex.clear();
    }
    if (model.hasCamera) ChangeView([&] {
        view_.azimuth = -model.camera.azimuth;
        view_.elevation = model.camera.elevation;
        view_.scale = model.camera.scale;
        view_.shiftX = model.camera.shift_x;
        view_.shiftY = model.camera.shift_y;
    });
    Repaint();
}

void QrbWindow::LoadModelFile(const std::wstring& path) { TakeModel(LoadModelOrEmpty(path)); }

void QrbWindow::SetModel(const ShapeModel& model) { TakeModel(model); }

void QrbWindow::SetDirectionMotion(const DirectionMotionMap& table) {
    time_ = 0.0;
    motion_ = table;
    Repaint();
}

void QrbWindow::SetMeasuredDirections(const std::set<std::int32_t>& directions) {
    state_.measured = directions;
    Repaint();
}

// ---------------------------------------------------------------- view

Matrix4 QrbWindow::ViewMatrix() const { return qrb::ViewMatrix(Centroid(), view_); }

void QrbWindow::FitView() {
    if (vertices_.empty()) return;
    const Vec3 c = Centroid();
    const double r = Radius(c);
    if (r > 0.0) ChangeView([&] {
        CRect client;
        GetClientRect(&client);
        const double w = client.Width(), h = client.Height();
        const double m = std::min(amplitudeFactor_, 0.2);
        view_.scale = (1.0 - m) * std::min(w, h) / (2.0 * r);
        const Vec4 p = Transform(c, ViewMatrix());
        view_.shiftX += w * 0.5 - p.x / p.w;
        view_.shiftY += h * 0.5 - p.y / p.w;
    });
    Repaint();
}

void QrbWindow::Rotate(double dAzimuth, double dElevation) {
    ChangeView([&] {
        view_.azimuth += dAzimuth;
        view_.elevation += dElevation;
    });
    Repaint();
}

void QrbWindow::Shift(double dx, double dy) {
    ChangeView([&] {
        view_.shiftX += dx;
        view_.shiftY += dy;
    });
    Repaint();
}

void QrbWindow::Zoom(double factor) {
    ChangeView([&] {
        view_.scale *= factor;
        view_.shiftX *= factor;
        view_.shiftY *= factor;
    });
    Repaint();
}

void QrbWindow::SetAmplitude(double x) {
    // NaN counts as 0: the deflection size must stay a number.
    const double v = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
    amplitudeFactor_ = 0.2 * v;
}

// ---------------------------------------------------------------- selection

bool QrbWindow::SelectDirection(std::int32_t n) {
    if (!selection::SelectDirection(Model(), state_, n)) return false;
    Repaint();
    return true;
}

bool QrbWindow::NextDirection() {
    if (!selection::NextDirection(Model(), state_)) return false;
    Repaint();
    return true;
}

bool QrbWindow::PreviousDirection() {
    if (!selection::PreviousDirection(Model(), state_)) return false;
    Repaint();
    return true;
}

bool QrbWindow::NextVertex() {
    if (!selection::NextVertex(Model(), state_)) return false;
    Repaint();
    return true;
}

bool QrbWindow::PreviousVertex() {
    if (!selection::PreviousVertex(Model(), state_)) return false;
    Repaint();
    return true;
}

bool QrbWindow::SelectDirectionAtSuggestedVertex() {
    if (!selection::SelectDirectionAtSuggestedVertex(Model(), state_)) return false;
    Repaint();
    return true;
}

bool QrbWindow::SelectNextUnmeasured() {
    if (!IsMeasured(state_.selectedDirection)) return true;
    if (!selection::SelectNextUnmeasured(Model(), state_)) return false;
    Repaint();
    return true;
}

bool QrbWindow::SetSuggestedVertex(const std::string& id) { return selection::SetSuggestedVertex(Model(), state_, id); }

bool QrbWindow::SuggestedVertexDiffers() const { return selection::SuggestedVertexDiffers(Model(), state_); }

std::string QrbWindow::VertexOfDirection(std::int32_t n) const { return selection::VertexOfDirection(Model(), n); }

std::string QrbWindow::SelectedVertex() const { return VertexOfDirection(state_.selectedDirection); }

Vec3 QrbWindow::VertexPosition() const { return selection::VertexPosition(Model(), state_); }

// ---------------------------------------------------------------- display settings

void QrbWindow::SetShowVertexLabels(bool on) {
    state_.showVertexLabels = on;
    Repaint();
}

void QrbWindow::SetShowDirectionLabels(bool on) {
    state_.showDirectionLabels = on;
    Repaint();
}

void QrbWindow::SetShowDirections(bool on) {
    state_.showDirections = on;
    Repaint();
}

void QrbWindow::SetHideMeasured(bool on) {
    state_.hideMeasured = on;
    Repaint();
}

void QrbWindow::SetBlinkUnmeasured(bool on) { state_.blinkUnmeasured = on; }

void QrbWindow::SetReferenceDirection(std::int32_t n) {
    state_.referenceDirection = n;
    Repaint();
}

void QrbWindow::SetVertexRadius(std::int32_t pixels) {
    state_.vertexRadius = pixels;
    Repaint();
}

void QrbWindow::SetSelectedVertexRadius(std::int32_t pixels) {
    state_.selectedVertexRadius = pixels;
    Repaint();
}

// ---------------------------------------------------------------- animation

void QrbWindow::StartAnimation() {
    if (animationTimer_) KillTimer(animationTimer_);
    animationTimer_ = SetTimer(kAnimationTimer, 50);
}

void QrbWindow::StopAnimation() {
    if (animationTimer_) KillTimer(animationTimer_);
    animationTimer_ = 0;
    time_ = 0.0;
    Repaint();
}

void QrbWindow::PauseAnimation() {
    if (animationTimer_) KillTimer(animationTimer_);
    animationTimer_ = 0;
}

double QrbWindow::AnimationStep() const {
    double sum = 0.0;
    int n = 0;
    for (const ModelDirection& d : dirs_) {
        const auto it = motion_.find(static_cast<std::uint32_t>(d.id));
        if (it == motion_.end()) continue;
        for (const AnimationPoint& p : it->second) {
            sum += std::log(p.frequency);
            ++n;
        }
    }
    if (n == 0) return 1.0 / 20.0;
    const double step = 1.0 / (2.5 * std::exp(sum / n)) / 20.0;
    // A zero, negative or unbounded frequency gives no usable period: keep the plain step so
    // the time stays a number.
    return std::isfinite(step) && step > 0.0 ? step : 1.0 / 20.0;
}

Vec3 QrbWindow::Displacement(const ModelVertex& v) const {
    Vec3 sum;
    if (time_ == 0.0) return sum;
    for (const ModelDirection& d : dirs_) {
        if (d.vert_id != v.id) continue;
        const auto it = motion_.find(static_cast<std::uint32_t>(d.id));
        if (it == motion_.end()) continue;
        double s = 0.0;
        for (const AnimationPoint& p : it->second) s += p.amplitude * std::sin(2.0 * kPi * p.frequency * time_ + p.phase);
        const Vec3 u = DirectionUnit(d);
        sum.x += u.x * s;
        sum.y += u.y * s;
        sum.z += u.z * s;
    }
    return sum;
}

double QrbWindow::AmplitudeScale() const {
    double a = 0.0;
    for (const ModelDirection& d : dirs_) {
        const auto it = motion_.find(static_cast<std::uint32_t>(d.id));
        if (it == motion_.end()) continue;
        for (const AnimationPoint& p : it->second) a = std::max(a, p.amplitude);
    }
    if (a == 0.0) return 0.0;
    const double g = amplitudeFactor_ * Radius(Centroid()) / a;
    return std::isfinite(g) ? g : 0.0;
}

// ---------------------------------------------------------------- painting

void QrbWindow::Repaint() {
    if (!GetSafeHwnd()) return;
    Invalidate(TRUE);
    UpdateWindow();
}

void QrbWindow::DrawScene(CDC& dc, const RECT& client) {
    const SceneModel model = Model();
    const bool animating = IsAnimating();
    ScenePainter painter(dc, client, model, state_, ViewMatrix(), SceneColours::FromTheme(), &labelExtents_);
    painter.Begin(&theme::fontSmall);
    const double g = AmplitudeScale();
    // The displacements of all vertices at once (as Displacement gives them one by one):
    // one pass over the directions instead of one per vertex.
    std::unordered_map<std::string, Vec3> moved;
    DisplacementFn displacement;
    if (time_ != 0.0 && g != 0.0) {
        for (const ModelDirection& d : dirs_) {
            const auto it = motion_.find(static_cast<std::uint32_t>(d.id));
            if (it == motion_.end()) continue;
            double s = 0.0;
            for (const AnimationPoint& p : it->second)
                s += p.amplitude * std::sin(2.0 * kPi * p.frequency * time_ + p.phase);
            const Vec3 u = DirectionUnit(d);
            Vec3& sum = moved[d.vert_id];
            sum.x += u.x * s;
            sum.y += u.y * s;
            sum.z += u.z * s;
        }
        displacement = [&moved](const ModelVertex& v) {
            const auto it = moved.find(v.id);
            return it == moved.end() ? Vec3{} : it->second;
        };
    }
    painter.DrawModel(g, displacement, animating);
    painter.DrawAxes(POINT{client.right - 50, client.top + 50});
    painter.DrawSelection(animating);
    painter.DrawSuggestedVertex(animating);
    painter.End();
}

void QrbWindow::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = mem.SelectObject(&bitmap);
    DrawScene(mem, client);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    mem.DeleteDC();
}

void QrbWindow::OnSize(UINT, int cx, int cy) {
    if (cx == 0 || cy == 0 || cx == view_.width || cy == view_.height) return;
    const Vec3 p = VertexPosition();
    const Vec4 before = Transform(p, ViewMatrix());
    const double rx = before.x / (static_cast<double>(view_.width) * before.w);
    const double ry = before.y / (static_cast<double>(view_.height) * before.w);
    const bool wasSized = view_.width != 0 && view_.height != 0;
    view_.width = cx;
    view_.height = cy;
    const Vec4 after = Transform(p, ViewMatrix());
    // A window created without a size has no old place to keep.
    if (!wasSized || !std::isfinite(rx) || !std::isfinite(ry)) return;
    ChangeView([&] {
        view_.shiftX += cx * rx - after.x / after.w;
        view_.shiftY += cy * ry - after.y / after.w;
    });
}

void QrbWindow::OnTimer(UINT_PTR id) {
    if (id == kAnimationTimer && animationTimer_ != 0) {
        time_ += AnimationStep();
        Repaint();
    } else if (id == kBlinkTimer) {
        state_.blinkPhase = !state_.blinkPhase;
        Repaint();
    }
}

void QrbWindow::OnLButtonDown(UINT, CPoint p) {
    SetCapture();
    dragX_ = p.x;
    dragY_ = p.y;
}

void QrbWindow::OnLButtonUp(UINT, CPoint) {
    if (CWnd::GetCapture() == this) ReleaseCapture();
}

void QrbWindow::OnMouseMove(UINT, CPoint p) {
    if (CWnd::GetCapture() != this) return;
    ChangeView([&] {
        view_.shiftX += p.x - dragX_;
        view_.shiftY += p.y - dragY_;
    });
    dragX_ = p.x;
    dragY_ = p.y;
    Repaint();
}

BOOL QrbWindow::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
    CPoint p = screenPoint;
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    const double f = delta > 0 ? 1.2 : 1.0 / 1.2;
    const double mx = p.x - (client.left + client.right) / 2;
    const double my = p.y - (client.top + client.bottom) / 2;
    ChangeView([&] {
        view_.scale *= f;
        view_.shiftX = (view_.shiftX - mx) * f + mx;
        view_.shiftY = (view_.shiftY - my) * f + my;
    });
    Repaint();
    return TRUE;
}

}  // namespace qrb
