#include "modules/shape/qrb_scene.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/text/text_conversions.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/dc_batch.h"
#include "services/ui/angle_draw.h"

namespace qrb {

Matrix4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix4 TranslationMatrix(double tx, double ty, double tz) {
    Matrix4 m = IdentityMatrix();
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    return m;
}

Matrix4 ScaleMatrix(double s) { return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}; }

Matrix4 RotationZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 RotationX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

Matrix4 RotationY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
}

Matrix4 MatrixProduct(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    return r;
}

Vec4 Transform(const Vec3& p, const Matrix4& m) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14], p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15]};
}

Vec3 TransformDirection(const Vec3& v, const Matrix4& m) {
    return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
            v.x * m[2] + v.y * m[6] + v.z * m[10]};
}

Matrix4 ViewMatrix(const Vec3& c, const ViewState& v) {
    Matrix4 m = MatrixProduct(TranslationMatrix(-c.x, -c.y, -c.z), ScaleMatrix(v.scale));
    m = MatrixProduct(m, RotationZ(v.azimuth));
    m = MatrixProduct(m, RotationX(v.elevation));
    return MatrixProduct(m, TranslationMatrix(static_cast<double>(v.width) / 2.0 + v.shiftX,
                                              static_cast<double>(v.height) / 2.0 + v.shiftY, 0.0));
}

Vec3 ModelCentroid(const std::vector<ModelVertex>& vertices) {
    Vec3 c;
    if (vertices.empty()) return c;
    for (const ModelVertex& v : vertices) {
        c.x += v.x;
        c.y += v.y;
        c.z += v.z;
    }
    const double n = static_cast<double>(vertices.size());
    return {c.x / n, c.y / n, c.z / n};
}

double ModelRadius(const std::vector<ModelVertex>& vertices, const Vec3& c) {
    double r = 0.0;
    for (const ModelVertex& v : vertices) {
        const double dx = v.x - c.x, dy = v.y - c.y, dz = v.z - c.z;
        r = std::max(r, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return r;
}

Vec3 DirectionUnit(const ModelDirection& d) {
    return {std::cos(d.elev) * std::cos(d.azim), std::cos(d.elev) * std::sin(d.azim), std::sin(d.elev)};
}

int PixelOf(double v, int fallback) {
    // Beyond this the platform's coordinates overflow anyway; keep clear of the int limits.
    constexpr double kLimit = 1.0e9;
    if (!std::isfinite(v) || v >= kLimit || v <= -kLimit) return fallback;
    return static_cast<int>(v);
}

// ---------------------------------------------------------------- selection

namespace selection {

std::string VertexOfDirection(const SceneModel& m, std::int32_t n) {
    for (const ModelDirection& d : *m.dirs)
        if (d.id == n) return d.vert_id;
    return {};
}

std::set<std::int32_t> DirectionsAtVertex(const SceneModel& m, const SceneState& s, const std::string& vertex) {
    std::set<std::int32_t> out;
    for (const ModelDirection& d : *m.dirs)
        if (d.vert_id == vertex && s.VisibleForSelection(d.id)) out.insert(d.id);
    return out;
}

std::vector<std::string> CandidateVertices(const SceneModel& m, const SceneState& s, const std::string& vertex) {
    std::set<std::string> names{vertex};
    for (const ModelEdge& e : *m.edges) {
        if (e.a == vertex) names.insert(e.b);
        if (e.b == vertex) names.insert(e.a);
    }
    std::vector<std::string> out;
    for (const std::string& n : names)
        if (!DirectionsAtVertex(m, s, n).empty()) out.push_back(n);
    return out;  // std::set<std::string> orders byte-wise
}

bool SelectDirection(const SceneModel& m, SceneState& s, std::int32_t n) {
    if (!s.showDirections || (s.hideMeasured && s.IsMeasured(n))) return false;
    for (const ModelDirection& d : *m.dirs)
        if (d.id == n) {
            s.selectedDirection = n;
            s.suggestedVertex = d.vert_id;
            return true;
        }
    return false;
}

static bool StepDirection(const SceneModel& m, SceneState& s, bool forward) {
    const std::string vertex = VertexOfDirection(m, s.selectedDirection);
    if (vertex.empty()) return false;
    const std::set<std::int32_t> at = DirectionsAtVertex(m, s, vertex);
    if (at.empty()) return false;
    std::int32_t choice;
    const auto it = at.find(s.selectedDirection);
    if (it == at.end()) {
        choice = forward ? *at.begin() : *at.rbegin();
    } else if (forward) {
        const auto next = std::next(it);
        choice = next == at.end() ? *at.begin() : *next;
    } else {
        choice = it == at.begin() ? *at.rbegin() : *std::prev(it);
    }
    return SelectDirection(m, s, choice);
}

bool NextDirection(const SceneModel& m, SceneState& s) { return StepDirection(m, s, true); }
bool PreviousDirection(const SceneModel& m, SceneState& s) { return StepDirection(m, s, false); }

static bool StepVertex(const SceneModel& m, SceneState& s, bool forward) {
    const std::vector<std::string> c = CandidateVertices(m, s, VertexOfDirection(m, s.selectedDirection));
    if (c.empty()) return false;
    const auto it = std::find(c.begin(), c.end(), s.suggestedVertex);
    std::size_t i;
    if (it == c.end()) {
        i = forward ? 0 : c.size() - 1;
    } else {
        const std::size_t at = static_cast<std::size_t>(it - c.begin());
        i = forward ? (at + 1) % c.size() : (at + c.size() - 1) % c.size();
    }
    s.suggestedVertex = c[i];
    return true;
}

bool NextVertex(const SceneModel& m, SceneState& s) { return StepVertex(m, s, true); }
bool PreviousVertex(const SceneModel& m, SceneState& s) { return StepVertex(m, s, false); }

bool SelectDirectionAtSuggestedVertex(const SceneModel& m, SceneState& s) {
    for (const ModelDirection& d : *m.dirs)
        if (d.vert_id == s.suggestedVertex && s.VisibleForSelection(d.id)) return SelectDirection(m, s, d.id);
    return false;
}

bool SelectNextUnmeasured(const SceneModel& m, SceneState& s) {
    if (!s.IsMeasured(s.selectedDirection)) return true;
    const std::string vertex = VertexOfDirection(m, s.selectedDirection);
    const std::vector<std::string> candidates = CandidateVertices(m, s, vertex);
    const ModelDirection* atCandidate = nullptr;
    const ModelDirection* first = nullptr;
    for (const ModelDirection& d : *m.dirs) {
        if (s.IsMeasured(d.id)) continue;
        if (d.vert_id == vertex) {
            // Number 0 is no direction: the walk ends with what was found before it.
            if (d.id != 0) return SelectDirection(m, s, d.id);
            break;
        }
        if (!atCandidate && std::find(candidates.begin(), candidates.end(), d.vert_id) != candidates.end())
            atCandidate = &d;
        if (!first) first = &d;
    }
    const ModelDirection* choice = atCandidate ? atCandidate : first;
    if (!choice) {
        // Nothing unmeasured before the end of the walk.
        bool anyUnmeasured = false;
        for (const ModelDirection& d : *m.dirs)
            if (!s.IsMeasured(d.id)) anyUnmeasured = true;
        if (!anyUnmeasured) return false;
        return SelectDirection(m, s, s.selectedDirection);
    }
    return SelectDirection(m, s, choice->id);
}

bool SetSuggestedVertex(const SceneModel& m, SceneState& s, const std::string& vertex) {
    for (const ModelDirection& d : *m.dirs)
        if (d.vert_id == vertex) {
            s.suggestedVertex = vertex;
            return true;
        }
    return false;
}

bool SuggestedVertexDiffers(const SceneModel& m, const SceneState& s) {
    return s.suggestedVertex != VertexOfDirection(m, s.selectedDirection);
}

Vec3 VertexPosition(const SceneModel& m, const SceneState& s) {
    const std::string vertex = VertexOfDirection(m, s.selectedDirection);
    for (const ModelVertex& v : *m.vertices)
        if (v.id == vertex) return {v.x, v.y, v.z};
    return {};
}

}  // namespace selection

// ---------------------------------------------------------------- painter

SceneColours SceneColours::FromTheme() {
    const GraphColors& g = graph_colors();
    SceneColours c;
    c.background = g.background;
    c.vertices = g.qrbVertices;
    c.selectedVertices = g.qrbSelectedVertices;
    c.suggestedVertices = g.qrbSuggestedVertices;
    c.edges = g.qrbEdges;
    c.dirs = g.qrbDirs;
    c.measuredDirs = g.qrbMeasuredDirs;
    c.selectedDirs = g.qrbSelectedDirs;
    c.axes = g.qrbAxes;
    return c;
}

ScenePainter::ScenePainter(CDC& dc, const RECT& client, const SceneModel& model, const SceneState& state,
                           const Matrix4& view, const SceneColours& colours, LabelExtents* extents)
    : dc_(dc), client_(client), model_(model), state_(state), view_(view), colours_(colours), extents_(extents) {
    backgroundBrush_.CreateSolidBrush(colours_.background);
    verticesBrush_.CreateSolidBrush(colours_.vertices);
    selectedVerticesBrush_.CreateSolidBrush(colours_.selectedVertices);
    // The platform's flat end caps are what our pens draw anyway.
    edgesPen_.CreatePen(PS_SOLID, 1, colours_.edges);
    dirsPen_.CreatePen(PS_SOLID, 2, colours_.dirs);
    measuredDirsPen_.CreatePen(PS_SOLID, 2, colours_.measuredDirs);
    selectedDirsPen_.CreatePen(PS_SOLID, 2, colours_.selectedDirs);
    axesPen_.CreatePen(PS_SOLID, 1, colours_.axes);
    suggestedPen_.CreatePen(PS_SOLID, 2, colours_.suggestedVertices);
    // A number set apart from its arrow is tied to the tip by a thin dotted leader, unlike a shaft.
    leaderPens_[0].CreatePen(PS_DOT, 1, colours_.dirs);
    leaderPens_[1].CreatePen(PS_DOT, 1, colours_.measuredDirs);
    leaderPens_[2].CreatePen(PS_DOT, 1, colours_.selectedDirs);
    // Half-way to the ground: a web of leaders in the vertices' own white would read as edges.
    vertexLeaderPen_.CreatePen(PS_DOT, 1,
                               RGB((GetRValue(colours_.vertices) + GetRValue(colours_.background)) / 2,
                                   (GetGValue(colours_.vertices) + GetGValue(colours_.background)) / 2,
                                   (GetBValue(colours_.vertices) + GetBValue(colours_.background)) / 2));
}

ScenePainter::~ScenePainter() = default;

void ScenePainter::Begin(CFont* font) {
    if (font && font->GetSafeHandle()) dc_.SelectObject(font);
    dc_.FillRect(&client_, &backgroundBrush_);
    dc_.SetBkMode(TRANSPARENT);
}

const ScenePainter::ScreenPt& ScenePainter::Lookup(const std::string& id) {
    return points_.try_emplace(id).first->second;
}

POINT ScenePainter::ScreenPoint(const std::string& id) {
    const ScreenPt& p = Lookup(id);
    return {PixelOf(p.x), PixelOf(p.y)};
}

LabelBoxes::LabelBoxes(const RECT& area) : area_(area) {
    auto cells = [](long long from, long long to) {
        return static_cast<int>(std::clamp<long long>((to - from + kCell - 1) / kCell, 1, 1 << 12));
    };
    columns_ = cells(area.left, area.right);
    rows_ = cells(area.top, area.bottom);
    cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    lineCells_.resize(cells_.size());
}

bool LabelBoxes::LineCrosses(const RECT& box, POINT a, POINT b) {
    // The inner pixels as a closed rectangle of pixel positions; the segment clipped to it
    // (Liang-Barsky): it crosses when something of it is left.
    const double x0 = box.left + 1, x1 = box.right - 2, y0 = box.top + 1, y1 = box.bottom - 2;
    if (x1 < x0 || y1 < y0) return false;
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

void LabelBoxes::AddLine(POINT a, POINT b) {
    const auto index = static_cast<std::uint32_t>(lines_.size());
    lines_.emplace_back(a, b);
    const RECT span{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    if (span.right <= area_.left || span.left >= area_.right || span.bottom <= area_.top || span.top >= area_.bottom)
        return;
    // Only the cells the line passes through (a long edge crosses few of the cells of its span).
    const int c0 = std::clamp((span.left - area_.left) / kCell, 0, columns_ - 1);
    const int c1 = std::clamp((span.right - 1 - area_.left) / kCell, 0, columns_ - 1);
    const int r0 = std::clamp((span.top - area_.top) / kCell, 0, rows_ - 1);
    const int r1 = std::clamp((span.bottom - 1 - area_.top) / kCell, 0, rows_ - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int left = area_.left + c * kCell, top = area_.top + r * kCell;
            // One pixel more on each side than the cell: LineCrosses leaves a box's outer ring out.
            if (!LineCrosses(RECT{left - 2, top - 2, left + kCell + 2, top + kCell + 2}, a, b)) continue;
            lineCells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)]
                .push_back(index);
        }
}

template <class Fn>
bool LabelBoxes::ForCells(const RECT& box, Fn fn) const {
    const int c0 = std::clamp((box.left - area_.left) / kCell, 0, columns_ - 1);
    const int c1 = std::clamp((box.right - 1 - area_.left) / kCell, 0, columns_ - 1);
    const int r0 = std::clamp((box.top - area_.top) / kCell, 0, rows_ - 1);
    const int r1 = std::clamp((box.bottom - 1 - area_.top) / kCell, 0, rows_ - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (!fn(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)))
                return false;
    return true;
}

bool LabelBoxes::Clear(const RECT& box, bool ofLines) const {
    if (box.left < area_.left || box.top < area_.top || box.right > area_.right || box.bottom > area_.bottom ||
        box.right <= box.left || box.bottom <= box.top)
        return false;
    return ForCells(box, [&](std::size_t cell) {
        // Names side by side keep a gap: "F8" against "A4" reads as one name "F8A4".
        constexpr int kGap = 3;
        for (std::uint32_t i : cells_[cell]) {
            const RECT& o = boxes_[i];
            if (box.left < o.right + kGap && o.left < box.right + kGap && box.top < o.bottom && o.top < box.bottom)
                return false;
        }
        if (ofLines)
            for (std::uint32_t i : lineCells_[cell])
                if (LineCrosses(box, lines_[i].first, lines_[i].second)) return false;
        return true;
    });
}

bool LabelBoxes::LineClearOfLabels(POINT a, POINT b) const {
    for (const RECT& box : boxes_)
        if (LineCrosses(box, a, b)) return false;
    return true;
}

void LabelBoxes::Take(const RECT& box) {
    const auto index = static_cast<std::uint32_t>(boxes_.size());
    boxes_.push_back(box);
    ForCells(box, [&](std::size_t cell) {
        cells_[cell].push_back(index);
        return true;
    });
}

bool LabelBoxes::TakeFirst(const RECT* places, std::size_t count, RECT& taken, bool ofLines) {
    for (std::size_t i = 0; i < count; ++i)
        if (Clear(places[i], ofLines)) {
            taken = places[i];
            Take(taken);
            return true;
        }
    return false;
}

void ScenePainter::DrawModel(double g, const DisplacementFn& displacement, bool animating) {
    animating_ = animating;
    const std::vector<ModelVertex>& vertices = *model_.vertices;
    points_.clear();
    points_.reserve(vertices.size() * 2 + 1);
    // Each vertex's own screen point (an id given twice keeps its first one for the edges).
    std::vector<ScreenPt> at;
    at.reserve(vertices.size());
    std::vector<RECT> discs;
    discs.reserve(vertices.size());
    const int r = state_.vertexRadius;
    for (const ModelVertex& v : vertices) {
        const Vec4 rest = Transform({v.x, v.y, v.z}, view_);
        double sx = rest.x / rest.w, sy = rest.y / rest.w;
        if (displacement && g != 0.0) {
            const Vec3 d = displacement(v);
            const Vec4 p = Transform({v.x + g * d.x, v.y + g * d.y, v.z + g * d.z}, view_);
            const double px = p.x / p.w, py = p.y / p.w;
            // A deflection that is not finite or leaves the pixel range is drawn at rest.
            if (std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && PixelOf(px, INT_MIN) != INT_MIN &&
                PixelOf(py, INT_MIN) != INT_MIN) {
                sx = px;
                sy = py;
            }
        }
        points_.try_emplace(v.id, ScreenPt{sx, sy});
        at.push_back({sx, sy});
        const int xi = PixelOf(sx), yi = PixelOf(sy);
        discs.push_back(RECT{xi - r, yi - r, xi + r, yi + r});
    }
    // The discs and the edges each as one path: thousands of separate strokes cost most of a frame.
    dc_.SelectObject(&verticesBrush_);
    dc_.SelectStockObject(NULL_PEN);
    host::ui::Ellipses(dc_, discs.data(), static_cast<int>(discs.size()));
    std::vector<POINT> ends;
    ends.reserve(model_.edges->size() * 2);
    for (const ModelEdge& e : *model_.edges) {
        const ScreenPt a = Lookup(e.a);
        const ScreenPt b = Lookup(e.b);
        ends.push_back(POINT{PixelOf(a.x), PixelOf(a.y)});
        ends.push_back(POINT{PixelOf(b.x), PixelOf(b.y)});
    }
    dc_.SelectObject(&edgesPen_);
    host::ui::LineSegments(dc_, ends.data(), static_cast<int>(model_.edges->size()));
    std::vector<const ModelDirection*> dirs;
    dirs.reserve(model_.dirs->size());
    for (const ModelDirection& d : *model_.dirs) dirs.push_back(&d);
    const std::vector<ArrowLabel> arrows = DrawArrows(dirs.data(), dirs.size(), &ends);
    // The labels after the lines, each where no line runs through it.
    DrawLabels(arrows, vertices, at, ends);
}

CString ScenePainter::DirectionText(std::int32_t n) const {
    CString label;
    if (n == state_.referenceDirection) label.Format(L"%dR", n);
    else label.Format(L"%d", n);
    return label;
}

void ScenePainter::DrawLabels(const std::vector<ArrowLabel>& arrows, const std::vector<ModelVertex>& vertices,
                              const std::vector<ScreenPt>& at, const std::vector<POINT>& lines) {
    directionBoxes_.clear();
    LabelBoxes boxes(client_);
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) boxes.AddLine(lines[i], lines[i + 1]);
    const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;
    // A number at its arrow's tip, else pushed on along the arrow or to either side of the tip.
    std::vector<const ArrowLabel*> order;
    order.reserve(arrows.size());
    for (const ArrowLabel& l : arrows)
        if (l.d->id == state_.selectedDirection) order.push_back(&l);
    for (const ArrowLabel& l : arrows)
        if (l.d->id != state_.selectedDirection) order.push_back(&l);
    CString label;
    for (const ArrowLabel* l : order) {
        label = DirectionText(l->d->id);
        const CSize s = LabelExtent(l->d->id, label);
        const float alpha = utils::vector_angle(l->to, l->from) + 180.0f;
        double ux = l->to.x - l->from.x, uy = l->to.y - l->from.y;
        const double len = std::hypot(ux, uy);
        if (len > 0.0) ux /= len, uy /= len;
        else ux = 0.0, uy = -1.0;
        const double step = std::max<LONG>(4, s.cy / 2);
        auto at_tip = [&](double along, double aside) {
            const POINT p{utils::clamp_round(l->to.x + along * ux - aside * uy),
                          utils::clamp_round(l->to.y + along * uy + aside * ux)};
            return static_cast<RECT>(utils::text_box_at_angle(p, alpha, s));
        };
        const RECT places[] = {at_tip(0, 0),           at_tip(step, 0),         at_tip(2 * step, 0),
                               at_tip(0, s.cy),        at_tip(0, -s.cy),        at_tip(3 * step, 0),
                               at_tip(step, s.cy),     at_tip(step, -s.cy),     at_tip(4 * step, 0),
                               at_tip(2 * step, s.cy), at_tip(2 * step, -s.cy), at_tip(0, 2 * s.cy),
                               at_tip(0, -2 * s.cy),   at_tip(6 * step, 0)};
        // A place no line runs through; else one set further apart, clear of the lines too, with a
        // thin leader back to its arrow's tip (a crowded small view, where the near places are all
        // taken); else one clear of the other labels only: a number over a line still reads, one
        // left out says nothing.
        RECT box;
        if (!boxes.TakeFirst(places, std::size(places), box) && !TakeApart(boxes, *l, s, box) &&
            !boxes.TakeFirst(places, std::size(places), box, false))
            continue;
        directionBoxes_[l->d->id] = box;
        dc_.SetTextColor(l->colour);
        dc_.DrawText(label, &box, format);
    }
    if (!state_.showVertexLabels || at.empty()) return;
    // A vertex's name beside its disc on the side facing away from the model's middle, so that
    // names of neighbouring vertices part rather than meet.
    double minX = at[0].x, maxX = at[0].x, minY = at[0].y, maxY = at[0].y;
    for (const ScreenPt& p : at) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const double midX = (minX + maxX) / 2.0, midY = (minY + maxY) / 2.0;
    const int gap = 2 * state_.vertexRadius + 1;
    dc_.SetTextColor(colours_.vertices);
    for (std::size_t i = 0; i < vertices.size() && i < at.size(); ++i) {
        label = k2210::utf8_to_utf16(CStringA(vertices[i].id.c_str()));
        const CSize s = VertexExtent(vertices[i].id, label);
        const int x = PixelOf(at[i].x), y = PixelOf(at[i].y);
        double ox = at[i].x - midX, oy = at[i].y - midY;
        const double olen = std::hypot(ox, oy);
        if (olen > 0.5) ox /= olen, oy /= olen;
        else ox = 0.7071, oy = -0.7071;  // the middle one: up and to the right
        struct Side {
            int dx, dy;
            double score;
        };
        Side sides[8] = {{1, -1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}};
        for (Side& d : sides) d.score = (d.dx * ox + d.dy * oy) / std::hypot(d.dx, d.dy);
        std::stable_sort(std::begin(sides), std::end(sides), [](const Side& a, const Side& b) { return a.score > b.score; });
        // Beside the disc, else a line's height further out, where the edges leaving it have parted.
        RECT places[16];
        for (int k = 0; k < 16; ++k) {
            const Side& d = sides[k % 8];
            const int g = k < 8 ? gap : gap + s.cy;
            const int left = d.dx > 0 ? x + g : d.dx < 0 ? x - g - s.cx : x - s.cx / 2;
            const int top = d.dy > 0 ? y + g : d.dy < 0 ? y - g - s.cy : y - s.cy / 2;
            places[k] = RECT{left, top, left + s.cx, top + s.cy};
        }
        // Else set apart, away from the model's middle, with a dotted leader to its disc (the
        // crowded small view, where the near places are all taken).
        RECT box;
        if (boxes.TakeFirst(places, std::size(places), box) ||
            TakeApartFrom(boxes, POINT{x, y}, ox, oy, s, &vertexLeaderPen_, box))
            dc_.DrawText(label, &box, format);
    }
}

bool ScenePainter::TakeApart(LabelBoxes& boxes, const ArrowLabel& l, CSize s, RECT& taken) {
    CPen* pen = l.colour == colours_.selectedDirs   ? &leaderPens_[2]
                : l.colour == colours_.measuredDirs ? &leaderPens_[1]
                                                    : &leaderPens_[0];
    // The arrow's own direction first, so that the number stays on its side of the model.
    return TakeApartFrom(boxes, l.to, l.to.x - l.from.x, l.to.y - l.from.y, s, pen, taken);
}

bool ScenePainter::TakeApartFrom(LabelBoxes& boxes, POINT tip, double ux, double uy, CSize s, CPen* pen,
                                 RECT& taken) {
    constexpr int kSides = 24;
    double sides[kSides][2];
    for (int k = 0; k < kSides; ++k) {
        const double a = k * 2.0 * 3.14159265358979323846 / kSides;
        sides[k][0] = std::cos(a);
        sides[k][1] = -std::sin(a);
    }
    const double len = std::hypot(ux, uy);
    if (len > 0.0) ux /= len, uy /= len;
    int order[kSides];
    for (int k = 0; k < kSides; ++k) order[k] = k;
    std::stable_sort(std::begin(order), std::end(order), [&](int a, int b) {
        return sides[a][0] * ux + sides[a][1] * uy > sides[b][0] * ux + sides[b][1] * uy;
    });
    for (const double reach : {2.0, 3.0, 4.5, 6.0, 8.0, 10.0, 12.5, 15.0}) {
        const double r = reach * static_cast<double>(std::max(s.cx, s.cy));
        for (const int k : order) {
            const int cx = utils::clamp_round(tip.x + r * sides[k][0]);
            const int cy = utils::clamp_round(tip.y + r * sides[k][1]);
            const RECT box{cx - s.cx / 2, cy - s.cy / 2, cx - s.cx / 2 + s.cx, cy - s.cy / 2 + s.cy};
            if (!boxes.Clear(box)) continue;
            // The leader ends at the box's edge nearest the tip, a pixel short of it.
            const POINT end{std::clamp<LONG>(tip.x, box.left - 1, box.right), std::clamp<LONG>(tip.y, box.top - 1, box.bottom)};
            if (!boxes.LineClearOfLabels(tip, end)) continue;
            boxes.Take(box);
            boxes.AddLine(tip, end);
            dc_.SelectObject(pen);
            dc_.MoveTo(tip.x, tip.y);
            dc_.LineTo(end.x, end.y);
            taken = box;
            return true;
        }
    }
    return false;
}

bool ScenePainter::DirectionLabelBox(std::int32_t n, RECT& box) const {
    const auto it = directionBoxes_.find(n);
    if (it == directionBoxes_.end()) return false;
    box = it->second;
    return true;
}

std::vector<ScenePainter::ArrowLabel> ScenePainter::DrawArrows(const ModelDirection* const* dirs, std::size_t count,
                                                               std::vector<POINT>* shafts) {
    std::vector<ArrowLabel> labels;
    if (!state_.showDirections) return labels;
    // The shafts in one batch per colour; the labels are placed after: a frame holds hundreds of them.
    std::vector<POINT> ends[3];
    for (std::size_t i = 0; i < count; ++i) {
        const ModelDirection& d = *dirs[i];
        const bool selected = d.id == state_.selectedDirection;
        const bool measured = state_.IsMeasured(d.id);
        if (!selected && state_.hideMeasured && measured) continue;
        if (state_.blinkUnmeasured && !measured && state_.blinkPhase) continue;
        const ScreenPt& p = Lookup(d.vert_id);
        const double x = p.x, y = p.y;
        const Vec3 e = TransformDirection(DirectionUnit(d), view_);
        const double len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        double ex = x, ey = y;
        if (len > 0.0) {
            ex = x + 30.0 * e.x / len;
            ey = y + 30.0 * e.y / len;
        }
        const int kind = selected ? 2 : measured ? 1 : 0;
        ends[kind].push_back(POINT{PixelOf(x), PixelOf(y)});
        ends[kind].push_back(POINT{PixelOf(ex), PixelOf(ey)});
        if (!state_.showDirectionLabels) continue;
        auto round = [](double v) {
            return std::isfinite(v) ? static_cast<int>(std::clamp(std::round(v), -1.0e9, 1.0e9)) : 0;
        };
        const COLORREF colour = selected ? colours_.selectedDirs : measured ? colours_.measuredDirs : colours_.dirs;
        labels.push_back(ArrowLabel{&d, colour, POINT{round(x), round(y)}, POINT{round(ex), round(ey)}});
    }
    CPen* const pens[3] = {&dirsPen_, &measuredDirsPen_, &selectedDirsPen_};
    for (int k = 0; k < 3; ++k) {
        if (shafts != nullptr) shafts->insert(shafts->end(), ends[k].begin(), ends[k].end());
        if (ends[k].empty()) continue;
        dc_.SelectObject(pens[k]);
        host::ui::LineSegments(dc_, ends[k].data(), static_cast<int>(ends[k].size() / 2));
    }
    return labels;
}

CSize ScenePainter::LabelExtent(std::int32_t n, const CString& label) {
    if (!extents_) return dc_.GetTextExtent(label);
    CFont* font = dc_.GetCurrentFont();
    const HGDIOBJ handle = font ? font->GetSafeHandle() : nullptr;
    if (extents_->font != handle) {
        *extents_ = LabelExtents();
        extents_->font = handle;
    }
    if (n == state_.referenceDirection) {
        if (extents_->referenceOf != n || extents_->reference.cx == 0) {
            extents_->reference = dc_.GetTextExtent(label);
            extents_->referenceOf = n;
        }
        return extents_->reference;
    }
    auto [it, added] = extents_->plain.try_emplace(n);
    if (added) it->second = dc_.GetTextExtent(label);
    return it->second;
}

void ScenePainter::DrawAxes(POINT o) {
    dc_.SelectObject(&axesPen_);
    dc_.SetTextColor(colours_.axes);
    static const wchar_t* const names[3] = {L"x", L"y", L"z"};
    const Vec3 units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const Vec3 e = TransformDirection(units[i], view_);
        const double len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        double ex = o.x, ey = o.y;
        if (len > 0.0 && std::isfinite(len)) {
            ex = o.x + 30.0 * e.x / len;
            ey = o.y + 30.0 * e.y / len;
        }
        dc_.MoveTo(o.x, o.y);
        dc_.LineTo(PixelOf(ex, o.x), PixelOf(ey, o.y));
        // The letter just beyond its axis's tip, on the axis's own line, so that neither its axis
        // nor the others (which leave the origin in other directions) run through it; an axis
        // seen end-on has its letter above and right of the origin.
        const CSize size = dc_.GetTextExtent(names[i], 1);
        double dx = ex - o.x, dy = ey - o.y;
        const double shown = std::hypot(dx, dy);
        if (shown > 3.0 && std::isfinite(shown)) dx /= shown, dy /= shown;
        else dx = 0.7071, dy = -0.7071;
        // Far enough along that the box's nearest corner clears the tip.
        const double reach = std::abs(dx) * size.cx / 2.0 + std::abs(dy) * size.cy / 2.0 + 2.0;
        const int cx = PixelOf(ex + reach * dx, o.x), cy = PixelOf(ey + reach * dy, o.y);
        CRect box(cx - size.cx / 2, cy - size.cy / 2, cx - size.cx / 2 + size.cx, cy - size.cy / 2 + size.cy);
        dc_.DrawText(names[i], 1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    }
}

void ScenePainter::DrawSelection(bool animating) {
    const std::string vertex = selection::VertexOfDirection(model_, state_.selectedDirection);
    if (!animating) {
        dc_.SelectObject(&selectedVerticesBrush_);
        dc_.SelectStockObject(NULL_PEN);
        for (const ModelVertex& v : *model_.vertices)
            if (v.id == vertex) {
                // The disc only: its name is drawn with the other vertices'.
                const ScreenPt p = Lookup(v.id);
                const int r = state_.selectedVertexRadius, x = PixelOf(p.x), y = PixelOf(p.y);
                dc_.Ellipse(x - r, y - r, x + r, y + r);
            }
    }
    std::vector<const ModelDirection*> selected;
    for (const ModelDirection& d : *model_.dirs)
        if (d.id == state_.selectedDirection) selected.push_back(&d);
    // The arrow on top; its number again where the model's labels put it, so nothing lands on it.
    const std::vector<ArrowLabel> arrows = DrawArrows(selected.data(), selected.size());
    RECT box;
    if (arrows.empty() || !DirectionLabelBox(state_.selectedDirection, box)) return;
    dc_.SetTextColor(arrows.front().colour);
    CString label = DirectionText(state_.selectedDirection);
    dc_.DrawText(label, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

CSize ScenePainter::VertexExtent(const std::string& id, const CString& label) {
    if (!extents_) return dc_.GetTextExtent(label);
    CFont* font = dc_.GetCurrentFont();
    const HGDIOBJ handle = font ? font->GetSafeHandle() : nullptr;
    if (extents_->font != handle) {
        *extents_ = LabelExtents();
        extents_->font = handle;
    }
    auto [it, added] = extents_->vertices.try_emplace(id);
    if (added) it->second = dc_.GetTextExtent(label);
    return it->second;
}

void ScenePainter::DrawSuggestedVertex(bool animating) {
    if (state_.blinkPhase || animating) return;
    dc_.SelectObject(&suggestedPen_);
    dc_.SelectStockObject(NULL_BRUSH);
    const POINT p = ScreenPoint(state_.suggestedVertex);
    dc_.Ellipse(p.x - 8, p.y - 8, p.x + 8, p.y + 8);
}

void ScenePainter::End() {
    dc_.SelectStockObject(BLACK_PEN);
    dc_.SelectStockObject(NULL_BRUSH);
    dc_.SelectStockObject(SYSTEM_FONT);
}

}  // namespace qrb
