// GearLayer, the calculator page of a gearbox of up to four stages in
// series: from the input speed and each stage's teeth numbers, each stage's
// gear-mesh frequency and output speed; one stage's output drives the next,
// so a stage that cannot be computed empties every stage after it. It keeps
// nothing between openings.
#pragma once

#include <string>

#include "gui/framework/ftion.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"
#include "host/cstring.h"
#include "modules/calculator/calculator_layer.h"
#include "modules/calculator/machine_pictures.h"

namespace calculator {

struct GearStageResult {
    double mesh = 0;    // teeth 1 x input speed
    double output = 0;  // input speed x teeth 1 / teeth 2
};

// False unless the speed and both teeth numbers are greater than 0.
bool gear_stage(double speed, int teeth1, int teeth2, GearStageResult& out);
// The output speeds' precision: the digits in the typed input speed, at least 3.
int gear_output_digits(const CString& speedText);

}  // namespace calculator

class GearLayer : public CalculatorLayer {
public:
    static constexpr int kStages = 4;
    // Which teeth entry a computation asks for when it holds no number.
    enum Ask { kAskNone, kAskTeeth1, kAskTeeth2 };

    GearLayer();
    ~GearLayer() override;

    // Stage `stage` (0 to 3) from its input speed and teeth: its mesh frequency and output
    // speed, or both emptied when anything is missing or refused.
    void ComputeStage(int stage, Ask ask);
    // That stage, then every later one asking for nothing.
    void ComputeFrom(int stage, Ask ask);

    struct Stage {
        smart::Display header;
        smart::ValueEntry<int> teeth1, teeth2;  // the gears on the stage's input and output shafts
        smart::Display slash;
        smart::ValueEntry<double> mesh, output;
    };

    smart::Display title;
    smart::ValueEntryWithDisplay<double> speed;
    smart::Display headers[3];  // "Number of teeth", "Gearmesh frequency", "Output speed"
    Stage stages[kStages];
    // Entry k + 1: the output speed of stage k, in the input speed's unit.
    double stageSpeeds[kStages + 1] = {};
    // The page's picture, drawn at the size it is shown with its labels as text.
    calculator::MachinePictureBox pictureBox;

    Ftion ftSpeedChanged;
    Ftion ftTeeth1Changed[kStages], ftTeeth2Changed[kStages];

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};
