// The names and value words of the measurement parameters (channels, lines,
// orders, units, limits, spectrum flags). Each is a translatable text: the
// catalogue section that owns the word binds it, and until then it shows
// its English default.
#pragma once

#include "core/text/translatable_text.h"

namespace k2210 {
namespace meas_param_texts {

TranslatableText& Channel();            // "Channel"
TranslatableText& ChannelA();           // "Channel A"
TranslatableText& ChannelB();           // "Channel B"
TranslatableText& FrespInput();         // "Input"
TranslatableText& FrespOutput();        // "Output"
TranslatableText& TresholdChannel();    // "Ampl Trig Channel"
TranslatableText& AllChannels();        // "All Channels"
TranslatableText& RecordAllChannelsOff();  // "All Channels Off"
TranslatableText& MachineId();          // "Machine Id"
TranslatableText& MachinePartId();      // "Machine Part Id"
TranslatableText& Lines();              // "Lines"
TranslatableText& Resolution();         // "Resolution"
TranslatableText& ResolutionSpeed();    // "speed"
TranslatableText& ResolutionFrequency();  // "frequency"
TranslatableText& Revs();               // "revs"
TranslatableText& Avg();                // "Avg"
TranslatableText& BandsPerInterval();   // "Bands per Interval"
TranslatableText& BandsPerOctave();     // "Bands per Octave"
TranslatableText& BandsPerDecade();     // "Bands per Decade"
TranslatableText& Order();              // "Order"
TranslatableText& NearestPossible();    // "nearest possible"
TranslatableText& Orders();             // "Orders"
TranslatableText& Unit();               // "Unit"
TranslatableText& Warning();            // "Warning"
TranslatableText& Danger();             // "Danger"
TranslatableText& Ref100();             // "Ref100"
TranslatableText& Multiplier();         // "Multiplier"
TranslatableText& AccLimitsMultiplier();  // "Acc Limits Multiplier"
TranslatableText& VelLimitsMultiplier();  // "Vel Limits Multiplier"
TranslatableText& HarmonicLines();      // "Harmonic Lines"
TranslatableText& PeriodicLines();      // "Periodic Lines"
TranslatableText& SidebandLines();      // "Sideband Lines"
TranslatableText& FullSpectrum();       // "Full Spectrum"
TranslatableText& ZoomSpectrum();       // "Zoom Spectrum"
TranslatableText& PeaksList();          // "Peaks List"
TranslatableText& ManualEntry();        // "Manual Entry"

}  // namespace meas_param_texts
}  // namespace k2210
