// BearingsLayer, the calculator page of a rolling bearing's defect
// frequencies: for a shaft speed, BPFO, BPFI, BSF, 2 x BSF and FTF of a
// bearing chosen from the bearing database by its designation (the bearing
// search dialog), or of a geometry typed in (number of balls, ball and pitch
// diameters, contact angle) with the rotating race. It keeps nothing between
// openings.
#pragma once

#include <cstdint>
#include <string>

#include "core/records/bearing.h"
#include "gui/framework/ftion.h"
#include "gui/widgets/select_entry.h"
#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_entry.h"
#include "modules/calculator/calculator_layer.h"
#include "modules/calculator/machine_pictures.h"

class BearDtbReader;

namespace calculator {

// The five results, in the unit of the speed they were computed from.
struct BearingFrequencies {
    double bpfo = 0, bpfi = 0, bsf = 0, bsf2 = 0, ftf = 0;
};

// Whether the page can compute: a bearing is set, and its stored factors need no race or a
// race has been chosen.
bool bearing_ready(const k2210::BearingGeometry& bearing, bool raceChosen);
// Each factor of the bearing (its stored ones when it has them) times the speed.
BearingFrequencies bearing_frequencies(const k2210::BearingGeometry& bearing, double speed);

}  // namespace calculator

class BearingsLayer : public CalculatorLayer {
public:
    enum Result { kBpfo, kBpfi, kBsf, kBsf2, kFtf, kResultCount };

    // The search runs over the program's bearing database unless another holder is given.
    explicit BearingsLayer(BearDtbReader* reader = nullptr);
    ~BearingsLayer() override;

    // The five results from the speed and the page's bearing; nothing without a bearing, or
    // without a race for a bearing that needs one. A refused speed shows the checker's message;
    // any failure leaves the results as they were.
    void Recompute();
    // The designation entry's editor: the bearing search from the page's bearing; after OK the
    // chosen bearing (or none when nothing was found) with its name shown, and true.
    bool SearchBearing();
    // After a search: a bearing with stored factors empties the geometry and forgets the race;
    // another shows its geometry and asks for the race.
    void OnBearingChosen();
    void OnRaceChosen();
    // A typed geometry replaces the database bearing; the race is asked for when none was chosen,
    // an entry without a number is opened once.
    void OnGeometryEdited();

    k2210::BearingGeometry bearing;
    smart::Display title;
    smart::ValueEntryWithDisplay<double> speed;
    smart::Display designationLabel;
    smart::CustomEntry designation;
    smart::Display raceLabel;
    smart::SelectEntry<std::uint8_t> race;
    smart::ValueEntryWithDisplay<int> balls;
    smart::ValueEntryWithDisplay<double> ballDiameter, pitchDiameter, contactAngle;
    smart::ValueEntryWithDisplay<double> results[kResultCount];
    // The page's picture, drawn at the size it is shown with its labels as text.
    calculator::MachinePictureBox pictureBox;

    FtionVoid<BearingsLayer> ftRecompute, ftBearingChosen, ftRaceChosen, ftGeometryEdited;
    FtionBool<BearingsLayer> ftSearch;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;

private:
    // Opens the race selection; the chosen race goes into the bearing. True when a race is chosen.
    bool AskRace();

    BearDtbReader* reader_;  // not owned; null: the program's
};
