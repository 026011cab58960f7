// The run's temperature board: made by Open from the settings file, attached
// to the DC channel it names at the end of the initialisation, asked from the
// start of the run and stopped by Close.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "measure/station/temperature_board.h"
#include "platform/base/log_test_util.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/temperature_board_sim.h"
#include "testsupport/temp_dir_test.h"

namespace {

constexpr int kPort = 44;

std::size_t count_with(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

class TemperatureBoardEngineTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        savedTable_.Save();
        previousBackend_ = set_machine_backend(backend_);
        AccessArbiter::Create(SerialCom::Factory());
        AccessArbiter::Instance()->SetTimings(600, 20, 0);
        ASSERT_TRUE(board_.Start());
        set_com_port_path(kPort, board_.DevicePath());
        reset_settings_records();
        app_settings().ResetForTests();
        engine_testing::prepare_math_boards(2);  // two boards of four channels
    }
    void TearDown() override {
        app_settings().ResetForTests();
        AccessArbiter::Destroy();
        board_.Stop();
        clear_com_port_paths();
        set_machine_backend(previousBackend_);
        savedTable_.Restore();
        TempDirTest::TearDown();
    }
    // The settings file with the board's section (dc channel as given).
    void Configure(int dcChannel) {
        const std::wstring file = P(L"QM7.cfg");
        SerialPortSettings port;
        port.port = kPort;
        port.Save(TemperatureBoard::kSection, CString(file.c_str()));
        TemperatureBoardSettings s;
        s.dcChannel = dcChannel;
        s.intervalSec = 1;
        s.Save(CString(file.c_str()), TemperatureBoard::kSection);
        app_settings().SetPaths(file, P(L"Profiles"));
    }
    std::unique_ptr<MeasEngine> MakeEngine() {
        auto e = std::make_unique<MeasEngine>();
        e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<engine_testing::SineSource>(100.0, 100.0);
        });
        return e;
    }
    void AddOnBothBoards(MeasEngine& e) {
        std::vector<CString> errors;
        for (std::uint8_t channel : {0, 4}) {
            holders_.push_back(std::make_unique<k2210::DataBufferHolder>());
            holders_.back()->Create(k2210::make_overall_definition(0, channel), 10u + channel);
            std::int32_t status = -1;
            ASSERT_TRUE(e.AddMeas(holders_.back()->Get(), &status, errors)) << int(channel);
        }
        ASSERT_EQ(e.Moduls().size(), 2u);
    }

    sim::TemperatureBoardSim board_;
    std::shared_ptr<RecordingMachineBackend> backend_ = std::make_shared<RecordingMachineBackend>();
    std::shared_ptr<MachineBackend> previousBackend_;
    std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders_;
    board_table_testing::SavedBoardTable savedTable_;
};

TEST_F(TemperatureBoardEngineTest, DcChannelFiveFeedsBoardOneChannelOneFromTheStartToTheClose) {
    Configure(5);
    log_testing::MainLogCapture log;
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"temperature"));
    TemperatureBoard* t = e->GetTemperatureBoard();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetDcChannel(), 5);
    AddOnBothBoards(*e);
    ASSERT_TRUE(e->EndInitialisation(errors));
    const auto texts = log.Texts();
    EXPECT_EQ(count_with(texts, "Setting temperature board as dc source"), 1u);
    std::size_t boardOne = 0;
    while (boardOne < e->Moduls().size() && e->Moduls()[boardOne]->Entry() != &instrument().boards[1]) ++boardOne;
    const std::string expected =
        "Setting temperature board as dc source / modul = " + std::to_string(boardOne) + " / ch = 1";
    EXPECT_EQ(count_with(texts, expected), 1u);

    // No value until the board has answered; then its temperature.
    EXPECT_EQ(t->GetTemperatureHolder()->Read(), FLT_MAX);
    board_.SetAnswer("1A,23.5;");
    RunPreparation(instrument()).SetRunMode(2);
    ASSERT_TRUE(e->Start());
    engine_testing::wait_until([&] { return t->GetTemperatureHolder()->Read() != FLT_MAX; }, 5.0,
                               std::chrono::milliseconds(10));
    EXPECT_FLOAT_EQ(t->GetTemperatureHolder()->Read(), 23.5f);
    e->Close();
    // Stopped by the close, kept until the next open.
    EXPECT_EQ(e->GetTemperatureBoard(), t);
    const auto after = log.Texts();
    EXPECT_EQ(count_with(after, "TEMPERATURE BOARD (COM44) starting"), 1u);
    EXPECT_EQ(count_with(after, "TEMPERATURE BOARD (COM44) finished"), 1u);
    const std::size_t requests = board_.CommandCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(board_.CommandCount(), requests);
}

TEST_F(TemperatureBoardEngineTest, NoChannelOrNoPortAttachesNothing) {
    Configure(-1);
    {
        log_testing::MainLogCapture log;
        auto e = MakeEngine();
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"temperature"));
        ASSERT_NE(e->GetTemperatureBoard(), nullptr);
        AddOnBothBoards(*e);
        ASSERT_TRUE(e->EndInitialisation(errors));
        EXPECT_EQ(count_with(log.Texts(), "Setting temperature board as dc source"), 0u);
    }
    app_settings().ResetForTests();
    log_testing::MainLogCapture log;
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"temperature"));
    EXPECT_EQ(e->GetTemperatureBoard(), nullptr);
    EXPECT_EQ(count_with(log.Texts(), "TEMPERATURE BOARD: not used"), 1u);
}

}  // namespace
