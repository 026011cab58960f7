// Frequency weightings per band and the overall level of a band vector.
#pragma once

// Linear weighting factor at each band centre: kind 1 A, 2 B, 3 C (IEC 61672),
// 4 D (IEC 537); any other kind 1.0.
double weighting_db(int kind, double f);
void band_weighting(int kind, int rate, int bandsPerOctave, double* out, int k);

// total = sqrt(sum v^2); weighted = sqrt(sum (w v)^2) with weights, else 0.
void level_of_window(const double* values, const double* weights, int n, double& total, double& weighted);
