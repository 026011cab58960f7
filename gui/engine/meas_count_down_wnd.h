// The count-down bar a screen shows in place of its progress bar when the
// run has a measurement of known duration: "elapsed s/total s" as the
// caption, the elapsed share as the fill.
#pragma once

#include "services/jobs/progres_bar.h"

class MeasCountDownState;

class MeasCountDownWnd : public ProgresBar {
public:
    // The run's count-down (the process-wide one by default).
    MeasCountDownWnd();
    explicit MeasCountDownWnd(MeasCountDownState& state) : state_(&state) {}

    // Once after creation: the total from the state's duration (rounded; 0 becomes 1), 0 elapsed.
    void Start();
    // Every refresh tick: a new elapsed second is shown.
    void OnTick();

    int total_seconds() const { return total_; }
    int shown_seconds() const { return shown_; }

private:
    void Show();

    MeasCountDownState* state_;
    int total_ = 1;
    int shown_ = 0;
};
