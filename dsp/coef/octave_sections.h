// The band filters of the top octave (at 65536 Hz) of the fractional-octave
// filter banks: five sections b0 (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2) per
// band, lowest band first.
#pragma once

namespace coef {

struct OctaveSection {
    double b0, a1, a2;
};
struct OctaveBandSections {
    OctaveSection s[5];
};

extern const OctaveBandSections kOctave1Sections[1];
extern const OctaveBandSections kOctave3Sections[3];
extern const OctaveBandSections kOctave12Sections[12];
extern const OctaveBandSections kOctave24Sections[24];

// The set for B bands per octave (1, 3, 12, 24), null for any other B.
const OctaveBandSections* octave_sections(int bandsPerOctave);

}  // namespace coef
