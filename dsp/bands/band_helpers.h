// Band centre frequencies, frequency weightings per band and the overall
// level of a band vector.
#pragma once

// Centres of K bands of B per octave at `rate` (base-two octaves), lowest in
// out[0]: the top octave's centres (16000 Hz middle at 65536 Hz), halved once
// per doubling of a lower rate, then halved again for each lower octave.
void band_centres(int rate, int bandsPerOctave, double* out, int k);

// Linear weighting factor at each band centre: kind 1 A, 2 B, 3 C (IEC 61672),
// 4 D (IEC 537); any other kind 1.0.
double weighting_db(int kind, double f);
void band_weighting(int kind, int rate, int bandsPerOctave, double* out, int k);

// total = sqrt(sum v^2); weighted = sqrt(sum (w v)^2) with weights, else 0.
void level_of_window(const double* values, const double* weights, int n, double& total, double& weighted);
