// Names of the JSON description of a signal generator: the type names that
// select the generator kind and the member names of the kinds' parameters
// (8-bit, used as UTF-8 JSON names and values). Compared exactly.
#pragma once

namespace names::generator {

// Values of "type".
inline constexpr char kSum[] = "sum";
inline constexpr char kMul[] = "mul";
inline constexpr char kCascade[] = "cascade";
inline constexpr char kDc[] = "dc";
inline constexpr char kSine[] = "sine";
inline constexpr char kCosine[] = "cosine";
inline constexpr char kShocks[] = "shocks";
inline constexpr char kSquare[] = "square";
inline constexpr char kPulse[] = "pulse";
inline constexpr char kNeedle[] = "needle";
inline constexpr char kVariableSine[] = "variable sine";
inline constexpr char kUniform[] = "uniform";
inline constexpr char kNormal[] = "normal";
inline constexpr char kStepsType[] = "steps";
inline constexpr char kFromRecord[] = "from record";
inline constexpr char kFromFile[] = "from file";
inline constexpr char kSines[] = "sines";
inline constexpr char kSinesFft[] = "sines fft";
inline constexpr char kFromTemplate[] = "from template";
inline constexpr char kNul[] = "nul";

// Members ("rised" and "falled" are spelled so in stored descriptions).
inline constexpr char kType[] = "type";
inline constexpr char kAmpl[] = "ampl";
inline constexpr char kFreq[] = "freq";
inline constexpr char kPhase[] = "phase";
inline constexpr char kCoef[] = "coef";
inline constexpr char kIntegrations[] = "integrations";
inline constexpr char kOffset[] = "offset";
inline constexpr char kValue[] = "value";
inline constexpr char kDuty[] = "duty";
inline constexpr char kInnerFreq[] = "inner freq";
inline constexpr char kTau[] = "tau";
inline constexpr char kHigh[] = "high";
inline constexpr char kLow[] = "low";
inline constexpr char kRising[] = "rising";
inline constexpr char kRised[] = "rised";
inline constexpr char kFalling[] = "falling";
inline constexpr char kFalled[] = "falled";
inline constexpr char kFmin[] = "fmin";
inline constexpr char kFmax[] = "fmax";
inline constexpr char kAmplVariabilityGenerator[] = "ampl variability generator";
inline constexpr char kFreqVariabilityGenerator[] = "freq variability generator";
inline constexpr char kStepsMember[] = "steps";
inline constexpr char kLength[] = "length";
inline constexpr char kEndValue[] = "end value";
inline constexpr char kGenerators[] = "generators";
inline constexpr char kLengths[] = "lengths";
inline constexpr char kPath[] = "path";
inline constexpr char kName[] = "name";
inline constexpr char kDelay[] = "delay";
inline constexpr char kSample1[] = "sample1";
inline constexpr char kSample2[] = "sample2";
inline constexpr char kFile[] = "file";

}  // namespace names::generator
