// The scene drawing of the shape-animation windows: the 3-D view transform,
// the model's vertices as discs, its edges, its measurement directions as
// short arrows with their numbers and the x/y/z axis triad, and the selection
// rules over the directions. The model view (QrbWindow) and the animation
// window draw with the same painter, each deciding where its axes go and how
// its vertices are displaced; both select directions with the same rules.
//
// Points are row vectors (x, y, z, 1) times a 4x4 matrix kept row by row, the
// translation in the last row; the screen point is (X/W, Y/W) in client
// pixels, y downwards.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/ui/dc.h"
#include "modules/shape/shape_model.h"

namespace qrb {

using Matrix4 = std::array<double, 16>;

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// (X, Y, Z, W) = (x, y, z, 1) * M.
struct Vec4 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

Matrix4 IdentityMatrix();
Matrix4 TranslationMatrix(double tx, double ty, double tz);
Matrix4 ScaleMatrix(double s);
Matrix4 RotationZ(double a);
Matrix4 RotationX(double a);
Matrix4 RotationY(double a);
// a * b in row-vector order: p * (a * b) applies a first, then b.
Matrix4 MatrixProduct(const Matrix4& a, const Matrix4& b);
Vec4 Transform(const Vec3& p, const Matrix4& m);
// Through the upper-left 3x3 part only (rotation and scale, no translation).
Vec3 TransformDirection(const Vec3& v, const Matrix4& m);

// The view fields both windows keep.
struct ViewState {
    double azimuth = 2.0;
    double elevation = 2.1;
    double scale = 1.0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// T(-c) * S(scale) * Rz(azimuth) * Rx(elevation) * T(width/2 + shiftX, height/2 + shiftY, 0).
Matrix4 ViewMatrix(const Vec3& centroid, const ViewState& view);
// The plain mean of the vertices; the origin for an empty model, so the view
// never becomes undefined.
Vec3 ModelCentroid(const std::vector<ModelVertex>& vertices);
// The largest distance of a vertex from the centre; 0 without vertices.
double ModelRadius(const std::vector<ModelVertex>& vertices, const Vec3& centre);
// (cos e cos a, cos e sin a, sin e).
Vec3 DirectionUnit(const ModelDirection& d);

// The model lists the scene is drawn from (not owned).
struct SceneModel {
    const std::vector<ModelVertex>* vertices = nullptr;
    const std::vector<ModelEdge>* edges = nullptr;
    const std::vector<ModelDirection>* dirs = nullptr;
};

// What is shown and selected. Both windows keep one.
struct SceneState {
    std::int32_t selectedDirection = 0;   // 0: none
    std::int32_t referenceDirection = 0;  // its label reads "%dR"
    std::string suggestedVertex;
    bool showVertexLabels = false;
    bool showDirectionLabels = false;
    bool showDirections = true;
    bool hideMeasured = false;
    bool blinkUnmeasured = false;
    bool blinkPhase = true;
    std::int32_t vertexRadius = 2;
    std::int32_t selectedVertexRadius = 4;
    std::set<std::int32_t> measured;

    bool IsMeasured(std::int32_t n) const { return measured.count(n) != 0; }
    // Shown directions that Hide does not take away.
    bool VisibleForSelection(std::int32_t n) const { return showDirections && !(hideMeasured && IsMeasured(n)); }
};

// The selection rules (each answers false and changes nothing when it cannot act;
// the caller repaints when one answers true).
namespace selection {
// The vertex id of the first direction numbered n; empty when none.
std::string VertexOfDirection(const SceneModel& m, std::int32_t n);
// The numbers of the directions at the vertex that are visible for selection.
std::set<std::int32_t> DirectionsAtVertex(const SceneModel& m, const SceneState& s, const std::string& vertex);
// The vertex and its edge neighbours that have a direction visible for selection,
// in byte-wise order.
std::vector<std::string> CandidateVertices(const SceneModel& m, const SceneState& s, const std::string& vertex);
bool SelectDirection(const SceneModel& m, SceneState& s, std::int32_t n);
bool NextDirection(const SceneModel& m, SceneState& s);
bool PreviousDirection(const SceneModel& m, SceneState& s);
bool NextVertex(const SceneModel& m, SceneState& s);
bool PreviousVertex(const SceneModel& m, SceneState& s);
bool SelectDirectionAtSuggestedVertex(const SceneModel& m, SceneState& s);
bool SelectNextUnmeasured(const SceneModel& m, SceneState& s);
bool SetSuggestedVertex(const SceneModel& m, SceneState& s, const std::string& vertex);
bool SuggestedVertexDiffers(const SceneModel& m, const SceneState& s);
// (x, y, z) of the first vertex of the selected direction; the origin when none.
Vec3 VertexPosition(const SceneModel& m, const SceneState& s);
}  // namespace selection

// The nine scene colours: the theme's background and its "QRB" skin colours.
struct SceneColours {
    COLORREF background = RGB(0, 0, 0);
    COLORREF vertices = RGB(255, 255, 255);
    COLORREF selectedVertices = RGB(255, 0, 0);
    COLORREF suggestedVertices = RGB(210, 210, 0);
    COLORREF edges = RGB(255, 255, 255);
    COLORREF dirs = RGB(0, 150, 255);
    COLORREF measuredDirs = RGB(0, 190, 0);
    COLORREF selectedDirs = RGB(255, 0, 0);
    COLORREF axes = RGB(148, 148, 148);
    static SceneColours FromTheme();
};

// The displacement of one vertex in model units, before the amplitude scale.
using DisplacementFn = std::function<Vec3(const ModelVertex&)>;

// The extents of the direction labels a window drew, kept between its paints
// (measuring hundreds of labels each frame would cost more than drawing them).
struct LabelExtents {
    HGDIOBJ font = nullptr;  // the font they were measured in
    std::unordered_map<std::int32_t, CSize> plain;
    CSize reference;  // of the reference direction's "%dR"
    std::int32_t referenceOf = 0;
    std::unordered_map<std::string, CSize> vertices;  // of the vertex names, by id
};

// The boxes the labels of one frame took and the lines drawn before them: a label goes to the
// first of its places that lies inside the window, clear of the labels taken before it and of
// the lines (an edge or an arrow run through a name makes it unreadable), or is left out, as a
// careful drawing does rather than print one name over another.
class LabelBoxes {
public:
    explicit LabelBoxes(const RECT& area);
    // A drawn line (from a to b, one pixel wide) no label may cover.
    void AddLine(POINT a, POINT b);
    // Inside the area and clear of the labels taken; with `ofLines` also of the lines.
    bool Clear(const RECT& box, bool ofLines = true) const;
    // Whether the segment a-b passes by every label taken (a leader line to a label set apart).
    bool LineClearOfLabels(POINT a, POINT b) const;
    // Takes the first clear place; false (nothing taken) when none is.
    bool TakeFirst(const RECT* places, std::size_t count, RECT& taken, bool ofLines = true);
    void Take(const RECT& box);
    // Whether the segment a-b passes through the pixels of the box (its outermost ring of pixels
    // excepted: a text's extent leaves it blank).
    static bool LineCrosses(const RECT& box, POINT a, POINT b);

private:
    static constexpr int kCell = 48;  // px: a frame's few hundred labels are checked only against their neighbours
    RECT area_;
    int columns_ = 1, rows_ = 1;
    std::vector<RECT> boxes_;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::pair<POINT, POINT>> lines_;
    std::vector<std::vector<std::uint32_t>> lineCells_;
    template <class Fn>
    bool ForCells(const RECT& box, Fn fn) const;
};

// Draws one scene into a (memory) context, step by step; the pens and brushes
// live as long as the painter. The model view runs DrawScene; the animation
// window calls the steps itself.
class ScenePainter {
public:
    ScenePainter(CDC& dc, const RECT& client, const SceneModel& model, const SceneState& state,
                 const Matrix4& view, const SceneColours& colours = SceneColours::FromTheme(),
                 LabelExtents* extents = nullptr);
    ~ScenePainter();
    ScenePainter(const ScenePainter&) = delete;
    ScenePainter& operator=(const ScenePainter&) = delete;

    // Selects the font (when given), fills the background, transparent text.
    void Begin(CFont* font);
    // Vertices displaced by g * displacement (none when the function is empty),
    // then the edges and the direction arrows.
    void DrawModel(double g, const DisplacementFn& displacement, bool animating);
    // The axis triad from the origin (30-pixel lines with "x", "y", "z").
    void DrawAxes(POINT origin);
    // The selected direction's vertex discs (not while animating) and its arrow on top.
    void DrawSelection(bool animating);
    // The blinking circle around the suggested vertex (not while animating).
    void DrawSuggestedVertex(bool animating);
    // Stock pen, brush and font back into the context.
    void End();

    // The screen point of a vertex id in the last DrawModel; (0, 0) for an unknown id.
    POINT ScreenPoint(const std::string& id);
    CDC& dc() { return dc_; }
    const RECT& client() const { return client_; }

    // Where the last DrawModel put a direction's number; false when it was left out.
    bool DirectionLabelBox(std::int32_t n, RECT& box) const;

private:
    struct ArrowLabel {
        const ModelDirection* d;
        COLORREF colour;
        POINT from, to;
    };
    struct ScreenPt {
        double x = 0.0;
        double y = 0.0;
    };
    // The shafts; the labels they would carry are returned for placing. The shafts' ends are
    // added to `shafts` when given.
    std::vector<ArrowLabel> DrawArrows(const ModelDirection* const* dirs, std::size_t count,
                                       std::vector<POINT>* shafts = nullptr);
    // The direction numbers (the selected one first), then the vertex names, each where it is clear.
    // `lines`: the ends of every line drawn (edges and shafts), two points a line.
    void DrawLabels(const std::vector<ArrowLabel>& arrows, const std::vector<ModelVertex>& vertices,
                    const std::vector<ScreenPt>& at, const std::vector<POINT>& lines);
    CString DirectionText(std::int32_t n) const;
    CSize LabelExtent(std::int32_t n, const CString& label);
    CSize VertexExtent(const std::string& id, const CString& label);

    CDC& dc_;
    RECT client_;
    const SceneModel& model_;
    const SceneState& state_;
    Matrix4 view_;
    SceneColours colours_;
    CBrush backgroundBrush_, verticesBrush_, selectedVerticesBrush_;
    CPen edgesPen_, dirsPen_, measuredDirsPen_, selectedDirsPen_, axesPen_, suggestedPen_;
    CPen leaderPens_[3];  // dotted: plain, measured, selected
    CPen vertexLeaderPen_;  // dotted, from a disc to its name set apart
    const ScreenPt& Lookup(const std::string& id);
    std::unordered_map<std::string, ScreenPt> points_;  // by vertex id, the first one kept
    bool animating_ = false;
    LabelExtents* extents_ = nullptr;
    // A number's place set apart from its arrow, clear of lines and labels, with its leader drawn.
    bool TakeApart(LabelBoxes& boxes, const ArrowLabel& l, CSize extent, RECT& taken);
    // A label's place set apart from `tip`, toward (ux, uy) first, with a dotted leader in `pen`.
    bool TakeApartFrom(LabelBoxes& boxes, POINT tip, double ux, double uy, CSize extent, CPen* pen, RECT& taken);
    std::unordered_map<std::int32_t, RECT> directionBoxes_;  // the labels the last DrawModel drew
};

// A screen coordinate as a pixel: truncated toward zero; a coordinate that is
// not finite or lies outside the int range gives `fallback`.
int PixelOf(double v, int fallback = 0);

}  // namespace qrb
