#include "dsp/speed/speed_check.h"

SpeedCheck::SpeedCheck(const SpeedDetectionParams& params, double rate, int channel)
    : detector_(params, rate, channel), rate_(rate), channel_(channel) {}

double SpeedCheck::Compute(const double* samples, int count) { return detector_.AddSamples(samples, count); }
