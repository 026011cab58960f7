// Section "USB SERIAL": the USB-serial library and the simulated unit's
// signal file, and the first start's defaults of both.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/files/paths.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/base/logger.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/setting_field.h"
#include "platform/settings/usb_serial_settings.h"
#include "platform/system/ftdi/ftdi_api.h"

namespace fs = std::filesystem;

namespace {

using K = SettingKind;

constexpr SettingField<UsbSerialSettings> kUsbSerialFields[] = {
    setting<&UsbSerialSettings::library>(kUsbSerialLibraryKey, K::Text),
    setting<&UsbSerialSettings::simulatorFile>(kUsbSerialSimulatorFileKey, K::Text),
};

bool is_file(const std::string& native) {
    std::error_code ec;
    return fs::is_regular_file(native, ec);
}

// The amplitudes in mV at 100 mV/g: 1 mV at 1x (24.75 Hz) reads 0.63 mm/s.
constexpr char kDefaultText[] = R"(# The simulated USB measuring unit's signal file, written by the program's
# first start into its data folder; the settings' [USB SERIAL] "simulator
# file" names it. Changes take effect at the next measurement start.
#
# Keys (millivolts at the unit's input, <c> the channel 0..3):
#   speed = <Hz>  or  speed = <from Hz> <to Hz> <seconds>  (a run-up)
#   order<c> = <order> <RMS mV> [<phase deg>]   locked to the rotation,
#              the phase counted from the rising tacho edge
#   sine<c> = <Hz> <RMS mV>   noise<c> = <RMS mV>   offset<c> = <mV>
#   burst<c> = <Hz> <peak mV> <decay s> <interval s>   decaying hits
#   dc<c> = <mV>   tacho = <pulses per revolution>   pulse = <Hz>
[unit]
# A machine at 1485 RPM, one tacho pulse per revolution.
speed = 24.75
tacho = 1

# Drive end, horizontal: unbalance (1x 4.4 mm/s), misalignment (2x, 3x),
# the outer race's ball-pass tone (3.58x) and broadband noise (0.02 g).
order0 = 1 7.0 30
order0 = 2 3.5 80
order0 = 3 1.5 150
order0 = 3.58 1.2 0
noise0 = 2.0

# Drive end, vertical.
order1 = 1 5.5 120
order1 = 2 2.5 200
order1 = 3 1.2 260
order1 = 3.58 0.8 45
noise1 = 2.0

# Non-drive end, horizontal.
order2 = 1 4.0 210
order2 = 2 2.0 300
order2 = 3 1.0 20
noise2 = 1.5

# Non-drive end, vertical.
order3 = 1 3.0 300
order3 = 2 1.5 30
order3 = 3 0.8 100
noise3 = 1.5

# A process value on the first DC input.
dc0 = 4000
)";

}  // namespace

void AppSettings::LoadUsbSerial() {
    const UsbSerialSettings defaults;
    load_settings(Cfg(), kUsbSerialSection, kUsbSerialFields, settings_records().usbSerial, defaults);
}

void AppSettings::SaveUsbSerial() {
    if (!HasFile()) return;
    save_settings(Cfg(), kUsbSerialSection, kUsbSerialFields, settings_records().usbSerial);
    SaveIfWriteThrough();
}

const std::string& default_simulated_unit_text() {
    static const std::string text(kDefaultText);
    return text;
}

bool write_default_simulated_unit_file(const std::wstring& path) {
    const std::string native = host::native_path(path);
    if (is_file(native)) return true;
    {
        std::ofstream out(native, std::ios::binary);
        out << default_simulated_unit_text();
        out.flush();
        if (!out) {
            main_log().Log(0, L"The simulated unit's file %s cannot be written", path);
            out.close();
            std::error_code ec;
            fs::remove(native, ec);
            return false;
        }
    }
    main_log().Log(0, L"The simulated unit's file %s written", path);
    return true;
}

void make_first_start_usb_serial(UsbSerialSettings& record, const std::wstring& programDir,
                                 const std::wstring& dataDir) {
    const std::string simulated =
        host::native_path(k2210::join_path(programDir, host::from_utf8(kSimulatedUnitLibraryName)));
    record.library = host::from_utf8(is_file(simulated) ? simulated : std::string(kDefaultFtdiLibraryPath));
    const std::wstring file = k2210::join_path(dataDir, kSimulatedUnitFileName);
    record.simulatorFile = write_default_simulated_unit_file(file) ? host::from_utf8(host::native_path(file)) : L"";
}

void apply_usb_serial_settings(const UsbSerialSettings& record, const std::wstring& dataDir) {
    // The loader takes only an absolute path of a trusted file and says why
    // it refused another.
    set_ftdi_library_path(record.library.empty() ? std::string() : host::native_path(record.library));
    if (record.simulatorFile.empty()) return;
    std::string file = host::native_path(record.simulatorFile);
    if (file.front() != '/') file = host::native_path(k2210::join_path(dataDir, record.simulatorFile));
    if (!is_file(file)) {
        main_log().Log(0, L"The simulated unit's file %S is missing", file.c_str());
        return;
    }
    name_simulated_unit_file(file);
}

void prepare_usb_serial(AppSettings& store, bool firstStart, const std::wstring& programDir,
                        const std::wstring& dataDir) {
    UsbSerialSettings& record = settings_records().usbSerial;
    if (firstStart) {
        make_first_start_usb_serial(record, programDir, dataDir);
        store.SaveUsbSerial();
        main_log().Log(0, L"First start: USB-serial library %s", record.library);
    } else {
        store.LoadUsbSerial();
    }
    apply_usb_serial_settings(record, dataDir);
}
