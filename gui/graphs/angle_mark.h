// The labelled mark an orbit graph places on its circle for a sensor
// direction (0 degrees at the top, growing clockwise), and the pair of
// curved arrows between two marks that shows the turning direction.
#pragma once

#include <array>

#include "host/cstring.h"
#include "host/ui/dc.h"

class AngleMark {
public:
    // The two arcs between this mark and another, in the drawing functions' angles
    // (0 degrees to the right, in degrees): one about the middle angle, one opposite.
    struct TurnArrows {
        CRect box;                    // the circle the arcs lie on
        std::array<float, 2> start{};  // start angle of each arc
        float sweep = 0;              // signed; from this mark towards the other
    };

    // Stores them and lays the mark out again with the current radius and centre.
    void Set(float angle, const CString& text, COLORREF colour, CFont* font);
    // A different angle is stored and laid out again.
    void SetAngle(float angle);
    // The label square's side s is the larger of the text's width and height plus 2 (measured
    // in the graph font); the label is centred at radius - (s / 2 + 1) on the mark's ray.
    void Layout(int radius, int centreX, int centreY);
    // The text centred in the label square and a circle around it; the DC is left as it was.
    void Draw(CDC& dc) const;
    TurnArrows ArrowsTowards(const AngleMark& other) const;
    void DrawTurnArrows(CDC& dc, const AngleMark& other) const;

    float angle() const { return angle_; }
    const CRect& label() const { return label_; }
    CPoint label_centre() const { return label_.CenterPoint(); }
    const CPoint& outer_point() const { return outer_; }
    const CPoint& inner_point() const { return inner_; }
    const CString& text() const { return text_; }

private:
    int x_ = 0, y_ = 0, radius_ = 1;
    float angle_ = 0;
    CString text_;
    CRect label_;
    CPoint outer_, inner_;
    COLORREF colour_ = 0;
    CFont* font_ = nullptr;
};
