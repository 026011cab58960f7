// A first start's road: the start-up's defaults name the simulated unit's
// library and write its signal file, the board table of a fresh start makes
// its hardware board, and the engine measures the machine the file plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/sensors/speed_source.h"
#include "core/units/unit.h"
#include "host/codepage.h"
#include "host/time.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/sources/signal_source_list.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/usb_serial_settings.h"
#include "platform/system/ftdi/ftdi_api.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSpeedHz = 24.75;
// Channel 0's 1x in the default file: 7 mV RMS on a 100 mV/g sensor, at 30 degrees.
constexpr double kFirstOrderG = 0.07;
constexpr double kFirstOrderPhase = 30.0;
constexpr double kStandardGravity = 9806.65;  // mm/s2

class UsbUnitFirstStart : public board_table_testing::BoardTableTest {
protected:
    void SetUp() override {
        BoardTableTest::SetUp();
        dir_ = fs::path(::testing::TempDir()) / ("k2_first_start_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::unsetenv(kSimulatedUnitFileVariable);
        set_usb_wake_time(GetTickCount() - 10000);
        clear_usb_unit_table();
    }
    void TearDown() override {
        unload_ftdi_library();
        set_ftdi_library_path("");
        ::unsetenv(kSimulatedUnitFileVariable);
        clear_usb_unit_table();
        fs::remove_all(dir_);
        BoardTableTest::TearDown();
    }
    fs::path dir_;
};

TEST_F(UsbUnitFirstStart, TheDefaultMachineMeasuresItsRunningSpeedAndFirstOrder) {
    // The simulated library lies beside "the program" in its build folder.
    const fs::path library(K2_USB_UNIT_SIM_PATH);
    UsbSerialSettings record;
    make_first_start_usb_serial(record, library.parent_path().wstring(), dir_.wstring());
    ASSERT_EQ(host::to_utf8(record.library), library.string());
    ASSERT_TRUE(fs::is_regular_file(dir_ / "usb_unit_sim.cfg"));
    apply_usb_serial_settings(record, dir_.wstring());
    load_ftdi_library();
    ASSERT_TRUE(is_ftdi_loaded());

    // A fresh start's board table: one board (no "num hw boards"), the
    // hardware kind (no "SIGNAL SOURCE" sections), the default sensors.
    Instrument& table = instrument();
    table.InitCnt(1, 1);
    ASSERT_TRUE(load_signal_sources(table));
    BoardEntry& board = table.boards[0];
    ASSERT_EQ(board.type, BoardEntry::kHardware);
    ASSERT_EQ(board.id, 0);
    board.runMode = 0;
    board.working = MeasSettingsBlock{};
    board.measPlace.speedSource = std::make_unique<k2210::SpeedSourceTachoParam>();
    board.measPlace.saveStreamSpeed = 1;
    board.measPlace.trigger.trigMode = 0;

    // The analyser's velocity spectrum around the running speed, lines 0.25 Hz
    // apart (1x on line 99), and the order analysis of the same channel in the
    // sensor's unit. (Up to 100 Hz the channel's low-pass is flat at 1x within
    // 0.2 %; at 800 Hz and above its response near 0 Hz reads 0.6 % low.)
    k2210::DataCellTypeParam spectrum = k2210::make_spectrum_definition(400, 100.0f);
    k2210::DataCellTypeParam orders = k2210::make_definition(k2210::DataTypeOrda);
    orders.params.orda.orders.highestOrder = 4;
    orders.params.orda.unit = k2210::units::G;
    k2210::DataBufferHolder spec;
    spec.Create(spectrum, 1);
    k2210::DataBufferHolder orda;
    orda.Create(orders, 2);
    {
        MeasEngine e;
        e.SetCoefFolder(engine_testing::coef_folder());
        std::vector<CString> errors;
        ASSERT_TRUE(e.Open(errors, L"test"));
        std::int32_t status = -1;
        ASSERT_TRUE(e.AddMeas(spec.Get(), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
        ASSERT_TRUE(e.AddMeas(orda.Get(), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
        ASSERT_TRUE(e.EndInitialisation(errors));
        ASSERT_TRUE(e.Start());
        engine_testing::run_until(
            e, [&] { return engine_testing::has_value(*spec.Get()) && engine_testing::has_value(*orda.Get()); }, 90.0);
        EXPECT_EQ(e.Moduls()[0]->Status()->ErrorCode(), 0);
        e.Stop(0, false);
        engine_testing::wait_end(e, 30.0);
    }
    auto* s = dynamic_cast<k2210::DataBufferSpec*>(spec.Get());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->HasValue());
    const double df = spectrum.GetAbscissaStep();
    const double* lines = s->GetData();
    const int count = s->GetDisplayCount();
    int peak = 0;
    for (int i = 1; i < count; ++i)
        if (lines[i] > lines[peak]) peak = i;
    const double start = s->GetAbscissaStart();
    // The strongest line is the running speed's.
    EXPECT_NEAR(start + peak * df, kSpeedHz, df) << "df " << df;
    const double velocity = kFirstOrderG * kStandardGravity / (2.0 * M_PI * kSpeedHz);
    EXPECT_NEAR(lines[peak], velocity, velocity * 0.005);
    EXPECT_NEAR(s->GetHeader().GetSpeed(), kSpeedHz, 0.05);

    auto* o = dynamic_cast<k2210::DataBufferOrda*>(orda.Get());
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->HasValue());
    // The vector the file sets: its phase counted from the tacho's edge, its
    // amplitude within what the broadband noise adds in a window of a few
    // revolutions.
    EXPECT_NEAR(o->GetAmplitudes()[1], kFirstOrderG, kFirstOrderG * 0.02);
    EXPECT_NEAR(o->GetPhases()[1], kFirstOrderPhase, 1.0);
}

}  // namespace
