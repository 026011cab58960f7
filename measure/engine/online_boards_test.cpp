// The engine build's serial I/O boards: made from the settings at Open, fed
// with binary inputs, relays and loops, driven while the run measures, and
// published in shared memory for other processes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/buffers/binary_buffer.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/instrument/run_preparation.h"
#include "measure/station/online_io_board.h"
#include "measure/station/online_relay.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/shared_memory_block.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/io_board_sim.h"

namespace {

using namespace std::chrono_literals;

// Two simulated boards on the ports 3 and 4, and a settings file naming
// them as the test asks.
class OnlineBoardsTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        previousBackend_ = set_machine_backend(std::make_shared<RecordingMachineBackend>());
        AccessArbiter::Create(SerialCom::Factory());
        AccessArbiter::Instance()->SetTimings(600, 20, 0);
        ASSERT_TRUE(first_.Start());
        ASSERT_TRUE(second_.Start());
        set_com_port_path(3, first_.DevicePath());
        set_com_port_path(4, second_.DevicePath());
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("online_boards_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "Profiles");
        init_paths((folder_ / "work").wstring());
        Prepare(1);
    }
    void TearDown() override {
        app_settings().ResetForTests();
        settings_records().log = LogSettings{};
        AccessArbiter::Destroy();
        first_.Stop();
        second_.Stop();
        clear_com_port_paths();
        set_machine_backend(previousBackend_);
        EngineFixture::TearDown();
    }
    void Settings(const std::string& text) {
        const std::filesystem::path file = folder_ / "QM7.cfg";
        std::ofstream(file) << text;
        app_settings().SetPaths(file.wstring(), (folder_ / "Profiles").wstring());
    }
    // Opens an engine with no measurement; the boards Open made.
    std::unique_ptr<MeasEngine> Open() {
        auto e = MakeEngine();
        std::vector<CString> errors;
        EXPECT_TRUE(e->Open(errors, L"station"));
        return e;
    }
    static std::int32_t PayloadWord(SharedMemoryBlock& block, int offset) {
        std::vector<std::uint8_t> bytes(3728);
        std::int32_t size = static_cast<std::int32_t>(bytes.size());
        if (!block.Read(bytes.data(), size) || size < offset + 4) return -1;
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }

    ScopedProductProgram program_{ProductProgram::Stationcore};
    sim::IoBoardSim first_, second_;
    std::shared_ptr<MachineBackend> previousBackend_;
    std::filesystem::path folder_;
};

TEST_F(OnlineBoardsTest, BoardsFollowTheTwoSections) {
    struct Case {
        const char* settings;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {"[ONLINE BOARD]\nport=3\n[ONLINE BOARD 2]\nport=3\n", {0}},
        {"[ONLINE BOARD]\nport=3\n", {0}},
        {"[ONLINE BOARD]\nport=3\n[ONLINE BOARD 2]\nport=4\n", {1, 2}},
        {"[ONLINE BOARD]\nbaud=9600\n[ONLINE BOARD 2]\nport=4\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Settings(c.settings);
        auto e = Open();
        std::vector<int> indices;
        for (const auto& b : e->IoBoards()) indices.push_back(b->Index());
        EXPECT_EQ(indices, c.indices) << c.settings;
        if (c.indices.size() == 1) {
            EXPECT_EQ(e->FirstIoBoard(), e->SecondIoBoard());
        }
        if (c.indices.empty()) {
            EXPECT_FALSE(e->SetRelays({k2210::ReferenceInfo{}}));
            EXPECT_FALSE(e->SetLoops({}));
        }
    }
    // The second board starts from the first one's settings.
    Settings("[ONLINE BOARD]\nport=3\nwdt=500\nkeep vals=1\n[ONLINE BOARD 2]\nport=4\nturn off when icp error=0\n");
    auto e = Open();
    ASSERT_EQ(e->IoBoards().size(), 2u);
    const OnlineIoBoardSettings& s = e->SecondIoBoard()->Settings();
    EXPECT_EQ(s.wdt, 500);
    EXPECT_TRUE(s.keepVals);
    EXPECT_FALSE(s.turnOffWhenICPError);
    EXPECT_TRUE(e->FirstIoBoard()->Settings().turnOffWhenICPError);

    // The interactive program makes no board.
    set_product_program(ProductProgram::Lumendeck);
    EXPECT_TRUE(Open()->IoBoards().empty());
}

// With the boards on ports 3 and 4 the run publishes both images while it
// measures, and marks them invalid when it stops.
TEST_F(OnlineBoardsTest, RunPublishesBothBoardImagesUntilItStops) {
    Settings("[ONLINE BOARD]\nport=3\n[ONLINE BOARD 2]\nport=4\n");
    auto e = Open();
    std::vector<CString> errors;
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    std::this_thread::sleep_for(1500ms);
    SharedMemoryBlock one("K1600_ONLINE_BOARD"), two("K1600_ONLINE_BOARD_2");
    for (SharedMemoryBlock* b : {&one, &two}) {
        ASSERT_TRUE(b->Open(SharedMemoryBlock::kRead, false)) << b->MappingName();
        EXPECT_EQ(b->IsValid(), 1);
        EXPECT_EQ(b->GetCapacity(), 3728);
        EXPECT_EQ(PayloadWord(*b, 0), 2);     // the record kind
        EXPECT_EQ(PayloadWord(*b, 12), 1);    // configured
        EXPECT_EQ(PayloadWord(*b, 3600), 1);  // the link answers
    }
    EXPECT_TRUE(e->IsRunning());
    const auto sent = first_.CommandTexts();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
              (std::vector<std::string>{"INIT;", "RDY;", "WDT:2710;", "TBI;"}));
    e->Stop(0, false);
    ASSERT_TRUE(WaitEnd(*e, 5.0));
    EXPECT_EQ(one.IsValid(), 0);
    EXPECT_EQ(two.IsValid(), 0);
    EXPECT_FALSE(e->FirstIoBoard()->Running());
}

// Binary inputs 0-3 go to the first board, the others to the second; its
// input 0 arrives as bit 4 and becomes the measurement's state.
TEST_F(OnlineBoardsTest, BinaryInputsGoToTheirBoard) {
    Settings("[ONLINE BOARD]\nport=3\n[ONLINE BOARD 2]\nport=4\n");
    auto e = Open();
    std::vector<CString> errors;
    k2210::DataCellTypeParam low = k2210::make_definition(k2210::DataTypeBinary);
    low.params.binary.channel = 1;
    k2210::DataCellTypeParam high = low;
    high.params.binary.channel = 4;
    k2210::DataBuffer* a = Buffer(low, 31);
    k2210::DataBuffer* b = Buffer(high, 32);
    for (k2210::DataBuffer* buffer : {a, b}) {
        std::int32_t status = -1;
        ASSERT_TRUE(e->AddMeas(buffer, &status, errors));
        EXPECT_EQ(status, 0);
    }
    EXPECT_TRUE(e->Moduls().empty());
    ASSERT_EQ(e->FirstIoBoard()->BinaryInputs().size(), 1u);
    ASSERT_EQ(e->SecondIoBoard()->BinaryInputs().size(), 1u);
    EXPECT_EQ(e->SecondIoBoard()->BinaryInputs().front().buffer, b);
    second_.SetInputs(0x1);
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    std::this_thread::sleep_for(700ms);
    e->Stop(0, false);
    ASSERT_TRUE(WaitEnd(*e, 5.0));
    EXPECT_EQ(e->SecondIoBoard()->Status().inputs, 0x10u);
    auto* binary = dynamic_cast<k2210::DataBufferBinary*>(b);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->GetState(), 1);
    EXPECT_EQ(dynamic_cast<k2210::DataBufferBinary*>(a)->GetState(), 0);
}

// The loops follow the overall value of their measurement; "loops.log" gets
// one line per command while loop logging is on.
TEST_F(OnlineBoardsTest, LoopsAndRelaysFollowTheirMeasurements) {
    Settings("[ONLINE BOARD]\nport=3\n");
    settings_records().log.logLoops = true;
    RunPreparation(instrument()).SetRunMode(2);  // readings repeat until the run is stopped
    auto e = Open();
    k2210::LoopOutputRecord loop;
    loop.enabled = 1;
    loop.outputChannel = 0;
    loop.measurementId = 7;
    loop.valueAt4mA = 0.0;
    loop.valueAt20mA = 2.0;
    ASSERT_TRUE(e->SetLoops({loop}));
    k2210::ReferenceInfo relay;
    relay.relayIndex = 0;
    ASSERT_TRUE(e->SetRelays({relay}));
    k2210::DataBuffer* rms = Buffer(k2210::make_overall_definition(0), 7);
    // Relay 0 alarms above 0.5 mm/s.
    k2210::CellRecord& node = rms->GetNode();
    node.hasReferences = true;
    k2210::AlarmEntry entry;
    entry.relayId = 0;
    entry.switchFlags[2] = 1;  // over L2
    node.references.entries = {entry};
    for (double& level : node.references.levels.levels) level = DBL_MAX;
    node.references.levels.levels[1] = 0.5;
    std::vector<CString> errors;
    ASSERT_TRUE(e->AddMeas(rms, nullptr, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    EXPECT_EQ(e->FirstIoBoard()->Loops().size(), 1u);
    ASSERT_TRUE(e->Start());
    auto has = [&](const char* prefix) {
        for (const std::string& c : first_.CommandTexts())
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    };
    engine_testing::wait_until([&] { return has("LOP:00,") && has("REL:00,1;"); }, 20.0, 100ms);
    e->Stop(0, false);
    ASSERT_TRUE(WaitEnd(*e, 10.0));
    // 1 mm/s on a 0..2 range is 12 mA.
    double mA = 0.0;
    for (const std::string& c : first_.CommandTexts())
        if (c.rfind("LOP:00,", 0) == 0) mA = std::stod(c.substr(7));
    EXPECT_NEAR(mA, 12.0, 0.05) << ::testing::PrintToString(first_.CommandTexts());
    EXPECT_TRUE(has("REL:00,1;"));
    // "loops.log" is the set's name: its files are numbered.
    std::string lines;
    for (const auto& f : std::filesystem::directory_iterator(app_paths().log_dir))
        if (f.path().filename().string().rfind("loops", 0) == 0) {
            std::ifstream in(f.path());
            lines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    EXPECT_NE(lines.find("LOP:00,"), std::string::npos) << lines;
}

}  // namespace

namespace {

// Each measuring board's status is published as "K1600_CARD<index>" while
// its module exists; the interactive program publishes none.
TEST_F(OnlineBoardsTest, MeasuringBoardStatusIsPublished) {
    Settings("");
    for (ProductProgram program : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
        set_product_program(program);
        RunPreparation(instrument()).SetRunMode(2);
        auto e = Open();
        std::vector<CString> errors;
        ASSERT_TRUE(e->AddMeas(Buffer(k2210::make_overall_definition(0), 1), nullptr, errors));
        ASSERT_TRUE(e->EndInitialisation(errors));
        ASSERT_TRUE(e->Start());
        std::this_thread::sleep_for(300ms);
        SharedMemoryBlock card("K1600_CARD0");
        const bool open = card.Open(SharedMemoryBlock::kRead, false);
        EXPECT_EQ(open, program == ProductProgram::Stationcore);
        if (open) {
            EXPECT_EQ(card.GetCapacity(), 33);
            EXPECT_EQ(PayloadWord(card, 0), 33);  // the record length
            EXPECT_EQ(PayloadWord(card, 12), 0);  // no error
        }
        e->Stop(0, false);
        ASSERT_TRUE(WaitEnd(*e, 10.0));
        e.reset();
        if (open) {
            EXPECT_EQ(card.IsValid(), 0);
        }
    }
}

}  // namespace
