// File names, folder names and extensions that several components use to
// find their own data. A name with a leading point is an extension appended to
// a base name. The folders these names live in (program folder, its picture
// folder, the balancer and balancing-protocol folders, ...) are resolved once
// at start-up by app_paths() (platform/paths), which every component reads.
#pragma once

namespace names::files {

// Data side.
inline constexpr wchar_t kSettingsFile[] = L"QM7.cfg";
inline constexpr wchar_t kCalibrationInfoFile[] = L"calibration.txt";
inline constexpr wchar_t kIconsFile[] = L"icons.json";
inline constexpr wchar_t kSensorsFile[] = L"sensors.json";
inline constexpr wchar_t kSensorExt[] = L".lin";
inline constexpr wchar_t kModelExt[] = L".model";
inline constexpr wchar_t kColorSchemeExt[] = L".col";
inline constexpr wchar_t kColorSchemeCopySuffix[] = L".cpy";
inline constexpr wchar_t kBalancingReport1Template[] = L"bal1_templ.rtf";
inline constexpr wchar_t kBalancingReport2Template[] = L"bal2_templ.rtf";
inline constexpr wchar_t kMeasTemplatesFile[] = L"meas_templates";
inline constexpr wchar_t kBalancerProtocolFolder[] = L"QM7balancer_protocol";
inline constexpr wchar_t kBearingDatabaseFile[] = L"bdx01.qm7";
inline constexpr wchar_t kBearingTableCsv[] = L"BearTable.csv";

// Program side.
inline constexpr wchar_t kDriverInstallBatch[] = L"u72.bat";
inline constexpr wchar_t kRemoteBatch[] = L"remote.bat";
inline constexpr wchar_t kHelpPage[] = L"help.htm";
inline constexpr wchar_t kLanguageFileExt[] = L".txt";
inline constexpr wchar_t kStethoscopeFolder[] = L"stethoscope";
inline constexpr wchar_t kStethoscopePicture[] = L"stethoscope.bmp";
inline constexpr wchar_t kMassSymbol[] = L"mass.emf";
inline constexpr wchar_t kMassSymbolT[] = L"mass-t.emf";

// Parts of the balancing instruction picture paths.
inline constexpr wchar_t kArrangement01[] = L"01";
inline constexpr wchar_t kArrangement02[] = L"02";
inline constexpr wchar_t kArrangement03[] = L"03";
inline constexpr wchar_t kArrangement04[] = L"04";
inline constexpr wchar_t kArrangement05[] = L"05";
inline constexpr wchar_t kPictureNone[] = L"none";
inline constexpr wchar_t kLeft[] = L"left";
inline constexpr wchar_t kRight[] = L"right";
inline constexpr wchar_t kPlane1[] = L"plane1";
inline constexpr wchar_t kPlane2[] = L"plane2";
inline constexpr wchar_t kStepInit[] = L"init";
inline constexpr wchar_t kStepTrial[] = L"trial";
inline constexpr wchar_t kStepCorrection[] = L"correction";
inline constexpr wchar_t kPartBase[] = L"base";
inline constexpr wchar_t kPartMovie[] = L"movie";
inline constexpr wchar_t kPartAnim[] = L"anim";

// The folder of a rotor arrangement code (0, 1, 2, 3, 6); null for any other
// code, whose picture is the fall-back kPictureNone.
inline const wchar_t* arrangement_folder(int code) {
    switch (code) {
        case 0: return kArrangement01;
        case 1: return kArrangement02;
        case 2: return kArrangement03;
        case 3: return kArrangement04;
        case 6: return kArrangement05;
        default: return nullptr;
    }
}

// Exports and updates.
inline constexpr wchar_t kCsvFolder[] = L"csv";
inline constexpr wchar_t kUffFolder[] = L"uff";
inline constexpr wchar_t kWavFolder[] = L"wav";
inline constexpr wchar_t kUpdateExt[] = L"up3";
inline constexpr wchar_t kDriverExt[] = L"driver";

}  // namespace names::files
