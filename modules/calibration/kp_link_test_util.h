// Test fixture of the calibration link and engine: the simulated units'
// library loaded as the USB-serial library, with a converter bridged to a
// simulated station, and a one-board table whose board plays a sine; the
// link itself started on that converter.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "measure/engine/engine_test_util.h"
#include "modules/calibration/kp_engine.h"
#include "modules/calibration/kp_link.h"
#include "modules/calibration/kp_thread.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "platform/system/ports/comm_dev.h"
#include "sim/calib_station_sim.h"
#include "testsupport/source_dir.h"
#include "testsupport/wait_until.h"

namespace kp_testing {

namespace fs = std::filesystem;

inline std::wstring coef_folder() {
    return testsupport::coef_dir().wstring();
}

// A sine of `peakMv` peak on every channel of a computed board.
inline void sine_board(KpEngine& engine, double hz, double peakMv, std::shared_ptr<std::atomic<int>> made = nullptr) {
    engine.SetSourceMaker([hz, peakMv, made](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        if (made) ++*made;
        return std::make_unique<engine_testing::SineSource>(hz, peakMv / std::sqrt(2.0));
    });
    engine.SetCoefFolder(coef_folder());
}

inline void one_board_table(BoardEntry::Type kind) {
    instrument().InitCnt(1, 1);
    instrument().boards[0].SetKind(kind);
}

// Polls until the result holds `count` RMS values or the time is over.
inline KpResult wait_for_series(KpEngine& engine, std::size_t count, int seconds = 30) {
    KpSettings settings;
    KpResult result;
    testsupport::wait_until(
        [&] {
            bool changed = false, fresh = false;
            engine.Query(settings, result, changed, fresh);
            return result.rms.size() >= count || !engine.IsRunning();
        },
        seconds, std::chrono::milliseconds(20));
    return result;
}

class PeerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable_.Save();
        dir_ = fs::path(::testing::TempDir()) /
               ("k2kp_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        log_ = dir_ / "peer.log";
        set_ftdi_library_path(K2_USB_UNIT_SIM_PATH);
    }
    void TearDown() override {
        unload_ftdi_library();
        set_ftdi_library_path("");
        ::unsetenv("K2_USB_UNIT_SIM");
        fs::remove_all(dir_);
        savedTable_.Restore();
    }
    // The converter's section (its keys, the device added) and the units' text.
    void Peer(const std::string& converter, const std::string& units = "[unit]\n") {
        const fs::path cfg = dir_ / "peer.cfg";
        std::ofstream(cfg) << "log = " << log_.string() << "\n[converter]\ndevice = " << station_.DevicePath() << "\n"
                           << converter << units;
        ::setenv("K2_USB_UNIT_SIM", cfg.c_str(), 1);
        load_ftdi_library();
        ASSERT_TRUE(is_ftdi_loaded());
    }
    std::string PeerLog() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_, log_;
    calib_station_sim::Station station_;

private:
    // The tests reshape the board table: it comes back in TearDown.
    board_table_testing::SavedBoardTable savedTable_;
};

// The link of a calibration station on the simulated converter: a one-board
// table playing a sine, and the port opened and the link started as the
// screen does it.
class LinkFixture : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        one_board_table(BoardEntry::kMath);
        sine_board(engine_, 100.0, 100.0);
        instrument().serialNumber.clear();
    }
    void TearDown() override {
        link_.reset();
        engine_.StopMeasurement();
        engine_.StopMeasLoop();
        device_.Close();
        PeerFixture::TearDown();
    }
    void Connect(const std::string& converter = "") {
        Peer(converter);
        link_ = std::make_unique<KpThread>(&device_, &engine_);
        KpPortSettings port;
        port.SetDefaults();
        open_kp_port(device_, *link_, port, 100, 100);
        ASSERT_TRUE(link_->IsRunning());
        ASSERT_TRUE(link_->Start());
    }

    CommDevFtdi device_;
    KpEngine engine_;
    std::unique_ptr<KpThread> link_;
};

}  // namespace kp_testing
