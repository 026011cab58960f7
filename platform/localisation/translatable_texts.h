// The words that program code (not a dialog) shows: parameter names, value
// names, data-type names. Most are bound to an entry of a text section (the
// TEXT_BOUND lines of text_sections.def name them) and then show that entry's
// current text; the rest always show their English default. The words that
// core code shows itself (the parameter words, the sensor kinds) are core's
// own constants, referred to here so that each word has one constant and one
// binding.
#pragma once

#include "core/params/band_edge_params.h"
#include "core/params/meas_param_texts.h"
#include "core/params/param_texts.h"
#include "core/params/point_direction_param.h"
#include "core/params/recorder_params.h"
#include "core/params/sample_rate_params.h"
#include "core/params/time_count_params.h"
#include "core/sensors/sensor.h"
#include "core/text/translatable_text.h"

namespace k2210 {

struct TranslatableTexts {
    TranslatableText& user = param_texts::User();
    TranslatableText& undef = param_texts::Undef();
    TranslatableText& on = param_texts::On();
    TranslatableText& off = param_texts::Off();
    TranslatableText& yes = param_texts::Yes();
    TranslatableText& no = param_texts::No();
    TranslatableText& revs = meas_param_texts::Revs();
    TranslatableText& minutes = param_texts::Minutes();
    TranslatableText& seconds = param_texts::Seconds();
    TranslatableText& hourShortcut = time_count_texts::HourShortcut();
    TranslatableText& minuteShortcut = time_count_texts::MinuteShortcut();
    TranslatableText& secondShortcut = time_count_texts::SecondShortcut();
    TranslatableText& kindAc = recorder_param_texts::Ac();
    TranslatableText& kindDc = recorder_param_texts::Dc();
    TranslatableText kindTachoExternal{L"Tacho / External"};
    TranslatableText& speed = recorder_param_texts::Speed();
    TranslatableText& integrator = band_edge_texts::Integrator();
    TranslatableText dataType{L"Type"};
    TranslatableText& duration = time_count_texts::Duration();
    TranslatableText interval{L"Interval"};
    TranslatableText octave{L"octave"};
    TranslatableText decade{L"decade"};
    TranslatableText& bandsPerInterval = meas_param_texts::BandsPerInterval();
    TranslatableText& bandsPerOctave = meas_param_texts::BandsPerOctave();
    TranslatableText& bandsPerDecade = meas_param_texts::BandsPerDecade();
    TranslatableText dataSubtype{L"Subtype"};
    TranslatableText dt1{L"overall"};
    TranslatableText dt12{L"g-demod overall"};
    TranslatableText dt2{L"time"};
    TranslatableText dt14{L"g-demod time"};
    TranslatableText dt3{L"orbit"};
    TranslatableText dt17{L"Smax"};
    TranslatableText dt33{L"complex Smax"};
    TranslatableText dt4{L"spectrum"};
    TranslatableText dt22{L"cepstrum"};
    TranslatableText dt13{L"g-demod spectrum"};
    TranslatableText& dt6 = sample_rate_texts::Speed();
    TranslatableText dt7{L"VORN time"};
    TranslatableText dt47{L"VORN g-demod time"};
    TranslatableText dt48{L"Vorn spectrum"};
    TranslatableText dt49{L"VORN g-demod spectrum"};
    TranslatableText dt50{L"Vorn overall"};
    TranslatableText dt51{L"Vorn g-demod overall"};
    TranslatableText dt9{L"orders"};
    TranslatableText dt29{L"order spectrum"};
    TranslatableText dt28{L"filtered orbit"};
    TranslatableText dt10{L"amp+phase"};
    TranslatableText dt11{L"frf"};
    TranslatableText dt15{L"dc"};
    TranslatableText dt16{L"center line"};
    TranslatableText dt18{L"binary input"};
    TranslatableText dt19{L"octave spectrum"};
    TranslatableText dt20{L"sound level"};
    TranslatableText dt21{L"equivalent sound level"};
    TranslatableText dt23{L"pelto"};
    TranslatableText dt32{L"mcsa"};
    TranslatableText dt24{L"phase shift"};
    TranslatableText dt25{L"record"};
    TranslatableText dt27{L"ultrasound"};
    TranslatableText dt26{L"ir temperature"};
    TranslatableText dt30{L"IR camera"};
    TranslatableText dt31{L"image"};
    TranslatableText dt34{L"density"};
    TranslatableText dt35{L"min/max", L"min/max spectrum, min/max orders etc."};
    TranslatableText dt52{L"Talon point"};
    TranslatableText dt53{L"vfd bearing", L"measurement of bearing with variable frequency drive"};
    TranslatableText dt54{L"vfd bearing spectrum"};
    TranslatableText dtShort1{L""};
    TranslatableText dtShort12{L"g-demod "};
    TranslatableText dtShort2{L"time"};
    TranslatableText dtShort14{L"g-demod time"};
    TranslatableText dtShort3{L"orbit"};
    TranslatableText dtShort17{L"smax"};
    TranslatableText dtShort33{L"complex smax"};
    TranslatableText dtShort4{L"spec"};
    TranslatableText dtShort22{L"ceps"};
    TranslatableText dtShort13{L"g-demod spec"};
    TranslatableText dtShort6{L"speed"};
    TranslatableText dtShort7{L"vorn time"};
    TranslatableText dtShort47{L"vorn g-demod time"};
    TranslatableText dtShort48{L"vorn spec"};
    TranslatableText dtShort49{L"vorn g-demod spec"};
    TranslatableText dtShort50{L"vorn "};
    TranslatableText dtShort51{L"vorn g-demod "};
    TranslatableText dtShort9{L"orders"};
    TranslatableText dtShort29{L"ord spec"};
    TranslatableText dtShort28{L"forbit"};
    TranslatableText dtShort10{L"amp+phase"};
    TranslatableText dtShort11{L"frf"};
    TranslatableText dtShort15{L"dc"};
    TranslatableText dtShort16{L"center line"};
    TranslatableText dtShort18{L"bin"};
    TranslatableText dtShort19{L"oct spec"};
    TranslatableText dtShort20{L"sound level"};
    TranslatableText dtShort21{L"eq sound level"};
    TranslatableText dtShort23{L"pelto"};
    TranslatableText dtShort32{L"mcsa"};
    TranslatableText dtShort24{L"phase shift"};
    TranslatableText dtShort25{L"record"};
    TranslatableText dtShort27{L"ultrasound"};
    TranslatableText dtShort26{L"ir temperature"};
    TranslatableText dtShort30{L"ir camera"};
    TranslatableText dtShort31{L"image"};
    TranslatableText dtShort34{L"density"};
    TranslatableText dtShort35{L"min/max"};
    TranslatableText dtShort52{L"Talon point"};
    TranslatableText dtShort53{L"vfd bearing"};
    TranslatableText dtShort54{L"vfd bearing spec"};
    TranslatableText& manualEntry = meas_param_texts::ManualEntry();
    TranslatableText& fullSpectrum = meas_param_texts::FullSpectrum();
    TranslatableText detect{L"Detect Type"};
    TranslatableText detectRMS{L"RMS"};
    TranslatableText detectPEAK{L"PEAK"};
    TranslatableText detect0P{L"0-P"};
    TranslatableText detectPP{L"P-P"};
    TranslatableText detectScaled0P{L"Scaled 0-P"};
    TranslatableText detectScaledPP{L"Scaled P-P"};
    TranslatableText detectTrue0P{L"True 0-P"};
    TranslatableText detectTruePP{L"True P-P"};
    TranslatableText detectCrest{L"Crest"};
    TranslatableText detectKurtosis{L"Kurtosis"};
    TranslatableText detectAvg{L"AVG"};
    TranslatableText& channel = meas_param_texts::Channel();
    TranslatableText& channelA = meas_param_texts::ChannelA();
    TranslatableText& channelB = meas_param_texts::ChannelB();
    TranslatableText& allChannels = meas_param_texts::AllChannels();
    TranslatableText allChannelsYes{L"yes"};
    TranslatableText allChannelsNo{L"no"};
    TranslatableText& zoomSpec = meas_param_texts::ZoomSpectrum();
    TranslatableText& centerFreq = sample_rate_texts::CenterFreq();
    TranslatableText& fmin = band_edge_texts::BandFmin();
    TranslatableText& fminNone = band_edge_texts::None();
    TranslatableText& fmax = band_edge_texts::BandFmax();
    TranslatableText& lospeed = band_edge_texts::LowSpeed();
    TranslatableText& samplingFreq = sample_rate_texts::SamplingFreq();
    TranslatableText& byfmax = sample_rate_texts::ByFmax();
    TranslatableText& oversampling = sample_rate_texts::Oversampling();
    TranslatableText& range = band_edge_texts::Range();
    TranslatableText& demodFmin = band_edge_texts::DemodFmin();
    TranslatableText& demodFmax = band_edge_texts::DemodFmax();
    TranslatableText& triggerControled = time_count_texts::TriggerControl();
    TranslatableText& triggers = time_count_texts::Triggers();
    TranslatableText& samples = time_count_texts::Samples();
    TranslatableText& avg = meas_param_texts::Avg();
    TranslatableText& unit = meas_param_texts::Unit();
    TranslatableText& lines = meas_param_texts::Lines();
    TranslatableText& overlap = time_count_texts::Overlap();
    TranslatableText& vornSampling = sample_rate_texts::VornSampling();
    TranslatableText& order = meas_param_texts::Order();
    TranslatableText& nearestpossible = meas_param_texts::NearestPossible();
    TranslatableText& orders = meas_param_texts::Orders();
    TranslatableText& frespInput = meas_param_texts::FrespInput();
    TranslatableText& frespOutput = meas_param_texts::FrespOutput();
    TranslatableText frespResultType{L"Result Type"};
    TranslatableText frespResultTypeH1{L"H1"};
    TranslatableText frespResultTypeH2{L"H2"};
    TranslatableText frespResultTypeH3{L"H3"};
    TranslatableText frespResultTypePAS{L"PAS", L"Phase Assigned Spectrum"};
    TranslatableText avgType{L"Averaging"};
    TranslatableText avgTypeLinear{L"linear"};
    TranslatableText avgTypePeakHold{L"peak hold"};
    TranslatableText avgTypeTimeSynchro{L"time synchro"};
    TranslatableText avgTypeExponential{L"exponential"};
    TranslatableText avgTypeMaximum{L"maximum"};
    TranslatableText avgTypeMinimum{L"minimum"};
    TranslatableText avgTypeMedian{L"median"};
    TranslatableText win{L"Window"};
    TranslatableText winRectangular{L"rectangular"};
    TranslatableText winHanning{L"hanning"};
    TranslatableText winTransient{L"transient"};
    TranslatableText winExponential{L"exponential"};
    TranslatableText winFlatTop{L"flat top"};
    TranslatableText& winShift = time_count_texts::WinShift();
    TranslatableText& winLength = time_count_texts::WinLength();
    TranslatableText& resolution = meas_param_texts::Resolution();
    TranslatableText& resolutionFrequency = meas_param_texts::ResolutionFrequency();
    TranslatableText& resolutionSpeed = meas_param_texts::ResolutionSpeed();
    TranslatableText octResolution{L"Resolution"};
    TranslatableText octave1_1{L"1/1"};
    TranslatableText octave1_3{L"1/3"};
    TranslatableText octave1_12{L"1/12"};
    TranslatableText octave1_24{L"1/24"};
    TranslatableText octFreqRange{L"Frequency Range"};
    TranslatableText octFrequencyWeighting{L"Frequency Weighting"};
    TranslatableText octFrequencyWeightingNone{L"none"};
    TranslatableText weightingA{L"A"};
    TranslatableText weightingB{L"B"};
    TranslatableText weightingC{L"C"};
    TranslatableText weightingD{L"D"};
    TranslatableText& eqLevelTime = time_count_texts::Time();
    TranslatableText& frequency = sample_rate_texts::Frequency();
    TranslatableText& velfmin = band_edge_texts::VelFmin();
    TranslatableText& velLimitsMultiplier = meas_param_texts::VelLimitsMultiplier();
    TranslatableText& accfmin = band_edge_texts::AccFmin();
    TranslatableText& accLimitsMultiplier = meas_param_texts::AccLimitsMultiplier();
    TranslatableText& sampling = sample_rate_texts::Sampling();
    TranslatableText& samplingFast = sample_rate_texts::SamplingFast();
    TranslatableText& samplingStandard = sample_rate_texts::SamplingStandard();
    TranslatableText& warning = meas_param_texts::Warning();
    TranslatableText& danger = meas_param_texts::Danger();
    TranslatableText& ref100 = meas_param_texts::Ref100();
    TranslatableText& multiplier = meas_param_texts::Multiplier();
    TranslatableText sourceID{L"Source ID"};
    TranslatableText& pointDirection = point_direction_texts::Name();
    TranslatableText& pointDirectionRadial = point_direction_texts::Radial();
    TranslatableText& pointDirectionAxial = point_direction_texts::Axial();
    TranslatableText& machineId = meas_param_texts::MachineId();
    TranslatableText& machinePartId = meas_param_texts::MachinePartId();
    TranslatableText minimumSpeed{L"Minimum Speed"};
    TranslatableText maximumSpeed{L"Maximum Speed"};
    TranslatableText& threshold = time_count_texts::Threshold();
    TranslatableText severityType{L"Severity Type"};
    TranslatableText absolute{L"absolute"};
    TranslatableText bySpeed{L"by speed"};
    TranslatableText component{L"Component"};
    TranslatableText componentAcDc{L"ac+dc"};
    TranslatableText componentAc{L"ac"};
    TranslatableText componentDc{L"dc"};
    TranslatableText autocorrelation{L"Autocorrelation"};
    TranslatableText normal{L"normal"};
    TranslatableText biased{L"biased"};
    TranslatableText unbiased{L"unbiased"};
    TranslatableText& length = recorder_param_texts::Length();
    TranslatableText& requiredLengthShortened = recorder_param_texts::LengthShortened();
    TranslatableText& availableSpace = recorder_param_texts::AvailableSpace();
    TranslatableText& frequencyRange = sample_rate_texts::FrequencyRange();
    TranslatableText& group = recorder_param_texts::Group();
    TranslatableText& pretrig = recorder_param_texts::Pretrig();
    TranslatableText& recTrigger = recorder_param_texts::StartOfRec();
    TranslatableText& recTriggerFreerun = recorder_param_texts::Freerun();
    TranslatableText& recTriggerExternal = recorder_param_texts::External();
    TranslatableText& recTriggerAmplitude = recorder_param_texts::Amplitude();
    TranslatableText& requiredTimeManuallyStopped = recorder_param_texts::ManuallyStopped();
    TranslatableText& tresholdChannel = meas_param_texts::TresholdChannel();
    TranslatableText& tresholdLevel = recorder_param_texts::TrigLevel();
    TranslatableText& recordAllChannelsOff = meas_param_texts::RecordAllChannelsOff();
    TranslatableText axisX{L"Axis X"};
    TranslatableText axisY{L"Axis Y"};
    TranslatableText axisLinear{L"lin"};
    TranslatableText axisLogaritmic{L"log"};
    TranslatableText axisDb{L"dB"};
    TranslatableText& peakList = meas_param_texts::PeaksList();
    TranslatableText graphLines{L"Graph Lines"};
    TranslatableText graphLinesContinuous{L"continuous"};
    TranslatableText graphLinesDiscrete{L"discrete"};
    TranslatableText graphLinesBoth{L"both"};
    TranslatableText& harmonicLines = meas_param_texts::HarmonicLines();
    TranslatableText& sidebandLines = meas_param_texts::SidebandLines();
    TranslatableText& periodicLines = meas_param_texts::PeriodicLines();
    TranslatableText hits{L"Hits"};
    TranslatableText& wired = sensor_type_wired_text();
    TranslatableText& wireless = sensor_type_wireless_text();
};

// The constants, bound to their sections: the binding sections are built on
// the first call, whichever translation unit makes it.
const TranslatableTexts& translatable_texts();

// Display name and short name of a data-type code; codes without a name of
// their own (0, 5, 8, 36 to 46, and any code outside 0..54) give "undef".
const TranslatableText& data_type_name(int code);
const TranslatableText& data_type_short_name(int code);

namespace detail {
// The constants as built, for the section constructors that bind them.
TranslatableTexts& unbound_translatable_texts();
}  // namespace detail

}  // namespace k2210
