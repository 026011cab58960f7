#include "measure/instrument/run_preparation.h"
#include "measure/online/online_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "host/file_io.h"
#include "measure/online/online_client_test_util.h"
#include "measure/online/online_config.h"
#include "measure/online/online_interface.h"
#include "measure/online/online_protocol.h"
#include "measure/online/online_queue.h"
#include "platform/base/product_identity.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

using namespace online;

namespace {

using engine_testing::coef_folder;

using online_testing::connect_to;
using online_testing::exchange;

}  // namespace

// The whole online road: "online.cfg" asks for the interface, the engine's
// end of initialisation gives each processor a cell and opens both ports,
// the run's readings reach a client through the queue and as live values.
// The board table and the play speed come back in TearDown.
class OnlineRun : public board_table_testing::BoardTableTest {};

TEST_F(OnlineRun, EngineReadingsReachAClientThroughBothRoads) {
    const auto root = std::filesystem::path(::testing::TempDir()) / ("online_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    init_paths(root.wstring());
    std::filesystem::create_directories(std::filesystem::path(host::native_path(app_paths().data_dir)));
    {
        std::ofstream cfg(host::native_path(online_cfg_path()));
        cfg << "[Queue]\nuse queue=2\n[Server]\nport 1=0\nport 2=0\n[Regulator]\nall readings=1\n";
    }
    engine_testing::prepare_math_boards(1);
    {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(coef_folder());
        e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<engine_testing::SineSource>(100.0, 100.0);
        });
        std::vector<CString> errors;
        ASSERT_TRUE(e->Open(errors, L"online"));
        RunPreparation(instrument()).SetRunMode(2);
        k2210::DataBufferHolder holder;
        holder.Create(k2210::make_overall_definition(0), 7);
        std::int32_t status = -1;
        ASSERT_TRUE(e->AddMeas(holder.Get(), &status, errors));
        std::unique_ptr<OnlineInterface> online;
        ASSERT_TRUE(end_initialisation_online(*e, errors, L"online", false, online));
        ASSERT_NE(online, nullptr);
        EXPECT_EQ(online->Cells().size(), 1u);
        ASSERT_NE(online->FirstPort(), 0);
        ASSERT_TRUE(e->Start());
        const int fd = connect_to(online->SecondPort());
        ASSERT_GE(fd, 0);
        std::vector<std::uint8_t> payload;
        // Asks until the queue hands out a packet.
        engine_testing::wait_until(
            [&] {
                exchange(fd, CMD_SEND, 0, payload);
                return !payload.empty();
            },
            20.0, std::chrono::milliseconds(20));
        ASSERT_GE(payload.size(), 271u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&payload[4]), 4), "007_");
        exchange(fd, CMD_ACK, 0, payload);
        exchange(fd, CMD_ACTUAL, 7, payload);
        ASSERT_FALSE(payload.empty());
        EXPECT_TRUE(OnlineServerFn::CheckConsistency(payload.data(), payload.size()));
        ::close(fd);
        e->Stop(0, false);
        engine_testing::wait_end(*e, 60.0);
        e.reset();
        online.reset();
        EXPECT_EQ(OnlineQueue::LiveCount(), 0);
    }
    online_config() = OnlineQueueCfg();
    std::filesystem::remove_all(root);
}

// "use queue" 1, the default: only the engine build registers the online
// interface, and it writes "online.cfg" back with every key.
TEST_F(OnlineRun, EngineBuildRegistersWithQueueOneAndCompletesTheFile) {
    const auto root =
        std::filesystem::path(::testing::TempDir()) / ("online_register_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    init_paths(root.wstring());
    std::filesystem::create_directories(std::filesystem::path(host::native_path(app_paths().data_dir)));
    const std::string cfg = host::native_path(online_cfg_path());
    for (ProductProgram program : {ProductProgram::Lumendeck, ProductProgram::Stationcore}) {
        ScopedProductProgram scoped(program);
        std::ofstream(cfg) << "";
        std::unique_ptr<OnlineInterface> online = make_online_interface_for_run(L"register", false);
        const bool engine = program == ProductProgram::Stationcore;
        EXPECT_EQ(online != nullptr, engine);
        online.reset();
        std::ifstream in(cfg, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file may be UTF-16: look for the key's letters alone.
        std::string letters;
        for (char c : text)
            if (c != '\0') letters += c;
        for (const char* key : {"use queue=1", "port 1=37161", "bind address=127.0.0.1", "all readings=0",
                                "min interval [sec]=0"})
            EXPECT_EQ(letters.find(key) != std::string::npos, engine) << key;
    }
    online_config() = OnlineQueueCfg();
}
