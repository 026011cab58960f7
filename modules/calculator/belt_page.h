// BeltLayer, the calculator page of a two-sheave belt drive: from one
// sheave's speed and both diameters the other sheave's speed; from the belt
// length, or from the distance of the sheave centres, the belt frequency
// (belt revolutions per unit of time). The page remembers which speed and
// which of length and distance were entered last and computes the other. It
// keeps nothing between openings.
#pragma once

#include <string>

#include "gui/framework/ftion.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"
#include "modules/calculator/calculator_layer.h"
#include "modules/calculator/machine_pictures.h"

namespace calculator {

// The length of a belt round two sheaves of diameters d1 and d2 whose centres are `centres`
// apart (one unit for all three). False when the sheaves cannot be wrapped at that distance
// (the diameters differ by more than twice the distance).
bool belt_length_from_centres(double centres, double d1, double d2, double& length);
// Belt revolutions per unit of time: the belt runs pi x d x n per unit of time over a sheave
// of diameter d turning at n.
double belt_frequency(double diameter, double speed, double length);

}  // namespace calculator

class BeltLayer : public CalculatorLayer {
public:
    // The six input entries, in the order of their callbacks.
    enum Input {
        kDrivingSpeed,
        kDrivenSpeed,
        kDrivingDiameter,
        kDrivenDiameter,
        kBeltLength,
        kCentreDistance,
        kInputCount
    };

    BeltLayer();
    ~BeltLayer() override;

    // The other sheave's speed, the belt length (from the distance) and the belt frequency from
    // what is given. Values are checked as they are read: a refused one shows the checker's
    // message and counts as 0, as does one that cannot be read; results that cannot be
    // computed stay empty.
    void Recompute();

    smart::Display title;
    smart::ValueEntryWithDisplay<double> inputs[kInputCount];
    smart::ValueEntryWithDisplay<double> beltFrequency;
    smart::Display orLabels[3];  // between the speeds, the diameters, and length and distance
    // 1: the driven sheave's speed is the given one; 0: the driving sheave's.
    int speedSide = 0;
    // 1: the centre distance is the given one; 0: the belt length.
    int lengthSide = 0;
    // The page's picture, drawn at the size it is shown with its labels as text.
    calculator::MachinePictureBox pictureBox;

    // Per input: a value typed, and a unit chosen.
    Ftion valueChanged[kInputCount];
    Ftion unitChanged[kInputCount];

protected:
    int OnCreate(LPCREATESTRUCT cs) override;

private:
    void OnValueChanged(int input);
    // The empty entries of the chosen entry's group (speeds, or lengths) take its unit.
    void OnUnitChanged(int input);
};
