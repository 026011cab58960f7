// The polar pictures of field balancing: the rotor circle with its angle
// scale, the direction of rotation, the trial-weight position and the
// correction masses drawn as small pictures at their angles, free or on the
// fixed positions (blades) of a rotor with components. Bind a DC through
// `saver` (SaveFromDc, or Save of a handle) and call one draw operation; each
// fills its rectangle and draws the whole picture. Angles are in degrees; a
// rotation mode is 0 (clockwise), 1 (counter-clockwise) or 2 (not known).
//
// The angle labels follow the phase range; the trial-weight triangle has its legend
// (labels under it left out); the masses are the balancer pictures' "mass.emf" (a
// filled circle without it), free, on two angles, on the positions of a rotor with
// up to 60 drawn segments, or at the correction angle with the red arc from 0°.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gui/graphs/picture_helpers.h"
#include "gui/graphs/polar_geometry.h"
#include "host/ui/dc.h"

class BalancePolarPainter {
public:
    BalancePolarPainter() = default;
    explicit BalancePolarPainter(CDC* dc) { saver.SaveFromDc(dc); }
    ~BalancePolarPainter() { saver.Restore(); }
    BalancePolarPainter(const BalancePolarPainter&) = delete;
    BalancePolarPainter& operator=(const BalancePolarPainter&) = delete;

    // The DC drawn into; restored by the destructor.
    DcStateSaver saver;

    // Where "mass.emf" is looked for; empty: the program's balancer picture folder.
    void SetPictureFolder(const std::wstring& folder) { pictureFolder_ = folder; }

    // Fills the rectangle, selects the picture's font, pen and brush and lays the plot out:
    // 0° at the top, angles running with the rotation, or against it when asked.
    void Setup(const RECT& rect, int rotationMode, bool againstRotation);

    void DrawMasses(const RECT& rect, const std::vector<double>& angles, int rotationMode, bool againstRotation);
    void DrawTwoMasses(const RECT& rect, double angle1, double angle2, int rotationMode, bool againstRotation,
                       double trialPosition);
    // A rotor of `count` positions (segments up to 60 of them) with masses on positions 1 and 2 (one-based).
    void DrawComponents(const RECT& rect, int count, int position1, int position2, int rotationMode,
                        bool againstRotation, double trialPosition);
    // One mass at the angle, optionally the red arc from 0° to it the shorter way.
    void DrawVectorArc(const RECT& rect, double angle, int rotationMode, bool againstRotation, double trialPosition,
                       bool withArc);

    // What the last Setup computed and the parts drew (for the callers' and tests' reading).
    const PolarGeometry& Plot() const { return plot_; }
    int LabelWidth() const { return labelWidth_; }
    int TextHeight() const { return textHeight_; }
    // The least room between the picture's top edge and the trial position legend's text.
    int LegendTopMargin() const { return std::max(3, textHeight_ / 2); }
    int TickHalf() const { return tickHalf_; }
    int OuterRadius() const { return plot_.radius; }
    int HubRadius() const { return plot_.radius / 10; }
    int LabelRadius() const { return plot_.radius + labelWidth_ / 2; }
    int OuterLabelRadius() const { return plot_.radius + labelWidth_; }
    int MassRadius() const { return massRadius_; }
    int MassHalfSize() const { return textHeight_ / 2; }
    bool MassPictureLoaded() const { return !mass_.empty(); }
    const std::vector<RECT>& Occupied() const { return occupied_; }

private:
    CDC* Dc() const { return saver.dc(); }
    void DrawRings();
    void DrawAngleScale();
    // What the labels and numbers keep clear of: the arc's ticks and the trial triangle.
    std::vector<RECT> Markers() const;
    RECT TickBox(double angle) const;
    void DrawRotationArrow();
    void DrawTrialMarker(double trialPosition);
    // The radius a mass at the angle is drawn at: the mass radius, or further in while it would
    // lie on a mass drawn before; remembers where it went.
    int FreeMassRadius(double angle);
    void DrawMass(double angle);
    void DrawMassAtPosition(int position);
    void DrawArcTo(double angle);
    CPen& WidePen(CPen& pen, COLORREF& made, COLORREF colour);

    RECT rect_{0, 0, 0, 0};
    int mode_ = 2;
    bool against_ = false;
    int labelWidth_ = 0;
    int textHeight_ = 0;
    int tickHalf_ = 0;
    int massRadius_ = 0;
    PolarGeometry plot_;
    EmfPicture mass_;
    std::wstring pictureFolder_;
    std::vector<RECT> occupied_;
    RECT trialMarker_{0, 0, 0, 0};  // the trial triangle's box; empty without one
    std::vector<POINT> massCentres_;  // the masses drawn since Setup
    std::vector<RECT> ticks_;       // the boxes of the arc's red ticks at 0° and at the mass
    // The 2-pixel pens of the rotor and of the arc, made once per colour.
    CPen rotorPen_, arcPen_;
    COLORREF rotorPenColour_ = CLR_INVALID, arcPenColour_ = CLR_INVALID;
};
