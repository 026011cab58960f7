// Every text section of the catalogue: one struct per section, one CString
// member per entry (a run of like entries as an array), each section built on
// first use through its accessor. Readers use the members directly.
#pragma once

#include <cstdint>
#include <vector>

#include "core/params/exceptions.h"
#include "core/ret.h"
#include "core/text/text_section.h"
#include "host/cstring.h"

namespace k2210 {

struct LocalizationTexts : TextSection {
    LocalizationTexts();
    CString Locale;
    CString CodePageNum;
    int codePage = 1252;  // set from "CodePageNum" after each load
};
LocalizationTexts& localization_texts();

struct AlphabetTexts : TextSection {
    AlphabetTexts();
    CString keys[10];  // element n: the key table of digit key n
};
AlphabetTexts& alphabet_texts();

struct KeyboardTexts : TextSection {
    KeyboardTexts();
    CString Enter;
    CString Esc;
    CString Back;
    CString Shift;
    CString Caps;
    CString Symbols;
    CString Left;
    CString Right;
    CString Delete;
    CString layout[9];  // row R (from the top) of layer L (lower, upper, symbols) at 3 * L + R
};
KeyboardTexts& keyboard_texts();

struct CommonTexts : TextSection {
    CommonTexts();
    CString Amplitude;
    CString Phase;
    CString Speed;
    CString LinearSpeed;
    CString ChooseLinearSpeedUnit;
    CString LineFrequency;
    CString Mass;
    CString Default;
    CString on;
    CString off;
    CString yes;
    CString no;
    CString Empty;
    CString Invalid;
    CString Over;
    CString DeleteQuestion;
    CString Exists;
    CString hourShortcut;
    CString minuteShortcut;
    CString secondShortcut;
    CString UnitChanged;
    CString IcpChanged;
    CString SenssitivityChaged;
    CString ManualEntry;
    CString UsedSensor;
    CString UsedSensors;
    CString PrepositionOn_OnChannel;
    CString OFFLINE;
    CString revs;
    CString or_;
    CString NewInterfaceInfo;
    CString RestartNow;
    CString Min;
    CString Max;
    CString Ref;
    CString Wait;
    CString Insert;
    CString Enter;
    CString Acceleration;
    CString Velocity;
    CString Displacement;
    CString DisplacementLength;
    CString Angle;
    CString Area;
    CString Current;
    CString Energy;
    CString Force;
    CString Power;
    CString Pressure;
    CString Percent;  // quantity name of code 15; no entry, stays empty
    CString Temperature;
    CString Time;
    CString Torque;
    CString Voltage;
    CString Volume;
    CString VolumetricFlow;
    CString unitNames[118];  // by unit index; 0, 1, 16 and 17 have no entry and stay empty
    CString prefixNames[13];  // by prefix index; 4 (no prefix) has no entry and stays empty
};
CommonTexts& common_texts();

struct SignalSourceTexts : TextSection {
    SignalSourceTexts();
    CString SignalSource;
    CString SelectSignalSource;
    CString Live;
    CString Demo;
    CString Record;
    CString Board;
    CString Wireless;
};
SignalSourceTexts& signal_source_texts();

struct ModulsTexts : TextSection {
    ModulsTexts();
    CString Analyzer;
    CString Route;
    CString Runup;
    CString Balancer;
    CString AdvBalancer;
    CString Recorder;
    CString Stethoscope;
    CString PELTO;
    CString Mavel;
    CString Octave;
    CString Calibration;
    CString BumpTest;
    CString Qrb;
    CString Tests;
    CString Ultrasound;
    CString IRCamera;
    CString Camera;
    CString Gallery;
    CString MCSA;
    CString WavAnimation;  // caption of module id 20; no entry, stays empty
};
ModulsTexts& moduls_texts();

struct ButtonsTexts : TextSection {
    ButtonsTexts();
    CString PageUp;
    CString PageDown;
    CString PreviousModes;
    CString NextModes;
    CString MultiOn;
    CString MultiOff;
    CString SortOn;
    CString SortOff;
    CString Delete;
    CString DeleteAll;
    CString BackSpace;
    CString Start;
    CString StartNext;
    CString Stop;
    CString Ok;
    CString Save;
    CString Cancel;
    CString Back;
    CString Forward;
    CString Close;
    CString Skip;
    CString SkipAll;
    CString Rewrite;
    CString Rename;
    CString Shift;
    CString MinMaxGraph;
    CString GraphProperties;
    CString ArrowSwitch;
    CString Tab;
    CString Content;
    CString Edit;
    CString EditTrial;
    CString EditSlidingBlocks;
    CString EnterDF;
    CString Trigger;
    CString Properties;
    CString SaveSelectionAs;
    CString StandBy;
    CString StopMeas;
    CString RunMeas;
    CString AlwaysRunMeas;
    CString AlwaysNo;
    CString AlwaysContinue;
    CString Continue;
    CString Yes;
    CString No;
    CString ViewActual;
    CString ViewTrend;
    CString Find_;
    CString NewTest;
    CString PowerOff;
    CString LogOff;
    CString ExportLog;
};
ButtonsTexts& buttons_texts();

struct DlgFindTexts : TextSection {
    DlgFindTexts();
    CString ItemNotExists;
};
DlgFindTexts& dlg_find_texts();

struct GraphTexts : TextSection {
    GraphTexts();
    CString Zoom;
    CString Record;
    CString Control;
    CString SpectralWindow;
    CString Channel;
    CString Select;
    CString SelectChannel;
    CString Position;
    CString Trend;
    CString ZoomX;
    CString ZoomY;
    CString ZoomZ;
    CString MoveX;
    CString MoveY;
    CString MoveZ;
    CString Shift1;
    CString Length1;
    CString Shift2;
    CString Length2;
    CString Shift12;
    CString Length12;
    CString Cursor;
    CString DeltaX;
    CString Length;
    CString Of;
};
GraphTexts& graph_texts();

struct MenuTexts : TextSection {
    MenuTexts();
    CString Project;
    CString Set;
    CString Route;
    CString Machine;
    CString Level1;
    CString Level2;
    CString Point;
    CString Sensors;
    CString Update;
    CString Settings;
    CString PeltoSettings;
    CString MavelSettings;
    CString PlaybackSettings;
    CString MCSASettings;
    CString Meas;
    CString Trend;
    CString Record;
    CString BalancerSettings;
    CString Global;
    CString MainScreen;
    CString CloseProject;
    CString Exit;
};
MenuTexts& menu_texts();

struct MenuSensorsTexts : TextSection {
    MenuSensorsTexts();
    CString Ac;
    CString Dc;
    CString TachoExternal;
    CString AllAc;
    CString AllDc;
    CString AllTachoExternal;
    CString AllBearings;
    CString AllIso;
    CString SettlingProlongation;
};
MenuSensorsTexts& menu_sensors_texts();

struct MenuGlobalsTexts : TextSection {
    MenuGlobalsTexts();
    CString MENU;
    CString SETTINGS;
    CString RUN;
    CString About;
    CString Help;
    CString Profiles;
    CString TriggerSettings;
    CString GlobalSettings;
    CString Appearance;
    CString DateTime;
    CString Screenshot;
    CString ExportAll;
    CString PowerOff;
    CString Brightness;
    CString Display;
    CString Keyboard;
    CString Shortcuts;
    CString Calculator;
};
MenuGlobalsTexts& menu_globals_texts();

struct ShortcutsDlgTexts : TextSection {
    ShortcutsDlgTexts();
    CString NotUsed;
};
ShortcutsDlgTexts& shortcuts_dlg_texts();

struct ProfilesTexts : TextSection {
    ProfilesTexts();
    CString SelectProfile;
    CString SaveSettingsQuestion;
    CString SaveSettingsTo;
    CString SaveSettingsAsNew;
    CString Factory;
    CString EnterProfileName;
    CString ProfileCouldNotBeCreated;
    CString ProfileDirectoryCouldNotBeCreated;
    CString ProfileAlreadyExists;
    CString SettingsSaved;
    CString SettingsNotSaved;
    CString SettingsLoaded;
};
ProfilesTexts& profiles_texts();

struct RunupGlobalsTexts : TextSection {
    RunupGlobalsTexts();
    CString MaxMemorySizeMB;
    CString TimeUnit;
    CString Length;
    CString LengthUndef;
    CString TrendTimeAxis;
    CString TrendTimeAxisRelative;
    CString TrendTimeAxisRealTime;
    CString TrendLengthMinutes;
    CString TrendLengthMinutesAuto;
};
RunupGlobalsTexts& runup_globals_texts();

struct RunupGlobalsTimeUnitsTexts : TextSection {
    RunupGlobalsTimeUnitsTexts();
    CString days;
    CString hours;
    CString minutes;
    CString seconds;
};
RunupGlobalsTimeUnitsTexts& runup_globals_time_units_texts();

struct MenuBalancerTexts : TextSection {
    MenuBalancerTexts();
    CString BalancingVectors;
    CString BalancingReport;
    CString TotalMass;
};
MenuBalancerTexts& menu_balancer_texts();

struct MenuBalancerSettingsTexts : TextSection {
    MenuBalancerSettingsTexts();
    CString BasicSettings;
    CString UnitsSettings;
    CString RotorSettings;
};
MenuBalancerSettingsTexts& menu_balancer_settings_texts();

struct MenuMeasTexts : TextSection {
    MenuMeasTexts();
    CString NewAdvanced;
    CString NewBasic;
    CString Copy;
    CString Edit;
    CString Delete;
    CString Info;
    CString ExportToUff;
    CString ExportToWav;
    CString ExportToCsv;
    CString ExportToCsvAll;
    CString ExportToRecords;
    CString ExportToQM7_DISC;
};
MenuMeasTexts& menu_meas_texts();

struct MenuAnalyzerTexts : TextSection {
    MenuAnalyzerTexts();
    CString NewSet;
    CString NewLevel1;
    CString NewLevel2;
    CString SetShortcut;
    CString Level1Shortcut;
    CString Level2Shortcut;
    CString ClearChecks;
    CString SaveData;
    CString ExportToAnalyzer;
    CString ExportToRunup;
    CString ExportToOnline;
    CString EnterSpeed;
    CString EnterLinearSpeed;
    CString CancelSpeed;
    CString CancelLinearSpeed;
    CString Lock;
    CString Unlock;
    CString locked;
};
MenuAnalyzerTexts& menu_analyzer_texts();

struct MenuProjectTexts : TextSection {
    MenuProjectTexts();
    CString New;
    CString Copy;
    CString Export;
    CString ExportData;
    CString ExportProject;
    CString Rename;
    CString Delete;
    CString ClearData;
    CString ClearLastData;
    CString ClearLastDataQuestion;
    CString Notices;
    CString ProjectList;
    CString SortAlphabetically;
};
MenuProjectTexts& menu_project_texts();

struct LauncherTexts : TextSection {
    LauncherTexts();
    CString SelectMode;
    CString SelectUpdate;
};
LauncherTexts& launcher_texts();

struct AnalyzerTexts : TextSection {
    AnalyzerTexts();
    CString Actual;
    CString TrendHistory;
    CString RouteList;
    CString MachineList;
    CString PointList;
    CString MeasList;
    CString Level1List;
    CString SetList;
    CString TrendList;
    CString Graph;
    CString NoMeasurement;
    CString Maximalized;
    CString RecordList;
};
AnalyzerTexts& analyzer_texts();

struct MessagesTexts : TextSection {
    MessagesTexts();
    CString MemNotAvail;
    CString ExportAllOneQuestion;
    CString ExportAllBtn;
    CString ExportOneBtn;
    CString OverwriteQuestion;
    CString DownloadAndOverwriteInAnalyzer;
    CString DownloadAndOverwriteInRunup;
    CString MeasureAllEmptyQuestion;
    CString MeasureAllBtn;
    CString MeasureEmptyBtn;
    CString WrongName;
    CString GapChannelWarning;
    CString DeleteNotices;
    CString VirtualSensorEditing;
    CString NoticesNotOpened;
    CString NoticesNotSaved;
    CString BatteryLow;
    CString Converting;
    CString Convert;
    CString InvalidThChannel;
    CString CannotOpen;
    CString CannotAddItem;
    CString CannotCopyItem;
    CString CannotDeleteItem;
    CString CannotRewriteItem;
    CString CannotDeleteItems;
    CString CannotDeleteKvrItems;
    CString CannotEditItem;
    CString CannotEditKvrItems;
    CString CannotClearItem;
    CString CannotRenameItem;
    CString CannotRenameKvrItems;
    CString RecFromBegin;
    CString RecSelSaved;
    CString RecSelNotSaved;
    CString CheckingDisk;
    CString CheckingDiskErrorFixed;
    CString CheckingDiskErrorNotFixed;
    CString SignalBoardNotConnected;
    CString EnterValue;
    CString SensorPositionsUndefined;
    CString SensorPositionsError;
    CString FullDisk;
    CString PowerOffQuestion;
    CString LogOffQuestion;
    CString AutoPowerOff;
    CString LoadToKvrQuestion;
    CString SavingToKVr;
    CString LoadingFromKvr;
    CString RecordContainsDataRewrite;
    CString SaveData;
    CString SaveChangesQuestion;
    CString NoUpdateFiles;
    CString RecordAllChannelsOff;
    CString RecordError;
    CString FileCouldNotBeCopied;
    CString RecordNotContainsAcChannel;
    CString RecordNotContainsDcChannel;
    CString RecordNotContainsTachoChannel;
    CString TachoPulsesPerRotationInvalidValue;
    CString ConnectedToPC;
    CString DisconnectUsbCable;
    CString SafelyRemoveWarning;
    CString Closing;
    CString Saving;
    CString Loading;
    CString Clearing;
    CString Deleting;
    CString ClearingChecks;
    CString Copying;
    CString LoadingBitmaps;
    CString EnterName;
    CString EnterNewName;
    CString EnterUffName;
    CString EnterWavName;
    CString EnterWavFullscaleValue;
    CString EnterCsvName;
    CString EnterProjectName;
    CString EnterRouteName;
    CString EnterSetName;
    CString EnterPointName;
    CString EnterL1Name;
    CString EnterMachineName;
    CString EnterL2Name;
    CString EnterMeasName;
    CString InvalidName;
    CString Delete;
    CString DeleteItems;
    CString Clear;
    CString ClearItems;
    CString DeleteMeas;
    CString BalancerNotOpened;
    CString BadParam;
    CString Error;
    CString Warning;
    // The validation phrases live in core, where the parameter exceptions
    // read them; the entries here are those very texts.
    CString& UnknownConstrain = param_message_texts().unknownConstrain;
    CString& IncompatibleValue = param_message_texts().incompatibleValue;
    CString& InvalidValue = param_message_texts().invalidValue;
    CString& InvalidText = param_message_texts().invalidText;
    CString& MustBeGreater = param_message_texts().mustBeGreater;
    CString& MustBeLess = param_message_texts().mustBeLess;
    CString& MustBeGreaterOrEq = param_message_texts().mustBeGreaterOrEq;
    CString& MustBeLessOrEq = param_message_texts().mustBeLessOrEq;
    CString& MustBeNotEq = param_message_texts().mustBeNotEq;
    CString IncorrectChannels;
    CString UnknownDataType;
    CString UnrelatedUnits;
    CString InAdmissibleUnit;
    CString UnrelatedUnitsIntegration;
    CString ExternalTrigError;
    CString PulsesPerRotationInvalidValue;
    CString AvgTrigError;
    CString TriggerControledError;
    CString NoMeasurableGraph;
    CString ProjectNotOpened;
    CString SensorDifference;
    CString MeasContainsData;
    CString MeasPlaceContainsData;
    CString SensorDifferenceCh;
    CString SensorDifferenceScript;
    CString SensorDifferenceInstrument;
    CString ExportConfigQuestion;
    CString SetBrightness;
    CString ErrCreatDir;
    CString ErrOpenFile;
    CString ErrReadFile;
    CString ErrWriteFile;
    CString ErrMoveFile;
    CString ErrGetFileStatus;
    CString ErrDelete;
    CString ErrSaveImage;
    CString QM7DiscNotFound;
    CString ImageStorageDestFmt;
    CString ErrExportCsv;
    CString ErrReadingProject;
    CString EmptyProject;
    CString WrongLevel;
    CString ErrWritingScript;
    CString ErrStartingLinearization;
    CString ErrInitializingIir;
    CString ImportOk;
    CString ErrReadingCalibrationFile;
    CString ErrWritingCalibrationFile;
    CString ErrConvertingUnits;
    CString ErrCreatingProject;
    CString ErrCopyingProject;
    CString ErrRenamingProject;
    CString ErrClearingProject;
    CString ErrOpeningProject;
    CString ErrSavingProject;
    CString CalibrationOutOfDate;
    CString IcpOnWarning;
    CString ConfirmQuestion;
    CString DeleteFromFlashQuestion;
    CString DeleteFromFlashNotification;
    CString BasicMeasurements;
    CString InsertBasicMeasurement;
    CString DeleteBasicMeasurement;
    CString DeleteBasicMeasurementQuestion;
    CString ErrSaving;
    CString ErrLoading;
    CString LoadingBackup;
    CString ErrLoadingBackup;
    CString EnterDateTime;
    CString QR;
    CString ScanQR;
    CString Images;
    CString ErrorReadingQR;
    CString IncompatibleStructure;
    CString IncompatibleRoute;
    CString InadequateItem;
    CString CannotOpenWav;
    CString UnknownFormat;
    CString UnsuportedValueBitsPerSample;
    CString UnsuportedValueSampleRate;
    CString InstallingDriver;
    CString InstallingDriverSuccess;
    CString InstallingDriverFailed;
};
MessagesTexts& messages_texts();

struct MeasDlgTexts : TextSection {
    MeasDlgTexts();
    CString EditMeasurement;
    CString DataType;
    CString Duration;
    CString Interval;
    CString octave;
    CString decade;
    CString BandsPerInterval;
    CString BandsPerOctave;
    CString BandsPerDecade;
    CString DataSubtype;
    CString DataTypeWideband;
    CString DataTypeDemodWideband;
    CString DataTypeTime;
    CString DataTypeDemodTime;
    CString DataTypeOrbit;
    CString DataTypeSmax;
    CString DataTypeComplexSmax;
    CString DataTypeSpec;
    CString DataTypeCepstrum;
    CString DataTypeDemodSpec;
    CString DataTypeSpeed;
    CString DataTypeVornTime;
    CString DataTypeVornDemodTime;
    CString DataTypeVornDemodSpec;
    CString DataTypeOrders;
    CString DataTypeOrderSpectrum;
    CString DataTypeFilteredOrbit;
    CString DataTypeAps;
    CString DataTypeFresp;
    CString DataTypeDc;
    CString DataTypeCenterLine;
    CString DataTypeBinaryInput;
    CString DataTypeOctaveSpectrum;
    CString DataTypeSoundLevel;
    CString DataTypeEqSoundLevel;
    CString DataTypePelto;
    CString DataTypeMcsa;
    CString DataTypePhaseShift;
    CString DataTypeRecord;
    CString DataTypeUltrasound;
    CString DataTypeIRCamera;
    CString DataTypeImage;
    CString DataTypeDensity;
    CString DataTypeMinMax;
    CString DataTypeTalonPoint;
    CString DataTypeVfdBearing;
    CString ManualEntry;
    CString FullSpectrum;
    CString Detect;
    CString DetectRMS;
    CString DetectPEAK;
    CString Detect0P;
    CString DetectPP;
    CString DetectScaled0P;
    CString DetectScaledPP;
    CString DetectTrue0P;
    CString DetectTruePP;
    CString DetectCrest;
    CString DetectKurtosis;
    CString DetectAvg;
    CString Channel;
    CString ChannelA;
    CString ChannelB;
    CString AllChannels;
    CString AllChannelsYes;
    CString AllChannelsNo;
    CString ZoomSpec;
    CString CenterFreq;
    CString Fmin;
    CString FminNone;
    CString Fmax;
    CString lospeed;
    CString SamplingFreq;
    CString byfmax;
    CString oversampling;
    CString Range;
    CString DemodFmin;
    CString DemodFmax;
    CString TriggerControled;
    CString Triggers;
    CString Samples;
    CString Avg;
    CString Unit;
    CString Lines;
    CString Overlap;
    CString VornSampling;
    CString Order;
    CString nearestpossible;
    CString Orders;
    CString FrespInput;
    CString FrespOutput;
    CString FrespResultType;
    CString FrespResultTypeH1;
    CString FrespResultTypeH2;
    CString FrespResultTypeH3;
    CString FrespResultTypePAS;
    CString AvgType;
    CString AvgTypeLinear;
    CString AvgTypePeakHold;
    CString AvgTypeTimeSynchro;
    CString AvgTypeExponential;
    CString AvgTypeMaximum;
    CString AvgTypeMinimum;
    CString AvgTypeMedian;
    CString Win;
    CString WinRectangular;
    CString WinHanning;
    CString WinTransient;
    CString WinExponential;
    CString WinFlatTop;
    CString WinShift;
    CString WinLength;
    CString Resolution;
    CString ResolutionFrequency;
    CString ResolutionSpeed;
    CString OctResolution;
    CString OctFreqRange;
    CString OctFrequencyWeighting;
    CString OctFrequencyWeightingNone;
    CString EqLevelTime;
    CString Frequency;
    CString Sampling;
    CString SamplingFast;
    CString SamplingStandard;
    CString Warning;
    CString Danger;
    CString Ref100;
    CString Multiplier;
    CString SourceID;
    CString PointDirection;
    CString PointDirectionRadial;
    CString PointDirectionAxial;
    CString MachineId;
    CString MachinePartId;
    CString MinimumSpeed;
    CString MaximumSpeed;
    CString Threshold;
    CString Component;
    CString acdc;
    CString ac;
    CString dc;
    CString OK;
    CString user;
    CString undef;
};
MeasDlgTexts& meas_dlg_texts();

struct GlobalDlgTexts : TextSection {
    GlobalDlgTexts();
    CString RecPlaySpeed;
    CString RecPlaySpeedFast;
    CString RecPlaySpeedRealTime;
    CString RecAnalysisStart;
    CString RecAnalysisStartContinue;
    CString RecAnalysisStartBegin;
    CString RecAnalysisStartAgain;
    CString RecAnalysisStartAsk;
    CString WavEncoding;
    CString PCM16b;
    CString PCM24b;
    CString CursorType;
    CString CursorTypeLinear;
    CString CursorTypeMaxs;
    CString ColorScheme;
    CString ColorSchemeBlack;
    CString ColorSchemeWhite;
    CString ColorSchemeCreate;
    CString ButtonTextColor;
    CString ButtonTextColorBlack;
    CString ButtonTextColorWhite;
    CString Grid;
    CString AlignGraphs;
    CString PeakList;
    CString FreqUnit;
    CString SpeedUnit;
    CString PowerFrequency;
    CString PowerFrequencyUndef;
    CString PhaseRange;
    CString DateFormat;
    CString DisplayRouteValues;
    CString RouteAutosave;
    CString RouteAutoforward;
    CString RouteSTARTButton;
    CString RouteSTARTButtonStart;
    CString RouteSTARTButtonStartNext;
    CString CheckRouteSensors;
    CString DisplaySmallValues;
    CString IcpDelay;
    CString StopIfIcpError;
    CString Units;
    CString UnitsMetric;
    CString UnitsImperial;
    CString UnitsBoth;
    CString SpectraInCascade;
    CString Language;
    CString EnableTouchscreen;
    CString KeyboardBacklight;
    CString InterfaceStyle;
    CString InterfaceStyleOld;
    CString InterfaceStyleNew;
    CString UseRightButtons;
    CString AnglesCounting;
    CString withrotation;
    CString againstrotation;
    CString AnglesWithRotation;
    CString AnglesAgainstRotation;
    CString AnglesCountingError;
    CString DisplayTurnoff;
    CString DisplayTurnoffNever;
};
GlobalDlgTexts& global_dlg_texts();

struct TrigDlgTexts : TextSection {
    TrigDlgTexts();
    CString TriggerMode;
    CString AnalyzerTriggerMode;
    CString TrigmodeSingle;
    CString TrigmodeRetrig;
    CString Trigger;
    CString TriggerFreerun;
    CString TriggerExternal;
    CString TriggerTacho;
    CString TriggerAmplitude;
    CString TriggerManual;
    CString TriggerManualSequential;
    CString Pretrig;
    CString RunupTriggerMode;
    CString RunupModeAsap;
    CString RunupModeSpeed;
    CString RunupModeTime;
    CString RunupModeTimeOrSpeed;
    CString RunupModeManual;
    CString RunupModeAsapAll;
    CString RunupSpeed;
    CString RunupTime;
    CString RunupMinimumSpeed;
    CString RunupMaximumSpeed;
    CString TresholdLevel;
    CString TresholdChannel;
    CString UseAmplTacho;
    CString AmplTachoHysteresis;
    CString NegativeAveraging;
};
TrigDlgTexts& trig_dlg_texts();

struct TachoSensorDlgTexts : TextSection {
    TachoSensorDlgTexts();
    CString TrigLevel;
    CString TrigEdge;
    CString TrigEdgeRising;
    CString TrigEdgeFalling;
    CString TachoPulsesPerRotation;
    CString MinSpeed;
};
TachoSensorDlgTexts& tacho_sensor_dlg_texts();

struct SensorDlgTexts : TextSection {
    SensorDlgTexts();
    CString Type;
    CString wired;
    CString wireless;
    CString SerialNumber;
    CString undefinedsn;
    CString Axis;
    CString Name_;
    CString DcGapChannel;
    CString DcGapChannelUndef;
    CString Position;
    CString PositionUndef;
    CString Icp;
    CString Sensitivity;
    CString Unit;
    CString Offset;
    CString linearized;
    CString SensorAlreadyDefined;
    CString LoadParametersQuestion;
    CString RewriteParametersQuestion;
    CString ErrReadingSensorsList;
    CString ErrWritingSensorsList;
};
SensorDlgTexts& sensor_dlg_texts();

struct BalancerTexts : TextSection {
    BalancerTexts();
    CString InitialRunx;
    CString TrialRunx;
    CString CorrectionRunx;
    CString EnterValues;
    CString EnterTrial;
    CString CorrectionWeightx;
    CString Result;
    CString WithTrial;
    CString WithoutTrial;
    CString Point;
    CString Plane;
    CString ResidualVibrations;
    CString Ampl;
    CString Phase;
    CString Speed;
    CString DF;
    CString DFA;
    CString DFP;
    CString TrialWeight;
    CString TrialWeightInPlane;
    CString RecommendedTrial;
    CString TrialPosition;
    CString TrialComponent;
    CString Angle;
    CString SlidingBlock;
    CString Component;
    CString Arc;
    CString ArcShortcut;
    CString Effect;
    CString Unbalance;
    CString PermUnbalance;
    CString InitUnbalance;
    CString ResUnbalance;
    CString InitQuality;
    CString ResQuality;
    CString InitUnbalanceAndQuality;
    CString ResUnbalanceAndQuality;
    CString DeleteExistingValues;
    CString DeleteNext;
    CString DeleteAll;
    CString DeleteRunsAfterTrialRunQuestion;
    CString SplitCorrectionWeight;
    CString SetDefaultAngle;
    CString ChangeComponents;
    CString SetDefaultComponents;
    CString EnterFirstAngle;
    CString EnterSecondAngle;
    CString EnterFirstComponent;
    CString EnterSecondComponent;
    CString Error;
    CString Warning;
    CString EnterSlidingBlocksAngles;
    CString ChangeSomeSlidingBlocksPositions;
};
BalancerTexts& balancer_texts();

struct BalancerErrorTexts : TextSection {
    BalancerErrorTexts();
    CString UnstableOrUndefPhase;
    CString NoMoreRuns;
    CString TrialLowEffect;
    CString CannotContinue;
    CString AmplChangeVector;
    CString Speed;
    CString UndefVals;
    CString TrialNotDefined;
    CString AmplitudeError;
    CString DynamicFactorError;
    CString AmplUnitCouldNotBeChangedBecauseSpeed;
    CString SpeedError;
};
BalancerErrorTexts& balancer_error_texts();

struct BalancerProtocolTexts : TextSection {
    BalancerProtocolTexts();
    CString BalancingBy;
    CString ProtocolBy;
    CString Name_;
    CString DateTime;
    CString Trial;
    CString Trial2;
    CString Notes;
    CString measured;
    CString entered;
    CString NotUsed;
    CString Saved;
    CString NotSaved;
    CString in_tolerance;
    CString outof_tolerance;
};
BalancerProtocolTexts& balancer_protocol_texts();

struct BalancerBasicDlgTexts : TextSection {
    BalancerBasicDlgTexts();
    CString Planes;
    CString Points;
    CString Image;
    CString ImageUndef;
    CString ImageOverhungRotor;
    CString ImageIntermediateRotor;
    CString ImageOutsideRotors;
    CString Look;
    CString LookRight;
    CString LookLeft;
    CString Rotation;
    CString Rot;
    CString RotationCW;
    CString RotationCCW;
    CString RotationUndef;
    CString RemoveTrial;
    CString RemoveTrialYes;
    CString RemoveTrialNo;
    CString KeepTrialQuestion;
    CString KeepTrialQuestion2;
    CString RemoveTrialInfo1;
    CString KeepTrialInfo1;
    CString RemoveTrialInfo2;
    CString KeepTrialInfo2;
    CString Components;
    CString ComponentsAsPlane1;
    CString ComponentsNone;
    CString ComponentsEnterNumber;
    CString PointChannel;
    CString PointAChannel;
    CString PointBChannel;
    CString Measmode;
    CString MeasmodeSingle;
    CString MeasmodeOnlineMeter;
    CString CorrectionWeights;
    CString add;
    CString remove;
    CString slidingBlocks;
    CString SlidingBlocksNumber;
};
BalancerBasicDlgTexts& balancer_basic_dlg_texts();

struct BalancerRotorDlgTexts : TextSection {
    BalancerRotorDlgTexts();
    CString Mass;
    CString Radius;
    CString EnterValue;
    CString QualityGrade;
    CString OperatingSpeed;
    CString BalancingSpeed;
    CString sameasbalancingspeed;
};
BalancerRotorDlgTexts& balancer_rotor_dlg_texts();

struct ErrorTexts : TextSection {
    ErrorTexts();
    CString InputBufFull;
    CString NoSpace;
    CString MaxMeas;
    CString EndOfRec;
    CString Head;
    CString Stream;
    CString Icp;
    CString Overload;
    CString NoData;
    CString HiSpeed;
    CString LoSpeed;
    CString NoSpeed;
    CString NoTrig;
    CString UnstableAmplitude;
    CString UnstablePhase;
    CString UnstableSpeed;
    CString UnstableLineFreq;
    CString Memory;
    CString LineFreqError;
    CString SetupError;
    CString BordersCrossed;
    CString MachineNotRunning;
    CString ConditionNotMet;
    CString SpeedConditionNotMet;
    CString WaitingForControlButton;
    CString NotAvailable;
    CString ControllCellError;
    CString Unknown;
};
ErrorTexts& error_texts();

struct DeviceMsgTexts : TextSection {
    DeviceMsgTexts();
    CString ReadingFromInput;
    CString MeasNotComplet;
    CString Measuring;
    CString ContinualSaving;
    CString WaitingTrig;
    CString WaitingTachoTrig;
    CString WaitingExternalTrig;
    CString WaitingAmplitudeTrig;
    CString WaitingManualTrig;
    CString WaitingRetrig;
    CString WaitingSpeedRetrig;
    CString WaitingTimeRetrig;
    CString WaitingTimeOrSpeedRetrig;
    CString WaitingManualRetrig;
    CString WaitingRunupSpeed;
    CString NegativeAveragingInitialization;
    CString DontHit;
    CString PressEnterForTrig;
    CString PressEnterForRetrig;
    CString Init;
    CString Stopping;
    CString FinishingAveraging;
    CString WifiNotFound;
    CString DriverNotFound;
    CString HotspotNotCreated;
    CString DeviceNotFound;
    CString Disconnected;
};
DeviceMsgTexts& device_msg_texts();

struct GraphPropertiesDlgTexts : TextSection {
    GraphPropertiesDlgTexts();
    CString StatisticsTable;
    CString CursorPosition;
    CString CursorType;
    CString CursorTypeSingle;
    CString CursorTypeHarm;
    CString CursorTypeSideband;
    CString CursorTypeDelta;
    CString CursorTypePeriodic;
    CString PrimaryCursor;
    CString PrimaryCursorAmpl;
    CString PrimaryCursorPhase;
    CString PrimaryCursorCoh;
    CString PrimaryCursorReal;
    CString PrimaryCursorImag;
    CString PrimaryCursorA;
    CString PrimaryCursorB;
    CString PrimaryCursorX;
    CString PrimaryCursorY;
    CString AxisZ;
    CString AxisZTime;
    CString AxisZSpeed;
    CString AxisZRegular;
    CString OrderZ;
    CString OrderZFirstInFront;
    CString OrderZLastInFront;
    CString View;
    CString TimeViewLinear;
    CString TimeViewCircular;
    CString SpecViewAmplitude;
    CString SpecViewWaterfall;
    CString SpecViewFlat;
    CString SpecViewPhase;
    CString SpecViewTime;
    CString OrbitViewOrbit;
    CString CenterLineViewCenterline;
    CString OrbitViewAB;
    CString OrbitViewXY;
    CString ApsViewSingle;
    CString ApsViewAps_t;
    CString ApsViewAp_s;
    CString ApsViewAd_s;
    CString ApsViewPolar;
    CString ApsView3D;
    CString PhaseShiftViewLinear;
    CString PhaseShiftViewPolar;
    CString GraphLines;
    CString GraphLinesContinuous;
    CString GraphLinesDiscrete;
    CString GraphLinesBoth;
    CString OrdaTable;
    CString RangeDb;
    CString FrespViewAmplPhase;
    CString FrespViewRealImag;
    CString FrespViewNyquist;
    CString FrespViewAmpl;
    CString FrespViewPhase;
    CString FrespViewCoh;
    CString FrespViewTime;
    CString FrespViewAmplitudes;
    CString Display;
    CString DisplayValue;
    CString DisplayTrend;
    CString AxisX;
    CString AxisY;
    CString AxisLinear;
    CString AxisLogaritmic;
    CString AxisDb;
    CString Scale;
    CString XScaleMinimum;
    CString XScaleMaximum;
    CString ScaleMax;
    CString ScaleAuto;
    CString ScaleFix;
    CString SpeedPeriod;
    CString FTFPeriod;
    CString BSF2Period;
    CString BPFOPeriod;
    CString BPFIPeriod;
    CString SynchTable;
    CString FftOutput;
    CString AmplitudeSpectrum;
    CString PowerSpectrum;
    CString AmplitudeSpectralDensity;
    CString PowerSpectralDensity;
    CString EnergySpectralDensity;
    CString Order;
    CString GraphUnit;
    CString sameAsMeas;
    CString FrfFormat;
    CString frfFormats[7];  // name of frequency-response format n
    CString TimeAxisUnit;
    CString timeunit;
    CString degrees;
    CString HarmonicLines;
    CString SidebandLines;
    CString PeriodicLines;
};
GraphPropertiesDlgTexts& graph_properties_dlg_texts();

struct SynchTableTexts : TextSection {
    SynchTableTexts();
    CString SubSynch;
    CString Synch;
    CString NonSynch;
    CString Elect;
};
SynchTableTexts& synch_table_texts();

struct RecordDlgTexts : TextSection {
    RecordDlgTexts();
    CString EditRecord;
    CString TrigsLost;
    CString NoData;
    CString Length;
    CString Time;
    CString Date;
    CString FrequencyRange;
    CString Group;
    CString Pretrig;
    CString RecTrigger;
    CString RecTriggerFreerun;
    CString RecTriggerExternal;
    CString RecTriggerAmplitude;
    CString RequiredTime;
    CString RequiredTimeManuallyStopped;
};
RecordDlgTexts& record_dlg_texts();

struct RecorderTexts : TextSection {
    RecorderTexts();
    CString RecPreviewLoading;
    CString RecSavingSelection;
    CString ExportToWav;
    CString ExportToWavSettings;
    CString Range;
    CString RangeAuto;
    CString RangeMax;
    CString Mixer;
    CString WavOverload;
};
RecorderTexts& recorder_texts();

struct PeltoDlgTexts : TextSection {
    PeltoDlgTexts();
    CString Channel;
    CString UseTacho;
    CString UseTachoYes;
    CString UseTachoNo;
    CString Velfmin;
    CString VelLimitsMultiplier;
    CString Accfmin;
    CString AccLimitsMultiplier;
};
PeltoDlgTexts& pelto_dlg_texts();

struct PeltoTexts : TextSection {
    PeltoTexts();
    CString Settings;
    CString PercentDistribution;
    CString ConditionOk;
    CString ConditionWarning;
    CString ConditionDanger;
    CString Unbalance;
    CString Misalignment;
    CString Looseness;
    CString Other;
    CString BearingFailure;
};
PeltoTexts& pelto_texts();

struct MCADlgTexts : TextSection {
    MCADlgTexts();
    CString _3Phases;
    CString Phase;
    CString Poles;
    CString RotorBars;
    CString LineFreq;
    CString SpeedFreq;
    CString detect;
    CString tacho;
    CString from;
};
MCADlgTexts& mca_dlg_texts();

struct MCATexts : TextSection {
    MCATexts();
    CString Rotor;
    CString Stator;
    CString Eccentricity;
    CString Ecc;
    CString PowerQuality;
    CString MotorOk;
    CString RotorWarning;
    CString RotorDanger;
    CString StatorWarning;
    CString StatorDanger;
    CString EccentricityWarning;
    CString EccentricityDanger;
    CString PowerQualityWarning;
    CString PowerQualityDanger;
};
MCATexts& mca_texts();

struct MavelDlgTexts : TextSection {
    MavelDlgTexts();
    CString Channel;
};
MavelDlgTexts& mavel_dlg_texts();

struct MavelTexts : TextSection {
    MavelTexts();
    CString Settings;
    CString Grease;
    CString Greased;
    CString Of;
};
MavelTexts& mavel_texts();

struct BumpTestTexts : TextSection {
    BumpTestTexts();
    CString Settings;
    CString PressStartForMeasuring;
    CString PressStartForMeasurementRepeating;
    CString MakeHits;
    CString Mesg3;
};
BumpTestTexts& bump_test_texts();

struct BumpTestDlgTexts : TextSection {
    BumpTestDlgTexts();
    CString Channel;
    CString Hits;
    CString PretrigPercent;
    CString AmplTrigLevelPewrcent;
};
BumpTestDlgTexts& bump_test_dlg_texts();

struct CalibDlgTexts : TextSection {
    CalibDlgTexts();
    CString Channel;
    CString Fs;
    CString NumberOfMeasurements;
    CString PeriodsDisplayed;
    CString ExportToCsv;
    CString CsvPath;
    CString Trigger;
    CString TriggerAuto;
    CString TriggerUser;
    CString TriggerValue;
    CString WaitForSettling;
    CString Tolerance;
    CString SettlingNS;
    CString MeasNS;
    CString UseDcCanceler;
    CString UseFIR;
    CString DeleteOldDataQuestion;
    CString DataCouldNotBeDeleted;
    CString Highpass;
    CString Lowpass;
    CString Integrations;
    CString Envelope;
};
CalibDlgTexts& calib_dlg_texts();

struct CalibTexts : TextSection {
    CalibTexts();
    CString Settings;
    CString ExportToCsv;
    CString CannotOpenCsvFile;
    CString InitializingTrig;
    CString SettlingSignal;
    CString Connect;
    CString Connected;
    CString ConnectionError;
    CString CorruptedCommand;
    CString UnknownCommand;
    CString UnknownCommandFormat;
};
CalibTexts& calib_texts();

struct SubtypesTexts : TextSection {
    SubtypesTexts();
    CString SelectRequiredMeasurement;
    CString subtypes[16];  // name of measurement subtype code n
};
SubtypesTexts& subtypes_texts();

struct DateFormatTexts : TextSection {
    DateFormatTexts();
    CString YearShortcut;
    CString MonthShortcut;
    CString DayShortcut;
};
DateFormatTexts& date_format_texts();

struct DateTimeDlgTexts : TextSection {
    DateTimeDlgTexts();
    CString Year;
    CString Month;
    CString Day;
    CString Hour;
    CString Minute;
    CString Second;
};
DateTimeDlgTexts& date_time_dlg_texts();

struct AboutDlgTexts : TextSection {
    AboutDlgTexts();
    CString UptimeHours;
    CString Capacity;
    CString UsedSpace;
    CString FreeSpace;
    CString FlashCapacity;
    CString FlashUsedSpace;
    CString FlashFreeSpace;
    CString Built;
    CString Version;
    CString Install;
    CString CalibrationDate;
    CString CalibrationExp;
    CString Battery;
    CString CPU;
    CString Computer;
    CString HwVersion;
    CString Charger;
};
AboutDlgTexts& about_dlg_texts();

struct BufferErrorTexts : TextSection {
    BufferErrorTexts();
    CString texts[13];  // text of settings-check result code n
};
BufferErrorTexts& buffer_error_texts();
// The text of a settings-check result code: entry code + 1 of the section
// for codes 0 to 12, "Eunknown" for any other (negative codes count as
// large), "???" without a code.
CString format_settings_check_error(const std::int32_t* code);
void format_settings_check_error(CString& target, const std::int32_t* code);

struct IsoSettingsDlgTexts : TextSection {
    IsoSettingsDlgTexts();
    CString IsoMachineGroup;
    CString IsoMachineFoundation;
    CString Group;
    CString GroupUndef;
    CString NotUsed;
    CString Foundation;
    CString FoundationRigid;
    CString FoundationFlexible;
    CString groups[4];  // description of machine group n + 1
};
IsoSettingsDlgTexts& iso_settings_dlg_texts();

struct NotesDlgTexts : TextSection {
    NotesDlgTexts();
    CString Select;
    CString NewLine;
    CString Add_;
    CString Edit;
    CString EditText;
    CString NotesList;
    CString Delete;
    CString EditNote;
    CString UserFactory;
    CString FactoryNotesList;
    CString UserNotesList;
};
NotesDlgTexts& notes_dlg_texts();

struct PredefNotesTexts : TextSection {
    PredefNotesTexts();
    CString notes[26];  // note n in list order
};
PredefNotesTexts& predef_notes_texts();

struct StethoscopeTexts : TextSection {
    StethoscopeTexts();
    CString PeakLevel;
    CString Buffering;
    CString Volume;
    CString PlaybackSettings;
    CString Mute;
    CString Unmute;
    CString Left;
    CString Right;
};
StethoscopeTexts& stethoscope_texts();

struct StethoscopeDialogTexts : TextSection {
    StethoscopeDialogTexts();
    CString PlaybackSpeed;
    CString Stereo;
};
StethoscopeDialogTexts& stethoscope_dialog_texts();

struct BearingSettingsDlgTexts : TextSection {
    BearingSettingsDlgTexts();
    CString Bearing;
    CString BearingDesignation;
    CString Reading;
    CString Import;
    CString Error;
    CString BearingFaults;
    CString BearingTypeDatabase;
    CString BearingRotationRace;
    CString RotationRaceIn;
    CString RotationRaceOut;
    CString NB;
    CString BD;
    CString PD;
    CString FI;
    CString FTF;
    CString BSF;
    CString BSF2;
    CString BPFO;
    CString BPFI;
};
BearingSettingsDlgTexts& bearing_settings_dlg_texts();

struct BearingDatabaseErrorTexts : TextSection {
    BearingDatabaseErrorTexts();
    CString texts[9];  // text of bearing-database result code n
};
BearingDatabaseErrorTexts& bearing_database_error_texts();

struct AnalyzerExportTexts : TextSection {
    AnalyzerExportTexts();
    CString CannotOpen;
    CString CannotExport;
    CString ProjectIsStructured;
    CString CannotSave;
};
AnalyzerExportTexts& analyzer_export_texts();

struct QRBTexts : TextSection {
    QRBTexts();
    CString ButtonView;
    CString ButtonFit;
    CString ButtonSave;
    CString ButtonSave180;
    CString Button180On;
    CString Button180Off;
    CString ButtonStartAnimation;
    CString ButtonStopAnimation;
    CString ButtonEnterDirection;
    CString ButtonBlinkOn;
    CString ButtonBlinkOff;
    CString ButtonHideOn;
    CString ButtonHideOff;
    CString DirectionNumber;
    CString Direction;
    CString Point;
    CString Zoom;
    CString Move;
    CString Rotate;
    CString QRBSettings;
    CString Reference;
    CString Freq;
    CString VibrationScale;
    CString PlaybackSpeed;
    CString Scale;
    CString Speed;
    CString ParamChanged;
    CString RefDirNtf;
    CString DirsHidden;
    CString DirsBlinking;
    CString PhaseShift180;
    CString ProjectExists;
    CString RewriteGeometryQuestion;
};
QRBTexts& qrb_texts();

struct SpeedDetectionTexts : TextSection {
    SpeedDetectionTexts();
    CString SpeedDetection;
    CString LineFreqDetection;
    CString LineFreqAndSpeedDetection;
    CString EnterLineFreq;
    CString EnterSpeedWarning;
    CString SpeedEntryRequired;
    CString LineFreqEntryRequired;
    CString SpeedCouldNotBeDetected;
    CString SpeedCouldNotBeMeasured;
    CString LineFreqCouldNotBeDetected;
    CString SpeedAndLineFreqCouldNotBeDetected;
    CString ImproperSensor;
    CString VibrationNotFound;
};
SpeedDetectionTexts& speed_detection_texts();

struct UltrasoundTexts : TextSection {
    UltrasoundTexts();
    CString UltrasoundSettings;
    CString ScaleMin;
    CString ScaleMax;
    CString Level;
    CString ShockFactor;
    CString Warning;
    CString AutoScaleBtn;
};
UltrasoundTexts& ultrasound_texts();

struct CameraTexts : TextSection {
    CameraTexts();
    CString Capture;
    CString CameraNotConnected;
    CString ErrorWhileConnecting;
    CString ErrorWhileInitializing;
    CString ErrorWhileProcessing;
    CString ErrorWhileStartingPreview;
    CString ErrorWhileStoppingPreview;
    CString ErrorWhileStartingRecord;
    CString ErrorWhileStoppingRecord;
    CString ErrorWhileTakingPhoto;
};
CameraTexts& camera_texts();

struct IRCameraTexts : TextSection {
    IRCameraTexts();
    CString Min;
    CString Max;
    CString Cursor;
    CString Emissivity;
    CString ColorSpectrum;
    CString ColorSpectrumColored;
    CString ColorSpectrumBaW;
    CString Loading;
    CString Run;
    CString Pause;
    CString ExportRAW;
    CString IRCameraNotConnected;
    CString ErrorWhileOpening;
    CString ErrorWhileReadingData;
    CString ErrorWhileReadingImage;
    CString IRCameraNotInstalled;
    CString IRCameraCalibration;
    CString Calibrate;
    CString EnterTemperatureValue;
    CString CalibrationProcedure;
    CString CalibrationInfo;
    CString ResetCalibration;
    CString TemperatrureCalibration;
    CString IRCorrection;
    CString IRCorrectionInfo;
    CString IRCorrectionWarmUpMessage;
    CString CalibrationDone;
    CString ResetCompleted;
};
IRCameraTexts& ir_camera_texts();

struct GaleryTexts : TextSection {
    GaleryTexts();
    CString Sort;
    CString byTimeFromNewest;
    CString byTimeFromOldest;
    CString byNameAZ;
    CString byNameZA;
};
GaleryTexts& galery_texts();

struct CalculatorTexts : TextSection {
    CalculatorTexts();
    CString CALCULATOR;
    CString StandardCalculator;
    CString ScientificCalculator;
    CString UnitsConverter;
    CString From;
    CString To;
    CString VIBRATIONCALCULATOR;
    CString VibrationUnitsConverter;
    CString BearingsCalculator;
    CString BeltFrequencyCalculator;
    CString GearboxCalculator;
};
CalculatorTexts& calculator_texts();

struct BearingsCalculatorTexts : TextSection {
    BearingsCalculatorTexts();
    CString Designation;
    CString NmbBalls;
    CString BallDiam;
    CString PitchDiam;
    CString ContactAngle;
};
BearingsCalculatorTexts& bearings_calculator_texts();

struct BeltFreqCalculatorTexts : TextSection {
    BeltFreqCalculatorTexts();
    CString DrivingSheaveSpeed;
    CString DrivenSheaveSpeed;
    CString DrivingSheaveDiameter;
    CString DrivenSheaveDiameter;
    CString BeltLength;
    CString SheaveCentersDistance;
    CString BeltFreq;
};
BeltFreqCalculatorTexts& belt_freq_calculator_texts();

struct GearboxCalculatorTexts : TextSection {
    GearboxCalculatorTexts();
    CString NmbOfTeeth;
    CString GearmeshFreq;
    CString OutputSpeed;
    CString Stage;
};
GearboxCalculatorTexts& gearbox_calculator_texts();

struct LimitsTexts : TextSection {
    LimitsTexts();
    CString Limits;
    CString LimitValue;
    CString Type;
    CString TypeTarvel;
    CString TypeIso20816;
    CString TypeUser;
    CString TypeNone;
    CString LimitsMultiplier;
    CString Alarm;
    CString Ok;
    CString Warning;
    CString Alert;
    CString Danger;
    CString AddLimitValue;
    CString edit;
    CString delete_;
    CString MsgNotSortLimits;
    CString MsgIsoSelGrpWrn;
};
LimitsTexts& limits_texts();

struct WavAnimationTexts : TextSection {
    WavAnimationTexts();
    CString Control;
    CString View;
    CString Model;
    CString ChannelForDirection;
    CString ErrLoadingModel;
};
WavAnimationTexts& wav_animation_texts();

// The registered sections in catalogue order ("InterfaceError" included);
// "WavAnimation" is not among them.
std::vector<TextSection*> catalogue_sections();

}  // namespace k2210
