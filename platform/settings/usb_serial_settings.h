// Where the USB measuring unit's library comes from: the settings section
// "[USB SERIAL]" (the record is UsbSerialSettings, module_settings.h), the
// defaults a first start writes, and handing the settings to the loader.
//
// On a first start (no settings file yet) the program plays the simulated
// unit when its library lies beside the program, with a rotating machine in
// the data folder's "usb_unit_sim.cfg"; a real unit needs the vendor
// library's absolute path in "library".
#pragma once

#include <string>

#include "platform/settings/module_settings.h"

class AppSettings;

inline constexpr wchar_t kUsbSerialSection[] = L"USB SERIAL";
inline constexpr wchar_t kUsbSerialLibraryKey[] = L"library";
inline constexpr wchar_t kUsbSerialSimulatorFileKey[] = L"simulator file";
// The signal file a first start writes into the data folder.
inline constexpr wchar_t kSimulatedUnitFileName[] = L"usb_unit_sim.cfg";

// The first start's signal file: one unit playing a machine at 24.75 Hz
// (1485 RPM) on four accelerometer channels (1x, 2x and 3x the running speed
// at their own amplitudes and phases, an outer-race bearing tone and
// broadband noise), a DC value and a tacho of one pulse per revolution. With
// the default sensors (100 mV/g) that reads a few mm/s and hundredths of g.
const std::string& default_simulated_unit_text();

// Writes that text to `path` unless a file is there (a user's own is kept);
// false when the file is missing afterwards.
bool write_default_simulated_unit_file(const std::wstring& path);

// The first start's settings into `record`: the library = the simulated
// unit's library in `programDir` when that file exists, else the vendor
// library's usual path; the signal file = the data folder's, written when
// missing.
void make_first_start_usb_serial(UsbSerialSettings& record, const std::wstring& programDir,
                                 const std::wstring& dataDir);

// The library path for the loader and the signal file for the simulated
// unit (a relative one taken from `dataDir`; a missing one is logged and not
// named). Before load_ftdi_library.
void apply_usb_serial_settings(const UsbSerialSettings& record, const std::wstring& dataDir);

// The start-up's step before the library loads: on a first start the
// defaults above, written into the settings file; else the file's keys.
// Then applied. `firstStart`: the settings file did not exist before the
// store got its paths.
void prepare_usb_serial(AppSettings& store, bool firstStart, const std::wstring& programDir,
                        const std::wstring& dataDir);
