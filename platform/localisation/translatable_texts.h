// The words that program code (not a dialog) shows: parameter names, value
// names, data-type names, validation fragments. Most are bound to an entry of
// a text section and then show that entry's current text; the rest always
// show their English default. The words that core code shows itself (the
// parameter words, the sensor kinds) are core's own constants, referred to
// here so that each word has one constant and one binding.
#pragma once

#include "core/params/param_texts.h"
#include "core/params/point_direction_param.h"
#include "core/sensors/sensor.h"
#include "core/text/translatable_text.h"

namespace k2210 {

struct TranslatableTexts {
    TranslatableText& user = param_texts::User();  // MeasDlg "user"
    TranslatableText& undef = param_texts::Undef();  // MeasDlg "undef"
    TranslatableText& on = param_texts::On();  // Common "on"
    TranslatableText& off = param_texts::Off();  // Common "off"
    TranslatableText& yes = param_texts::Yes();  // Common "yes"
    TranslatableText& no = param_texts::No();  // Common "no"
    TranslatableText revs{L"revs", L"shortcut for revolutions"};  // Common "revs"
    TranslatableText& minutes = param_texts::Minutes();  // RunupGlobalsTimeUnits "minutes"
    TranslatableText& seconds = param_texts::Seconds();  // RunupGlobalsTimeUnits "seconds"
    TranslatableText hourShortcut{L"h", L"shortcut for hour (one letter)"};  // Common "hourShortcut"
    TranslatableText minuteShortcut{L"m", L"shortcut for minute (one letter)"};  // Common "minuteShortcut"
    TranslatableText secondShortcut{L"s", L"shortcut for second(one letter)"};  // Common "secondShortcut"
    TranslatableText kindAc{L"AC"};  // MenuSensors "Ac"
    TranslatableText kindDc{L"DC"};  // MenuSensors "Dc"
    TranslatableText kindTachoExternal{L"Tacho / External"};  // MenuSensors "TachoExternal"
    TranslatableText speed{L"Speed"};  // Common "Speed"
    TranslatableText integrator{L"integrator"};
    TranslatableText unknownConstrain{L"unknown constrain"};  // Messages "UnknownConstrain"
    TranslatableText incompatibleValue{L"incompatible value"};  // Messages "IncompatibleValue"
    TranslatableText invalidValue{L"invalid value"};  // Messages "InvalidValue"
    TranslatableText invalidText{L"invalid text"};  // Messages "InvalidText"
    TranslatableText mustBeGreater{L"must be greater than"};  // Messages "MustBeGreater"
    TranslatableText mustBeLess{L"must be less than"};  // Messages "MustBeLess"
    TranslatableText mustBeGreaterOrEq{L"must be greater or equal to"};  // Messages "MustBeGreaterOrEq"
    TranslatableText mustBeLessOrEq{L"must be less or equal to"};  // Messages "MustBeLessOrEq"
    TranslatableText mustBeNotEq{L"must not be equal to"};  // Messages "MustBeNotEq"
    TranslatableText dataType{L"Type"};  // MeasDlg "DataType"
    TranslatableText duration{L"Duration"};  // MeasDlg "Duration"
    TranslatableText interval{L"Interval"};  // MeasDlg "Interval"
    TranslatableText octave{L"octave"};  // MeasDlg "octave"
    TranslatableText decade{L"decade"};  // MeasDlg "decade"
    TranslatableText bandsPerInterval{L"Bands per Interval"};  // MeasDlg "BandsPerInterval"
    TranslatableText bandsPerOctave{L"Bands per Octave"};  // MeasDlg "BandsPerOctave"
    TranslatableText bandsPerDecade{L"Bands per Decade"};  // MeasDlg "BandsPerDecade"
    TranslatableText dataSubtype{L"Subtype"};  // MeasDlg "DataSubtype"
    TranslatableText dt1{L"overall"};  // MeasDlg "DataTypeWideband"
    TranslatableText dt12{L"g-demod overall"};  // MeasDlg "DataTypeDemodWideband"
    TranslatableText dt2{L"time"};  // MeasDlg "DataTypeTime"
    TranslatableText dt14{L"g-demod time"};  // MeasDlg "DataTypeDemodTime"
    TranslatableText dt3{L"orbit"};  // MeasDlg "DataTypeOrbit"
    TranslatableText dt17{L"Smax"};  // MeasDlg "DataTypeSmax"
    TranslatableText dt33{L"complex Smax"};  // MeasDlg "DataTypeComplexSmax"
    TranslatableText dt4{L"spectrum"};  // MeasDlg "DataTypeSpec"
    TranslatableText dt22{L"cepstrum"};  // MeasDlg "DataTypeCepstrum"
    TranslatableText dt13{L"g-demod spectrum"};  // MeasDlg "DataTypeDemodSpec"
    TranslatableText dt6{L"speed"};  // MeasDlg "DataTypeSpeed"
    TranslatableText dt7{L"VORN time"};  // MeasDlg "DataTypeVornTime"
    TranslatableText dt47{L"VORN g-demod time"};  // MeasDlg "DataTypeVornDemodTime"
    TranslatableText dt48{L"Vorn spectrum"};
    TranslatableText dt49{L"VORN g-demod spectrum"};  // MeasDlg "DataTypeVornDemodSpec"
    TranslatableText dt50{L"Vorn overall"};
    TranslatableText dt51{L"Vorn g-demod overall"};
    TranslatableText dt9{L"orders"};  // MeasDlg "DataTypeOrders"
    TranslatableText dt29{L"order spectrum"};  // MeasDlg "DataTypeOrderSpectrum"
    TranslatableText dt28{L"filtered orbit"};  // MeasDlg "DataTypeFilteredOrbit"
    TranslatableText dt10{L"amp+phase"};  // MeasDlg "DataTypeAps"
    TranslatableText dt11{L"frf"};  // MeasDlg "DataTypeFresp"
    TranslatableText dt15{L"dc"};  // MeasDlg "DataTypeDc"
    TranslatableText dt16{L"center line"};  // MeasDlg "DataTypeCenterLine"
    TranslatableText dt18{L"binary input"};  // MeasDlg "DataTypeBinaryInput"
    TranslatableText dt19{L"octave spectrum"};  // MeasDlg "DataTypeOctaveSpectrum"
    TranslatableText dt20{L"sound level"};  // MeasDlg "DataTypeSoundLevel"
    TranslatableText dt21{L"equivalent sound level"};  // MeasDlg "DataTypeEqSoundLevel"
    TranslatableText dt23{L"pelto"};  // MeasDlg "DataTypePelto"
    TranslatableText dt32{L"mcsa"};  // MeasDlg "DataTypeMcsa"
    TranslatableText dt24{L"phase shift"};  // MeasDlg "DataTypePhaseShift"
    TranslatableText dt25{L"record"};  // MeasDlg "DataTypeRecord"
    TranslatableText dt27{L"ultrasound"};  // MeasDlg "DataTypeUltrasound"
    TranslatableText dt26{L"ir temperature"};
    TranslatableText dt30{L"IR camera"};  // MeasDlg "DataTypeIRCamera"
    TranslatableText dt31{L"image"};  // MeasDlg "DataTypeImage"
    TranslatableText dt34{L"density"};  // MeasDlg "DataTypeDensity"
    TranslatableText dt35{L"min/max", L"min/max spectrum, min/max orders etc."};  // MeasDlg "DataTypeMinMax"
    TranslatableText dt52{L"Talon point"};  // MeasDlg "DataTypeTalonPoint"
    TranslatableText dt53{L"vfd bearing", L"measurement of bearing with variable frequency drive"};  // MeasDlg "DataTypeVfdBearing"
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
    TranslatableText manualEntry{L"Manual Entry"};  // MeasDlg "ManualEntry"
    TranslatableText fullSpectrum{L"Full Spectrum"};  // MeasDlg "FullSpectrum"
    TranslatableText detect{L"Detect Type"};  // MeasDlg "Detect"
    TranslatableText detectRMS{L"RMS"};  // MeasDlg "DetectRMS"
    TranslatableText detectPEAK{L"PEAK"};  // MeasDlg "DetectPEAK"
    TranslatableText detect0P{L"0-P"};  // MeasDlg "Detect0P"
    TranslatableText detectPP{L"P-P"};  // MeasDlg "DetectPP"
    TranslatableText detectScaled0P{L"Scaled 0-P"};  // MeasDlg "DetectScaled0P"
    TranslatableText detectScaledPP{L"Scaled P-P"};  // MeasDlg "DetectScaledPP"
    TranslatableText detectTrue0P{L"True 0-P"};  // MeasDlg "DetectTrue0P"
    TranslatableText detectTruePP{L"True P-P"};  // MeasDlg "DetectTruePP"
    TranslatableText detectCrest{L"Crest"};  // MeasDlg "DetectCrest"
    TranslatableText detectKurtosis{L"Kurtosis"};  // MeasDlg "DetectKurtosis"
    TranslatableText detectAvg{L"AVG"};  // MeasDlg "DetectAvg"
    TranslatableText channel{L"Channel"};  // MeasDlg "Channel"
    TranslatableText channelA{L"Channel A"};  // MeasDlg "ChannelA"
    TranslatableText channelB{L"Channel B"};  // MeasDlg "ChannelB"
    TranslatableText allChannels{L"All Channels"};  // MeasDlg "AllChannels"
    TranslatableText allChannelsYes{L"yes"};  // MeasDlg "AllChannelsYes"
    TranslatableText allChannelsNo{L"no"};  // MeasDlg "AllChannelsNo"
    TranslatableText zoomSpec{L"Zoom Spectrum"};  // MeasDlg "ZoomSpec"
    TranslatableText centerFreq{L"Center Freq"};  // MeasDlg "CenterFreq"
    TranslatableText fmin{L"Band fmin"};  // MeasDlg "Fmin"
    TranslatableText fminNone{L"none"};  // MeasDlg "FminNone"
    TranslatableText fmax{L"Band fmax"};  // MeasDlg "Fmax"
    TranslatableText lospeed{L"low speed", L"low speed = ... : Note under the Fmax value in order spectrum, where the Fmax value determines the lowest possible speed."};  // MeasDlg "lospeed"
    TranslatableText samplingFreq{L"Sampling Freq"};  // MeasDlg "SamplingFreq"
    TranslatableText byfmax{L"by fmax"};  // MeasDlg "byfmax"
    TranslatableText oversampling{L"oversampling"};  // MeasDlg "oversampling"
    TranslatableText range{L"Range"};  // MeasDlg "Range"
    TranslatableText demodFmin{L"DEMOD fmin"};  // MeasDlg "DemodFmin"
    TranslatableText demodFmax{L"DEMOD fmax"};  // MeasDlg "DemodFmax"
    TranslatableText triggerControled{L"Trigger Control"};  // MeasDlg "TriggerControled"
    TranslatableText triggers{L"Number of Triggers"};  // MeasDlg "Triggers"
    TranslatableText samples{L"Samples"};  // MeasDlg "Samples"
    TranslatableText avg{L"Avg"};  // MeasDlg "Avg"
    TranslatableText unit{L"Unit"};  // MeasDlg "Unit"
    TranslatableText lines{L"Lines"};  // MeasDlg "Lines"
    TranslatableText overlap{L"Overlap"};  // MeasDlg "Overlap"
    TranslatableText vornSampling{L"Vorn Sampling"};  // MeasDlg "VornSampling"
    TranslatableText order{L"Order"};  // MeasDlg "Order"
    TranslatableText nearestpossible{L"nearest possible", L"Sometimes the user enters an order value which is not availiable for current settings. Then this note appears with the nearest possible value of order parameter"};  // MeasDlg "nearestpossible"
    TranslatableText orders{L"Orders"};  // MeasDlg "Orders"
    TranslatableText frespInput{L"Input"};  // MeasDlg "FrespInput"
    TranslatableText frespOutput{L"Output"};  // MeasDlg "FrespOutput"
    TranslatableText frespResultType{L"Result Type"};  // MeasDlg "FrespResultType"
    TranslatableText frespResultTypeH1{L"H1"};  // MeasDlg "FrespResultTypeH1"
    TranslatableText frespResultTypeH2{L"H2"};  // MeasDlg "FrespResultTypeH2"
    TranslatableText frespResultTypeH3{L"H3"};  // MeasDlg "FrespResultTypeH3"
    TranslatableText frespResultTypePAS{L"PAS", L"Phase Assigned Spectrum"};  // MeasDlg "FrespResultTypePAS"
    TranslatableText avgType{L"Averaging"};  // MeasDlg "AvgType"
    TranslatableText avgTypeLinear{L"linear"};  // MeasDlg "AvgTypeLinear"
    TranslatableText avgTypePeakHold{L"peak hold"};  // MeasDlg "AvgTypePeakHold"
    TranslatableText avgTypeTimeSynchro{L"time synchro"};  // MeasDlg "AvgTypeTimeSynchro"
    TranslatableText avgTypeExponential{L"exponential"};  // MeasDlg "AvgTypeExponential"
    TranslatableText avgTypeMaximum{L"maximum"};  // MeasDlg "AvgTypeMaximum"
    TranslatableText avgTypeMinimum{L"minimum"};  // MeasDlg "AvgTypeMinimum"
    TranslatableText avgTypeMedian{L"median"};  // MeasDlg "AvgTypeMedian"
    TranslatableText win{L"Window"};  // MeasDlg "Win"
    TranslatableText winRectangular{L"rectangular"};  // MeasDlg "WinRectangular"
    TranslatableText winHanning{L"hanning"};  // MeasDlg "WinHanning"
    TranslatableText winTransient{L"transient"};  // MeasDlg "WinTransient"
    TranslatableText winExponential{L"exponential"};  // MeasDlg "WinExponential"
    TranslatableText winFlatTop{L"flat top"};  // MeasDlg "WinFlatTop"
    TranslatableText winShift{L"Shift"};  // MeasDlg "WinShift"
    TranslatableText winLength{L"Length"};  // MeasDlg "WinLength"
    TranslatableText resolution{L"Resolution"};  // MeasDlg "Resolution"
    TranslatableText resolutionFrequency{L"frequency"};  // MeasDlg "ResolutionFrequency"
    TranslatableText resolutionSpeed{L"speed"};  // MeasDlg "ResolutionSpeed"
    TranslatableText octResolution{L"Resolution"};  // MeasDlg "OctResolution"
    TranslatableText octave1_1{L"1/1"};
    TranslatableText octave1_3{L"1/3"};
    TranslatableText octave1_12{L"1/12"};
    TranslatableText octave1_24{L"1/24"};
    TranslatableText octFreqRange{L"Frequency Range"};  // MeasDlg "OctFreqRange"
    TranslatableText octFrequencyWeighting{L"Frequency Weighting"};  // MeasDlg "OctFrequencyWeighting"
    TranslatableText octFrequencyWeightingNone{L"none"};  // MeasDlg "OctFrequencyWeightingNone"
    TranslatableText weightingA{L"A"};
    TranslatableText weightingB{L"B"};
    TranslatableText weightingC{L"C"};
    TranslatableText weightingD{L"D"};
    TranslatableText eqLevelTime{L"Time"};  // MeasDlg "EqLevelTime"
    TranslatableText frequency{L"Frequency"};  // MeasDlg "Frequency"
    TranslatableText velfmin{L"Vel fmin"};  // PeltoDlg "Velfmin"
    TranslatableText velLimitsMultiplier{L"Vel Limits Multiplier"};  // PeltoDlg "VelLimitsMultiplier"
    TranslatableText accfmin{L"Acc fmin"};  // PeltoDlg "Accfmin"
    TranslatableText accLimitsMultiplier{L"Acc Limits Multiplier"};  // PeltoDlg "AccLimitsMultiplier"
    TranslatableText sampling{L"Sampling"};  // MeasDlg "Sampling"
    TranslatableText samplingFast{L"fast"};  // MeasDlg "SamplingFast"
    TranslatableText samplingStandard{L"standard"};  // MeasDlg "SamplingStandard"
    TranslatableText warning{L"Warning"};  // MeasDlg "Warning"
    TranslatableText danger{L"Danger"};  // MeasDlg "Danger"
    TranslatableText ref100{L"Ref100"};  // MeasDlg "Ref100"
    TranslatableText multiplier{L"Multiplier"};  // MeasDlg "Multiplier"
    TranslatableText sourceID{L"Source ID"};  // MeasDlg "SourceID"
    TranslatableText& pointDirection = point_direction_texts::Name();  // MeasDlg "PointDirection"
    TranslatableText& pointDirectionRadial = point_direction_texts::Radial();  // MeasDlg "PointDirectionRadial"
    TranslatableText& pointDirectionAxial = point_direction_texts::Axial();  // MeasDlg "PointDirectionAxial"
    TranslatableText machineId{L"Machine Id"};  // MeasDlg "MachineId"
    TranslatableText machinePartId{L"Machine Part Id"};  // MeasDlg "MachinePartId"
    TranslatableText minimumSpeed{L"Minimum Speed"};  // MeasDlg "MinimumSpeed"
    TranslatableText maximumSpeed{L"Maximum Speed"};  // MeasDlg "MaximumSpeed"
    TranslatableText threshold{L"Threshold"};  // MeasDlg "Threshold"
    TranslatableText severityType{L"Severity Type"};
    TranslatableText absolute{L"absolute"};
    TranslatableText bySpeed{L"by speed"};
    TranslatableText component{L"Component"};  // MeasDlg "Component"
    TranslatableText componentAcDc{L"ac+dc"};  // MeasDlg "acdc"
    TranslatableText componentAc{L"ac"};  // MeasDlg "ac"
    TranslatableText componentDc{L"dc"};  // MeasDlg "dc"
    TranslatableText autocorrelation{L"Autocorrelation"};
    TranslatableText normal{L"normal"};
    TranslatableText biased{L"biased"};
    TranslatableText unbiased{L"unbiased"};
    TranslatableText length{L"Length"};  // RecordDlg "Length"
    TranslatableText requiredLengthShortened{L"Required length shortened!"};
    TranslatableText availableSpace{L"Available space"};
    TranslatableText frequencyRange{L"Frequency Range"};  // RecordDlg "FrequencyRange"
    TranslatableText group{L"Group"};  // RecordDlg "Group"
    TranslatableText pretrig{L"Pretrig[minutes]"};  // RecordDlg "Pretrig"
    TranslatableText recTrigger{L"Start of Rec"};  // RecordDlg "RecTrigger"
    TranslatableText recTriggerFreerun{L"freerun"};  // RecordDlg "RecTriggerFreerun"
    TranslatableText recTriggerExternal{L"external"};  // RecordDlg "RecTriggerExternal"
    TranslatableText recTriggerAmplitude{L"amplitude"};  // RecordDlg "RecTriggerAmplitude"
    TranslatableText requiredTimeManuallyStopped{L"manually stopped"};  // RecordDlg "RequiredTimeManuallyStopped"
    TranslatableText tresholdChannel{L"Ampl Trig Channel"};  // TrigDlg "TresholdChannel"
    TranslatableText tresholdLevel{L"Ampl Trig Level"};  // TrigDlg "TresholdLevel"
    TranslatableText recordAllChannelsOff{L"All Channels Off"};  // Messages "RecordAllChannelsOff"
    TranslatableText axisX{L"Axis X"};  // GraphPropertiesDlg "AxisX"
    TranslatableText axisY{L"Axis Y"};  // GraphPropertiesDlg "AxisY"
    TranslatableText axisLinear{L"lin"};  // GraphPropertiesDlg "AxisLinear"
    TranslatableText axisLogaritmic{L"log"};  // GraphPropertiesDlg "AxisLogaritmic"
    TranslatableText axisDb{L"dB"};  // GraphPropertiesDlg "AxisDb"
    TranslatableText peakList{L"Peaks List"};  // GlobalDlg "PeakList"
    TranslatableText graphLines{L"Graph Lines"};  // GraphPropertiesDlg "GraphLines"
    TranslatableText graphLinesContinuous{L"continuous"};  // GraphPropertiesDlg "GraphLinesContinuous"
    TranslatableText graphLinesDiscrete{L"discrete"};  // GraphPropertiesDlg "GraphLinesDiscrete"
    TranslatableText graphLinesBoth{L"both"};  // GraphPropertiesDlg "GraphLinesBoth"
    TranslatableText harmonicLines{L"Harmonic Lines"};  // GraphPropertiesDlg "HarmonicLines"
    TranslatableText sidebandLines{L"Sideband Lines"};  // GraphPropertiesDlg "SidebandLines"
    TranslatableText periodicLines{L"Periodic Lines"};  // GraphPropertiesDlg "PeriodicLines"
    TranslatableText hits{L"Hits"};
    TranslatableText& wired = sensor_type_wired_text();  // SensorDlg "wired"
    TranslatableText& wireless = sensor_type_wireless_text();  // SensorDlg "wireless"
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
