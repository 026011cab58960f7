#include "core/params/meas_param_texts.h"

namespace k2210 {
namespace meas_param_texts {

#define K2_MEAS_PARAM_TEXT(Name, ...)            \
    TranslatableText& Name() {                   \
        static TranslatableText text(__VA_ARGS__); \
        return text;                             \
    }

K2_MEAS_PARAM_TEXT(Channel, L"Channel")
K2_MEAS_PARAM_TEXT(ChannelA, L"Channel A")
K2_MEAS_PARAM_TEXT(ChannelB, L"Channel B")
K2_MEAS_PARAM_TEXT(FrespInput, L"Input")
K2_MEAS_PARAM_TEXT(FrespOutput, L"Output")
K2_MEAS_PARAM_TEXT(TresholdChannel, L"Ampl Trig Channel")
K2_MEAS_PARAM_TEXT(AllChannels, L"All Channels")
K2_MEAS_PARAM_TEXT(RecordAllChannelsOff, L"All Channels Off")
K2_MEAS_PARAM_TEXT(MachineId, L"Machine Id")
K2_MEAS_PARAM_TEXT(MachinePartId, L"Machine Part Id")
K2_MEAS_PARAM_TEXT(Lines, L"Lines")
K2_MEAS_PARAM_TEXT(Resolution, L"Resolution")
K2_MEAS_PARAM_TEXT(ResolutionSpeed, L"speed")
K2_MEAS_PARAM_TEXT(ResolutionFrequency, L"frequency")
K2_MEAS_PARAM_TEXT(Revs, L"revs", L"shortcut for revolutions")
K2_MEAS_PARAM_TEXT(Avg, L"Avg")
K2_MEAS_PARAM_TEXT(BandsPerInterval, L"Bands per Interval")
K2_MEAS_PARAM_TEXT(BandsPerOctave, L"Bands per Octave")
K2_MEAS_PARAM_TEXT(BandsPerDecade, L"Bands per Decade")
K2_MEAS_PARAM_TEXT(Order, L"Order")
K2_MEAS_PARAM_TEXT(NearestPossible, L"nearest possible",
                   L"Sometimes the user enters an order value which is not availiable for current settings. Then "
                   L"this note appears with the nearest possible value of order parameter")
K2_MEAS_PARAM_TEXT(Orders, L"Orders")
K2_MEAS_PARAM_TEXT(Unit, L"Unit")
K2_MEAS_PARAM_TEXT(Warning, L"Warning")
K2_MEAS_PARAM_TEXT(Danger, L"Danger")
K2_MEAS_PARAM_TEXT(Ref100, L"Ref100")
K2_MEAS_PARAM_TEXT(Multiplier, L"Multiplier")
K2_MEAS_PARAM_TEXT(AccLimitsMultiplier, L"Acc Limits Multiplier")
K2_MEAS_PARAM_TEXT(VelLimitsMultiplier, L"Vel Limits Multiplier")
K2_MEAS_PARAM_TEXT(HarmonicLines, L"Harmonic Lines")
K2_MEAS_PARAM_TEXT(PeriodicLines, L"Periodic Lines")
K2_MEAS_PARAM_TEXT(SidebandLines, L"Sideband Lines")
K2_MEAS_PARAM_TEXT(FullSpectrum, L"Full Spectrum")
K2_MEAS_PARAM_TEXT(ZoomSpectrum, L"Zoom Spectrum")
K2_MEAS_PARAM_TEXT(PeaksList, L"Peaks List")
K2_MEAS_PARAM_TEXT(ManualEntry, L"Manual Entry")

#undef K2_MEAS_PARAM_TEXT

}  // namespace meas_param_texts
}  // namespace k2210
