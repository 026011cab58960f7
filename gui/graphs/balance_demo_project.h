// A made-up balancing job for the balancing pictures' tests, shots and the
// report's samples: the initial run, one trial run per plane (the initial
// vibration plus the trial weight's effect) and a number of correction runs,
// each leaving a smaller residual vibration.
//
// One or two planes, trial and correction runs, components. The pictures of the
// three balancing painters: app/shots/balancing_diagram_shots.cpp.
#pragma once

#include <memory>

#include "project/balancer/project_balancer.h"

namespace balance_demo {

struct Options {
    int planes = 1;            // 1 (rotor arrangement 0) or 2 (arrangement 2)
    int correctionRuns = 2;    // measured after the trial runs
    int components = 0;        // positions of plane 1's rotor; below 3 a free position
    int componentsPlane2 = 0;  // 0 as plane 1, 1 a free position
    int rotation = 0;          // 0 CW, 1 CCW, 2 not known
    bool againstRotation = false;
    double scale = 1.0;        // every vibration multiplied by it
};

std::unique_ptr<k2210::ProjectBalancer> make_project(const Options& options);

}  // namespace balance_demo
