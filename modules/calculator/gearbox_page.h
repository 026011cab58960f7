// GearLayer, the calculator page of a gearbox of up to four stages in
// series: from the input speed and each stage's teeth numbers, each stage's
// gear-mesh frequency and output speed; one stage's output drives the next.
#pragma once

#include "host/cstring.h"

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
