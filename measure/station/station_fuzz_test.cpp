// Bounded random damage to what the station reads: temperature-board and
// I/O-board answers, the station script with its Talon script. No crash, no
// overrun (the sanitizer builds watch); a failed read says so and leaves no
// half-read script. Fixed seeds; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/defs/definition_builders.h"
#include "testsupport/byte_mutator.h"
#include "core/script/script_data.h"
#include "measure/station/online_script.h"
#include "measure/station/serial_port.h"
#include "measure/station/serial_port_test_util.h"
#include "measure/station/temperature_board.h"
#include "platform/base/log_test_util.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/io_board_sim.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(StationFuzz, DamagedTemperatureAnswersParseToFiniteValuesOrFail) {
    const Bytes seeds[] = {bytes_of("1A,23.5;"), bytes_of("\r\nFFFF,-1e2;"), bytes_of(" 0, 0.001 ;")};
    std::mt19937 rng(41);
    const int rounds = testsupport::fuzz_rounds(5000);
    for (int round = 0; round < rounds; ++round) {
        const std::string answer = text_of(k2210::fuzzing::mutate(seeds[round % 3], rng));
        float t = 0.0f;
        bool separator = false;
        if (TemperatureBoard::ParseAnswer(answer.c_str(), t, separator)) {
            ASSERT_TRUE(std::isfinite(t)) << answer;
        }
    }
}

// The I/O board's answers as the serial line delivers them: every exchange
// ends with a status, the answer buffer stays terminated within its size,
// and a sound answer afterwards is understood again.
class StationAnswerFuzz : public serial_port_testing::SimulatedBoardTest<43> {};

TEST_F(StationAnswerFuzz, DamagedBoardAnswersEndEachExchangeWithAStatus) {
    log_testing::MainLogCapture log;
    const Bytes seeds[] = {bytes_of("ACK;"), bytes_of("ACK:5;"), bytes_of("ERR:1;"), bytes_of("BIN:0003,0001;"),
                           bytes_of("ERR:ff;")};
    SerialPortSettings settings;
    settings.port = kPort;
    SerialChannel channel;
    channel.SetPort(L"board", settings);
    ASSERT_TRUE(channel.Reserve(false, false, false));
    std::mt19937 rng(42);
    const int rounds = testsupport::fuzz_rounds(60);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        std::string answer = text_of(k2210::fuzzing::mutate(seeds[round % 5], rng));
        // Always ended, and short enough for one answer: a silent board is
        // the read timeout's case, tested on its own.
        answer.erase(std::remove(answer.begin(), answer.end(), ';'), answer.end());
        if (answer.size() > SerialChannel::kAnswerChars - 1) answer.resize(SerialChannel::kAnswerChars - 1);
        board_.SetCustomAnswer(answer + ";");
        board_.SetFault(sim::IoBoardFault::kCustom, 1);
        if (!channel.IsBorrowed()) {
            ASSERT_TRUE(channel.Reserve(false, false, false));
        }
        (void)channel.SendExpect(round % 2 == 0, "RDY;", 4, true, false, round % 3 == 0);
        ASSERT_LE(std::strlen(channel.Answer()), SerialChannel::kAnswerChars);
        ASSERT_GE(channel.Status(), 0);
        unsigned a = 0, b = 0;
        (void)std::sscanf(channel.Answer(), "BIN:%x,%x", &a, &b);
    }
    // A late answer of a round that timed out on a loaded machine may still
    // be in the line: the first sound exchange may take it.
    bool understood = false;
    for (int attempt = 0; attempt < 3 && !understood; ++attempt) {
        if (!channel.IsBorrowed()) {
            ASSERT_TRUE(channel.Reserve(false, false, false));
        }
        understood = channel.SendExpect(false, "RDY;", 4, false, false, false);
    }
    EXPECT_TRUE(understood);
    channel.Return(false);
}

k2210::CellRecord meas(std::uint32_t id, std::int32_t type, int channel) {
    k2210::CellRecord c;
    k2210::MakeDefaultMeasCell(c);
    c.id = id;
    c.SetName("m", 1252);
    c.payload.measurement.definition = k2210::make_definition(type);
    if (std::uint8_t* ch = c.payload.measurement.definition.GetChannel(0)) *ch = static_cast<std::uint8_t>(channel);
    return c;
}

class StationScriptFuzz : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        savedTable_.Save();
        instrument().InitCnt(2, 2);
    }
    void TearDown() override {
        savedTable_.Restore();
        TempDirTest::TearDown();
    }
    board_table_testing::SavedBoardTable savedTable_;
};

TEST_F(StationScriptFuzz, DamagedStationAndTalonScriptsLoadOrFailWhole) {
    k2210::ScriptData s;
    s.Resize(2, 0);
    s.name = L"station";
    s.SetHeaderValue(60);
    s.boards[0].sensorFlags[0] = 1;
    s.boards[1].sensorFlags[1] = 1;
    s.cells = {meas(1, k2210::DataTypeStat, 0), meas(2, k2210::DataTypeDc, 1), meas(3, k2210::DataTypeSpeed, 5)};
    k2210::ConditionCell condition;
    condition.cell = meas(4, k2210::DataTypeStat, 4);
    s.conditions.push_back(condition);
    ASSERT_EQ(s.WriteFile(P(L"script.k16")), k2210::NoError);
    const std::string k16 = Read("script.k16");
    const std::string talon = R"({"id": 0, "name": "Plant", "type": "root",
        "sensors": {"6": {}, "1": {"unit": "mm/s"}}, "tachos": {"1": {}},
        "subitems": [{"id": 10, "name": "m", "type": "machine", "subitems": [
            {"id": 101, "name": "p1", "type": "point", "channel": 6},
            {"id": 102, "name": "p2", "type": "point", "channel": 300}]}]})";
    log_testing::MainLogCapture log;
    std::mt19937 rng(43);
    const int rounds = testsupport::fuzz_rounds(200);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const bool damageScript = round % 2 == 0;
        Put("script.k16", damageScript ? text_of(k2210::fuzzing::mutate(bytes_of(k16), rng)) : k16);
        Put("script.talon", damageScript && round % 4 != 0 ? talon : text_of(k2210::fuzzing::mutate(bytes_of(talon), rng)));
        OnlineScript script;
        std::vector<CString> errors;
        const bool loaded = script.LoadFrom(P(), &errors, false);
        ASSERT_EQ(loaded, script.loaded);
        if (!loaded) {
            ASSERT_FALSE(errors.empty());
            ASSERT_TRUE(script.script.cells.empty());
            continue;
        }
        for (const auto& c : script.script.cells) (void)script.ChannelsEnabled(c.payload.measurement.definition);
        TalonScript alone;
        (void)read_talon_script(P(L"script.talon"), alone);
    }
}

}  // namespace
