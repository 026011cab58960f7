// The ids of a measurement definition's parameters: the rows of the
// measurement dialog, the parameter a check's problem names, the limit a
// row's lowest and highest value come from. The ids are stored in problem
// records and never change; 4, 10, 24 and 50 are not used.
#pragma once

#include <cstdint>

namespace k2210 {

enum MeasParamId : std::int32_t {
    kParamDataType = 1,
    kParamSubtype = 2,
    kParamDuration = 3,  // of a density or min/max definition
    kParamDetect = 5,
    kParamSecondDetect = 6,
    kParamChannel1 = 7,
    kParamChannel2 = 8,
    kParamChannel3 = 9,
    kParamFmin = 11,
    kParamVornFmin = 12,
    kParamDemodFilterLow = 13,
    kParamDemodSpectrumLow = 14,
    kParamFmax = 15,
    kParamDemodFilterHigh = 16,
    kParamRange = 17,
    kParamTrueZoom = 18,
    kParamZoomCentre = 19,
    kParamVornSampling = 20,
    kParamSamples = 21,  // or triggers of a speed-controlled definition
    kParamLines = 22,
    kParamAvgType = 23,
    kParamSecondAvgType = 25,
    kParamAverages = 26,
    kParamOverlap = 27,
    kParamUnit = 28,
    kParamOrders = 29,
    kParamSecondOrders = 30,
    kParamOrder = 31,
    kParamResolution = 32,
    kParamFrespResult = 33,
    kParamWindow = 34,
    kParamWindowShift = 35,
    kParamWindowLength = 36,
    kParamSecondWindow = 37,
    kParamSecondWindowShift = 38,
    kParamSecondWindowLength = 39,
    kParamTriggerControl = 40,
    kParamManualEntry = 41,
    kParamSecondResolution = 42,
    kParamOctaveResolution = 43,
    kParamOctaveRange = 44,
    kParamOctaveWeighting = 45,
    kParamLeqTime = 46,
    kParamFixedFrequency = 47,
    kParamFullSpectrum = 48,
    kParamUnboundFlag = 49,  // a flag no field of the definition holds
    kParamPoles = 51,
    kParamRotorBars = 52,
    kParamLineFrequency = 53,
    kParamSpeedFrequency = 54,
    kParamThreePhases = 55,
    kParamVelocityFmin = 56,
    kParamAccelerationFmin = 57,
    kParamVelocityLimitsMultiplier = 58,
    kParamAccelerationLimitsMultiplier = 59,
    kParamInterval = 60,
    kParamBandsPerInterval = 61,
    kParamSamplingFrequency = 62,
};

}  // namespace k2210
