// Centre frequencies of fractional-octave bands.
#pragma once

// Centres of K bands of B per octave at `rate` (base-two octaves), lowest in
// out[0]: the top octave's centres (16000 Hz middle at 65536 Hz), halved once
// per doubling of a lower rate, then halved again for each lower octave.
void band_centres(int rate, int bandsPerOctave, double* out, int k);
