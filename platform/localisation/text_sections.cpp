#include "platform/localisation/text_sections.h"

#include "platform/localisation/translatable_texts.h"

namespace k2210 {

LocalizationTexts::LocalizationTexts() : TextSection(L"Localization") {
    Add(Locale, L"Locale", L"English", L"do not translate");
    Add(CodePageNum, L"CodePageNum", L"1252", L"do not translate");
}

LocalizationTexts& localization_texts() {
    static LocalizationTexts section;
    return section;
}

AlphabetTexts::AlphabetTexts() : TextSection(L"Alphabet") {
    Add(keys[0], L"0", L"0@0.,;-+_/?!:<>%@.,;");
    Add(keys[1], L"1", L"1@ 1@space");
    Add(keys[2], L"2", L"2@abc2@abc");
    Add(keys[3], L"3", L"3@def3@def");
    Add(keys[4], L"4", L"4@ghi4@ghi");
    Add(keys[5], L"5", L"5@jkl5@jkl");
    Add(keys[6], L"6", L"6@mno6@mno");
    Add(keys[7], L"7", L"7@pqrs7@pqrs");
    Add(keys[8], L"8", L"8@tuv8@tuv");
    Add(keys[9], L"9", L"9@wxyz9@wxyz");
}

AlphabetTexts& alphabet_texts() {
    static AlphabetTexts section;
    return section;
}

KeyboardTexts::KeyboardTexts() : TextSection(L"Keyboard") {
    Add(Enter, L"Enter", L"⏎");
    Add(Esc, L"Esc", L"╳");
    Add(Back, L"Back", L"⌫");
    Add(Shift, L"Shift", L"⇧");
    Add(Caps, L"Caps", L"⇪");
    Add(Symbols, L"Symbols", L"&123");
    Add(Left, L"Left", L"←");
    Add(Right, L"Right", L"→");
    Add(Delete, L"Delete", L"Del");
    Add(layout[0], L"lower1", L"q1 w2 e3ěéëèêę r4řŕŗ t5ťţ y6ýÿ u7ůúüùûų i8íïìîįı o9óöòô p0", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
    Add(layout[1], L"lower2", L"aáåäàâąă sšśßş§ dďđ f gģğ h j kķ lľĺłļ '\"", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
    Add(layout[2], L"lower3", L"zžźż x cčćç© v b nňñńņ mµ ,; .: ?!/)@-_(", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
    Add(layout[3], L"upper1", L"Q1 W2 E3ĚÉËÈÊĘ R4ŘŔŖ T5ŤŢ Y6ÝŸ U7ŮÚÜÙÛŲ I8ÍÏÌÎĮİ O9ÓÖÒÔ P0", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
    Add(layout[4], L"upper2", L"AÁÅÄẦÂĄĂ SŠŚßŞ§ DĎĐ F GǴĞ H J KĶ LĽĹŁĻ '\"", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
    Add(layout[5], L"upper3", L"ZŽŹŻ X CČĆÇ© V B NŇÑŃŅ Mµ ,; .: ?!/)@-_(", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
    Add(layout[6], L"symbols1", L"!¡ %‰ & [ ] { }", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
    Add(layout[7], L"symbols2", L"( ) < > - = +", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
    Add(layout[8], L"symbols3", L"/\\ ; : \" ' ?¿ *", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key");
}

KeyboardTexts& keyboard_texts() {
    static KeyboardTexts section;
    return section;
}

CommonTexts::CommonTexts() : TextSection(L"Common") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(Amplitude, L"Amplitude", L"Amplitude");
    Add(Phase, L"Phase", L"Phase");
    AddText(Speed, L"Speed", t.speed);
    Add(LinearSpeed, L"LinearSpeed", L"Linear speed", L"User defines linear speed instead of rotational speed if a diameter of a roller/pulley has been defined");
    Add(ChooseLinearSpeedUnit, L"ChooseLinearSpeedUnit", L"Choose linear speed unit");
    Add(LineFrequency, L"LineFrequency", L"Line Frequency");
    Add(Mass, L"Mass", L"Mass");
    Add(Default, L"Default", L"default");
    AddText(on, L"on", t.on);
    AddText(off, L"off", t.off);
    AddText(yes, L"yes", t.yes);
    AddText(no, L"no", t.no);
    Add(Empty, L"Empty", L"EMPTY");
    Add(Invalid, L"Invalid", L"INVALID");
    Add(Over, L"Over", L"over", L"e.g.: value over 2.5mm/s");
    Add(DeleteQuestion, L"DeleteQuestion", L"Delete %s?", L"%s will be replaced with name of item which should be deleted");
    Add(Exists, L"Exists", L"%s exists", L"%s will be replaced with name of project (or item)");
    AddText(hourShortcut, L"hourShortcut", t.hourShortcut);
    AddText(minuteShortcut, L"minuteShortcut", t.minuteShortcut);
    AddText(secondShortcut, L"secondShortcut", t.secondShortcut);
    Add(UnitChanged, L"UnitChanged", L"unit changed");
    Add(IcpChanged, L"IcpChanged", L"ICP changed");
    Add(SenssitivityChaged, L"SenssitivityChaged", L"sensitivity changed");
    Add(ManualEntry, L"ManualEntry", L"Manual Entry");
    Add(UsedSensor, L"UsedSensor", L"Used sensor");
    Add(UsedSensors, L"UsedSensors", L"Used sensors");
    Add(PrepositionOn_OnChannel, L"PrepositionOn_OnChannel", L"on");
    Add(OFFLINE, L"OFFLINE", L"OFFLINE", L"lumen deck without hw");
    AddText(revs, L"revs", t.revs);
    Add(or_, L"or", L"or");
    Add(NewInterfaceInfo, L"NewInterfaceInfo", L"This version of Lumen Deck program initially runs in new user interface (identical with QM8 Pro vibration analyzer). Whenever you would like to work with an old interface, go to Menu / Appearance and select Interface Style.");
    Add(RestartNow, L"RestartNow", L"Changes will take effect after the application restarts. Restart now?");
    Add(Min, L"Min", L"Min", L"Shortcut for Minumum value");
    Add(Max, L"Max", L"Max", L"Shortcut for Maximum value");
    Add(Ref, L"Ref", L"Ref", L"Shortcut for Reference value");
    Add(Wait, L"Wait", L"Wait");
    Add(Insert, L"Insert", L"Insert");
    Add(Enter, L"Enter", L"Enter %s", L"%s will be replaced by what user should enter");
    Add(Acceleration, L"Acceleration", L"Acceleration");
    Add(Velocity, L"Velocity", L"Velocity");
    Add(Displacement, L"Displacement", L"Displacement");
    Add(DisplacementLength, L"DisplacementLength", L"Displacement / Length");
    Add(Angle, L"Angle", L"Angle");
    Add(Area, L"Area", L"Area");
    Add(Current, L"Current", L"Current");
    Add(Energy, L"Energy", L"Energy");
    Add(Force, L"Force", L"Force");
    Add(Power, L"Power", L"Power");
    Add(Pressure, L"Pressure", L"Pressure");
    Add(Temperature, L"Temperature", L"Temperature");
    Add(Time, L"Time", L"Time");
    Add(Torque, L"Torque", L"Torque");
    Add(Voltage, L"Voltage", L"Voltage");
    Add(Volume, L"Volume", L"Volume");
    Add(VolumetricFlow, L"VolumetricFlow", L"Volumetric flow");
    Add(unitNames[2], L"meter", L"meter");
    Add(unitNames[3], L"inch", L"inch");
    Add(unitNames[4], L"mil", L"mil");
    Add(unitNames[5], L"meters per second", L"meters per second");
    Add(unitNames[6], L"inches per second", L"inches per second");
    Add(unitNames[7], L"meters per second squared", L"meters per second squared");
    Add(unitNames[8], L"g", L"g");
    Add(unitNames[9], L"inches per second squared", L"inches per second squared");
    Add(unitNames[10], L"Celsius", L"Celsius");
    Add(unitNames[11], L"Kelvin", L"Kelvin");
    Add(unitNames[12], L"Volt", L"Volt");
    Add(unitNames[13], L"Hertz", L"Hertz");
    Add(unitNames[14], L"RPM", L"RPM");
    Add(unitNames[15], L"RPS", L"RPS");
    Add(unitNames[18], L"gram", L"gram");
    Add(unitNames[19], L"second", L"second");
    Add(unitNames[20], L"Pascal", L"Pascal");
    Add(unitNames[21], L"Newton", L"Newton");
    Add(unitNames[22], L"Watt", L"Watt");
    Add(unitNames[23], L"Amper", L"Amper");
    Add(unitNames[24], L"CPM", L"CPM");
    Add(unitNames[25], L"CPS", L"CPS");
    Add(unitNames[26], L"ounce", L"ounce");
    Add(unitNames[27], L"Fahrenheit", L"Fahrenheit");
    Add(unitNames[28], L"bar", L"bar");
    Add(unitNames[29], L"atmosphere", L"atmosphere");
    Add(unitNames[30], L"pound per square inch", L"pound per square inch");
    Add(unitNames[31], L"degree", L"degree");
    Add(unitNames[32], L"percent", L"percent");
    Add(unitNames[33], L"minute", L"minute");
    Add(unitNames[34], L"hour", L"hour");
    Add(unitNames[35], L"day", L"day");
    Add(unitNames[36], L"foot", L"foot");
    Add(unitNames[37], L"feet per second", L"feet per second");
    Add(unitNames[38], L"feet per second squared", L"feet per second squared");
    Add(unitNames[39], L"yard", L"yard");
    Add(unitNames[40], L"mile", L"mile");
    Add(unitNames[41], L"radian", L"radian");
    Add(unitNames[42], L"gradian", L"gradian");
    Add(unitNames[43], L"meters per hour", L"meters per hour");
    Add(unitNames[44], L"miles per hour", L"miles per hour");
    Add(unitNames[45], L"carat (metric)", L"carat (metric)");
    Add(unitNames[46], L"carat", L"carat");
    Add(unitNames[47], L"pound", L"pound");
    Add(unitNames[48], L"stone", L"stone");
    Add(unitNames[49], L"tonne", L"tonne");
    Add(unitNames[50], L"short ton", L"short ton");
    Add(unitNames[51], L"long ton", L"long ton");
    Add(unitNames[52], L"cubic milimeter", L"cubic milimeter");
    Add(unitNames[53], L"cubic centimeter", L"cubic centimeter");
    Add(unitNames[54], L"cubic decimeter", L"cubic decimeter");
    Add(unitNames[55], L"cubic meter", L"cubic meter");
    Add(unitNames[56], L"cubic kilometer", L"cubic kilometer");
    Add(unitNames[57], L"liter", L"liter");
    Add(unitNames[58], L"cubic inch", L"cubic inch");
    Add(unitNames[59], L"pint (UK)", L"pint (UK)");
    Add(unitNames[60], L"pint (US)", L"pint (US)");
    Add(unitNames[61], L"gallon (US)", L"gallon (US)");
    Add(unitNames[62], L"gallon (UK)", L"gallon (UK)");
    Add(unitNames[63], L"cubic foot", L"cubic foot");
    Add(unitNames[64], L"cubic yard", L"cubic yard");
    Add(unitNames[65], L"barrel (UK)", L"barrel (UK)");
    Add(unitNames[66], L"barrel (US)", L"barrel (US)");
    Add(unitNames[67], L"fluid ounce (UK)", L"fluid ounce (UK)");
    Add(unitNames[68], L"fluid ounce (US)", L"fluid ounce (US)");
    Add(unitNames[69], L"quart (UK)", L"quart (UK)");
    Add(unitNames[70], L"quart (US)", L"quart (US)");
    Add(unitNames[71], L"table spoon (UK)", L"table spoon (UK)");
    Add(unitNames[72], L"table spoon (US)", L"table spoon (US)");
    Add(unitNames[73], L"tea spoon (UK)", L"tea spoon (UK)");
    Add(unitNames[74], L"tea spoon (US)", L"tea spoon (US)");
    Add(unitNames[75], L"cup (US)", L"cup (US)");
    Add(unitNames[76], L"square milimeter", L"square milimeter");
    Add(unitNames[77], L"square centimeter", L"square centimeter");
    Add(unitNames[78], L"square decimeter", L"square decimeter");
    Add(unitNames[79], L"square meter", L"square meter");
    Add(unitNames[80], L"square kilometer", L"square kilometer");
    Add(unitNames[81], L"acre", L"acre");
    Add(unitNames[82], L"are", L"are");
    Add(unitNames[83], L"hectare", L"hectare");
    Add(unitNames[84], L"square mile", L"square mile");
    Add(unitNames[85], L"square inch", L"square inch");
    Add(unitNames[86], L"square foot", L"square foot");
    Add(unitNames[87], L"square yard", L"square yard");
    Add(unitNames[88], L"Newton meter", L"Newton meter");
    Add(unitNames[89], L"gram-force meter", L"gram-force meter");
    Add(unitNames[90], L"pound-force foot", L"pound-force foot");
    Add(unitNames[91], L"horse power", L"horse power");
    Add(unitNames[92], L"foot pound per minute", L"foot pound per minute");
    Add(unitNames[93], L"BTU per minute", L"BTU per minute");
    Add(unitNames[94], L"meter of mercury", L"meter of mercury");
    Add(unitNames[95], L"knot", L"knot");
    Add(unitNames[96], L"Mach", L"Mach");
    Add(unitNames[97], L"week", L"week");
    Add(unitNames[98], L"year", L"year");
    Add(unitNames[99], L"Joule", L"Joule");
    Add(unitNames[100], L"watt hour", L"watt hour");
    Add(unitNames[101], L"watt second", L"watt second");
    Add(unitNames[102], L"electronvolt", L"electronvolt");
    Add(unitNames[103], L"calorie", L"calorie");
    Add(unitNames[104], L"british thermal unit", L"british thermal unit");
    Add(unitNames[105], L"foot pound", L"foot pound");
    Add(unitNames[106], L"kilopond", L"kilopond");
    Add(unitNames[107], L"gram-force", L"gram-force");
    Add(unitNames[108], L"pound-force", L"pound-force");
    Add(unitNames[109], L"ounce-force", L"ounce-force");
    Add(unitNames[110], L"grammeter", L"grammeter");
    Add(unitNames[111], L"grammilimeter", L"grammilimeter");
    Add(unitNames[112], L"ouncemeter", L"ouncemeter");
    Add(unitNames[113], L"meters per minute", L"meters per minute");
    Add(unitNames[114], L"feet per minute", L"feet per minute");
    Add(unitNames[115], L"feet per hour", L"feet per hour");
    Add(unitNames[116], L"miles per minute", L"miles per minute");
    Add(unitNames[117], L"tesla", L"tesla");
    Add(prefixNames[0], L"tera", L"tera");
    Add(prefixNames[1], L"giga", L"giga");
    Add(prefixNames[2], L"mega", L"mega");
    Add(prefixNames[3], L"kilo", L"kilo");
    Add(prefixNames[5], L"mili", L"mili");
    Add(prefixNames[6], L"micro", L"micro");
    Add(prefixNames[7], L"nano", L"nano");
    Add(prefixNames[8], L"pico", L"pico");
    Add(prefixNames[9], L"deci", L"deci");
    Add(prefixNames[10], L"centi", L"centi");
    Add(prefixNames[11], L"deka", L"deka");
    Add(prefixNames[12], L"hecto", L"hecto");
}

CommonTexts& common_texts() {
    static CommonTexts section;
    return section;
}

SignalSourceTexts::SignalSourceTexts() : TextSection(L"SignalSource") {
    Add(SignalSource, L"SignalSource", L"Signal Source");
    Add(SelectSignalSource, L"SelectSignalSource", L"Select signal source");
    Add(Live, L"Live", L"Live");
    Add(Demo, L"Demo", L"Demo");
    Add(Record, L"Record", L"Record");
    Add(Board, L"Board", L"Board");
    Add(Wireless, L"Wireless", L"Wireless");
}

SignalSourceTexts& signal_source_texts() {
    static SignalSourceTexts section;
    return section;
}

ModulsTexts::ModulsTexts() : TextSection(L"Moduls") {
    Add(Analyzer, L"Analyzer", L"Analyzer");
    Add(Route, L"Route", L"Route");
    Add(Runup, L"Runup", L"Runup");
    Add(Balancer, L"Balancer", L"Balancer");
    Add(AdvBalancer, L"AdvBalancer", L"Advanced Balancer");
    Add(Recorder, L"Recorder", L"Recorder");
    Add(Stethoscope, L"Stethoscope", L"Stethoscope");
    Add(PELTO, L"PELTO", L"PELTO");
    Add(Mavel, L"Mavel", L"Mavel");
    Add(Octave, L"Octave", L"Octave Analysis");
    Add(Calibration, L"Calibration", L"Calibration");
    Add(BumpTest, L"BumpTest", L"Bump Test");
    Add(Qrb, L"Qrb", L"QRB");
    Add(Tests, L"Tests", L"Tests");
    Add(Ultrasound, L"Ultrasound", L"Ultrasound");
    Add(IRCamera, L"IRCamera", L"IR Camera");
    Add(Camera, L"Camera", L"Camera");
    Add(Gallery, L"Gallery", L"Gallery");
    Add(MCSA, L"MCSA", L"MCSA", L"Motor Current Sig... Analysis");
}

ModulsTexts& moduls_texts() {
    static ModulsTexts section;
    return section;
}

ButtonsTexts::ButtonsTexts() : TextSection(L"Buttons") {
    Add(PageUp, L"PageUp", L"Page\nUp");
    Add(PageDown, L"PageDown", L"Page\nDown");
    Add(PreviousModes, L"PreviousModes", L"Previous\nModes");
    Add(NextModes, L"NextModes", L"Next\nModes");
    Add(MultiOn, L"MultiOn", L"Multi\nOn");
    Add(MultiOff, L"MultiOff", L"Multi\nOff");
    Add(SortOn, L"SortOn", L"Sort\nOn");
    Add(SortOff, L"SortOff", L"Sort\nOff");
    Add(Delete, L"Delete", L"Del");
    Add(DeleteAll, L"DeleteAll", L"Delete\nAll");
    Add(BackSpace, L"BackSpace", L"BackSp");
    Add(Start, L"Start", L"START");
    Add(StartNext, L"StartNext", L"START\nNEXT");
    Add(Stop, L"Stop", L"STOP");
    Add(Ok, L"Ok", L"OK");
    Add(Save, L"Save", L"Save");
    Add(Cancel, L"Cancel", L"Cancel");
    Add(Back, L"Back", L"Back");
    Add(Forward, L"Forward", L"Forward");
    Add(Close, L"Close", L"Close");
    Add(Skip, L"Skip", L"Skip");
    Add(SkipAll, L"SkipAll", L"Skip\nAll");
    Add(Rewrite, L"Rewrite", L"Rewrite");
    Add(Rename, L"Rename", L"Rename");
    Add(Shift, L"Shift", L"Shift");
    Add(MinMaxGraph, L"MinMaxGraph", L"Graph\nMax/Min");
    Add(GraphProperties, L"GraphProperties", L"Graph\nProperties");
    Add(ArrowSwitch, L"ArrowSwitch", L"Arrow\nSwitch");
    Add(Tab, L"Tab", L"Tab");
    Add(Content, L"Content", L"Content");
    Add(Edit, L"Edit", L"Edit");
    Add(EditTrial, L"EditTrial", L"Edit\nTrial");
    Add(EditSlidingBlocks, L"EditSlidingBlocks", L"Edit\nSliding\nBlocks");
    Add(EnterDF, L"EnterDF", L"Enter\nDF", L"DF is shortcut for Dynamic Factor (as short as possible, max 5 letters)");
    Add(Trigger, L"Trigger", L"TRIGGER");
    Add(Properties, L"Properties", L"Properties");
    Add(SaveSelectionAs, L"SaveSelectionAs", L"Save\nSelection\nAs");
    Add(StandBy, L"StandBy", L"Stand\nBy");
    Add(StopMeas, L"StopMeas", L"Stop\nMeas");
    Add(RunMeas, L"RunMeas", L"Run\nMeas");
    Add(AlwaysRunMeas, L"AlwaysRunMeas", L"Always\nRun\nMeas");
    Add(AlwaysNo, L"AlwaysNo", L"Always\nNo");
    Add(AlwaysContinue, L"AlwaysContinue", L"Always\nContinue");
    Add(Continue, L"Continue", L"Continue");
    Add(Yes, L"Yes", L"Yes");
    Add(No, L"No", L"No");
    Add(ViewActual, L"ViewActual", L"View\nActual");
    Add(ViewTrend, L"ViewTrend", L"View\nTrend");
    Add(Find_, L"Find", L"Find");
    Add(NewTest, L"NewTest", L"New\nTest");
    Add(PowerOff, L"PowerOff", L"Power\nOff", L"Button to power off the instrument");
    Add(LogOff, L"LogOff", L"Log\nOff");
    Add(ExportLog, L"ExportLog", L"Export\nLog");
}

ButtonsTexts& buttons_texts() {
    static ButtonsTexts section;
    return section;
}

DlgFindTexts::DlgFindTexts() : TextSection(L"DlgFind") {
    Add(ItemNotExists, L"ItemNotExists", L"Entered item does not exist");
}

DlgFindTexts& dlg_find_texts() {
    static DlgFindTexts section;
    return section;
}

GraphTexts::GraphTexts() : TextSection(L"Graph") {
    Add(Zoom, L"Zoom", L"Zoom");
    Add(Record, L"Record", L"Record");
    Add(Control, L"Control", L"Control");
    Add(SpectralWindow, L"SpectralWindow", L"Spectral\nWindow");
    Add(Channel, L"Channel", L"Channel");
    Add(Select, L"Select", L"Select");
    Add(SelectChannel, L"SelectChannel", L"Select Ch.", L"Ch. must be shortcut");
    Add(Position, L"Position", L"Position");
    Add(Trend, L"Trend", L"Trend");
    Add(ZoomX, L"ZoomX", L"Zoom X");
    Add(ZoomY, L"ZoomY", L"Zoom Y");
    Add(ZoomZ, L"ZoomZ", L"Zoom Z");
    Add(MoveX, L"MoveX", L"Move X");
    Add(MoveY, L"MoveY", L"Move Y");
    Add(MoveZ, L"MoveZ", L"Move Z");
    Add(Shift1, L"Shift1", L"Shift1");
    Add(Length1, L"Length1", L"Length1");
    Add(Shift2, L"Shift2", L"Shift2");
    Add(Length2, L"Length2", L"Length2");
    Add(Shift12, L"Shift12", L"Shift12");
    Add(Length12, L"Length12", L"Length12");
    Add(Cursor, L"Cursor", L"Cursor");
    Add(DeltaX, L"DeltaX", L"Delta X");
    Add(Length, L"Length", L"Length");
    Add(Of, L"Of", L"of");
}

GraphTexts& graph_texts() {
    static GraphTexts section;
    return section;
}

MenuTexts::MenuTexts() : TextSection(L"Menu") {
    Add(Project, L"Project", L"Project");
    Add(Set, L"Set", L"Set");
    Add(Route, L"Route", L"Route");
    Add(Machine, L"Machine", L"Machine");
    Add(Level1, L"Level1", L"L1");
    Add(Level2, L"Level2", L"L2");
    Add(Point, L"Point", L"Point");
    Add(Sensors, L"Sensors", L"Sensors");
    Add(Update, L"Update", L"Update");
    Add(Settings, L"Settings", L"Settings");
    Add(PeltoSettings, L"PeltoSettings", L"PELTO\nSettings");
    Add(MavelSettings, L"MavelSettings", L"Mavel\nSettings");
    Add(PlaybackSettings, L"PlaybackSettings", L"Playback\nSettings");
    Add(MCSASettings, L"MCSASettings", L"MCSA\nSettings");
    Add(Meas, L"Meas", L"Meas");
    Add(Trend, L"Trend", L"Trend");
    Add(Record, L"Record", L"Record");
    Add(BalancerSettings, L"BalancerSettings", L"Balancer\nSettings");
    Add(Global, L"Global", L"Global");
    Add(MainScreen, L"MainScreen", L"Main\nScreen");
    Add(CloseProject, L"CloseProject", L"Close\nProject");
    Add(Exit, L"Exit", L"Exit");
}

MenuTexts& menu_texts() {
    static MenuTexts section;
    return section;
}

MenuSensorsTexts::MenuSensorsTexts() : TextSection(L"MenuSensors") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    AddText(Ac, L"Ac", t.kindAc);
    AddText(Dc, L"Dc", t.kindDc);
    AddText(TachoExternal, L"TachoExternal", t.kindTachoExternal);
    Add(AllAc, L"AllAc", L"All AC");
    Add(AllDc, L"AllDc", L"All DC");
    Add(AllTachoExternal, L"AllTachoExternal", L"All Tacho / Extrernal");
    Add(AllBearings, L"AllBearings", L"All Bearings");
    Add(AllIso, L"AllIso", L"All ISO");
    Add(SettlingProlongation, L"SettlingProlongation", L"Settling Prolongation");
}

MenuSensorsTexts& menu_sensors_texts() {
    static MenuSensorsTexts section;
    return section;
}

MenuGlobalsTexts::MenuGlobalsTexts() : TextSection(L"MenuGlobals") {
    Add(MENU, L"MENU", L"MENU");
    Add(SETTINGS, L"SETTINGS", L"SETTINGS");
    Add(RUN, L"RUN", L"RUN");
    Add(About, L"About", L"About...");
    Add(Help, L"Help", L"Help", L"command to call help");
    Add(Profiles, L"Profiles", L"Profiles");
    Add(TriggerSettings, L"TriggerSettings", L"Trigger Settings");
    Add(GlobalSettings, L"GlobalSettings", L"Global Settings");
    Add(Appearance, L"Appearance", L"Appearance");
    Add(DateTime, L"DateTime", L"Date/Time");
    Add(Screenshot, L"Screenshot", L"Screenshot");
    Add(ExportAll, L"ExportAll", L"Export All");
    Add(PowerOff, L"PowerOff", L"Power Off");
    Add(Brightness, L"Brightness", L"Brightness");
    Add(Display, L"Display", L"Display");
    Add(Keyboard, L"Keyboard", L"Keyboard");
    Add(Shortcuts, L"Shortcuts", L"Shortcuts");
    Add(Calculator, L"Calculator", L"Calculator");
}

MenuGlobalsTexts& menu_globals_texts() {
    static MenuGlobalsTexts section;
    return section;
}

ShortcutsDlgTexts::ShortcutsDlgTexts() : TextSection(L"ShortcutsDlg") {
    Add(NotUsed, L"NotUsed", L"not used");
}

ShortcutsDlgTexts& shortcuts_dlg_texts() {
    static ShortcutsDlgTexts section;
    return section;
}

ProfilesTexts::ProfilesTexts() : TextSection(L"Profiles") {
    Add(SelectProfile, L"SelectProfile", L"Select profile");
    Add(SaveSettingsQuestion, L"SaveSettingsQuestion", L"Do you want to save current settings?");
    Add(SaveSettingsTo, L"SaveSettingsTo", L"Save settings to %s", L"%s will be replaced with name of actual profile");
    Add(SaveSettingsAsNew, L"SaveSettingsAsNew", L"Save settings as new profile");
    Add(Factory, L"Factory", L"Factory");
    Add(EnterProfileName, L"EnterProfileName", L"Enter the profile name");
    Add(ProfileCouldNotBeCreated, L"ProfileCouldNotBeCreated", L"Profile could not be created");
    Add(ProfileDirectoryCouldNotBeCreated, L"ProfileDirectoryCouldNotBeCreated", L"Profile directory could not be created");
    Add(ProfileAlreadyExists, L"ProfileAlreadyExists", L"Profile already exists");
    Add(SettingsSaved, L"SettingsSaved", L"Settings saved");
    Add(SettingsNotSaved, L"SettingsNotSaved", L"Settings not saved");
    Add(SettingsLoaded, L"SettingsLoaded", L"Settings loaded");
}

ProfilesTexts& profiles_texts() {
    static ProfilesTexts section;
    return section;
}

RunupGlobalsTexts::RunupGlobalsTexts() : TextSection(L"RunupGlobals") {
    Add(MaxMemorySizeMB, L"MaxMemorySizeMB", L"Max Memory Size [MB]");
    Add(TimeUnit, L"TimeUnit", L"Time Unit");
    Add(Length, L"Length", L"Length");
    Add(LengthUndef, L"LengthUndef", L"undef", L"Translate undef only");
    Add(TrendTimeAxis, L"TrendTimeAxis", L"Trend Time Axis");
    Add(TrendTimeAxisRelative, L"TrendTimeAxisRelative", L"relative");
    Add(TrendTimeAxisRealTime, L"TrendTimeAxisRealTime", L"real time");
    Add(TrendLengthMinutes, L"TrendLengthMinutes", L"Trend Length [minutes]");
    Add(TrendLengthMinutesAuto, L"TrendLengthMinutesAuto", L"auto");
}

RunupGlobalsTexts& runup_globals_texts() {
    static RunupGlobalsTexts section;
    return section;
}

RunupGlobalsTimeUnitsTexts::RunupGlobalsTimeUnitsTexts() : TextSection(L"RunupGlobalsTimeUnits") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(days, L"days", L"days");
    Add(hours, L"hours", L"hours");
    AddText(minutes, L"minutes", t.minutes);
    AddText(seconds, L"seconds", t.seconds);
}

RunupGlobalsTimeUnitsTexts& runup_globals_time_units_texts() {
    static RunupGlobalsTimeUnitsTexts section;
    return section;
}

MenuBalancerTexts::MenuBalancerTexts() : TextSection(L"MenuBalancer") {
    Add(BalancingVectors, L"BalancingVectors", L"Balancing Vectors");
    Add(BalancingReport, L"BalancingReport", L"Balancing Report");
    Add(TotalMass, L"TotalMass", L"Total Mass");
}

MenuBalancerTexts& menu_balancer_texts() {
    static MenuBalancerTexts section;
    return section;
}

MenuBalancerSettingsTexts::MenuBalancerSettingsTexts() : TextSection(L"MenuBalancerSettings") {
    Add(BasicSettings, L"BasicSettings", L"Basic Settings");
    Add(UnitsSettings, L"UnitsSettings", L"Units Settings");
    Add(RotorSettings, L"RotorSettings", L"Rotor Settings");
}

MenuBalancerSettingsTexts& menu_balancer_settings_texts() {
    static MenuBalancerSettingsTexts section;
    return section;
}

MenuMeasTexts::MenuMeasTexts() : TextSection(L"MenuMeas") {
    Add(NewAdvanced, L"NewAdvanced", L"New Advanced");
    Add(NewBasic, L"NewBasic", L"New Basic");
    Add(Copy, L"Copy", L"Copy");
    Add(Edit, L"Edit", L"Edit");
    Add(Delete, L"Delete", L"Delete");
    Add(Info, L"Info", L"Info");
    Add(ExportToUff, L"ExportToUff", L"Export to uff");
    Add(ExportToWav, L"ExportToWav", L"Export to wav");
    Add(ExportToCsv, L"ExportToCsv", L"Export to csv");
    Add(ExportToCsvAll, L"ExportToCsvAll", L"Export to csv (all)");
    Add(ExportToRecords, L"ExportToRecords", L"Export to Records", L"Export of record taken in modul Analyzer to modul Recorder, so as it can be a signal source");
    Add(ExportToQM7_DISC, L"ExportToQM7_DISC", L"Export to QM7_DISC", L"Export of record taken in modul Analyzer to QM7_DISC");
}

MenuMeasTexts& menu_meas_texts() {
    static MenuMeasTexts section;
    return section;
}

MenuAnalyzerTexts::MenuAnalyzerTexts() : TextSection(L"MenuAnalyzer") {
    Add(NewSet, L"NewSet", L"New Set");
    Add(NewLevel1, L"NewLevel1", L"New L1/Set");
    Add(NewLevel2, L"NewLevel2", L"New L2/L1/Set");
    Add(SetShortcut, L"SetShortcut", L"S", L"shortcut for Set (as short as possible)");
    Add(Level1Shortcut, L"Level1Shortcut", L"L1", L"shortcut for L1 (as short as possible)");
    Add(Level2Shortcut, L"Level2Shortcut", L"L2", L"shortcut for L2 (as short as possible)");
    Add(ClearChecks, L"ClearChecks", L"Clear Checks");
    Add(SaveData, L"SaveData", L"Save Data");
    Add(ExportToAnalyzer, L"ExportToAnalyzer", L"Export to analyzer");
    Add(ExportToRunup, L"ExportToRunup", L"Export to runup");
    Add(ExportToOnline, L"ExportToOnline", L"Export to online");
    Add(EnterSpeed, L"EnterSpeed", L"Enter speed");
    Add(EnterLinearSpeed, L"EnterLinearSpeed", L"Enter linear speed");
    Add(CancelSpeed, L"CancelSpeed", L"Cancel speed");
    Add(CancelLinearSpeed, L"CancelLinearSpeed", L"Cancel linear speed");
    Add(Lock, L"Lock", L"Lock");
    Add(Unlock, L"Unlock", L"Unlock");
    Add(locked, L"locked", L"locked", L"Note in a project list");
}

MenuAnalyzerTexts& menu_analyzer_texts() {
    static MenuAnalyzerTexts section;
    return section;
}

MenuProjectTexts::MenuProjectTexts() : TextSection(L"MenuProject") {
    Add(New, L"New", L"New");
    Add(Copy, L"Copy", L"Copy");
    Add(Export, L"Export", L"Export");
    Add(ExportData, L"ExportData", L"Export Data");
    Add(ExportProject, L"ExportProject", L"Export Project");
    Add(Rename, L"Rename", L"Rename");
    Add(Delete, L"Delete", L"Delete");
    Add(ClearData, L"ClearData", L"Clear Data");
    Add(ClearLastData, L"ClearLastData", L"Clear Last Data");
    Add(ClearLastDataQuestion, L"ClearLastDataQuestion", L"Clear Last Data?");
    Add(Notices, L"Notices", L"Notices");
    Add(ProjectList, L"ProjectList", L"Project List");
    Add(SortAlphabetically, L"SortAlphabetically", L"Sort Alphabetically");
}

MenuProjectTexts& menu_project_texts() {
    static MenuProjectTexts section;
    return section;
}

LauncherTexts::LauncherTexts() : TextSection(L"Launcher") {
    Add(SelectMode, L"SelectMode", L"Select Mode");
    Add(SelectUpdate, L"SelectUpdate", L"Select update file");
}

LauncherTexts& launcher_texts() {
    static LauncherTexts section;
    return section;
}

AnalyzerTexts::AnalyzerTexts() : TextSection(L"Analyzer") {
    Add(Actual, L"Actual", L"Actual");
    Add(TrendHistory, L"TrendHistory", L"Trend/History");
    Add(RouteList, L"RouteList", L"Route List");
    Add(MachineList, L"MachineList", L"Machine List");
    Add(PointList, L"PointList", L"Point List");
    Add(MeasList, L"MeasList", L"Meas List");
    Add(Level1List, L"Level1List", L"L1 List");
    Add(SetList, L"SetList", L"Set List");
    Add(TrendList, L"TrendList", L"Trend List");
    Add(Graph, L"Graph", L"Graph");
    Add(NoMeasurement, L"NoMeasurement", L"No Measurements");
    Add(Maximalized, L"Maximalized", L"maximalized");
    Add(RecordList, L"RecordList", L"Record List");
}

AnalyzerTexts& analyzer_texts() {
    static AnalyzerTexts section;
    return section;
}

MessagesTexts::MessagesTexts() : TextSection(L"Messages") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(MemNotAvail, L"MemNotAvail", L"Memory size required by measurements is higher then available memory. Decrease number of samples or lines.");
    Add(ExportAllOneQuestion, L"ExportAllOneQuestion", L"Export (All/One)?");
    Add(ExportAllBtn, L"ExportAllBtn", L"All", L"Export All measurements");
    Add(ExportOneBtn, L"ExportOneBtn", L"One", L"Export One measurement");
    Add(OverwriteQuestion, L"OverwriteQuestion", L"Overwrite %s?", L"%s will be replaced with name of item");
    Add(DownloadAndOverwriteInAnalyzer, L"DownloadAndOverwriteInAnalyzer", L"Download and overwrite %s in analyzer?", L"%s will be replaced with name of project");
    Add(DownloadAndOverwriteInRunup, L"DownloadAndOverwriteInRunup", L"Download and overwrite %s in runup?", L"%s will be replaced with name of project");
    Add(MeasureAllEmptyQuestion, L"MeasureAllEmptyQuestion", L"Meassure ALL or EMPTY measurements only?");
    Add(MeasureAllBtn, L"MeasureAllBtn", L"ALL", L"Possibility ALL for MeasureAllEmptyQuestion");
    Add(MeasureEmptyBtn, L"MeasureEmptyBtn", L"EMPTY", L"Possibility EMPTY for MeasureAllEmptyQuestion");
    Add(WrongName, L"WrongName", L"Wrong name");
    Add(GapChannelWarning, L"GapChannelWarning", L"DC gap channel not set correctly.\nDifferent units, sensitivities or positions defined.");
    Add(DeleteNotices, L"DeleteNotices", L"Delete notices?");
    Add(VirtualSensorEditing, L"VirtualSensorEditing", L"The new values will be used only for analysing.\nNothing is rewritten in record.");
    Add(NoticesNotOpened, L"NoticesNotOpened", L"Notices could not be opened");
    Add(NoticesNotSaved, L"NoticesNotSaved", L"Notices could not be saved");
    Add(BatteryLow, L"BatteryLow", L"Battery Low");
    Add(Converting, L"Converting", L"Converting...");
    Add(Convert, L"Convert", L"Old format. Convert?");
    Add(InvalidThChannel, L"InvalidThChannel", L"Invalid treshold channel");
    Add(CannotOpen, L"CannotOpen", L"Cannot open");
    Add(CannotAddItem, L"CannotAddItem", L"Cannot add item");
    Add(CannotCopyItem, L"CannotCopyItem", L"Cannot copy item");
    Add(CannotDeleteItem, L"CannotDeleteItem", L"Cannot delete item");
    Add(CannotRewriteItem, L"CannotRewriteItem", L"Cannot rewrite item");
    Add(CannotDeleteItems, L"CannotDeleteItems", L"Cannot delete items");
    Add(CannotDeleteKvrItems, L"CannotDeleteKvrItems", L"Items created in KVR cannot be deleted.");
    Add(CannotEditItem, L"CannotEditItem", L"Cannot edit item");
    Add(CannotEditKvrItems, L"CannotEditKvrItems", L"Items created in KVR cannot be changed.");
    Add(CannotClearItem, L"CannotClearItem", L"Cannot clear item");
    Add(CannotRenameItem, L"CannotRenameItem", L"Cannot rename item");
    Add(CannotRenameKvrItems, L"CannotRenameKvrItems", L"Items created in KVR cannot be renamed.");
    Add(RecFromBegin, L"RecFromBegin", L"Start the record from the beginning?");
    Add(RecSelSaved, L"RecSelSaved", L"Selection saved");
    Add(RecSelNotSaved, L"RecSelNotSaved", L"Selection not saved");
    Add(CheckingDisk, L"CheckingDisk", L"Checking QM7_DISC");
    Add(CheckingDiskErrorFixed, L"CheckingDiskErrorFixed", L"QM7_DISC errors found and fixed");
    Add(CheckingDiskErrorNotFixed, L"CheckingDiskErrorNotFixed", L"QM7_DISC errors could not be fixed\nPlease format QM7_DISC");
    Add(SignalBoardNotConnected, L"SignalBoardNotConnected", L"Signal board is not connected. Only measurements from record are available. Use Global/Signal source.");
    Add(EnterValue, L"EnterValue", L"Enter value");
    Add(SensorPositionsUndefined, L"SensorPositionsUndefined", L"Positions of sensors are not defined.");
    Add(SensorPositionsError, L"SensorPositionsError", L"Positions of sensors A = %d° and B = %d° do not enable orbit graph.");
    Add(FullDisk, L"FullDisk", L"%d%% of disc is full.\nLonger measurements not available.");
    Add(PowerOffQuestion, L"PowerOffQuestion", L"Power off the instrument?");
    Add(LogOffQuestion, L"LogOffQuestion", L"Log off?");
    Add(AutoPowerOff, L"AutoPowerOff", L"Auto Power Off");
    Add(LoadToKvrQuestion, L"LoadToKvrQuestion", L"Export %s to QM7_DISC?");
    Add(SavingToKVr, L"SavingToKVr", L"Exporting to QM7_DISC...");
    Add(LoadingFromKvr, L"LoadingFromKvr", L"Importing from QM7_DISC...");
    Add(RecordContainsDataRewrite, L"RecordContainsDataRewrite", L"Record contains data.\nData will be rewritten.");
    Add(SaveData, L"SaveData", L"Save data?");
    Add(SaveChangesQuestion, L"SaveChangesQuestion", L"Save changes?");
    Add(NoUpdateFiles, L"NoUpdateFiles", L"No Update File Found.");
    AddText(RecordAllChannelsOff, L"RecordAllChannelsOff", t.recordAllChannelsOff);
    Add(RecordError, L"RecordError", L"Record Error");
    Add(FileCouldNotBeCopied, L"FileCouldNotBeCopied", L"File %s could not be copied.");
    Add(RecordNotContainsAcChannel, L"RecordNotContainsAcChannel", L"Record does not contain ac channel %s");
    Add(RecordNotContainsDcChannel, L"RecordNotContainsDcChannel", L"Record does not contain dc channel %s");
    Add(RecordNotContainsTachoChannel, L"RecordNotContainsTachoChannel", L"Record does not contain tacho channel");
    Add(TachoPulsesPerRotationInvalidValue, L"TachoPulsesPerRotationInvalidValue", L"Tacho pulses per rotation invalid value.");
    Add(ConnectedToPC, L"ConnectedToPC", L"Connected to PC");
    Add(DisconnectUsbCable, L"DisconnectUsbCable", L"Disconnect USB Cable.");
    Add(SafelyRemoveWarning, L"SafelyRemoveWarning", L"To prevent data loss, always use Safely Remove Hardware\nicon on your computer before unplugging the USB cable!");
    Add(Closing, L"Closing", L"Closing...");
    Add(Saving, L"Saving", L"Saving...");
    Add(Loading, L"Loading", L"Loading...");
    Add(Clearing, L"Clearing", L"Clearing...");
    Add(Deleting, L"Deleting", L"Deleting...");
    Add(ClearingChecks, L"ClearingChecks", L"Clearing Checks...");
    Add(Copying, L"Copying", L"Copying...");
    Add(LoadingBitmaps, L"LoadingBitmaps", L"Loading Bitmaps...");
    Add(EnterName, L"EnterName", L"Enter the name.");
    Add(EnterNewName, L"EnterNewName", L"Enter the name.");
    Add(EnterUffName, L"EnterUffName", L"Enter the uff file name");
    Add(EnterWavName, L"EnterWavName", L"Enter the wav name");
    Add(EnterWavFullscaleValue, L"EnterWavFullscaleValue", L"Enter the wav full scale value");
    Add(EnterCsvName, L"EnterCsvName", L"Enter the csv file name");
    Add(EnterProjectName, L"EnterProjectName", L"Enter the project name.");
    Add(EnterRouteName, L"EnterRouteName", L"Enter the route name.");
    Add(EnterSetName, L"EnterSetName", L"Enter the set name.");
    Add(EnterPointName, L"EnterPointName", L"Enter the point name.");
    Add(EnterL1Name, L"EnterL1Name", L"Enter the L1 name.");
    Add(EnterMachineName, L"EnterMachineName", L"Enter the machine name.");
    Add(EnterL2Name, L"EnterL2Name", L"Enter the L2 name.");
    Add(EnterMeasName, L"EnterMeasName", L"Enter the meas name.");
    Add(InvalidName, L"InvalidName", L"Invalid name.");
    Add(Delete, L"Delete", L"Delete");
    Add(DeleteItems, L"DeleteItems", L"Delete (%d items)?");
    Add(Clear, L"Clear", L"Clear");
    Add(ClearItems, L"ClearItems", L"Clear (%d items)?");
    Add(DeleteMeas, L"DeleteMeas", L"Delete Meas?");
    Add(BalancerNotOpened, L"BalancerNotOpened", L"Balancer could not be opened.");
    Add(BadParam, L"BadParam", L"Bad Parameters");
    Add(Error, L"Error", L"Error");
    Add(Warning, L"Warning", L"Warning");
    AddText(UnknownConstrain, L"UnknownConstrain", t.unknownConstrain);
    AddText(IncompatibleValue, L"IncompatibleValue", t.incompatibleValue);
    AddText(InvalidValue, L"InvalidValue", t.invalidValue);
    AddText(InvalidText, L"InvalidText", t.invalidText);
    AddText(MustBeGreater, L"MustBeGreater", t.mustBeGreater);
    AddText(MustBeLess, L"MustBeLess", t.mustBeLess);
    AddText(MustBeGreaterOrEq, L"MustBeGreaterOrEq", t.mustBeGreaterOrEq);
    AddText(MustBeLessOrEq, L"MustBeLessOrEq", t.mustBeLessOrEq);
    AddText(MustBeNotEq, L"MustBeNotEq", t.mustBeNotEq);
    Add(IncorrectChannels, L"IncorrectChannels", L"incorrect channels");
    Add(UnknownDataType, L"UnknownDataType", L"unknown data type");
    Add(UnrelatedUnits, L"UnrelatedUnits", L"%s in %s is not available for sensor unit (%s-ch%d)");
    Add(InAdmissibleUnit, L"InAdmissibleUnit", L"%s in %s is not available");
    Add(UnrelatedUnitsIntegration, L"UnrelatedUnitsIntegration", L"integration is not valid for Fmin %s", L"%s will be replaced with value of Fmin");
    Add(ExternalTrigError, L"ExternalTrigError", L"measurement (%s) is not allowed with external trigger", L"%s will be replaced with measurement type text");
    Add(PulsesPerRotationInvalidValue, L"PulsesPerRotationInvalidValue", L"measurement (%s) is not allowed with pulses per rotation invalid value", L"%s will be replaced with measurement type text");
    Add(AvgTrigError, L"AvgTrigError", L"measurement (%s) can be averaged only with trigger", L"%s will be replaced with measurement type text");
    Add(TriggerControledError, L"TriggerControledError", L"Trigger required");
    Add(NoMeasurableGraph, L"NoMeasurableGraph", L"Nothing to Meas");
    Add(ProjectNotOpened, L"ProjectNotOpened", L"Project could not be opened.");
    Add(SensorDifference, L"SensorDifference", L"Difference between sensors in route and instrument");
    Add(MeasContainsData, L"MeasContainsData", L"Meas already contains data");
    Add(MeasPlaceContainsData, L"MeasPlaceContainsData", L"Meas point already contains data");
    Add(SensorDifferenceCh, L"SensorDifferenceCh", L"Ch");
    Add(SensorDifferenceScript, L"SensorDifferenceScript", L"Script");
    Add(SensorDifferenceInstrument, L"SensorDifferenceInstrument", L"Instrument");
    Add(ExportConfigQuestion, L"ExportConfigQuestion", L"Export config file?");
    Add(SetBrightness, L"SetBrightness", L"Set Brightness");
    Add(ErrCreatDir, L"ErrCreatDir", L"Error while creating directory");
    Add(ErrOpenFile, L"ErrOpenFile", L"Error while opening file");
    Add(ErrReadFile, L"ErrReadFile", L"Error while reading file");
    Add(ErrWriteFile, L"ErrWriteFile", L"Error while writing file");
    Add(ErrMoveFile, L"ErrMoveFile", L"Error while moving file");
    Add(ErrGetFileStatus, L"ErrGetFileStatus", L"Error while getting file status");
    Add(ErrDelete, L"ErrDelete", L"Error while deleting");
    Add(ErrSaveImage, L"ErrSaveImage", L"Error while saving image");
    Add(QM7DiscNotFound, L"QM7DiscNotFound", L"QM7_DISC not found");
    Add(ImageStorageDestFmt, L"ImageStorageDestFmt", L"The image will be stored in the %s directory on QM7_DISC");
    Add(ErrExportCsv, L"ErrExportCsv", L"Error while exporting csv");
    Add(ErrReadingProject, L"ErrReadingProject", L"Error while reading project");
    Add(EmptyProject, L"EmptyProject", L"Empty project");
    Add(WrongLevel, L"WrongLevel", L"Wrong Level");
    Add(ErrWritingScript, L"ErrWritingScript", L"Error while writing script");
    Add(ErrStartingLinearization, L"ErrStartingLinearization", L"Error while starting linearization");
    Add(ErrInitializingIir, L"ErrInitializingIir", L"Error while initializing iir filter");
    Add(ImportOk, L"ImportOk", L"Import OK");
    Add(ErrReadingCalibrationFile, L"ErrReadingCalibrationFile", L"Error while reading calibration file");
    Add(ErrWritingCalibrationFile, L"ErrWritingCalibrationFile", L"Error while writing calibration file");
    Add(ErrConvertingUnits, L"ErrConvertingUnits", L"Error while converting units");
    Add(ErrCreatingProject, L"ErrCreatingProject", L"Error while creating project");
    Add(ErrCopyingProject, L"ErrCopyingProject", L"Error while copying project");
    Add(ErrRenamingProject, L"ErrRenamingProject", L"Error while renaming project");
    Add(ErrClearingProject, L"ErrClearingProject", L"Error while clearing project");
    Add(ErrOpeningProject, L"ErrOpeningProject", L"Error while opening project");
    Add(ErrSavingProject, L"ErrSavingProject", L"Error while saving project");
    Add(CalibrationOutOfDate, L"CalibrationOutOfDate", L"Calibration is out of date");
    Add(IcpOnWarning, L"IcpOnWarning", L"ICP is on!");
    Add(ConfirmQuestion, L"ConfirmQuestion", L"Confirm?");
    Add(DeleteFromFlashQuestion, L"DeleteFromFlashQuestion", L"Delete %s from QM7_DISC?", L"%s will be replaced by project name");
    Add(DeleteFromFlashNotification, L"DeleteFromFlashNotification", L"The project has not been used for a long time. Deleting it from QM7_DISC will not delete it from the instrument.");
    Add(BasicMeasurements, L"BasicMeasurements", L"Basic measurements");
    Add(InsertBasicMeasurement, L"InsertBasicMeasurement", L"Insert basic measurement");
    Add(DeleteBasicMeasurement, L"DeleteBasicMeasurement", L"Delete basic measurement");
    Add(DeleteBasicMeasurementQuestion, L"DeleteBasicMeasurementQuestion", L"Do you really want to delete \"%s\" from the basic measurement list?", L"%s will be replaced by basic meas name");
    Add(ErrSaving, L"ErrSaving", L"Error while saving");
    Add(ErrLoading, L"ErrLoading", L"Error while loading");
    Add(LoadingBackup, L"LoadingBackup", L"Loading backup");
    Add(ErrLoadingBackup, L"ErrLoadingBackup", L"Error while loading backup");
    Add(EnterDateTime, L"EnterDateTime", L"Enter date and time");
    Add(QR, L"QR", L"QR", L"button for starting QR code reader");
    Add(ScanQR, L"ScanQR", L"Scan a QR code", L"message in a status bar during scanning QR");
    Add(Images, L"Images", L"Images", L"button for starting images exploring");
    Add(ErrorReadingQR, L"ErrorReadingQR", L"Error while reading QR code");
    Add(IncompatibleStructure, L"IncompatibleStructure", L"Incompatible structure");
    Add(IncompatibleRoute, L"IncompatibleRoute", L"Incompatible route");
    Add(InadequateItem, L"InadequateItem", L"Inadequate item");
    Add(CannotOpenWav, L"CannotOpenWav", L"Cannont open wav");
    Add(UnknownFormat, L"UnknownFormat", L"Unknown format");
    Add(UnsuportedValueBitsPerSample, L"UnsuportedValueBitsPerSample", L"Unsuported value for bits per sample");
    Add(UnsuportedValueSampleRate, L"UnsuportedValueSampleRate", L"Unsuported value for sample rate");
    Add(InstallingDriver, L"InstallingDriver", L"Installing driver...");
    Add(InstallingDriverSuccess, L"InstallingDriverSuccess", L"Driver installation successful");
    Add(InstallingDriverFailed, L"InstallingDriverFailed", L"Driver installation failed");
}

MessagesTexts& messages_texts() {
    static MessagesTexts section;
    return section;
}

MeasDlgTexts::MeasDlgTexts() : TextSection(L"MeasDlg") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(EditMeasurement, L"EditMeasurement", L"Edit Measurement");
    AddText(DataType, L"DataType", t.dataType);
    AddText(Duration, L"Duration", t.duration);
    AddText(Interval, L"Interval", t.interval);
    AddText(octave, L"octave", t.octave);
    AddText(decade, L"decade", t.decade);
    AddText(BandsPerInterval, L"BandsPerInterval", t.bandsPerInterval);
    AddText(BandsPerOctave, L"BandsPerOctave", t.bandsPerOctave);
    AddText(BandsPerDecade, L"BandsPerDecade", t.bandsPerDecade);
    AddText(DataSubtype, L"DataSubtype", t.dataSubtype);
    AddText(DataTypeWideband, L"DataTypeWideband", t.dt1);
    AddText(DataTypeDemodWideband, L"DataTypeDemodWideband", t.dt12);
    AddText(DataTypeTime, L"DataTypeTime", t.dt2);
    AddText(DataTypeDemodTime, L"DataTypeDemodTime", t.dt14);
    AddText(DataTypeOrbit, L"DataTypeOrbit", t.dt3);
    AddText(DataTypeSmax, L"DataTypeSmax", t.dt17);
    AddText(DataTypeComplexSmax, L"DataTypeComplexSmax", t.dt33);
    AddText(DataTypeSpec, L"DataTypeSpec", t.dt4);
    AddText(DataTypeCepstrum, L"DataTypeCepstrum", t.dt22);
    AddText(DataTypeDemodSpec, L"DataTypeDemodSpec", t.dt13);
    AddText(DataTypeSpeed, L"DataTypeSpeed", t.dt6);
    AddText(DataTypeVornTime, L"DataTypeVornTime", t.dt7);
    AddText(DataTypeVornDemodTime, L"DataTypeVornDemodTime", t.dt47);
    AddText(DataTypeVornDemodSpec, L"DataTypeVornDemodSpec", t.dt49);
    AddText(DataTypeOrders, L"DataTypeOrders", t.dt9);
    AddText(DataTypeOrderSpectrum, L"DataTypeOrderSpectrum", t.dt29);
    AddText(DataTypeFilteredOrbit, L"DataTypeFilteredOrbit", t.dt28);
    AddText(DataTypeAps, L"DataTypeAps", t.dt10);
    AddText(DataTypeFresp, L"DataTypeFresp", t.dt11);
    AddText(DataTypeDc, L"DataTypeDc", t.dt15);
    AddText(DataTypeCenterLine, L"DataTypeCenterLine", t.dt16);
    AddText(DataTypeBinaryInput, L"DataTypeBinaryInput", t.dt18);
    AddText(DataTypeOctaveSpectrum, L"DataTypeOctaveSpectrum", t.dt19);
    AddText(DataTypeSoundLevel, L"DataTypeSoundLevel", t.dt20);
    AddText(DataTypeEqSoundLevel, L"DataTypeEqSoundLevel", t.dt21);
    AddText(DataTypePelto, L"DataTypePelto", t.dt23);
    AddText(DataTypeMcsa, L"DataTypeMcsa", t.dt32);
    AddText(DataTypePhaseShift, L"DataTypePhaseShift", t.dt24);
    AddText(DataTypeRecord, L"DataTypeRecord", t.dt25);
    AddText(DataTypeUltrasound, L"DataTypeUltrasound", t.dt27);
    AddText(DataTypeIRCamera, L"DataTypeIRCamera", t.dt30);
    AddText(DataTypeImage, L"DataTypeImage", t.dt31);
    AddText(DataTypeDensity, L"DataTypeDensity", t.dt34);
    AddText(DataTypeMinMax, L"DataTypeMinMax", t.dt35);
    AddText(DataTypeTalonPoint, L"DataTypeTalonPoint", t.dt52);
    AddText(DataTypeVfdBearing, L"DataTypeVfdBearing", t.dt53);
    AddText(ManualEntry, L"ManualEntry", t.manualEntry);
    AddText(FullSpectrum, L"FullSpectrum", t.fullSpectrum);
    AddText(Detect, L"Detect", t.detect);
    AddText(DetectRMS, L"DetectRMS", t.detectRMS);
    AddText(DetectPEAK, L"DetectPEAK", t.detectPEAK);
    AddText(Detect0P, L"Detect0P", t.detect0P);
    AddText(DetectPP, L"DetectPP", t.detectPP);
    AddText(DetectScaled0P, L"DetectScaled0P", t.detectScaled0P);
    AddText(DetectScaledPP, L"DetectScaledPP", t.detectScaledPP);
    AddText(DetectTrue0P, L"DetectTrue0P", t.detectTrue0P);
    AddText(DetectTruePP, L"DetectTruePP", t.detectTruePP);
    AddText(DetectCrest, L"DetectCrest", t.detectCrest);
    AddText(DetectKurtosis, L"DetectKurtosis", t.detectKurtosis);
    AddText(DetectAvg, L"DetectAvg", t.detectAvg);
    AddText(Channel, L"Channel", t.channel);
    AddText(ChannelA, L"ChannelA", t.channelA);
    AddText(ChannelB, L"ChannelB", t.channelB);
    AddText(AllChannels, L"AllChannels", t.allChannels);
    AddText(AllChannelsYes, L"AllChannelsYes", t.allChannelsYes);
    AddText(AllChannelsNo, L"AllChannelsNo", t.allChannelsNo);
    AddText(ZoomSpec, L"ZoomSpec", t.zoomSpec);
    AddText(CenterFreq, L"CenterFreq", t.centerFreq);
    AddText(Fmin, L"Fmin", t.fmin);
    AddText(FminNone, L"FminNone", t.fminNone);
    AddText(Fmax, L"Fmax", t.fmax);
    AddText(lospeed, L"lospeed", t.lospeed);
    AddText(SamplingFreq, L"SamplingFreq", t.samplingFreq);
    AddText(byfmax, L"byfmax", t.byfmax);
    AddText(oversampling, L"oversampling", t.oversampling);
    AddText(Range, L"Range", t.range);
    AddText(DemodFmin, L"DemodFmin", t.demodFmin);
    AddText(DemodFmax, L"DemodFmax", t.demodFmax);
    AddText(TriggerControled, L"TriggerControled", t.triggerControled);
    AddText(Triggers, L"Triggers", t.triggers);
    AddText(Samples, L"Samples", t.samples);
    AddText(Avg, L"Avg", t.avg);
    AddText(Unit, L"Unit", t.unit);
    AddText(Lines, L"Lines", t.lines);
    AddText(Overlap, L"Overlap", t.overlap);
    AddText(VornSampling, L"VornSampling", t.vornSampling);
    AddText(Order, L"Order", t.order);
    AddText(nearestpossible, L"nearestpossible", t.nearestpossible);
    AddText(Orders, L"Orders", t.orders);
    AddText(FrespInput, L"FrespInput", t.frespInput);
    AddText(FrespOutput, L"FrespOutput", t.frespOutput);
    AddText(FrespResultType, L"FrespResultType", t.frespResultType);
    AddText(FrespResultTypeH1, L"FrespResultTypeH1", t.frespResultTypeH1);
    AddText(FrespResultTypeH2, L"FrespResultTypeH2", t.frespResultTypeH2);
    AddText(FrespResultTypeH3, L"FrespResultTypeH3", t.frespResultTypeH3);
    AddText(FrespResultTypePAS, L"FrespResultTypePAS", t.frespResultTypePAS);
    AddText(AvgType, L"AvgType", t.avgType);
    AddText(AvgTypeLinear, L"AvgTypeLinear", t.avgTypeLinear);
    AddText(AvgTypePeakHold, L"AvgTypePeakHold", t.avgTypePeakHold);
    AddText(AvgTypeTimeSynchro, L"AvgTypeTimeSynchro", t.avgTypeTimeSynchro);
    AddText(AvgTypeExponential, L"AvgTypeExponential", t.avgTypeExponential);
    AddText(AvgTypeMaximum, L"AvgTypeMaximum", t.avgTypeMaximum);
    AddText(AvgTypeMinimum, L"AvgTypeMinimum", t.avgTypeMinimum);
    AddText(AvgTypeMedian, L"AvgTypeMedian", t.avgTypeMedian);
    AddText(Win, L"Win", t.win);
    AddText(WinRectangular, L"WinRectangular", t.winRectangular);
    AddText(WinHanning, L"WinHanning", t.winHanning);
    AddText(WinTransient, L"WinTransient", t.winTransient);
    AddText(WinExponential, L"WinExponential", t.winExponential);
    AddText(WinFlatTop, L"WinFlatTop", t.winFlatTop);
    AddText(WinShift, L"WinShift", t.winShift);
    AddText(WinLength, L"WinLength", t.winLength);
    AddText(Resolution, L"Resolution", t.resolution);
    AddText(ResolutionFrequency, L"ResolutionFrequency", t.resolutionFrequency);
    AddText(ResolutionSpeed, L"ResolutionSpeed", t.resolutionSpeed);
    AddText(OctResolution, L"OctResolution", t.octResolution);
    AddText(OctFreqRange, L"OctFreqRange", t.octFreqRange);
    AddText(OctFrequencyWeighting, L"OctFrequencyWeighting", t.octFrequencyWeighting);
    AddText(OctFrequencyWeightingNone, L"OctFrequencyWeightingNone", t.octFrequencyWeightingNone);
    AddText(EqLevelTime, L"EqLevelTime", t.eqLevelTime);
    AddText(Frequency, L"Frequency", t.frequency);
    AddText(Sampling, L"Sampling", t.sampling);
    AddText(SamplingFast, L"SamplingFast", t.samplingFast);
    AddText(SamplingStandard, L"SamplingStandard", t.samplingStandard);
    AddText(Warning, L"Warning", t.warning);
    AddText(Danger, L"Danger", t.danger);
    AddText(Ref100, L"Ref100", t.ref100);
    AddText(Multiplier, L"Multiplier", t.multiplier);
    AddText(SourceID, L"SourceID", t.sourceID);
    AddText(PointDirection, L"PointDirection", t.pointDirection);
    AddText(PointDirectionRadial, L"PointDirectionRadial", t.pointDirectionRadial);
    AddText(PointDirectionAxial, L"PointDirectionAxial", t.pointDirectionAxial);
    AddText(MachineId, L"MachineId", t.machineId);
    AddText(MachinePartId, L"MachinePartId", t.machinePartId);
    AddText(MinimumSpeed, L"MinimumSpeed", t.minimumSpeed);
    AddText(MaximumSpeed, L"MaximumSpeed", t.maximumSpeed);
    AddText(Threshold, L"Threshold", t.threshold);
    AddText(Component, L"Component", t.component);
    AddText(acdc, L"acdc", t.componentAcDc);
    AddText(ac, L"ac", t.componentAc);
    AddText(dc, L"dc", t.componentDc);
    Add(OK, L"OK", L"OK");
    AddText(user, L"user", t.user);
    AddText(undef, L"undef", t.undef);
}

MeasDlgTexts& meas_dlg_texts() {
    static MeasDlgTexts section;
    return section;
}

GlobalDlgTexts::GlobalDlgTexts() : TextSection(L"GlobalDlg") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(RecPlaySpeed, L"RecPlaySpeed", L"Record Analysis Speed");
    Add(RecPlaySpeedFast, L"RecPlaySpeedFast", L"fast");
    Add(RecPlaySpeedRealTime, L"RecPlaySpeedRealTime", L"real time");
    Add(RecAnalysisStart, L"RecAnalysisStart", L"Record Analysis Start");
    Add(RecAnalysisStartContinue, L"RecAnalysisStartContinue", L"continue");
    Add(RecAnalysisStartBegin, L"RecAnalysisStartBegin", L"begin");
    Add(RecAnalysisStartAgain, L"RecAnalysisStartAgain", L"again");
    Add(RecAnalysisStartAsk, L"RecAnalysisStartAsk", L"ask");
    Add(WavEncoding, L"WavEncoding", L"Wav Encoding");
    Add(PCM16b, L"PCM16b", L"PCM 16 bit");
    Add(PCM24b, L"PCM24b", L"PCM 24 bit");
    Add(CursorType, L"CursorType", L"Cursor Type");
    Add(CursorTypeLinear, L"CursorTypeLinear", L"linear");
    Add(CursorTypeMaxs, L"CursorTypeMaxs", L"maxs");
    Add(ColorScheme, L"ColorScheme", L"Background Color");
    Add(ColorSchemeBlack, L"ColorSchemeBlack", L"black");
    Add(ColorSchemeWhite, L"ColorSchemeWhite", L"white");
    Add(ColorSchemeCreate, L"ColorSchemeCreate", L"create");
    Add(ButtonTextColor, L"ButtonTextColor", L"Button Text Color");
    Add(ButtonTextColorBlack, L"ButtonTextColorBlack", L"black");
    Add(ButtonTextColorWhite, L"ButtonTextColorWhite", L"white");
    Add(Grid, L"Grid", L"Grid");
    Add(AlignGraphs, L"AlignGraphs", L"Align Graphs");
    AddText(PeakList, L"PeakList", t.peakList);
    Add(FreqUnit, L"FreqUnit", L"Frequency Unit");
    Add(SpeedUnit, L"SpeedUnit", L"Speed Unit");
    Add(PowerFrequency, L"PowerFrequency", L"Power/Line Frequency");
    Add(PowerFrequencyUndef, L"PowerFrequencyUndef", L"undef");
    Add(PhaseRange, L"PhaseRange", L"Phase Range");
    Add(DateFormat, L"DateFormat", L"Date Format");
    Add(DisplayRouteValues, L"DisplayRouteValues", L"Display Route Values");
    Add(RouteAutosave, L"RouteAutosave", L"Route Autosave");
    Add(RouteAutoforward, L"RouteAutoforward", L"Route Autoforward");
    Add(RouteSTARTButton, L"RouteSTARTButton", L"Route START Button");
    Add(RouteSTARTButtonStart, L"RouteSTARTButtonStart", L"start");
    Add(RouteSTARTButtonStartNext, L"RouteSTARTButtonStartNext", L"start next");
    Add(CheckRouteSensors, L"CheckRouteSensors", L"Check Route Sensors");
    Add(DisplaySmallValues, L"DisplaySmallValues", L"Display Small Values");
    Add(IcpDelay, L"IcpDelay", L"ICP Initialisation Delay[s]");
    Add(StopIfIcpError, L"StopIfIcpError", L"Stop if ICP Error");
    Add(Units, L"Units", L"Units");
    Add(UnitsMetric, L"UnitsMetric", L"metric");
    Add(UnitsImperial, L"UnitsImperial", L"imperial");
    Add(UnitsBoth, L"UnitsBoth", L"both");
    Add(SpectraInCascade, L"SpectraInCascade", L"Spectra in Cascade");
    Add(Language, L"Language", L"Language");
    Add(EnableTouchscreen, L"EnableTouchscreen", L"Enable Touchscreen");
    Add(KeyboardBacklight, L"KeyboardBacklight", L"Keyboard Backlight");
    Add(InterfaceStyle, L"InterfaceStyle", L"Interface Style");
    Add(InterfaceStyleOld, L"InterfaceStyleOld", L"Old");
    Add(InterfaceStyleNew, L"InterfaceStyleNew", L"New");
    Add(UseRightButtons, L"UseRightButtons", L"Use Right Buttons");
    Add(AnglesCounting, L"AnglesCounting", L"Angles Counting");
    Add(withrotation, L"withrotation", L"with rotation");
    Add(againstrotation, L"againstrotation", L"against rotation");
    Add(AnglesWithRotation, L"AnglesWithRotation", L"Angles with rotation");
    Add(AnglesAgainstRotation, L"AnglesAgainstRotation", L"Angles against rotation");
    Add(AnglesCountingError, L"AnglesCountingError", L"Angles counting in project is different from settings in instrument.\nChange the value in menu %s / %s or create new project.");
    Add(DisplayTurnoff, L"DisplayTurnoff", L"Display Turn-off");
    Add(DisplayTurnoffNever, L"DisplayTurnoffNever", L"never");
}

GlobalDlgTexts& global_dlg_texts() {
    static GlobalDlgTexts section;
    return section;
}

TrigDlgTexts::TrigDlgTexts() : TextSection(L"TrigDlg") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(TriggerMode, L"TriggerMode", L"Trigger Mode");
    Add(AnalyzerTriggerMode, L"AnalyzerTriggerMode", L"Analyzer Trigger Mode");
    Add(TrigmodeSingle, L"TrigmodeSingle", L"single");
    Add(TrigmodeRetrig, L"TrigmodeRetrig", L"retrig");
    Add(Trigger, L"Trigger", L"Trigger Source");
    Add(TriggerFreerun, L"TriggerFreerun", L"freerun");
    Add(TriggerExternal, L"TriggerExternal", L"external");
    Add(TriggerTacho, L"TriggerTacho", L"tacho");
    Add(TriggerAmplitude, L"TriggerAmplitude", L"amplitude");
    Add(TriggerManual, L"TriggerManual", L"manual");
    Add(TriggerManualSequential, L"TriggerManualSequential", L"manual sequential");
    Add(Pretrig, L"Pretrig", L"Pretrig[%]");
    Add(RunupTriggerMode, L"RunupTriggerMode", L"Runup Trigger Mode");
    Add(RunupModeAsap, L"RunupModeAsap", L"asap");
    Add(RunupModeSpeed, L"RunupModeSpeed", L"speed");
    Add(RunupModeTime, L"RunupModeTime", L"time");
    Add(RunupModeTimeOrSpeed, L"RunupModeTimeOrSpeed", L"time or speed");
    Add(RunupModeManual, L"RunupModeManual", L"manual");
    Add(RunupModeAsapAll, L"RunupModeAsapAll", L"asap all");
    Add(RunupSpeed, L"RunupSpeed", L"Speed Change[%s]");
    Add(RunupTime, L"RunupTime", L"Time Change[s]");
    Add(RunupMinimumSpeed, L"RunupMinimumSpeed", L"Runup Minimum Speed");
    Add(RunupMaximumSpeed, L"RunupMaximumSpeed", L"Runup Maximum Speed");
    AddText(TresholdLevel, L"TresholdLevel", t.tresholdLevel);
    AddText(TresholdChannel, L"TresholdChannel", t.tresholdChannel);
    Add(UseAmplTacho, L"UseAmplTacho", L"Use Ampl Tacho");
    Add(AmplTachoHysteresis, L"AmplTachoHysteresis", L"Ampl Tacho Hysteresis");
    Add(NegativeAveraging, L"NegativeAveraging", L"Negative Averaging", L"Negative Averaging, i.e. substracting one spectrum from another");
}

TrigDlgTexts& trig_dlg_texts() {
    static TrigDlgTexts section;
    return section;
}

TachoSensorDlgTexts::TachoSensorDlgTexts() : TextSection(L"TachoSensorDlg") {
    Add(TrigLevel, L"TrigLevel", L"Trig Level [V]");
    Add(TrigEdge, L"TrigEdge", L"Trig Edge");
    Add(TrigEdgeRising, L"TrigEdgeRising", L"rising");
    Add(TrigEdgeFalling, L"TrigEdgeFalling", L"falling");
    Add(TachoPulsesPerRotation, L"TachoPulsesPerRotation", L"Pulses per Rotation");
    Add(MinSpeed, L"MinSpeed", L"Min Speed");
}

TachoSensorDlgTexts& tacho_sensor_dlg_texts() {
    static TachoSensorDlgTexts section;
    return section;
}

SensorDlgTexts::SensorDlgTexts() : TextSection(L"SensorDlg") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(Type, L"Type", L"Type");
    AddText(wired, L"wired", t.wired);
    AddText(wireless, L"wireless", t.wireless);
    Add(SerialNumber, L"SerialNumber", L"Serial Number");
    Add(undefinedsn, L"undefinedsn", L"undefined serial number", L"note in title");
    Add(Axis, L"Axis", L"Axis");
    Add(Name_, L"Name", L"Name");
    Add(DcGapChannel, L"DcGapChannel", L"DC gap channel");
    Add(DcGapChannelUndef, L"DcGapChannelUndef", L"undef");
    Add(Position, L"Position", L"Position [°]");
    Add(PositionUndef, L"PositionUndef", L"undef");
    Add(Icp, L"Icp", L"ICP");
    Add(Sensitivity, L"Sensitivity", L"Sensitivity");
    Add(Unit, L"Unit", L"Unit");
    Add(Offset, L"Offset", L"Offset");
    Add(linearized, L"linearized", L"linearized");
    Add(SensorAlreadyDefined, L"SensorAlreadyDefined", L"Sensor \"%s\" has been already defined.", L"%%s will be replaced by name of the sensor");
    Add(LoadParametersQuestion, L"LoadParametersQuestion", L"Load its parameters?");
    Add(RewriteParametersQuestion, L"RewriteParametersQuestion", L"Rewrite its parameters?");
    Add(ErrReadingSensorsList, L"ErrReadingSensorsList", L"Error while reading sensors list.");
    Add(ErrWritingSensorsList, L"ErrWritingSensorsList", L"Error while writing sensors list.");
}

SensorDlgTexts& sensor_dlg_texts() {
    static SensorDlgTexts section;
    return section;
}

BalancerTexts::BalancerTexts() : TextSection(L"Balancer") {
    Add(InitialRunx, L"InitialRunx", L"Initial Run");
    Add(TrialRunx, L"TrialRunx", L"Trial Run");
    Add(CorrectionRunx, L"CorrectionRunx", L"Correction Run");
    Add(EnterValues, L"EnterValues", L"Enter Values");
    Add(EnterTrial, L"EnterTrial", L"Enter Trial");
    Add(CorrectionWeightx, L"CorrectionWeightx", L"Correction Weight");
    Add(Result, L"Result", L"Mass and position of correction weight");
    Add(WithTrial, L"WithTrial", L"With Trial");
    Add(WithoutTrial, L"WithoutTrial", L"Without Trial");
    Add(Point, L"Point", L"Point");
    Add(Plane, L"Plane", L"Plane");
    Add(ResidualVibrations, L"ResidualVibrations", L"Residual Vibrations");
    Add(Ampl, L"Ampl", L"Ampl");
    Add(Phase, L"Phase", L"Phase");
    Add(Speed, L"Speed", L"Speed");
    Add(DF, L"DF", L"DF", L"Shortcut for Dynamic Factor");
    Add(DFA, L"DFA", L"DFA", L"Shortcut for Dynamic Factor Amplitude (as short as possible, max 5 letters)");
    Add(DFP, L"DFP", L"DFP", L"Shortcut for Dynamic Factor Phase (as short as possible, max 5 letters)");
    Add(TrialWeight, L"TrialWeight", L"Trial Weight");
    Add(TrialWeightInPlane, L"TrialWeightInPlane", L"Trial Weight in Plane %d", L"%d will be replaced by the number of the plane");
    Add(RecommendedTrial, L"RecommendedTrial", L"Recommended Trial");
    Add(TrialPosition, L"TrialPosition", L"Trial Position");
    Add(TrialComponent, L"TrialComponent", L"Trial Component");
    Add(Angle, L"Angle", L"Angle");
    Add(SlidingBlock, L"SlidingBlock", L"Sliding Block");
    Add(Component, L"Component", L"Component", L"It was called blade in older versions");
    Add(Arc, L"Arc", L"Arc");
    Add(ArcShortcut, L"ArcShortcut", L"Arc", L"Shortcut in the picture. Should be as short as possible.");
    Add(Effect, L"Effect", L"Effect");
    Add(Unbalance, L"Unbalance", L"Unbalance");
    Add(PermUnbalance, L"PermUnbalance", L"Perm. Unbalance", L"Shotcut for Permissible Unbalance. Keep it short");
    Add(InitUnbalance, L"InitUnbalance", L"Init. Unbalance", L"Shotcut for Initial Unbalance. Keep it short");
    Add(ResUnbalance, L"ResUnbalance", L"Res. Unbalance", L"Shotcut for Residual Unbalance. Keep it short");
    Add(InitQuality, L"InitQuality", L"Init. Quality", L"Keep it short");
    Add(ResQuality, L"ResQuality", L"Res. Quality", L"Keep it short");
    Add(InitUnbalanceAndQuality, L"InitUnbalanceAndQuality", L"Init. Unbalance and Quality");
    Add(ResUnbalanceAndQuality, L"ResUnbalanceAndQuality", L"Res. Unbalance and Quality");
    Add(DeleteExistingValues, L"DeleteExistingValues", L"Delete existing values?");
    Add(DeleteNext, L"DeleteNext", L"Delete next runs?");
    Add(DeleteAll, L"DeleteAll", L"Delete all runs?");
    Add(DeleteRunsAfterTrialRunQuestion, L"DeleteRunsAfterTrialRunQuestion", L"Delete runs after trial run?");
    Add(SplitCorrectionWeight, L"SplitCorrectionWeight", L"Split correction weight");
    Add(SetDefaultAngle, L"SetDefaultAngle", L"Set default angle");
    Add(ChangeComponents, L"ChangeComponents", L"Change components");
    Add(SetDefaultComponents, L"SetDefaultComponents", L"Set default components");
    Add(EnterFirstAngle, L"EnterFirstAngle", L"Enter first angle");
    Add(EnterSecondAngle, L"EnterSecondAngle", L"Enter second angle");
    Add(EnterFirstComponent, L"EnterFirstComponent", L"Enter first component");
    Add(EnterSecondComponent, L"EnterSecondComponent", L"Enter second component");
    Add(Error, L"Error", L"Balancing Error");
    Add(Warning, L"Warning", L"Balancing Warning");
    Add(EnterSlidingBlocksAngles, L"EnterSlidingBlocksAngles", L"Enter sliding blocks angles");
    Add(ChangeSomeSlidingBlocksPositions, L"ChangeSomeSlidingBlocksPositions", L"Change some sliding blocks postions");
}

BalancerTexts& balancer_texts() {
    static BalancerTexts section;
    return section;
}

BalancerErrorTexts::BalancerErrorTexts() : TextSection(L"BalancerError") {
    Add(UnstableOrUndefPhase, L"UnstableOrUndefPhase", L"The phase is unstable or undefined.");
    Add(NoMoreRuns, L"NoMoreRuns", L"Measurement required for next screen.");
    Add(TrialLowEffect, L"TrialLowEffect", L"The effect of trial weight is low.");
    Add(CannotContinue, L"CannotContinue", L"You cannot continue with such measurement values.");
    Add(AmplChangeVector, L"AmplChangeVector", L"ampl vector change");
    Add(Speed, L"Speed", L"Unacceptable speed change");
    Add(UndefVals, L"UndefVals", L"Undefined values");
    Add(TrialNotDefined, L"TrialNotDefined", L"Trial weight is not defined");
    Add(AmplitudeError, L"AmplitudeError", L"Amplitude error");
    Add(DynamicFactorError, L"DynamicFactorError", L"Dynamic factor error");
    Add(AmplUnitCouldNotBeChangedBecauseSpeed, L"AmplUnitCouldNotBeChangedBecauseSpeed", L"Amplitude unit could not be changed because speed is not defined.");
    Add(SpeedError, L"SpeedError", L"Speed error");
}

BalancerErrorTexts& balancer_error_texts() {
    static BalancerErrorTexts section;
    return section;
}

BalancerProtocolTexts::BalancerProtocolTexts() : TextSection(L"BalancerProtocol") {
    Add(BalancingBy, L"BalancingBy", L"balancing made by");
    Add(ProtocolBy, L"ProtocolBy", L"protocol made by");
    Add(Name_, L"Name", L"Name");
    Add(DateTime, L"DateTime", L"Date, time");
    Add(Trial, L"Trial", L"Trial weight");
    Add(Trial2, L"Trial2", L"Trial weight in plane %d");
    Add(Notes, L"Notes", L"Notes");
    Add(measured, L"measured", L"measured");
    Add(entered, L"entered", L"entered");
    Add(NotUsed, L"NotUsed", L"Not used");
    Add(Saved, L"Saved", L"%s saved");
    Add(NotSaved, L"NotSaved", L"%s not saved");
    Add(in_tolerance, L"in_tolerance", L"in tolerance");
    Add(outof_tolerance, L"outof_tolerance", L"out of tolerance");
}

BalancerProtocolTexts& balancer_protocol_texts() {
    static BalancerProtocolTexts section;
    return section;
}

BalancerBasicDlgTexts::BalancerBasicDlgTexts() : TextSection(L"BalancerBasicDlg") {
    Add(Planes, L"Planes", L"Planes", L"Number of planes for balancing task");
    Add(Points, L"Points", L"Points");
    Add(Image, L"Image", L"Image");
    Add(ImageUndef, L"ImageUndef", L"undef");
    Add(ImageOverhungRotor, L"ImageOverhungRotor", L"overhung rotor");
    Add(ImageIntermediateRotor, L"ImageIntermediateRotor", L"intermediate rotor");
    Add(ImageOutsideRotors, L"ImageOutsideRotors", L"2 outside rotors");
    Add(Look, L"Look", L"Look");
    Add(LookRight, L"LookRight", L"right");
    Add(LookLeft, L"LookLeft", L"left");
    Add(Rotation, L"Rotation", L"Rotation", L"direction of rotation");
    Add(Rot, L"Rot", L"Rot.", L"shortcut Rotation (used in picture");
    Add(RotationCW, L"RotationCW", L"CW");
    Add(RotationCCW, L"RotationCCW", L"CCW");
    Add(RotationUndef, L"RotationUndef", L"undef");
    Add(RemoveTrial, L"RemoveTrial", L"Remove Trial Weight");
    Add(RemoveTrialYes, L"RemoveTrialYes", L"yes");
    Add(RemoveTrialNo, L"RemoveTrialNo", L"no");
    Add(KeepTrialQuestion, L"KeepTrialQuestion", L"Temporarily keep trial weight in plane %d also during measurement with trial weight in plane %d?", L"%d will be replaced by the number of plane");
    Add(KeepTrialQuestion2, L"KeepTrialQuestion2", L"Temporarily keep trial weight in plane %d also during measurements with trial weight in next planes?", L"%d will be replaced by the number of plane");
    Add(RemoveTrialInfo1, L"RemoveTrialInfo1", L"Remove trial weight!");
    Add(KeepTrialInfo1, L"KeepTrialInfo1", L"Keep trial weight!");
    Add(RemoveTrialInfo2, L"RemoveTrialInfo2", L"Remove trial weight from plane %d!", L"%d will be replaced by the number of plane");
    Add(KeepTrialInfo2, L"KeepTrialInfo2", L"Keep trial weight in plane %d!", L"%d will be replaced by the number of plane");
    Add(Components, L"Components", L"Components", L"It was called blades in older versions");
    Add(ComponentsAsPlane1, L"ComponentsAsPlane1", L"as plane 1");
    Add(ComponentsNone, L"ComponentsNone", L"not used");
    Add(ComponentsEnterNumber, L"ComponentsEnterNumber", L"enter number");
    Add(PointChannel, L"PointChannel", L"Point Channel");
    Add(PointAChannel, L"PointAChannel", L"Point A Channel");
    Add(PointBChannel, L"PointBChannel", L"Point B Channel");
    Add(Measmode, L"Measmode", L"Meas Mode");
    Add(MeasmodeSingle, L"MeasmodeSingle", L"single");
    Add(MeasmodeOnlineMeter, L"MeasmodeOnlineMeter", L"online meter");
    Add(CorrectionWeights, L"CorrectionWeights", L"Correction Weights");
    Add(add, L"add", L"add (mount)");
    Add(remove, L"remove", L"remove (drill)");
    Add(slidingBlocks, L"slidingBlocks", L"sliding blocks");
    Add(SlidingBlocksNumber, L"SlidingBlocksNumber", L"Sliding Blocks Number");
}

BalancerBasicDlgTexts& balancer_basic_dlg_texts() {
    static BalancerBasicDlgTexts section;
    return section;
}

BalancerRotorDlgTexts::BalancerRotorDlgTexts() : TextSection(L"BalancerRotorDlg") {
    Add(Mass, L"Mass", L"Rotor Mass");
    Add(Radius, L"Radius", L"Correction Radius");
    Add(EnterValue, L"EnterValue", L"enter value");
    Add(QualityGrade, L"QualityGrade", L"Quality Grade");
    Add(OperatingSpeed, L"OperatingSpeed", L"Operating Speed");
    Add(BalancingSpeed, L"BalancingSpeed", L"Balancing Speed");
    Add(sameasbalancingspeed, L"sameasbalancingspeed", L"same as balancing speed", L"in menu: Operating Speed: same as balancing speed or enter value");
}

BalancerRotorDlgTexts& balancer_rotor_dlg_texts() {
    static BalancerRotorDlgTexts section;
    return section;
}

ErrorTexts::ErrorTexts() : TextSection(L"Error") {
    Add(InputBufFull, L"InputBufFull", L"Input Buffer Full");
    Add(NoSpace, L"NoSpace", L"Not enough space");
    Add(MaxMeas, L"MaxMeas", L"Too many runup measurements (%d).");
    Add(EndOfRec, L"EndOfRec", L"End of Record");
    Add(Head, L"Head", L"Head error");
    Add(Stream, L"Stream", L"Stream error");
    Add(Icp, L"Icp", L"ICP error");
    Add(Overload, L"Overload", L"overload");
    Add(NoData, L"NoData", L"No Data");
    Add(HiSpeed, L"HiSpeed", L"High speed");
    Add(LoSpeed, L"LoSpeed", L"Low speed");
    Add(NoSpeed, L"NoSpeed", L"No speed");
    Add(NoTrig, L"NoTrig", L"No trigger");
    Add(UnstableAmplitude, L"UnstableAmplitude", L"Unstable amplitude");
    Add(UnstablePhase, L"UnstablePhase", L"Unstable phase");
    Add(UnstableSpeed, L"UnstableSpeed", L"Unstable speed");
    Add(UnstableLineFreq, L"UnstableLineFreq", L"Unstable line frequency");
    Add(Memory, L"Memory", L"Memory Error");
    Add(LineFreqError, L"LineFreqError", L"Line frequency error");
    Add(SetupError, L"SetupError", L"Setup Error");
    Add(BordersCrossed, L"BordersCrossed", L"Borders crossed");
    Add(MachineNotRunning, L"MachineNotRunning", L"Machine not running");
    Add(ConditionNotMet, L"ConditionNotMet", L"Condition not met");
    Add(SpeedConditionNotMet, L"SpeedConditionNotMet", L"Speed condition not met");
    Add(WaitingForControlButton, L"WaitingForControlButton", L"Waiting for control button");
    Add(NotAvailable, L"NotAvailable", L"Not available");
    Add(ControllCellError, L"ControllCellError", L"Control cell error");
    Add(Unknown, L"Unknown", L"Unknown Error");
}

ErrorTexts& error_texts() {
    static ErrorTexts section;
    return section;
}

DeviceMsgTexts::DeviceMsgTexts() : TextSection(L"DeviceMsg") {
    Add(ReadingFromInput, L"ReadingFromInput", L"Reading from Input Buffer");
    Add(MeasNotComplet, L"MeasNotComplet", L"Measurement is not completed");
    Add(Measuring, L"Measuring", L"Measuring");
    Add(ContinualSaving, L"ContinualSaving", L"Continual Saving");
    Add(WaitingTrig, L"WaitingTrig", L"Waiting for trigger");
    Add(WaitingTachoTrig, L"WaitingTachoTrig", L"Waiting for tacho trigger");
    Add(WaitingExternalTrig, L"WaitingExternalTrig", L"Waiting for external trigger");
    Add(WaitingAmplitudeTrig, L"WaitingAmplitudeTrig", L"Waiting for amplitude trigger");
    Add(WaitingManualTrig, L"WaitingManualTrig", L"Waiting for manual trigger");
    Add(WaitingRetrig, L"WaitingRetrig", L"Waiting for retrig");
    Add(WaitingSpeedRetrig, L"WaitingSpeedRetrig", L"Waiting for speed retrig");
    Add(WaitingTimeRetrig, L"WaitingTimeRetrig", L"Waiting for time retrig");
    Add(WaitingTimeOrSpeedRetrig, L"WaitingTimeOrSpeedRetrig", L"Waiting for time or speed retrig");
    Add(WaitingManualRetrig, L"WaitingManualRetrig", L"Waiting for manual retrig");
    Add(WaitingRunupSpeed, L"WaitingRunupSpeed", L"Waiting for runup speed");
    Add(NegativeAveragingInitialization, L"NegativeAveragingInitialization", L"Negative Averaging Initialization");
    Add(DontHit, L"DontHit", L"Please don't hit");
    Add(PressEnterForTrig, L"PressEnterForTrig", L"Press enter for trigger");
    Add(PressEnterForRetrig, L"PressEnterForRetrig", L"Press enter for retrig");
    Add(Init, L"Init", L"Device Initialisation");
    Add(Stopping, L"Stopping", L"Stopping");
    Add(FinishingAveraging, L"FinishingAveraging", L"Finishing Averaging");
    Add(WifiNotFound, L"WifiNotFound", L"Wifi adapter not found");
    Add(DriverNotFound, L"DriverNotFound", L"Wifi driver not found");
    Add(HotspotNotCreated, L"HotspotNotCreated", L"Hotspot not created");
    Add(DeviceNotFound, L"DeviceNotFound", L"Device not found");
    Add(Disconnected, L"Disconnected", L"Disconnected");
}

DeviceMsgTexts& device_msg_texts() {
    static DeviceMsgTexts section;
    return section;
}

GraphPropertiesDlgTexts::GraphPropertiesDlgTexts() : TextSection(L"GraphPropertiesDlg") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(StatisticsTable, L"StatisticsTable", L"Statistics Table");
    Add(CursorPosition, L"CursorPosition", L"Cursor Position");
    Add(CursorType, L"CursorType", L"Cursor Type");
    Add(CursorTypeSingle, L"CursorTypeSingle", L"single");
    Add(CursorTypeHarm, L"CursorTypeHarm", L"harmonic");
    Add(CursorTypeSideband, L"CursorTypeSideband", L"sideband");
    Add(CursorTypeDelta, L"CursorTypeDelta", L"delta");
    Add(CursorTypePeriodic, L"CursorTypePeriodic", L"periodic");
    Add(PrimaryCursor, L"PrimaryCursor", L"Primary Cursor");
    Add(PrimaryCursorAmpl, L"PrimaryCursorAmpl", L"amplitude");
    Add(PrimaryCursorPhase, L"PrimaryCursorPhase", L"phase");
    Add(PrimaryCursorCoh, L"PrimaryCursorCoh", L"coherence");
    Add(PrimaryCursorReal, L"PrimaryCursorReal", L"real");
    Add(PrimaryCursorImag, L"PrimaryCursorImag", L"imag");
    Add(PrimaryCursorA, L"PrimaryCursorA", L"A");
    Add(PrimaryCursorB, L"PrimaryCursorB", L"B");
    Add(PrimaryCursorX, L"PrimaryCursorX", L"X");
    Add(PrimaryCursorY, L"PrimaryCursorY", L"Y");
    Add(AxisZ, L"AxisZ", L"Axis Z");
    Add(AxisZTime, L"AxisZTime", L"time");
    Add(AxisZSpeed, L"AxisZSpeed", L"speed");
    Add(AxisZRegular, L"AxisZRegular", L"regular");
    Add(OrderZ, L"OrderZ", L"Order Z");
    Add(OrderZFirstInFront, L"OrderZFirstInFront", L"first in front");
    Add(OrderZLastInFront, L"OrderZLastInFront", L"last in front");
    Add(View, L"View", L"View");
    Add(TimeViewLinear, L"TimeViewLinear", L"linear");
    Add(TimeViewCircular, L"TimeViewCircular", L"circular");
    Add(SpecViewAmplitude, L"SpecViewAmplitude", L"amplitude");
    Add(SpecViewWaterfall, L"SpecViewWaterfall", L"cascade");
    Add(SpecViewFlat, L"SpecViewFlat", L"spectrograph");
    Add(SpecViewPhase, L"SpecViewPhase", L"phase");
    Add(SpecViewTime, L"SpecViewTime", L"time");
    Add(OrbitViewOrbit, L"OrbitViewOrbit", L"orbit");
    Add(CenterLineViewCenterline, L"CenterLineViewCenterline", L"center line");
    Add(OrbitViewAB, L"OrbitViewAB", L"AB");
    Add(OrbitViewXY, L"OrbitViewXY", L"XY");
    Add(ApsViewSingle, L"ApsViewSingle", L"single");
    Add(ApsViewAps_t, L"ApsViewAps_t", L"aps_t");
    Add(ApsViewAp_s, L"ApsViewAp_s", L"ap_s");
    Add(ApsViewAd_s, L"ApsViewAd_s", L"ad_s");
    Add(ApsViewPolar, L"ApsViewPolar", L"polar");
    Add(ApsView3D, L"ApsView3D", L"trend3D_t");
    Add(PhaseShiftViewLinear, L"PhaseShiftViewLinear", L"linear");
    Add(PhaseShiftViewPolar, L"PhaseShiftViewPolar", L"polar");
    AddText(GraphLines, L"GraphLines", t.graphLines);
    AddText(GraphLinesContinuous, L"GraphLinesContinuous", t.graphLinesContinuous);
    AddText(GraphLinesDiscrete, L"GraphLinesDiscrete", t.graphLinesDiscrete);
    AddText(GraphLinesBoth, L"GraphLinesBoth", t.graphLinesBoth);
    Add(OrdaTable, L"OrdaTable", L"Orders Table");
    Add(RangeDb, L"RangeDb", L"Range [dB]");
    Add(FrespViewAmplPhase, L"FrespViewAmplPhase", L"ampl,phase");
    Add(FrespViewRealImag, L"FrespViewRealImag", L"real,imag");
    Add(FrespViewNyquist, L"FrespViewNyquist", L"nyquist");
    Add(FrespViewAmpl, L"FrespViewAmpl", L"amplitude");
    Add(FrespViewPhase, L"FrespViewPhase", L"phase");
    Add(FrespViewCoh, L"FrespViewCoh", L"coherence");
    Add(FrespViewTime, L"FrespViewTime", L"time");
    Add(FrespViewAmplitudes, L"FrespViewAmplitudes", L"amplitudes");
    Add(Display, L"Display", L"Display", L"verb, used in menu as Display value or Display trend");
    Add(DisplayValue, L"DisplayValue", L"value");
    Add(DisplayTrend, L"DisplayTrend", L"trend");
    AddText(AxisX, L"AxisX", t.axisX);
    AddText(AxisY, L"AxisY", t.axisY);
    AddText(AxisLinear, L"AxisLinear", t.axisLinear);
    AddText(AxisLogaritmic, L"AxisLogaritmic", t.axisLogaritmic);
    AddText(AxisDb, L"AxisDb", t.axisDb);
    Add(Scale, L"Scale", L"Scale");
    Add(XScaleMinimum, L"XScaleMinimum", L"X Scale - minimum");
    Add(XScaleMaximum, L"XScaleMaximum", L"X Scale - maximum");
    Add(ScaleMax, L"ScaleMax", L"max");
    Add(ScaleAuto, L"ScaleAuto", L"auto");
    Add(ScaleFix, L"ScaleFix", L"user");
    Add(SpeedPeriod, L"SpeedPeriod", L"Speed Period");
    Add(FTFPeriod, L"FTFPeriod", L"FTF Period");
    Add(BSF2Period, L"BSF2Period", L"BSF2 Period");
    Add(BPFOPeriod, L"BPFOPeriod", L"BPFO Period");
    Add(BPFIPeriod, L"BPFIPeriod", L"BPFI Period");
    Add(SynchTable, L"SynchTable", L"Synch Table");
    Add(FftOutput, L"FftOutput", L"FFT Output");
    Add(AmplitudeSpectrum, L"AmplitudeSpectrum", L"amplitude spectrum");
    Add(PowerSpectrum, L"PowerSpectrum", L"power spectrum");
    Add(AmplitudeSpectralDensity, L"AmplitudeSpectralDensity", L"amplitude spectral density");
    Add(PowerSpectralDensity, L"PowerSpectralDensity", L"power spectral density");
    Add(EnergySpectralDensity, L"EnergySpectralDensity", L"energy spectral density");
    Add(Order, L"Order", L"Order");
    Add(GraphUnit, L"GraphUnit", L"Graph Unit");
    Add(sameAsMeas, L"sameAsMeas", L"same as meas");
    Add(FrfFormat, L"FrfFormat", L"FRF Format");
    Add(frfFormats[0], L"default", L"default");
    Add(frfFormats[1], L"accelerance", L"accelerance");
    Add(frfFormats[2], L"mobility", L"mobility");
    Add(frfFormats[3], L"compliance", L"compliance");
    Add(frfFormats[4], L"dynamicmass", L"dynamic mass");
    Add(frfFormats[5], L"mechanicalimpedance", L"mechanical impedance");
    Add(frfFormats[6], L"dynamicstiffness", L"dynamic stiffness");
    Add(TimeAxisUnit, L"TimeAxisUnit", L"Time Axis Unit");
    Add(timeunit, L"timeunit", L"time unit", L"time axis unit can be time unit or degrees");
    Add(degrees, L"degrees", L"degrees", L"time axis unit can be time unit or degrees");
    AddText(HarmonicLines, L"HarmonicLines", t.harmonicLines);
    AddText(SidebandLines, L"SidebandLines", t.sidebandLines);
    AddText(PeriodicLines, L"PeriodicLines", t.periodicLines);
}

GraphPropertiesDlgTexts& graph_properties_dlg_texts() {
    static GraphPropertiesDlgTexts section;
    return section;
}

SynchTableTexts::SynchTableTexts() : TextSection(L"SynchTable") {
    Add(SubSynch, L"SubSynch", L"SubSynch", L"sum energy bellow speed frequency (text should be as short as possible)");
    Add(Synch, L"Synch", L"Synch", L"sum energy on speed frequencies (text should be as short as possible)");
    Add(NonSynch, L"NonSynch", L"NonSynch", L"total - synch - subsynch (text should be as short as possible)");
    Add(Elect, L"Elect", L"Elect", L"sum energy on power frequencies (text should be as short as possible)");
}

SynchTableTexts& synch_table_texts() {
    static SynchTableTexts section;
    return section;
}

RecordDlgTexts::RecordDlgTexts() : TextSection(L"RecordDlg") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(EditRecord, L"EditRecord", L"Record Settings");
    Add(TrigsLost, L"TrigsLost", L"Trigs lost");
    Add(NoData, L"NoData", L"No Data");
    AddText(Length, L"Length", t.length);
    Add(Time, L"Time", L"Time");
    Add(Date, L"Date", L"Date");
    AddText(FrequencyRange, L"FrequencyRange", t.frequencyRange);
    AddText(Group, L"Group", t.group);
    AddText(Pretrig, L"Pretrig", t.pretrig);
    AddText(RecTrigger, L"RecTrigger", t.recTrigger);
    AddText(RecTriggerFreerun, L"RecTriggerFreerun", t.recTriggerFreerun);
    AddText(RecTriggerExternal, L"RecTriggerExternal", t.recTriggerExternal);
    AddText(RecTriggerAmplitude, L"RecTriggerAmplitude", t.recTriggerAmplitude);
    Add(RequiredTime, L"RequiredTime", L"Time [minutes]");
    AddText(RequiredTimeManuallyStopped, L"RequiredTimeManuallyStopped", t.requiredTimeManuallyStopped);
}

RecordDlgTexts& record_dlg_texts() {
    static RecordDlgTexts section;
    return section;
}

RecorderTexts::RecorderTexts() : TextSection(L"Recorder") {
    Add(RecPreviewLoading, L"RecPreviewLoading", L"Loading preview");
    Add(RecSavingSelection, L"RecSavingSelection", L"Copying");
    Add(ExportToWav, L"ExportToWav", L"Export to wav");
    Add(ExportToWavSettings, L"ExportToWavSettings", L"Export to wav Settings");
    Add(Range, L"Range", L"Range");
    Add(RangeAuto, L"RangeAuto", L"auto");
    Add(RangeMax, L"RangeMax", L"max");
    Add(Mixer, L"Mixer", L"Mixer");
    Add(WavOverload, L"WavOverload", L"Wav overload");
}

RecorderTexts& recorder_texts() {
    static RecorderTexts section;
    return section;
}

PeltoDlgTexts::PeltoDlgTexts() : TextSection(L"PeltoDlg") {
    TranslatableTexts& t = detail::unbound_translatable_texts();
    Add(Channel, L"Channel", L"Channel");
    Add(UseTacho, L"UseTacho", L"Use tacho");
    Add(UseTachoYes, L"UseTachoYes", L"yes");
    Add(UseTachoNo, L"UseTachoNo", L"no");
    AddText(Velfmin, L"Velfmin", t.velfmin);
    AddText(VelLimitsMultiplier, L"VelLimitsMultiplier", t.velLimitsMultiplier);
    AddText(Accfmin, L"Accfmin", t.accfmin);
    AddText(AccLimitsMultiplier, L"AccLimitsMultiplier", t.accLimitsMultiplier);
}

PeltoDlgTexts& pelto_dlg_texts() {
    static PeltoDlgTexts section;
    return section;
}

PeltoTexts::PeltoTexts() : TextSection(L"Pelto") {
    Add(Settings, L"Settings", L"PELTO Settings");
    Add(PercentDistribution, L"PercentDistribution", L"% Distribution");
    Add(ConditionOk, L"ConditionOk", L"Machine is in good condition, no defect is found. Machine can be operated for unlimited period.");
    Add(ConditionWarning, L"ConditionWarning", L"The beginning of defect is found on the machine. Machine is not acceptable for a long period operation, it could be operated till the repair time only.");
    Add(ConditionDanger, L"ConditionDanger", L"There is a dangerous defect found on the machine,which can cause a damage of the machine. Machine shouldn’t be in operation.");
    Add(Unbalance, L"Unbalance", L"Unbalance found.");
    Add(Misalignment, L"Misalignment", L"Misalignment found.");
    Add(Looseness, L"Looseness", L"Looseness found.");
    Add(Other, L"Other", L"Other vibration problem sources found (not the unbalance, misalignment, looseness).");
    Add(BearingFailure, L"BearingFailure", L"Bearing failure found.");
}

PeltoTexts& pelto_texts() {
    static PeltoTexts section;
    return section;
}

MCADlgTexts::MCADlgTexts() : TextSection(L"MCADlg") {
    Add(_3Phases, L"_3Phases", L"3 Phases");
    Add(Phase, L"Phase", L"Phase");
    Add(Poles, L"Poles", L"Poles");
    Add(RotorBars, L"RotorBars", L"Rotor Bars");
    Add(LineFreq, L"LineFreq", L"Line Frequency");
    Add(SpeedFreq, L"SpeedFreq", L"Speed Frequency");
    Add(detect, L"detect", L"detect");
    Add(tacho, L"tacho", L"tacho");
    Add(from, L"from", L"from", L"meaning: detect from AC1");
}

MCADlgTexts& mca_dlg_texts() {
    static MCADlgTexts section;
    return section;
}

MCATexts::MCATexts() : TextSection(L"MCA") {
    Add(Rotor, L"Rotor", L"Rotor");
    Add(Stator, L"Stator", L"Stator");
    Add(Eccentricity, L"Eccentricity", L"Eccentricity");
    Add(Ecc, L"Ecc", L"Ecc.", L"Shortcut for eccentricity");
    Add(PowerQuality, L"PowerQuality", L"Power Quality");
    Add(MotorOk, L"MotorOk", L"Motor is in good condition, no defect is found.");
    Add(RotorWarning, L"RotorWarning", L"Warning! There is probably a resistance change in the rotor winding. Rotor bars or rings could be broken.");
    Add(RotorDanger, L"RotorDanger", L"Danger! Rotor bars are broken.");
    Add(StatorWarning, L"StatorWarning", L"Warning! A stator winding has probably current imbalance. This fault could be caused by change of winding resistance.");
    Add(StatorDanger, L"StatorDanger", L"Danger! In the stator winding are probably shorted turns. Another short circuit is possible.");
    Add(EccentricityWarning, L"EccentricityWarning", L"Warning! A motor air gap could be variable. It is caused by eccentric rotor.");
    Add(EccentricityDanger, L"EccentricityDanger", L"Danger! A motor air gap is variable. It is caused by eccentric rotor.");
    Add(PowerQualityWarning, L"PowerQualityWarning", L"Warning! Phase currents include harmonics. They are probably caused by drive influencing or electromagnetic asymmetry in motor.");
    Add(PowerQualityDanger, L"PowerQualityDanger", L"Danger! Phase currents include harmonics. They are probably caused by drive influencing or electromagnetic asymmetry in motor.");
}

MCATexts& mca_texts() {
    static MCATexts section;
    return section;
}

MavelDlgTexts::MavelDlgTexts() : TextSection(L"MavelDlg") {
    Add(Channel, L"Channel", L"Channel");
}

MavelDlgTexts& mavel_dlg_texts() {
    static MavelDlgTexts section;
    return section;
}

MavelTexts::MavelTexts() : TextSection(L"Mavel") {
    Add(Settings, L"Settings", L"Mavel Settings");
    Add(Grease, L"Grease", L"Grease");
    Add(Greased, L"Greased", L"Greased");
    Add(Of, L"Of", L"of");
}

MavelTexts& mavel_texts() {
    static MavelTexts section;
    return section;
}

BumpTestTexts::BumpTestTexts() : TextSection(L"BumpTest") {
    Add(Settings, L"Settings", L"Settings");
    Add(PressStartForMeasuring, L"PressStartForMeasuring", L"Press Start for measuring");
    Add(PressStartForMeasurementRepeating, L"PressStartForMeasurementRepeating", L"Press Start for measurement repeating");
    Add(MakeHits, L"MakeHits", L"Make several hits for trigger setting, then press Stop");
    Add(Mesg3, L"Mesg3", L"Make %d hits", L"%d will be replaced by number of hits");
}

BumpTestTexts& bump_test_texts() {
    static BumpTestTexts section;
    return section;
}

BumpTestDlgTexts::BumpTestDlgTexts() : TextSection(L"BumpTestDlg") {
    Add(Channel, L"Channel", L"Channel");
    Add(Hits, L"Hits", L"Hits");
    Add(PretrigPercent, L"PretrigPercent", L"Pretrig [%]");
    Add(AmplTrigLevelPewrcent, L"AmplTrigLevelPewrcent", L"Ampl Trig Level [%]");
}

BumpTestDlgTexts& bump_test_dlg_texts() {
    static BumpTestDlgTexts section;
    return section;
}

CalibDlgTexts::CalibDlgTexts() : TextSection(L"CalibDlg") {
    Add(Channel, L"Channel", L"Channel");
    Add(Fs, L"Fs", L"Sampling Frequency[%s]", L"%s will be replace with frequency unit");
    Add(NumberOfMeasurements, L"NumberOfMeasurements", L"Number of Measurements");
    Add(PeriodsDisplayed, L"PeriodsDisplayed", L"Periods displayed");
    Add(ExportToCsv, L"ExportToCsv", L"Export to csv");
    Add(CsvPath, L"CsvPath", L"Csv path");
    Add(Trigger, L"Trigger", L"Trigger");
    Add(TriggerAuto, L"TriggerAuto", L"auto");
    Add(TriggerUser, L"TriggerUser", L"user");
    Add(TriggerValue, L"TriggerValue", L"Trigger Value");
    Add(WaitForSettling, L"WaitForSettling", L"Wait for Settling");
    Add(Tolerance, L"Tolerance", L"Tolerance");
    Add(SettlingNS, L"SettlingNS", L"Settling NS");
    Add(MeasNS, L"MeasNS", L"Meas NS");
    Add(UseDcCanceler, L"UseDcCanceler", L"Use Dc Canceller");
    Add(UseFIR, L"UseFIR", L"Use FIR");
    Add(DeleteOldDataQuestion, L"DeleteOldDataQuestion", L"Delete old data?");
    Add(DataCouldNotBeDeleted, L"DataCouldNotBeDeleted", L"Data could not be deleted");
    Add(Highpass, L"Highpass", L"Highpass[Hz]");
    Add(Lowpass, L"Lowpass", L"Lowpass[Hz]");
    Add(Integrations, L"Integrations", L"Integrations");
    Add(Envelope, L"Envelope", L"Envelope");
}

CalibDlgTexts& calib_dlg_texts() {
    static CalibDlgTexts section;
    return section;
}

CalibTexts::CalibTexts() : TextSection(L"Calib") {
    Add(Settings, L"Settings", L"Calibration\nSettings");
    Add(ExportToCsv, L"ExportToCsv", L"Export to csv");
    Add(CannotOpenCsvFile, L"CannotOpenCsvFile", L"Cannot open csv file");
    Add(InitializingTrig, L"InitializingTrig", L"Initializing Trigger");
    Add(SettlingSignal, L"SettlingSignal", L"Settling Signal");
    Add(Connect, L"Connect", L"Connect");
    Add(Connected, L"Connected", L"Connected");
    Add(ConnectionError, L"ConnectionError", L"Connection Error");
    Add(CorruptedCommand, L"CorruptedCommand", L"Corrupted command");
    Add(UnknownCommand, L"UnknownCommand", L"Unknown command");
    Add(UnknownCommandFormat, L"UnknownCommandFormat", L"Unknown command format");
}

CalibTexts& calib_texts() {
    static CalibTexts section;
    return section;
}

SubtypesTexts::SubtypesTexts() : TextSection(L"Subtypes") {
    Add(SelectRequiredMeasurement, L"SelectRequiredMeasurement", L"Select required measurement");
    Add(subtypes[0], L"GENERAL", L"GENERAL");
    Add(subtypes[1], L"SPEED", L"SPEED");
    Add(subtypes[2], L"ISO_RMS", L"ISO RMS");
    Add(subtypes[3], L"BEARING_RMS", L"BEARING RMS");
    Add(subtypes[4], L"LBEARING_RMS", L"LBEARING RMS");
    Add(subtypes[5], L"OVERALL_RMS", L"OVERALL RMS");
    Add(subtypes[6], L"ISO_0P", L"ISO 0-P");
    Add(subtypes[7], L"BEARING_0P", L"BEARING 0-P");
    Add(subtypes[8], L"LBEARING_0P", L"LBEARING 0-P");
    Add(subtypes[9], L"OVERALL_0P", L"OVERALL 0-P");
    Add(subtypes[10], L"ISO_TIME", L"ISO TIME");
    Add(subtypes[11], L"BEARING_TIME", L"BEARING TIME");
    Add(subtypes[12], L"LBEARING_TIME", L"LBEARING TIME");
    Add(subtypes[13], L"OVERALL_TIME", L"OVERALL TIME");
    Add(subtypes[14], L"ISO_SPEC", L"ISO SPECTRUM");
    Add(subtypes[15], L"OVERALL_SPEC", L"OVERALL SPECTRUM");
}

SubtypesTexts& subtypes_texts() {
    static SubtypesTexts section;
    return section;
}

DateFormatTexts::DateFormatTexts() : TextSection(L"DateFormat") {
    Add(YearShortcut, L"YearShortcut", L"yyyy");
    Add(MonthShortcut, L"MonthShortcut", L"mm");
    Add(DayShortcut, L"DayShortcut", L"dd");
}

DateFormatTexts& date_format_texts() {
    static DateFormatTexts section;
    return section;
}

DateTimeDlgTexts::DateTimeDlgTexts() : TextSection(L"DateTimeDlg") {
    Add(Year, L"Year", L"Year");
    Add(Month, L"Month", L"Month");
    Add(Day, L"Day", L"Day");
    Add(Hour, L"Hour", L"Hour");
    Add(Minute, L"Minute", L"Minute");
    Add(Second, L"Second", L"Second");
}

DateTimeDlgTexts& date_time_dlg_texts() {
    static DateTimeDlgTexts section;
    return section;
}

AboutDlgTexts::AboutDlgTexts() : TextSection(L"AboutDlg") {
    Add(UptimeHours, L"UptimeHours", L"Hours:");
    Add(Capacity, L"Capacity", L"Disc Capacity:");
    Add(UsedSpace, L"UsedSpace", L"Used Space:");
    Add(FreeSpace, L"FreeSpace", L"Free Space:");
    Add(FlashCapacity, L"FlashCapacity", L"QM7_DISC Capacity:");
    Add(FlashUsedSpace, L"FlashUsedSpace", L"QM7_DISC Used Space:");
    Add(FlashFreeSpace, L"FlashFreeSpace", L"QM7_DISC Free Space:");
    Add(Built, L"Built", L"Built:");
    Add(Version, L"Version", L"Version:");
    Add(Install, L"Install", L"Installed:");
    Add(CalibrationDate, L"CalibrationDate", L"Calibration Date:");
    Add(CalibrationExp, L"CalibrationExp", L"Calibration Exp.:", L"Exp. = expiration");
    Add(Battery, L"Battery", L"Battery:");
    Add(CPU, L"CPU", L"CPU");
    Add(Computer, L"Computer", L"Computer");
    Add(HwVersion, L"HwVersion", L"Hw Version");
    Add(Charger, L"Charger", L"Charger");
}

AboutDlgTexts& about_dlg_texts() {
    static AboutDlgTexts section;
    return section;
}

BufferErrorTexts::BufferErrorTexts() : TextSection(L"BufferError") {
    Add(texts[0], L"E1", L"No Error");
    Add(texts[1], L"E2", L"Unknown Data Type");
    Add(texts[2], L"E3", L"Invalid meas setting");
    Add(texts[3], L"E4", L"Invalid channels setting");
    Add(texts[4], L"E5", L"Invalid sensor setting");
    Add(texts[5], L"E6", L"Invalid sensor position");
    Add(texts[6], L"E7", L"Invalid trigger setting");
    Add(texts[7], L"E8", L"Improper frequency ranges");
    Add(texts[8], L"E9", L"More than one channel used or improper frequency ranges");
    Add(texts[9], L"E10", L"Signal source error");
    Add(texts[10], L"E11", L"Undefined sensor serial number");
    Add(texts[11], L"E12", L"Unsupported sensor type");
    Add(texts[12], L"Eunknown", L"Unknown Error");
}

BufferErrorTexts& buffer_error_texts() {
    static BufferErrorTexts section;
    return section;
}

IsoSettingsDlgTexts::IsoSettingsDlgTexts() : TextSection(L"IsoSettingsDlg") {
    Add(IsoMachineGroup, L"IsoMachineGroup", L"ISO Machine Group");
    Add(IsoMachineFoundation, L"IsoMachineFoundation", L"ISO Machine Foundation");
    Add(Group, L"Group", L"Group");
    Add(GroupUndef, L"GroupUndef", L"undef");
    Add(NotUsed, L"NotUsed", L"not used");
    Add(Foundation, L"Foundation", L"Foundation");
    Add(FoundationRigid, L"FoundationRigid", L"rigid");
    Add(FoundationFlexible, L"FoundationFlexible", L"flexible");
    Add(groups[0], L"Group1", L"Large machines (rated power above 300kW) with a shaft height greater than 315 mm.");
    Add(groups[1], L"Group2", L"Medium-sized machines (rated power from 15 kW to 300 kW) and electrical machines with a shaft height between 160 and 315 mm.");
    Add(groups[2], L"Group3", L"Pumps with multivane impeller and with separate driver with rated power above 15 kW.");
    Add(groups[3], L"Group4", L"Pumps with multivane impeller and with integrated driver with rated power above 15 kW.");
}

IsoSettingsDlgTexts& iso_settings_dlg_texts() {
    static IsoSettingsDlgTexts section;
    return section;
}

NotesDlgTexts::NotesDlgTexts() : TextSection(L"NotesDlg") {
    Add(Select, L"Select", L"Select");
    Add(NewLine, L"NewLine", L"New\nLine");
    Add(Add_, L"Add", L"Add");
    Add(Edit, L"Edit", L"Edit");
    Add(EditText, L"EditText", L"Edit\nText");
    Add(NotesList, L"NotesList", L"Notes\nList");
    Add(Delete, L"Delete", L"Delete");
    Add(EditNote, L"EditNote", L"Edit Note");
    Add(UserFactory, L"UserFactory", L"User/\nFactory");
    Add(FactoryNotesList, L"FactoryNotesList", L"Factory Notes list");
    Add(UserNotesList, L"UserNotesList", L"User Notes list");
}

NotesDlgTexts& notes_dlg_texts() {
    static NotesDlgTexts section;
    return section;
}

PredefNotesTexts::PredefNotesTexts() : TextSection(L"PredefNotes") {
    Add(notes[0], L"N0", L"Machine is not running");
    Add(notes[1], L"N1", L"New bearing");
    Add(notes[2], L"N2", L"New motor");
    Add(notes[3], L"N3", L"New coupling");
    Add(notes[4], L"N4", L"New belt");
    Add(notes[5], L"N5", L"Unsteady operation");
    Add(notes[6], L"N6", L"Dirty machine");
    Add(notes[7], L"N7", L"Oil under machine");
    Add(notes[8], L"N8", L"High noise");
    Add(notes[9], L"N9", L"Suspicious noise");
    Add(notes[10], L"N10", L"High temperature");
    Add(notes[11], L"N11", L"Gauge does not work correctly");
    Add(notes[12], L"N12", L"Machine under service");
    Add(notes[13], L"N13", L"Mounting bolt missing");
    Add(notes[14], L"N14", L"Mounting bolt broken");
    Add(notes[15], L"N15", L"Welds broken");
    Add(notes[16], L"N16", L"Structural cracks");
    Add(notes[17], L"N17", L"Floor cracks");
    Add(notes[18], L"N18", L"Foundation crack");
    Add(notes[19], L"N19", L"Corrosion");
    Add(notes[20], L"N20", L"Missing component");
    Add(notes[21], L"N21", L"Dust around machine");
    Add(notes[22], L"N22", L"Soft foot");
    Add(notes[23], L"N23", L"No lubrication");
    Add(notes[24], L"N24", L"Weak lubrication");
    Add(notes[25], L"N25", L"Oil/Grease flows from bearing");
}

PredefNotesTexts& predef_notes_texts() {
    static PredefNotesTexts section;
    return section;
}

StethoscopeTexts::StethoscopeTexts() : TextSection(L"Stethoscope") {
    Add(PeakLevel, L"PeakLevel", L"Peak Level");
    Add(Buffering, L"Buffering", L"Buffering");
    Add(Volume, L"Volume", L"Volume");
    Add(PlaybackSettings, L"PlaybackSettings", L"Playback Settings");
    Add(Mute, L"Mute", L"Mute");
    Add(Unmute, L"Unmute", L"Unmute");
    Add(Left, L"Left", L"Left", L"means Left channel");
    Add(Right, L"Right", L"Right", L"means Right channel");
}

StethoscopeTexts& stethoscope_texts() {
    static StethoscopeTexts section;
    return section;
}

StethoscopeDialogTexts::StethoscopeDialogTexts() : TextSection(L"StethoscopeDialog") {
    Add(PlaybackSpeed, L"PlaybackSpeed", L"Playback speed");
    Add(Stereo, L"Stereo", L"Stereo");
}

StethoscopeDialogTexts& stethoscope_dialog_texts() {
    static StethoscopeDialogTexts section;
    return section;
}

BearingSettingsDlgTexts::BearingSettingsDlgTexts() : TextSection(L"BearingSettingsDlg") {
    Add(Bearing, L"Bearing", L"Bearing");
    Add(BearingDesignation, L"BearingDesignation", L"Bearing Designation");
    Add(Reading, L"Reading", L"Reading Bearing Database");
    Add(Import, L"Import", L"Importing Bearing Database");
    Add(Error, L"Error", L"Bearing database error");
    Add(BearingFaults, L"BearingFaults", L"Bearing Faults");
    Add(BearingTypeDatabase, L"BearingTypeDatabase", L"database");
    Add(BearingRotationRace, L"BearingRotationRace", L"Rotating Race", L"Rotating Race: It is not speed. It defines, whether inner or outer race rotates. We suppose mechanically, that always one race is fixed and one race rotates.");
    Add(RotationRaceIn, L"RotationRaceIn", L"inner");
    Add(RotationRaceOut, L"RotationRaceOut", L"outer");
    Add(NB, L"NB", L"Number of Balls");
    Add(BD, L"BD", L"Ball Diameter");
    Add(PD, L"PD", L"Bearing Pitch Diameter");
    Add(FI, L"FI", L"Contact Angle");
    Add(FTF, L"FTF", L"FTF");
    Add(BSF, L"BSF", L"BSF");
    Add(BSF2, L"BSF2", L"BSF2");
    Add(BPFO, L"BPFO", L"BPFO");
    Add(BPFI, L"BPFI", L"BPFI");
}

BearingSettingsDlgTexts& bearing_settings_dlg_texts() {
    static BearingSettingsDlgTexts section;
    return section;
}

BearingDatabaseErrorTexts::BearingDatabaseErrorTexts() : TextSection(L"BearingDatabaseError") {
    Add(texts[0], L"E1", L"Unknown error in bearing database");
    Add(texts[1], L"E2", L"Bearing database could not be found");
    Add(texts[2], L"E3", L"Could not read from bearing database");
    Add(texts[3], L"E4", L"Could not write to bearing database");
    Add(texts[4], L"E5", L"Unvalid bearing database file");
    Add(texts[5], L"E6", L"Uncompatible bearing database file");
    Add(texts[6], L"E7", L"Damaged bearing database file");
    Add(texts[7], L"E8", L"Verification error");
    Add(texts[8], L"E9", L"Verification error (reading)");
}

BearingDatabaseErrorTexts& bearing_database_error_texts() {
    static BearingDatabaseErrorTexts section;
    return section;
}

AnalyzerExportTexts::AnalyzerExportTexts() : TextSection(L"AnalyzerExport") {
    Add(CannotOpen, L"CannotOpen", L"Cannot open %s", L"%s will be replaced with name of project");
    Add(CannotExport, L"CannotExport", L"Cannot export %s", L"%s will be replaced with name of project");
    Add(ProjectIsStructured, L"ProjectIsStructured", L"Project is structured");
    Add(CannotSave, L"CannotSave", L"Cannot save %s", L"%s will be replaced with name of project");
}

AnalyzerExportTexts& analyzer_export_texts() {
    static AnalyzerExportTexts section;
    return section;
}

QRBTexts::QRBTexts() : TextSection(L"QRB") {
    Add(ButtonView, L"ButtonView", L"View");
    Add(ButtonFit, L"ButtonFit", L"Fit");
    Add(ButtonSave, L"ButtonSave", L"Save");
    Add(ButtonSave180, L"ButtonSave180", L"Save\n180°", L"180° means phase shift 180° before save");
    Add(Button180On, L"Button180On", L"180°\nOn", L"Button turns ON the functionality 180°");
    Add(Button180Off, L"Button180Off", L"180°\nOff", L"Button turns OFF the functionality 180°");
    Add(ButtonStartAnimation, L"ButtonStartAnimation", L"Start\nAnimation");
    Add(ButtonStopAnimation, L"ButtonStopAnimation", L"Stop\nAnimation");
    Add(ButtonEnterDirection, L"ButtonEnterDirection", L"Enter\nDirection");
    Add(ButtonBlinkOn, L"ButtonBlinkOn", L"Blink\nOn", L"Button turns ON the functionality Blink");
    Add(ButtonBlinkOff, L"ButtonBlinkOff", L"Blink\nOff", L"Button turns OFF the functionality Blink");
    Add(ButtonHideOn, L"ButtonHideOn", L"Hide\nOn", L"Button turns ON the functionality Hide");
    Add(ButtonHideOff, L"ButtonHideOff", L"Hide\nOff", L"Button turns OFF the functionality Hide");
    Add(DirectionNumber, L"DirectionNumber", L"Direction number");
    Add(Direction, L"Direction", L"Direction");
    Add(Point, L"Point", L"Point");
    Add(Zoom, L"Zoom", L"Zoom");
    Add(Move, L"Move", L"Move");
    Add(Rotate, L"Rotate", L"Rotate");
    Add(QRBSettings, L"QRBSettings", L"QRB\nSettings");
    Add(Reference, L"Reference", L"Reference Direction");
    Add(Freq, L"Freq", L"Frequency for Animation");
    Add(VibrationScale, L"VibrationScale", L"Vibration Scale");
    Add(PlaybackSpeed, L"PlaybackSpeed", L"Playback Speed");
    Add(Scale, L"Scale", L"Scale");
    Add(Speed, L"Speed", L"Speed");
    Add(ParamChanged, L"ParamChanged", L"Parameters was changed. All measurements will be deleted.");
    Add(RefDirNtf, L"RefDirNtf", L"Reference direction selected.\nMeasurement is not possible.");
    Add(DirsHidden, L"DirsHidden", L"Measured directions are hidden.");
    Add(DirsBlinking, L"DirsBlinking", L"Unmeasured directions are blinking.");
    Add(PhaseShift180, L"PhaseShift180", L"Phase shift 180°");
    Add(ProjectExists, L"ProjectExists", L"Project %s exists.", L"%s will be replaced with name of project");
    Add(RewriteGeometryQuestion, L"RewriteGeometryQuestion", L"Rewrite the geometry?");
}

QRBTexts& qrb_texts() {
    static QRBTexts section;
    return section;
}

SpeedDetectionTexts::SpeedDetectionTexts() : TextSection(L"SpeedDetection") {
    Add(SpeedDetection, L"SpeedDetection", L"Speed Detection");
    Add(LineFreqDetection, L"LineFreqDetection", L"Line Frequency Detection");
    Add(LineFreqAndSpeedDetection, L"LineFreqAndSpeedDetection", L"Line Frequency and Speed Detection");
    Add(EnterLineFreq, L"EnterLineFreq", L"Enter line frequency");
    Add(EnterSpeedWarning, L"EnterSpeedWarning", L"Warning! If tacho sensor is used then tacho speed has priority.");
    Add(SpeedEntryRequired, L"SpeedEntryRequired", L"Speed entry required");
    Add(LineFreqEntryRequired, L"LineFreqEntryRequired", L"Line frequency entry required");
    Add(SpeedCouldNotBeDetected, L"SpeedCouldNotBeDetected", L"Speed could not be detected");
    Add(SpeedCouldNotBeMeasured, L"SpeedCouldNotBeMeasured", L"Speed could not be measured");
    Add(LineFreqCouldNotBeDetected, L"LineFreqCouldNotBeDetected", L"Line frequency could not be detected");
    Add(SpeedAndLineFreqCouldNotBeDetected, L"SpeedAndLineFreqCouldNotBeDetected", L"Speed and line frequency could not be detected");
    Add(ImproperSensor, L"ImproperSensor", L"Improper sensor");
    Add(VibrationNotFound, L"VibrationNotFound", L"Vibration sensor not found!");
}

SpeedDetectionTexts& speed_detection_texts() {
    static SpeedDetectionTexts section;
    return section;
}

UltrasoundTexts::UltrasoundTexts() : TextSection(L"Ultrasound") {
    Add(UltrasoundSettings, L"UltrasoundSettings", L"Ultrasound\nSettings");
    Add(ScaleMin, L"ScaleMin", L"Scale - minimum");
    Add(ScaleMax, L"ScaleMax", L"Scale - maximum");
    Add(Level, L"Level", L"Level");
    Add(ShockFactor, L"ShockFactor", L"Shock Factor");
    Add(Warning, L"Warning", L"Warning! Signal in headphones is about 1 second delayed.");
    Add(AutoScaleBtn, L"AutoScaleBtn", L"Auto\nScale");
}

UltrasoundTexts& ultrasound_texts() {
    static UltrasoundTexts section;
    return section;
}

CameraTexts::CameraTexts() : TextSection(L"Camera") {
    Add(Capture, L"Capture", L"Capture");
    Add(CameraNotConnected, L"CameraNotConnected", L"Camera is not connected");
    Add(ErrorWhileConnecting, L"ErrorWhileConnecting", L"Error while connecting camera device");
    Add(ErrorWhileInitializing, L"ErrorWhileInitializing", L"Error while initializing camera device");
    Add(ErrorWhileProcessing, L"ErrorWhileProcessing", L"Error while processing");
    Add(ErrorWhileStartingPreview, L"ErrorWhileStartingPreview", L"Error while starting preview");
    Add(ErrorWhileStoppingPreview, L"ErrorWhileStoppingPreview", L"Error while stopping preview");
    Add(ErrorWhileStartingRecord, L"ErrorWhileStartingRecord", L"Error while starting record");
    Add(ErrorWhileStoppingRecord, L"ErrorWhileStoppingRecord", L"Error while stopping record");
    Add(ErrorWhileTakingPhoto, L"ErrorWhileTakingPhoto", L"Error while taking photo");
}

CameraTexts& camera_texts() {
    static CameraTexts section;
    return section;
}

IRCameraTexts::IRCameraTexts() : TextSection(L"IRCamera") {
    Add(Min, L"Min", L"Min");
    Add(Max, L"Max", L"Max");
    Add(Cursor, L"Cursor", L"Cursor");
    Add(Emissivity, L"Emissivity", L"Emissivity");
    Add(ColorSpectrum, L"ColorSpectrum", L"Color Spectrum");
    Add(ColorSpectrumColored, L"ColorSpectrumColored", L"colored");
    Add(ColorSpectrumBaW, L"ColorSpectrumBaW", L"black and white");
    Add(Loading, L"Loading", L"Loading");
    Add(Run, L"Run", L"Run");
    Add(Pause, L"Pause", L"Pause");
    Add(ExportRAW, L"ExportRAW", L"Export\nRAW");
    Add(IRCameraNotConnected, L"IRCameraNotConnected", L"IR camera is not connected");
    Add(ErrorWhileOpening, L"ErrorWhileOpening", L"Error while opening");
    Add(ErrorWhileReadingData, L"ErrorWhileReadingData", L"Error while reading data");
    Add(ErrorWhileReadingImage, L"ErrorWhileReadingImage", L"Error while reading image");
    Add(IRCameraNotInstalled, L"IRCameraNotInstalled", L"IR camera is not installed");
    Add(IRCameraCalibration, L"IRCameraCalibration", L"IR Camera Calibration");
    Add(Calibrate, L"Calibrate", L"Calibrate");
    Add(EnterTemperatureValue, L"EnterTemperatureValue", L"Enter temperature value at cursor position");
    Add(CalibrationProcedure, L"CalibrationProcedure", L"Calibration procedure");
    Add(CalibrationInfo, L"CalibrationInfo", L"Make captures of two objects with different temperatures and enter their temperatures into the device. For calibration you have to know the real temperature of these objects.");
    Add(ResetCalibration, L"ResetCalibration", L"Reset Calibration");
    Add(TemperatrureCalibration, L"TemperatrureCalibration", L"Temperature Calibration");
    Add(IRCorrection, L"IRCorrection", L"IR Image Correction");
    Add(IRCorrectionInfo, L"IRCorrectionInfo", L"Set the IR camera to see uniform temperature scene. Then press \"Calibrate\".");
    Add(IRCorrectionWarmUpMessage, L"IRCorrectionWarmUpMessage", L"IR image distortion may be caused by insufficient warm-up of the IR camera. After connecting the IR camera, wait at least 5 minutes before running the IR Image Correction.");
    Add(CalibrationDone, L"CalibrationDone", L"Calibration done");
    Add(ResetCompleted, L"ResetCompleted", L"Reset completed");
}

IRCameraTexts& ir_camera_texts() {
    static IRCameraTexts section;
    return section;
}

GaleryTexts::GaleryTexts() : TextSection(L"Galery") {
    Add(Sort, L"Sort", L"Sort");
    Add(byTimeFromNewest, L"byTimeFromNewest", L"by time (from newest)");
    Add(byTimeFromOldest, L"byTimeFromOldest", L"by time (from oldest)");
    Add(byNameAZ, L"byNameAZ", L"by name (A-Z)");
    Add(byNameZA, L"byNameZA", L"by name (Z-A)");
}

GaleryTexts& galery_texts() {
    static GaleryTexts section;
    return section;
}

CalculatorTexts::CalculatorTexts() : TextSection(L"Calculator") {
    Add(CALCULATOR, L"CALCULATOR", L"CALCULATOR");
    Add(StandardCalculator, L"StandardCalculator", L"Standard Calculator");
    Add(ScientificCalculator, L"ScientificCalculator", L"Scientific Calculator");
    Add(UnitsConverter, L"UnitsConverter", L"Units Converter");
    Add(From, L"From", L"From");
    Add(To, L"To", L"To");
    Add(VIBRATIONCALCULATOR, L"VIBRATIONCALCULATOR", L"VIBRATION CALCULATOR");
    Add(VibrationUnitsConverter, L"VibrationUnitsConverter", L"Vibration Units Converter");
    Add(BearingsCalculator, L"BearingsCalculator", L"Bearings Calculator");
    Add(BeltFrequencyCalculator, L"BeltFrequencyCalculator", L"Belt Frequency Calculator");
    Add(GearboxCalculator, L"GearboxCalculator", L"Gearbox Calculator");
}

CalculatorTexts& calculator_texts() {
    static CalculatorTexts section;
    return section;
}

BearingsCalculatorTexts::BearingsCalculatorTexts() : TextSection(L"BearingsCalculator") {
    Add(Designation, L"Designation", L"Designation (if is available)");
    Add(NmbBalls, L"NmbBalls", L"Number of balls", L"Nb");
    Add(BallDiam, L"BallDiam", L"Ball diameter", L"Bd");
    Add(PitchDiam, L"PitchDiam", L"Pitch diameter", L"Pd");
    Add(ContactAngle, L"ContactAngle", L"Contact angle", L"φ");
}

BearingsCalculatorTexts& bearings_calculator_texts() {
    static BearingsCalculatorTexts section;
    return section;
}

BeltFreqCalculatorTexts::BeltFreqCalculatorTexts() : TextSection(L"BeltFreqCalculator") {
    Add(DrivingSheaveSpeed, L"DrivingSheaveSpeed", L"Driving sheave speed");
    Add(DrivenSheaveSpeed, L"DrivenSheaveSpeed", L"Driven sheave speed");
    Add(DrivingSheaveDiameter, L"DrivingSheaveDiameter", L"Driving sheave diameter");
    Add(DrivenSheaveDiameter, L"DrivenSheaveDiameter", L"Driven sheave diameter");
    Add(BeltLength, L"BeltLength", L"Belt length");
    Add(SheaveCentersDistance, L"SheaveCentersDistance", L"Sheave centers distance");
    Add(BeltFreq, L"BeltFreq", L"Belt frequency");
}

BeltFreqCalculatorTexts& belt_freq_calculator_texts() {
    static BeltFreqCalculatorTexts section;
    return section;
}

GearboxCalculatorTexts::GearboxCalculatorTexts() : TextSection(L"GearboxCalculator") {
    Add(NmbOfTeeth, L"NmbOfTeeth", L"Number of teeth");
    Add(GearmeshFreq, L"GearmeshFreq", L"Gearmesh frequency");
    Add(OutputSpeed, L"OutputSpeed", L"Output speed");
    Add(Stage, L"Stage", L"Stage");
}

GearboxCalculatorTexts& gearbox_calculator_texts() {
    static GearboxCalculatorTexts section;
    return section;
}

LimitsTexts::LimitsTexts() : TextSection(L"Limits") {
    Add(Limits, L"Limits", L"Limits");
    Add(LimitValue, L"LimitValue", L"Limit Value");
    Add(Type, L"Type", L"Type");
    Add(TypeTarvel, L"TypeTarvel", L"Tarvel");
    Add(TypeIso20816, L"TypeIso20816", L"ISO 20816");
    Add(TypeUser, L"TypeUser", L"user");
    Add(TypeNone, L"TypeNone", L"none");
    Add(LimitsMultiplier, L"LimitsMultiplier", L"Limits Multiplier");
    Add(Alarm, L"Alarm", L"Alarm");
    Add(Ok, L"Ok", L"Ok");
    Add(Warning, L"Warning", L"Warning");
    Add(Alert, L"Alert", L"Alert");
    Add(Danger, L"Danger", L"Danger");
    Add(AddLimitValue, L"AddLimitValue", L"Add Limit Value");
    Add(edit, L"edit", L"edit");
    Add(delete_, L"delete", L"delete");
    Add(MsgNotSortLimits, L"MsgNotSortLimits", L"Limit value must be greater than previous and lower than following value.");
    Add(MsgIsoSelGrpWrn, L"MsgIsoSelGrpWrn", L"The Machine Group is not defined");
}

LimitsTexts& limits_texts() {
    static LimitsTexts section;
    return section;
}

WavAnimationTexts::WavAnimationTexts() : TextSection(L"WavAnimation") {
    Add(Control, L"Control", L"Control");
    Add(View, L"View", L"View");
    Add(Model, L"Model", L"Model");
    Add(ChannelForDirection, L"ChannelForDirection", L"Channel for direction %d", L"%d will be replaced by direction number");
    Add(ErrLoadingModel, L"ErrLoadingModel", L"Error while loading model");
}

WavAnimationTexts& wav_animation_texts() {
    static WavAnimationTexts section;
    return section;
}

std::vector<TextSection*> catalogue_sections() {
    return {
        &localization_texts(),
        &alphabet_texts(),
        &keyboard_texts(),
        &common_texts(),
        &signal_source_texts(),
        &moduls_texts(),
        &buttons_texts(),
        &dlg_find_texts(),
        &graph_texts(),
        &menu_texts(),
        &menu_sensors_texts(),
        &menu_globals_texts(),
        &shortcuts_dlg_texts(),
        &profiles_texts(),
        &runup_globals_texts(),
        &runup_globals_time_units_texts(),
        &menu_balancer_texts(),
        &menu_balancer_settings_texts(),
        &menu_meas_texts(),
        &menu_analyzer_texts(),
        &menu_project_texts(),
        &launcher_texts(),
        &analyzer_texts(),
        &messages_texts(),
        &meas_dlg_texts(),
        &global_dlg_texts(),
        &trig_dlg_texts(),
        &tacho_sensor_dlg_texts(),
        &sensor_dlg_texts(),
        &balancer_texts(),
        &balancer_error_texts(),
        &balancer_protocol_texts(),
        &balancer_basic_dlg_texts(),
        &balancer_rotor_dlg_texts(),
        &error_texts(),
        &device_msg_texts(),
        &graph_properties_dlg_texts(),
        &synch_table_texts(),
        &record_dlg_texts(),
        &recorder_texts(),
        &pelto_dlg_texts(),
        &pelto_texts(),
        &mca_dlg_texts(),
        &mca_texts(),
        &mavel_dlg_texts(),
        &mavel_texts(),
        &bump_test_texts(),
        &bump_test_dlg_texts(),
        &calib_dlg_texts(),
        &calib_texts(),
        &subtypes_texts(),
        &date_format_texts(),
        &date_time_dlg_texts(),
        &about_dlg_texts(),
        &interface_error_texts(),
        &buffer_error_texts(),
        &iso_settings_dlg_texts(),
        &notes_dlg_texts(),
        &predef_notes_texts(),
        &stethoscope_texts(),
        &stethoscope_dialog_texts(),
        &bearing_settings_dlg_texts(),
        &bearing_database_error_texts(),
        &analyzer_export_texts(),
        &qrb_texts(),
        &speed_detection_texts(),
        &ultrasound_texts(),
        &camera_texts(),
        &ir_camera_texts(),
        &galery_texts(),
        &calculator_texts(),
        &bearings_calculator_texts(),
        &belt_freq_calculator_texts(),
        &gearbox_calculator_texts(),
        &limits_texts(),
    };
}

}  // namespace k2210
