// A known sine played by each kind of source the board table can name: the
// simulated USB unit (loaded as the USB-serial library, its signal from the
// file K2_USB_UNIT_SIM names), the demo source (a profile in the data folder's
// "demo" folder) and the computed (math) source, whose channels carry fixed
// sines. The tests build a table of these cases and check that each reading
// lands on the sine's frequency and RMS. Test code only (GoogleTest).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/units/unit.h"
#include "host/time.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/ftdi/ftdi_api.h"

namespace engine_testing {

enum class SineKind { UsbUnit, Demo, Math };

inline const char* sine_kind_name(SineKind k) {
    switch (k) {
    case SineKind::UsbUnit: return "usb unit";
    case SineKind::Demo: return "demo";
    case SineKind::Math: return "math";
    }
    return "?";
}

// One source playing a sine of `hz` and `rmsMv` on `channel` (board-local). The math
// source's sines are its own: 30 Hz of 100 mV RMS on channel 0 (with small neighbours
// at 29.8, 30.2 and 450 Hz and a little noise) and 14.9 Hz of 100 mV on channel 3.
struct KnownSine {
    SineKind kind = SineKind::UsbUnit;
    double hz = 100.0;
    double rmsMv = 100.0;
    int channel = 0;
    // The USB unit's binary input: a pulse per period of this frequency (0: none).
    double pulseHz = 0.0;

    std::string Name() const {
        std::ostringstream s;
        s << sine_kind_name(kind) << " " << hz << " Hz " << rmsMv << " mV on channel " << channel;
        return s.str();
    }
};

inline KnownSine math_sine(int channel = 0) {
    return {.kind = SineKind::Math, .hz = channel == 3 ? 14.9 : 30.0, .rmsMv = 100.0, .channel = channel};
}

// Sets up one board of the instrument table (which the test saves and restores) to play
// the sine, with sensors of `sensitivityMv` per `unit` on every channel. The USB unit's
// library stays loaded until the object goes.
class KnownSineBoard {
public:
    KnownSineBoard() {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("k2sine_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~KnownSineBoard() {
        if (usb_) {
            unload_ftdi_library();
            set_ftdi_library_path("");
            ::unsetenv("K2_USB_UNIT_SIM");
            clear_usb_unit_table();
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    KnownSineBoard(const KnownSineBoard&) = delete;
    KnownSineBoard& operator=(const KnownSineBoard&) = delete;

    // The folder of the sine's files; the data folder is inside it.
    const std::filesystem::path& Dir() const { return dir_; }

    // `keepPaths`: the test has set the data folder itself (the demo profile goes there).
    void Play(const KnownSine& sine, const k2210::Unit& unit = k2210::units::MmPerS, float sensitivityMv = 100.0f,
              bool keepPaths = false) {
        if (!keepPaths) init_paths((dir_ / "work").wstring());
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        BoardEntry& b = t.boards[0];
        switch (sine.kind) {
        case SineKind::UsbUnit: {
            b.SetHardware();
            const std::filesystem::path cfg = dir_ / "unit.cfg";
            std::ofstream(cfg) << "[unit]\npaced = 0\nsine" << sine.channel << " = " << sine.hz << " " << sine.rmsMv
                               << "\n"
                               << (sine.pulseHz > 0.0 ? "pulse = " + std::to_string(sine.pulseHz) + "\n" : "");
            ::setenv("K2_USB_UNIT_SIM", cfg.c_str(), 1);
            set_usb_wake_time(GetTickCount() - 10000);
            clear_usb_unit_table();
            set_ftdi_library_path(K2_USB_UNIT_SIM_PATH);
            load_ftdi_library();
            ASSERT_TRUE(is_ftdi_loaded());
            usb_ = true;
            break;
        }
        case SineKind::Demo: {
            std::filesystem::create_directories(std::filesystem::path(demo_dir()));
            // One long segment: a course that holds the sine (in volts RMS) all along.
            std::ofstream(std::filesystem::path(demo_dir()) / "sine.txt")
                << "10000 " << sine.hz << " " << sine.rmsMv / 1000.0 << "\n";
            b.SetDemo(L"sine.txt");
            break;
        }
        case SineKind::Math:
            b.SetMath();
            break;
        }
        b.runMode = 0;
        b.measPlace = k2210::MeasPlaceRecord{};
        b.working = MeasSettingsBlock{};
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        for (auto& s : b.measPlace.sensors) {
            s.unit = unit;
            s.sensitivity = sensitivityMv;
            s.icp = 0;
        }
        instrument_globals().recPlaySpeed = 0;
    }

private:
    std::filesystem::path dir_;
    bool usb_ = false;
};

}  // namespace engine_testing
