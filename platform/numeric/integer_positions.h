// Integer positions: computed coordinates as pixels, and a percentage of a
// block's length as a sample position.
#pragma once

// Rounded half away from zero into -10000..10000 (a pixel coordinate); a
// value that is not a number gives 0.
int clamp_round(double value);
// percent x length / 100, at most length - 1; 0 for percent <= 0 or length 0.
int percent_of_length(int percent, int length);
// The same for a positive percent, its negation for a negative one.
int signed_percent_of_length(int percent, int length);
