#include "measure/station/temperature_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/codepage.h"
#include "measure/frames/frames_test_util.h"
#include "platform/base/log_test_util.h"
#include "platform/settings/module_settings.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/temperature_board_sim.h"
#include "testsupport/temp_dir_test.h"
#include "testsupport/wait_until.h"

namespace {

constexpr int kPort = 43;

std::size_t count_with(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

std::vector<std::string> file_lines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TemperatureBoardTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        previousBackend_ = set_machine_backend(backend_);
        AccessArbiter::Create(SerialCom::Factory());
        AccessArbiter::Instance()->SetTimings(600, 20, 0);
        ASSERT_TRUE(board_.Start());
        set_com_port_path(kPort, board_.DevicePath());
        reset_settings_records();
        port_.port = kPort;
        settings_.filePath = CString(P(L"temp/temperature.log").c_str());
        settings_.intervalSec = 1;
    }
    void TearDown() override {
        AccessArbiter::Destroy();
        board_.Stop();
        clear_com_port_paths();
        set_machine_backend(previousBackend_);
        reset_settings_records();
        TempDirTest::TearDown();
    }
    std::unique_ptr<TemperatureBoard> Make() {
        return std::make_unique<TemperatureBoard>(TemperatureBoard::kSection, port_, settings_);
    }
    std::vector<std::string> LogFile() const { return file_lines(N("temp/temperature_(1).log")); }

    sim::TemperatureBoardSim board_;
    std::shared_ptr<RecordingMachineBackend> backend_ = std::make_shared<RecordingMachineBackend>();
    std::shared_ptr<MachineBackend> previousBackend_;
    SerialPortSettings port_;
    TemperatureBoardSettings settings_;
};

TEST(TemperatureBoardParse, AnswerForms) {
    struct Case {
        const char* answer;
        bool ok;
        bool separator;
        float value;
    } cases[] = {
        {"1A,23.5;", true, false, 23.5f},
        {"0,-12.25;", true, false, -12.25f},
        {"FFFF,1e2;", true, false, 100.0f},
        {"23.5;", false, true, 0},   // no comma after the integer
        {"1A;", false, true, 0},
        {"X,23.5;", false, false, 0},  // no integer before the comma
        {",23.5;", false, false, 0},
        {"1A,;", false, false, 0},
        {"1A,abc;", false, false, 0},
        {"1A,inf;", false, false, 0},  // a temperature must be finite
        {"1A,nan;", false, false, 0},
        {"1A,1e39;", false, false, 0},
        {"1A,23.5", false, false, 0},  // no ";" after the number
        {"\r\n1A,23.5;", true, false, 23.5f},  // the line end of a previous answer
        {" 1A, 23.5 ;", true, false, 23.5f},
        {"1A ,23.5;", false, true, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        float t = -1.0f;
        bool separator = true;
        EXPECT_EQ(TemperatureBoard::ParseAnswer(c.answer, t, separator), c.ok) << c.answer;
        EXPECT_EQ(separator, c.separator) << c.answer;
        if (c.ok) {
            EXPECT_FLOAT_EQ(t, c.value) << c.answer;
        }
    }
}

TEST(TemperatureBoardPlace, DcChannelToBoardAndChannel) {
    int board = -1, channel = -1;
    ASSERT_TRUE(temperature_channel_place(5, 4, board, channel));
    EXPECT_EQ(board, 1);
    EXPECT_EQ(channel, 1);
    ASSERT_TRUE(temperature_channel_place(0, 4, board, channel));
    EXPECT_EQ(board, 0);
    EXPECT_EQ(channel, 0);
    EXPECT_FALSE(temperature_channel_place(-1, 4, board, channel));
    EXPECT_FALSE(temperature_channel_place(3, 0, board, channel));
}

TEST(TemperatureBoardHolder, DecoderGivesNoValueUntilTheFirstAnswer) {
    const auto setup = frames_testing::make_setup({0, 1, 2, 3}, 1);
    RawFrameDecoder d;
    TemperatureHolder holder;
    d.SetTemperatureSource(1, &holder);
    ASSERT_TRUE(d.Setup(setup, false, false, false));
    const std::uint16_t dc[4] = {1359, 1359, 1359, 1359};
    const auto frame = frames_testing::make_frame(
        setup, 0, [](int, int) { return 10; }, [](int) { return false; }, 0, dc);
    d.DecodeFrame(frame.data());
    EXPECT_TRUE(d.rawDcOverload(1));
    EXPECT_FALSE(d.rawDcOverload(0));
    holder.Set(23.5f);
    d.DecodeFrame(frame.data());
    EXPECT_FALSE(d.rawDcOverload(1));
    EXPECT_DOUBLE_EQ(d.dcValue(1), 23.5);
    EXPECT_NEAR(d.dcValue(0), 999.5, 0.1);  // the other channels stay measured
}

TEST_F(TemperatureBoardTest, GoodAnswerSetsTheHolderAndLogsOneStampedLine) {
    log_testing::MainLogCapture log;
    auto t = Make();
    EXPECT_EQ(t->Name(), CString(L"TEMPERATURE BOARD (COM43)"));
    // No value until the board has answered.
    EXPECT_EQ(t->GetTemperatureHolder()->Read(), FLT_MAX);
    board_.SetAnswer("1A,23.5;");
    t->ReadSample(true);
    EXPECT_FALSE(t->HasError());
    EXPECT_FLOAT_EQ(t->GetTemperatureHolder()->Read(), 23.5f);
    const auto lines = LogFile();
    ASSERT_EQ(lines.size(), 1u);
    // The logger's stamp, then the answer as received.
    EXPECT_GT(lines[0].size(), std::string(";1A,23.5;").size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - 9), ";1A,23.5;");
    const auto texts = log.Texts();
    EXPECT_EQ(count_with(texts, "TEMPERATURE BOARD (COM43) com: port=43, baud=115200"), 1u);
    EXPECT_EQ(count_with(texts, "TEMPERATURE BOARD (COM43) setup: filePath="), 1u);
    EXPECT_EQ(count_with(texts, "initilizing logger"), 1u);
    EXPECT_EQ(count_with(texts, "logger initialized"), 1u);
    EXPECT_EQ(board_.CommandCount(), 1u);
    // The port went back: another user may have it.
    SerialChannel other;
    other.SetPort(L"other", port_);
    EXPECT_TRUE(other.Reserve(false, false, false));
    other.Return(false);
}

TEST_F(TemperatureBoardTest, BadAnswersAreTriedTwiceAndKeepTheLastValue) {
    auto t = Make();
    board_.SetAnswer("1A,21.0;");
    t->ReadSample(false);
    ASSERT_FLOAT_EQ(t->GetTemperatureHolder()->Read(), 21.0f);

    struct Case {
        const char* answer;
        const char* message;
    } cases[] = {
        {"23.5;", "error while parsing separator: 23.5;"},
        {"X,23.5;", "error while parsing answer: X,23.5;"},
        {"1A,inf;", "error while parsing answer: 1A,inf;"},
    };
    for (const auto& c : cases) {
        log_testing::MainLogCapture log;
        const std::size_t before = board_.CommandCount();
        board_.SetAnswer(c.answer);
        t->ReadSample(false);
        EXPECT_TRUE(t->HasError()) << c.answer;
        EXPECT_EQ(count_with(log.Texts(), c.message), 2u) << c.answer;
        EXPECT_EQ(board_.CommandCount() - before, 2u) << c.answer;
        EXPECT_FLOAT_EQ(t->GetTemperatureHolder()->Read(), 21.0f) << c.answer;
    }
    // Only the good answer reached the file.
    EXPECT_EQ(LogFile().size(), 1u);
}

TEST_F(TemperatureBoardTest, LongOrMissingAnswerAndMissingPortSkipTheSample) {
    auto t = Make();
    for (const std::string& answer :
         {std::string(sim::TemperatureBoardSim::kLongAnswer), std::string("ERR:4,,,,,,,,,,,"), std::string()}) {
        const std::size_t before = board_.CommandCount();
        board_.SetAnswer(answer);
        t->ReadSample(false);
        EXPECT_TRUE(t->HasError()) << answer;
        // The channel reported the failure and the port went back: one request only.
        EXPECT_EQ(board_.CommandCount() - before, 1u) << answer;
        EXPECT_EQ(t->GetTemperatureHolder()->Read(), FLT_MAX) << answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SerialChannel other;
        other.SetPort(L"other", port_);
        EXPECT_TRUE(other.Reserve(false, false, false)) << answer;
        other.Return(false);
    }
    // The port is free for the next sample, which reads a good answer.
    board_.SetAnswer("1A,22.0;");
    t->ReadSample(false);
    EXPECT_FALSE(t->HasError());
    EXPECT_FLOAT_EQ(t->GetTemperatureHolder()->Read(), 22.0f);
    port_.port = kPort + 1;  // no device behind it
    auto missing = Make();
    missing->ReadSample(false);
    EXPECT_TRUE(missing->HasError());
    EXPECT_EQ(LogFile().size(), 1u);
}

TEST_F(TemperatureBoardTest, NoFilesWithoutPathLinesOrFilesButTheValueArrives) {
    for (int k = 0; k < 3; ++k) {
        settings_.filePath = k == 0 ? CString() : CString(P(L"temp/temperature.log").c_str());
        settings_.fileLines = k == 1 ? 0 : 100;
        settings_.filesCount = k == 2 ? 0 : 2;
        auto t = Make();
        board_.SetAnswer("1A,19.5;");
        t->ReadSample(false);
        EXPECT_FLOAT_EQ(t->GetTemperatureHolder()->Read(), 19.5f) << k;
        EXPECT_FALSE(std::filesystem::exists(N("temp"))) << k;
    }
}

TEST_F(TemperatureBoardTest, WorkerAsksAtTheStartAndEveryIntervalUntilTheStop) {
    log_testing::MainLogCapture log;
    auto t = Make();
    board_.SetAnswer("1A,30.0;");
    const auto start = std::chrono::steady_clock::now();
    t->Start();
    testsupport::wait_until([&] { return board_.CommandCount() >= 2; }, 5.0, std::chrono::milliseconds(20));
    StopTemperatureBoardLogger(t.get());
    const auto requests = board_.Commands();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_LT(requests[0].time - start, std::chrono::milliseconds(700));
    const auto gap = requests[1].time - requests[0].time;
    EXPECT_GT(gap, std::chrono::milliseconds(900));
    EXPECT_LT(gap, std::chrono::milliseconds(1600));
    EXPECT_FLOAT_EQ(t->GetTemperatureHolder()->Read(), 30.0f);
    EXPECT_EQ(LogFile().size(), 2u);
    const auto texts = log.Texts();
    EXPECT_EQ(count_with(texts, "TEMPERATURE BOARD (COM43) starting"), 1u);
    EXPECT_EQ(count_with(texts, "TEMPERATURE BOARD (COM43) stopping"), 1u);
    EXPECT_EQ(count_with(texts, "TEMPERATURE BOARD (COM43) finished"), 1u);
}

TEST_F(TemperatureBoardTest, StopDuringTheSharedPortWaitTakesNoSample) {
    settings_records().multiplexer.port = kPort;
    auto t = Make();
    t->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = std::chrono::steady_clock::now();
    StopTemperatureBoardLogger(t.get());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    EXPECT_EQ(board_.CommandCount(), 0u);
}

TEST_F(TemperatureBoardTest, SettingsFromTheSectionAndBack) {
    const CString file(P(L"QM7.cfg").c_str());
    const CString section = TemperatureBoard::kSection;
    {
        log_testing::MainLogCapture log;
        EXPECT_EQ(CreateTemperatureBoardLogger(file), nullptr);
        EXPECT_EQ(count_with(log.Texts(), "TEMPERATURE BOARD: not used"), 1u);
    }
    TemperatureBoardSettings defaults;
    EXPECT_EQ(defaults.Text(),
              CString(L"filePath=, fileLines=100000, filesCnt=2, dcChannel=-1, intervalSec=60, logLevel=0"));
    port_.Save(section, file);
    settings_.dcChannel = 5;
    settings_.fileLines = 10;
    settings_.filesCount = 3;
    settings_.logLevel = 1;
    settings_.Save(file, section);
    auto t = CreateTemperatureBoardLogger(file);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetDcChannel(), 5);
    EXPECT_EQ(t->Settings().Text(), settings_.Text());
}

}  // namespace
