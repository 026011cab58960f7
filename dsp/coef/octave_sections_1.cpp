#include "dsp/coef/octave_sections.h"

namespace coef {

// The whole-octave band filter (11327.1 Hz to 22600.6 Hz at 65536 Hz).
const OctaveBandSections kOctave1Sections[1] = {
    {{{0.45606032230073151, 0.9666323044442201, 0.76297492943824297},
      {0.45606032230073151, -0.78911065478372666, 0.74905564379986889},
      {0.39300139560016201, 0.60021409910694512, 0.41868713170814043},
      {0.39300139560016201, -0.43502859359073348, 0.39880222312162489},
      {0.37499766859815648, 0.080999859350568901, 0.25000466280368711}}},
};

const OctaveBandSections* octave_sections(int bandsPerOctave) {
    switch (bandsPerOctave) {
    case 1: return kOctave1Sections;
    case 3: return kOctave3Sections;
    case 12: return kOctave12Sections;
    case 24: return kOctave24Sections;
    default: return nullptr;
    }
}

}  // namespace coef
