// The words that program code (not a dialog) shows: parameter names, value
// names, data-type names. Most are bound to an entry of a text section (the
// TEXT_BOUND lines of text_sections.def name them) and then show that entry's
// current text; the rest always show their English default. The words that
// core code shows itself (the parameter words, the sensor kinds) are core's
// own constants, referred to here so that each word has one constant and one
// binding.
#pragma once

#include "core/defs/data_type_param.h"
#include "core/params/averaging_window_params.h"
#include "core/params/band_edge_params.h"
#include "core/params/component_params.h"
#include "core/params/detection_params.h"
#include "core/params/graph_line_param.h"
#include "core/params/meas_param_texts.h"
#include "core/params/octave_params.h"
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
    TranslatableText& dataType = data_type_texts::Type();
    TranslatableText& duration = time_count_texts::Duration();
    TranslatableText& interval = octave_param_texts::Interval();
    TranslatableText& octave = octave_param_texts::Octave();
    TranslatableText& decade = octave_param_texts::Decade();
    TranslatableText& bandsPerInterval = meas_param_texts::BandsPerInterval();
    TranslatableText& bandsPerOctave = meas_param_texts::BandsPerOctave();
    TranslatableText& bandsPerDecade = meas_param_texts::BandsPerDecade();
    TranslatableText& dataSubtype = data_type_texts::Subtype();
    TranslatableText& dt1 = data_type_texts::Long(1);
    TranslatableText& dt12 = data_type_texts::Long(12);
    TranslatableText& dt2 = data_type_texts::Long(2);
    TranslatableText& dt14 = data_type_texts::Long(14);
    TranslatableText& dt3 = data_type_texts::Long(3);
    TranslatableText& dt17 = data_type_texts::Long(17);
    TranslatableText& dt33 = data_type_texts::Long(33);
    TranslatableText& dt4 = data_type_texts::Long(4);
    TranslatableText& dt22 = data_type_texts::Long(22);
    TranslatableText& dt13 = data_type_texts::Long(13);
    TranslatableText& dt6 = sample_rate_texts::Speed();
    TranslatableText& dt7 = data_type_texts::Long(7);
    TranslatableText& dt47 = data_type_texts::Long(47);
    TranslatableText& dt48 = data_type_texts::Long(48);
    TranslatableText& dt49 = data_type_texts::Long(49);
    TranslatableText& dt50 = data_type_texts::Long(50);
    TranslatableText& dt51 = data_type_texts::Long(51);
    TranslatableText& dt9 = data_type_texts::Long(9);
    TranslatableText& dt29 = data_type_texts::Long(29);
    TranslatableText& dt28 = data_type_texts::Long(28);
    TranslatableText& dt10 = data_type_texts::Long(10);
    TranslatableText& dt11 = data_type_texts::Long(11);
    TranslatableText& dt15 = data_type_texts::Long(15);
    TranslatableText& dt16 = data_type_texts::Long(16);
    TranslatableText& dt18 = data_type_texts::Long(18);
    TranslatableText& dt19 = data_type_texts::Long(19);
    TranslatableText& dt20 = data_type_texts::Long(20);
    TranslatableText& dt21 = data_type_texts::Long(21);
    TranslatableText& dt23 = data_type_texts::Long(23);
    TranslatableText& dt32 = data_type_texts::Long(32);
    TranslatableText& dt24 = data_type_texts::Long(24);
    TranslatableText& dt25 = data_type_texts::Long(25);
    TranslatableText& dt27 = data_type_texts::Long(27);
    TranslatableText& dt26 = data_type_texts::Long(26);
    TranslatableText& dt30 = data_type_texts::Long(30);
    TranslatableText& dt31 = data_type_texts::Long(31);
    TranslatableText& dt34 = data_type_texts::Long(34);
    TranslatableText& dt35 = data_type_texts::Long(35);
    TranslatableText& dt52 = data_type_texts::Long(52);
    TranslatableText& dt53 = data_type_texts::Long(53);
    TranslatableText& dt54 = data_type_texts::Long(54);
    TranslatableText& dtShort1 = data_type_texts::Short(1);
    TranslatableText& dtShort12 = data_type_texts::Short(12);
    TranslatableText& dtShort2 = data_type_texts::Short(2);
    TranslatableText& dtShort14 = data_type_texts::Short(14);
    TranslatableText& dtShort3 = data_type_texts::Short(3);
    TranslatableText& dtShort17 = data_type_texts::Short(17);
    TranslatableText& dtShort33 = data_type_texts::Short(33);
    TranslatableText& dtShort4 = data_type_texts::Short(4);
    TranslatableText& dtShort22 = data_type_texts::Short(22);
    TranslatableText& dtShort13 = data_type_texts::Short(13);
    TranslatableText& dtShort6 = data_type_texts::Short(6);
    TranslatableText& dtShort7 = data_type_texts::Short(7);
    TranslatableText& dtShort47 = data_type_texts::Short(47);
    TranslatableText& dtShort48 = data_type_texts::Short(48);
    TranslatableText& dtShort49 = data_type_texts::Short(49);
    TranslatableText& dtShort50 = data_type_texts::Short(50);
    TranslatableText& dtShort51 = data_type_texts::Short(51);
    TranslatableText& dtShort9 = data_type_texts::Short(9);
    TranslatableText& dtShort29 = data_type_texts::Short(29);
    TranslatableText& dtShort28 = data_type_texts::Short(28);
    TranslatableText& dtShort10 = data_type_texts::Short(10);
    TranslatableText& dtShort11 = data_type_texts::Short(11);
    TranslatableText& dtShort15 = data_type_texts::Short(15);
    TranslatableText& dtShort16 = data_type_texts::Short(16);
    TranslatableText& dtShort18 = data_type_texts::Short(18);
    TranslatableText& dtShort19 = data_type_texts::Short(19);
    TranslatableText& dtShort20 = data_type_texts::Short(20);
    TranslatableText& dtShort21 = data_type_texts::Short(21);
    TranslatableText& dtShort23 = data_type_texts::Short(23);
    TranslatableText& dtShort32 = data_type_texts::Short(32);
    TranslatableText& dtShort24 = data_type_texts::Short(24);
    TranslatableText& dtShort25 = data_type_texts::Short(25);
    TranslatableText& dtShort27 = data_type_texts::Short(27);
    TranslatableText& dtShort26 = data_type_texts::Short(26);
    TranslatableText& dtShort30 = data_type_texts::Short(30);
    TranslatableText& dtShort31 = data_type_texts::Short(31);
    TranslatableText& dtShort34 = data_type_texts::Short(34);
    TranslatableText& dtShort35 = data_type_texts::Short(35);
    TranslatableText& dtShort52 = data_type_texts::Short(52);
    TranslatableText& dtShort53 = data_type_texts::Short(53);
    TranslatableText& dtShort54 = data_type_texts::Short(54);
    TranslatableText& manualEntry = meas_param_texts::ManualEntry();
    TranslatableText& fullSpectrum = meas_param_texts::FullSpectrum();
    TranslatableText& detect = detection_texts::Detect();
    TranslatableText& detectRMS = detection_texts::DetectRMS();
    TranslatableText detectPEAK{L"PEAK"};
    TranslatableText& detect0P = detection_texts::Detect0P();
    TranslatableText& detectPP = detection_texts::DetectPP();
    TranslatableText& detectScaled0P = detection_texts::DetectScaled0P();
    TranslatableText& detectScaledPP = detection_texts::DetectScaledPP();
    TranslatableText& detectTrue0P = detection_texts::DetectTrue0P();
    TranslatableText& detectTruePP = detection_texts::DetectTruePP();
    TranslatableText& detectCrest = detection_texts::DetectCrest();
    TranslatableText& detectKurtosis = detection_texts::DetectKurtosis();
    TranslatableText& detectAvg = detection_texts::DetectAvg();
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
    TranslatableText& frespResultType = component_texts::FrespResultType();
    TranslatableText& frespResultTypeH1 = component_texts::FrespResultTypeH1();
    TranslatableText& frespResultTypeH2 = component_texts::FrespResultTypeH2();
    TranslatableText& frespResultTypeH3 = component_texts::FrespResultTypeH3();
    TranslatableText& frespResultTypePAS = component_texts::FrespResultTypePAS();
    TranslatableText& avgType = averaging_window_texts::AvgType();
    TranslatableText& avgTypeLinear = averaging_window_texts::AvgTypeLinear();
    TranslatableText& avgTypePeakHold = averaging_window_texts::AvgTypePeakHold();
    TranslatableText& avgTypeTimeSynchro = averaging_window_texts::AvgTypeTimeSynchro();
    TranslatableText& avgTypeExponential = averaging_window_texts::AvgTypeExponential();
    TranslatableText& avgTypeMaximum = averaging_window_texts::AvgTypeMaximum();
    TranslatableText& avgTypeMinimum = averaging_window_texts::AvgTypeMinimum();
    TranslatableText& avgTypeMedian = averaging_window_texts::AvgTypeMedian();
    TranslatableText& win = averaging_window_texts::Window();
    TranslatableText& winRectangular = averaging_window_texts::WinRectangular();
    TranslatableText& winHanning = averaging_window_texts::WinHanning();
    TranslatableText& winTransient = averaging_window_texts::WinTransient();
    TranslatableText& winExponential = averaging_window_texts::WinExponential();
    TranslatableText& winFlatTop = averaging_window_texts::WinFlatTop();
    TranslatableText& winShift = time_count_texts::WinShift();
    TranslatableText& winLength = time_count_texts::WinLength();
    TranslatableText& resolution = meas_param_texts::Resolution();
    TranslatableText& resolutionFrequency = meas_param_texts::ResolutionFrequency();
    TranslatableText& resolutionSpeed = meas_param_texts::ResolutionSpeed();
    TranslatableText& octResolution = octave_param_texts::OctResolution();
    TranslatableText& octave1_1 = octave_param_texts::Octave1_1();
    TranslatableText& octave1_3 = octave_param_texts::Octave1_3();
    TranslatableText& octave1_12 = octave_param_texts::Octave1_12();
    TranslatableText& octave1_24 = octave_param_texts::Octave1_24();
    TranslatableText& octFreqRange = octave_param_texts::OctFreqRange();
    TranslatableText& octFrequencyWeighting = octave_param_texts::OctFrequencyWeighting();
    TranslatableText& octFrequencyWeightingNone = octave_param_texts::OctFrequencyWeightingNone();
    TranslatableText& weightingA = octave_param_texts::WeightingA();
    TranslatableText& weightingB = octave_param_texts::WeightingB();
    TranslatableText& weightingC = octave_param_texts::WeightingC();
    TranslatableText& weightingD = octave_param_texts::WeightingD();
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
    TranslatableText& severityType = component_texts::SeverityType();
    TranslatableText& absolute = component_texts::Absolute();
    TranslatableText& bySpeed = component_texts::BySpeed();
    TranslatableText& component = component_texts::Component();
    TranslatableText& componentAcDc = component_texts::ComponentAcDc();
    TranslatableText& componentAc = component_texts::ComponentAc();
    TranslatableText& componentDc = component_texts::ComponentDc();
    TranslatableText& autocorrelation = component_texts::Autocorrelation();
    TranslatableText& normal = component_texts::AutocorrNormal();
    TranslatableText& biased = component_texts::AutocorrBiased();
    TranslatableText& unbiased = component_texts::AutocorrUnbiased();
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
    TranslatableText& axisX = component_texts::AxisX();
    TranslatableText& axisY = component_texts::AxisY();
    TranslatableText& axisLinear = component_texts::AxisLinear();
    TranslatableText& axisLogaritmic = component_texts::AxisLogaritmic();
    TranslatableText& axisDb = component_texts::AxisDb();
    TranslatableText& peakList = meas_param_texts::PeaksList();
    TranslatableText& graphLines = graph_line_texts::GraphLines();
    TranslatableText& graphLinesContinuous = graph_line_texts::GraphLinesContinuous();
    TranslatableText& graphLinesDiscrete = graph_line_texts::GraphLinesDiscrete();
    TranslatableText& graphLinesBoth = graph_line_texts::GraphLinesBoth();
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
