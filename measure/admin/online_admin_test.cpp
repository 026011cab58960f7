// The station's administrator end to end in this process: a script of math
// boards measured by the engine, the shared blocks read through their own
// mappings as an outside program reads them, the resetter on a simulated
// board and the stop request written by a controlling thread.
#include "measure/admin/online_admin.h"

#include <grp.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "core/defs/definition_builders.h"
#include "host/file_io.h"
#include "host/process.h"
#include "host/shared_memory.h"
#include "measure/admin/stop_signals.h"
#include "measure/engine/board_watchdog.h"
#include "measure/engine/engine_test_util.h"
#include "platform/base/log_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/module_settings.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/ports/access_arbiter.h"
#include "platform/system/process/machine_backend.h"
#include "platform/system/process/process.h"
#include "measure/station/serial_port.h"
#include "sim/io_board_sim.h"
#include "testsupport/source_dir.h"
#include "testsupport/wait_until.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kResetterPort = 47;

std::wstring coef_folder() {
    return testsupport::coef_dir().wstring();
}

k2210::CellRecord meas_cell(std::uint32_t id, const char* name, const k2210::DataCellTypeParam& definition) {
    k2210::CellRecord cell;
    k2210::MakeDefaultMeasCell(cell);
    cell.id = id;
    cell.SetName(name, 1252);
    cell.payload.measurement.definition = definition;
    return cell;
}

// The script as the station's reader would hand it over.
class FixtureScript : public OnlineAdminScript {
public:
    bool Load(std::vector<CString>*, bool) override {
        loaded = true;
        return true;
    }
    bool IsLoaded() const override { return loaded; }
    std::int32_t MeasInterval() const override { return 1; }
    CString Name() const override { return L"station"; }
    bool DataLogger() const override { return false; }
    std::vector<k2210::ConditionCell>& Conditions() override { return conditions; }
    std::vector<k2210::CellRecord>& Cells() override { return cells; }
    MeasFields Fields(const k2210::CellRecord& cell) const override {
        const auto it = fields.find(cell.id);
        return it == fields.end() ? MeasFields() : it->second;
    }
    const std::vector<k2210::ReferenceInfo>& Relays() const override { return relays; }
    const std::vector<k2210::LoopOutputRecord>& Loops() const override { return loops; }
    std::shared_ptr<const PointNames> GetPointNames() const override { return nullptr; }
    const k2210::TalonTreeItem* TalonTree() const override { return nullptr; }

    bool loaded = false;
    std::vector<k2210::ConditionCell> conditions;
    std::vector<k2210::CellRecord> cells;
    std::map<std::uint32_t, MeasFields> fields;
    std::vector<k2210::ReferenceInfo> relays;
    std::vector<k2210::LoopOutputRecord> loops;
};

// An outside program's view of one block: its own handle and mapping.
class BlockReader {
public:
    explicit BlockReader(const std::string& name) : block_(name) {}
    bool Attach() { return block_.GetMode() != SharedMemoryBlock::kClosed || block_.Open(SharedMemoryBlock::kRead, false); }
    bool Valid() { return block_.IsValid() != 0; }
    std::vector<std::uint8_t> Payload() {
        std::vector<std::uint8_t> bytes(8);
        std::int32_t size = 8;
        if (!Attach() || !block_.Read(bytes.data(), size)) return {};
        bytes.resize(static_cast<std::size_t>(size));
        return bytes;
    }
    static std::uint64_t U64(const std::vector<std::uint8_t>& b) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < 8 && i < b.size(); ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        return v;
    }
    static std::int32_t I32(const std::vector<std::uint8_t>& b, std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }

private:
    SharedMemoryBlock block_;
};

class OnlineAdminTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("online_admin_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        init_paths(root_.wstring());
        fs::create_directories(host::native_path(app_paths().data_dir));
        suffix_ = "_test" + std::to_string(::getpid());
        previousBackend_ = set_machine_backend(std::make_shared<RecordingMachineBackend>());
        AccessArbiter::Create(SerialCom::Factory());
        Resetator::ResetSharedState();
        host::set_shared_object_gid(-1);
        ASSERT_TRUE(sim_.Start());
        set_com_port_path(kResetterPort, sim_.DevicePath());
        sysAlive_ = root_ / ("sysalive_" + std::to_string(::getpid()));
        WriteSettings(true);
        reset_settings_records();

        Instrument& t = instrument();
        t.InitCnt(2, 2);
        for (auto& b : t.boards) {
            // Start makes them math boards from the settings.
            b.SetKind(BoardEntry::kHardware);
            b.measPlace = k2210::MeasPlaceRecord{};
            b.working = MeasSettingsBlock{};
            for (auto& s : b.measPlace.sensors) {
                s.unit = k2210::units::MmPerS;
                s.sensitivity = 100.0f;
                s.icp = 0;
            }
        }
    }
    void TearDown() override {
        instrument() = Instrument();
        reset_settings_records();
        app_settings().ResetForTests();
        AccessArbiter::Destroy();
        sim_.Stop();
        clear_com_port_paths();
        set_machine_backend(previousBackend_);
        Resetator::ResetSharedState();
        host::set_shared_object_gid(-1);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Both boards are math boards by their signal-source sections.
    void WriteSettings(bool withResetter) {
        {
            std::ofstream out(host::native_path(app_paths().settings_file_path));
            if (withResetter) out << "[RESETATOR]\nport=" << kResetterPort << "\n";
            out << "[STATION]\nsys alive program=" << sysAlive_.string() << "\n";
            // The station's objects go to this group, as the engine build's
            // settings load does with [STATION] "shared memory group".
            if (const group* own = ::getgrgid(::getegid())) {
                out << "[STATION]\nshared memory group=" << own->gr_name << "\n";
                host::set_shared_object_group(own->gr_name);
            }
            for (int b = 0; b < 2; ++b) out << "[SIGNAL SOURCE " << b << "]\ntype=" << BoardEntry::kMath << "\n";
        }
        app_settings().SetPaths(app_paths().settings_file_path, join_path(app_paths().data_dir, L"Profiles"));
    }

    // Two measurements on board 0, one of them gated by a condition; one
    // condition of a kind that takes none; one measurement made invalid.
    static std::unique_ptr<FixtureScript> StationScript() {
        auto s = std::make_unique<FixtureScript>();
        k2210::ConditionCell gate;
        gate.cell = meas_cell(20, "gate", k2210::make_overall_definition(0, 1));
        gate.condition.name = L"running";
        gate.condition.type = k2210::ConditionType::AtLeast;
        gate.condition.low = 0.5;
        s->conditions.push_back(gate);
        k2210::ConditionCell spectrum;
        spectrum.cell = meas_cell(21, "spec", k2210::make_spectrum_definition(400, 1000.0f, 2));
        spectrum.condition.type = k2210::ConditionType::AtMost;
        s->conditions.push_back(spectrum);

        s->cells.push_back(meas_cell(7, "plain", k2210::make_overall_definition(0, 0)));
        s->cells.push_back(meas_cell(8, "gated", k2210::make_overall_definition(0, 0)));
        s->fields[8].conditionId = 20;
        s->cells.push_back(meas_cell(9, "orphan", k2210::make_overall_definition(0, 0)));
        s->fields[9].conditionId = 21;
        s->cells.push_back(meas_cell(10, "off", k2210::make_overall_definition(0, 3)));
        s->cells.back().payload.measurement.valid = 0;
        return s;
    }

    std::unique_ptr<OnlineAdmin> MakeAdmin(std::unique_ptr<OnlineAdminScript> script, DWORD reportPeriodMs = 60000) {
        OnlineAdminOptions o;
        o.script = std::move(script);
        o.blockSuffix = suffix_;
        o.reportPeriodMs = reportPeriodMs;
        auto admin = std::make_unique<OnlineAdmin>(std::move(o));
        admin->Engine().SetCoefFolder(coef_folder());
        admin->Engine().SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<engine_testing::SineSource>(100.0, 100.0);
        });
        return admin;
    }

    std::string Name(const char* base) const { return base + suffix_; }

    // Writes the stop block as a controlling program does.
    void WriteStop(SharedMemoryBlock& block, std::int32_t value, std::int32_t bytes = 4) {
        ASSERT_TRUE(block.GetMode() != SharedMemoryBlock::kClosed || block.Create(4));
        std::uint8_t b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        ASSERT_TRUE(block.Write(b, bytes));
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    static bool Sent(const sim::IoBoardSim& sim, const std::string& command) {
        const auto c = sim.CommandTexts();
        return std::find(c.begin(), c.end(), command) != c.end();
    }
    std::string ReadLog(const char* base) const {
        std::ifstream in(fs::path(host::native_path(app_paths().log_dir)) / (std::string(base) + "_(1).log"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path root_;
    fs::path sysAlive_;
    std::string suffix_;
    sim::IoBoardSim sim_;
    std::shared_ptr<MachineBackend> previousBackend_;
};

// The watchdog stamp advances about once a second, the global record holds
// {8, boards}, stop request 2 ends Run within 3 s without switching the
// resetter's watchdog off, and both blocks are invalid afterwards.
TEST_F(OnlineAdminTest, RunStampsWatchdogAndStopsOnRequestTwo) {
    log_testing::MainLogCapture log;
    for (auto& b : instrument().boards) {
        b.measPlace.placeValue = std::bit_cast<double>(std::uint64_t{0x1122334455667788});
        for (std::uint32_t& w : b.placeReference) w = 9;
    }
    auto admin = MakeAdmin(StationScript());
    std::atomic<bool> returned{false};
    std::thread run([&] {
        admin->Run();
        returned = true;
    });

    BlockReader watchdog(Name("K1600_WATCHDOG")), global(Name("K1600_GLOBAL"));
    std::vector<std::uint64_t> stamps;
    std::vector<Clock::time_point> seen;
    testsupport::wait_until(
        [&] {
            const auto p = watchdog.Payload();
            if (p.size() == 8 && (stamps.empty() || BlockReader::U64(p) != stamps.back())) {
                stamps.push_back(BlockReader::U64(p));
                seen.push_back(Clock::now());
            }
            return stamps.size() >= 4;
        },
        20.0, std::chrono::milliseconds(20));
    ASSERT_GE(stamps.size(), 4u);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t nowUnits = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    EXPECT_LT(nowUnits - stamps.back(), 30000000u);  // a UTC FILETIME of the last seconds
    for (std::size_t i = 2; i < stamps.size(); ++i) {
        const double step = static_cast<double>(stamps[i] - stamps[i - 1]) / 1e7;
        EXPECT_GT(step, 0.8) << i;
        EXPECT_LT(step, 2.0) << i;
    }
    ASSERT_TRUE(global.Valid());
    const auto record = global.Payload();
    ASSERT_EQ(record.size(), 8u);
    EXPECT_EQ(BlockReader::I32(record, 0), 8);
    EXPECT_EQ(BlockReader::I32(record, 4), 2);

    // Made for the owner and one group, never for everyone.
    struct stat st {};
    const std::string object = host::posix_shm_name("Global\\SharedTarvelData-" + Name("K1600_WATCHDOG"));
    ASSERT_EQ(::stat(("/dev/shm" + object).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);

    SharedMemoryBlock stop(Name("K1600_STOP_RQ"));
    const auto asked = Clock::now();
    WriteStop(stop, 2);
    testsupport::wait_until([&] { return returned.load(); }, 10.0, std::chrono::milliseconds(10));
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3));
    run.join();

    EXPECT_FALSE(watchdog.Valid());
    EXPECT_FALSE(global.Valid());
    EXPECT_TRUE(Sent(sim_, "WDT:0258;"));
    EXPECT_FALSE(Sent(sim_, "WDT:F5A0;"));

    // Every valid measurement and the condition got its processor.
    EXPECT_EQ(admin->Engine().Processors().size(), 4u);
    // The boards were fed as the settings name them, and each place
    // reference started from its stored value.
    for (const auto& b : instrument().boards) {
        EXPECT_EQ(b.type, BoardEntry::kMath);
        EXPECT_EQ(b.placeReference[0], 0x55667788u);
        EXPECT_EQ(b.placeReference[1], 0x11223344u);
        EXPECT_EQ(b.placeReference[2], 0u);
        EXPECT_EQ(b.placeReference[3], 0u);
    }

    const auto lines = log.Texts();
    EXPECT_TRUE(Has(lines, "Stop request 2"));
    EXPECT_FALSE(Has(lines, "DisableWd"));
    EXPECT_TRUE(Has(lines, "Meas loop started."));
    EXPECT_TRUE(Has(lines, "Meas loop stopped"));
    EXPECT_TRUE(Has(lines, "Condition running: 0.5, "));
    EXPECT_TRUE(Has(lines, "Condition valid: condition(name: gate"));
    EXPECT_TRUE(Has(lines, "spec, opcname: ") && Has(lines, "unacceptable data type"));
    EXPECT_TRUE(Has(lines, "Condition error: buf(name: orphan") && Has(lines, "could not find condition id 21"));
    EXPECT_TRUE(Has(lines, "Databuffs created succesfuly (4 meases)."));
    // The invalid measurement is refused by the engine; the others run.
    EXPECT_TRUE(Has(lines, "not valid"));
    EXPECT_TRUE(Has(lines, "AliveLoop started"));
    EXPECT_TRUE(Has(lines, "AliveLoop finished"));
    EXPECT_NE(ReadLog("alive").find(";."), std::string::npos);
    stop.Close();
}

// Stop request 1 switches the resetter's watchdog off; the ready exchange
// writes its statistics into "rdy.log"; a stop block holding fewer than four
// bytes asks for nothing.
TEST_F(OnlineAdminTest, ShortStopBlockIsNoRequestAndRequestOneDisablesTheWatchdog) {
    log_testing::MainLogCapture log;
    auto admin = MakeAdmin(StationScript(), 0);
    std::atomic<bool> returned{false};
    SharedMemoryBlock stop(Name("K1600_STOP_RQ"));
    WriteStop(stop, 1, 2);
    std::thread run([&] {
        admin->Run();
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_FALSE(returned);
    EXPECT_FALSE(Has(log.Texts(), "Stop request"));

    WriteStop(stop, 1);
    const auto asked = Clock::now();
    testsupport::wait_until([&] { return returned.load(); }, 10.0, std::chrono::milliseconds(10));
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3));
    run.join();

    const auto lines = log.Texts();
    EXPECT_TRUE(Has(lines, "Stop request 1"));
    EXPECT_TRUE(Has(lines, "DisableWd"));
    EXPECT_TRUE(Sent(sim_, "WDT:F5A0;"));
    EXPECT_TRUE(Sent(sim_, "RDY;"));
    const std::string rdy = ReadLog("rdy");
    EXPECT_NE(rdy.find("total memory load: "), std::string::npos) << rdy;
    EXPECT_NE(rdy.find("%;cpu usage: "), std::string::npos) << rdy;
    stop.Close();
}

// A script without measurements: no buffers, no global record, no engine;
// the loop still stamps the watchdog and serves the stop request. With the
// alive log off there is no alive loop, and the watchdog program that the
// station started is ended, but no other process of the same name. Without a
// resetter port, request 1 sends nothing.
TEST_F(OnlineAdminTest, EmptyScriptStillLoopsAndAliveOffEndsOnlyItsOwnWatchdogProgram) {
    WriteSettings(false);
    settings_records().log.logAlive = false;
    // Another account's program under the watchdog program's file name.
    std::error_code ec;
    fs::create_directories(root_ / "other");
    const fs::path sameName = root_ / "other" / sysAlive_.filename();
    fs::copy_file("/bin/sleep", sameName, ec);
    ASSERT_FALSE(ec) << ec.message();
    auto unrelated = host::ChildProcess::Spawn({sameName.string(), "30"});
    ASSERT_NE(unrelated, nullptr);
    // The program the station started earlier, as its record names it.
    auto own = host::ChildProcess::Spawn({"/bin/sleep", "30"});
    ASSERT_NE(own, nullptr);
    {
        std::ofstream record(fs::path(host::native_path(app_paths().data_dir)) / "sysalive.pid");
        record << own->Pid() << " " << host::process_start_ticks(own->Pid()) << "\n";
    }
    testsupport::wait_until([&] { return is_process_running(CString(sysAlive_.filename().wstring().c_str())); }, 5.0,
                            std::chrono::milliseconds(10));

    log_testing::MainLogCapture log;
    auto admin = MakeAdmin(std::make_unique<FixtureScript>());
    std::atomic<bool> returned{false};
    std::thread run([&] {
        admin->Run();
        returned = true;
    });
    BlockReader watchdog(Name("K1600_WATCHDOG")), global(Name("K1600_GLOBAL"));
    testsupport::wait_until(
        [&] { return watchdog.Payload().size() == 8 && Has(log.Texts(), "No databufs created."); }, 10.0,
        std::chrono::milliseconds(20));
    EXPECT_TRUE(global.Valid());
    EXPECT_EQ(watchdog.Payload().size(), 8u);
    EXPECT_TRUE(global.Payload().empty());
    SharedMemoryBlock stop(Name("K1600_STOP_RQ"));
    WriteStop(stop, 1);
    run.join();

    EXPECT_TRUE(own->WaitExit(5000));
    EXPECT_FALSE(unrelated->HasExited());
    unrelated->Kill(0);
    const auto lines = log.Texts();
    EXPECT_TRUE(Has(lines, "Log alive off"));
    EXPECT_TRUE(Has(lines, "No databufs created."));
    EXPECT_FALSE(Has(lines, "Meas loop started."));
    EXPECT_FALSE(Has(lines, "AliveLoop started"));
    EXPECT_FALSE(Has(lines, "DisableWd"));
    EXPECT_TRUE(sim_.CommandTexts().empty());
    EXPECT_FALSE(fs::exists(fs::path(host::native_path(app_paths().log_dir)) / "alive_(1).log"));
    stop.Close();
}

// The watchdog program runs only when the settings file that names it and
// the program itself are this account's and nobody else may write them; the
// one started is recorded by its pid.
TEST_F(OnlineAdminTest, TheWatchdogProgramRunsOnlyFromTrustedFiles) {
    WriteSettings(false);
    {
        std::ofstream script(sysAlive_);
        script << "#!/bin/sh\nexec /bin/sleep 30\n";
    }
    const std::string settings = host::native_path(app_paths().settings_file_path);
    const fs::path record = fs::path(host::native_path(app_paths().data_dir)) / "sysalive.pid";
    struct Case {
        const char* name;
        mode_t settingsMode, programMode;
        bool starts;
        const char* line;
    };
    const Case cases[] = {
        {"settings writable by others", 0666, 0700, false, "K1630_SysAlive not started: settings file"},
        {"settings writable by the group", 0664, 0700, false, "K1630_SysAlive not started: settings file"},
        {"program writable by others", 0644, 0757, false, "writable by other accounts"},
        {"both the owner's alone", 0644, 0700, true, "K1630_SysAlive started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(settings.c_str(), c.settingsMode);
        ::chmod(sysAlive_.c_str(), c.programMode);
        fs::remove(record);
        log_testing::MainLogCapture log;
        auto admin = MakeAdmin(std::make_unique<FixtureScript>());
        std::thread run([&] { admin->Run(); });
        testsupport::wait_until([&] { return Has(log.Texts(), "No databufs created."); }, 10.0,
                                std::chrono::milliseconds(20));
        SharedMemoryBlock stop(Name("K1600_STOP_RQ"));
        WriteStop(stop, 2);
        run.join();
        stop.Close();
        EXPECT_TRUE(Has(log.Texts(), c.line));
        EXPECT_EQ(fs::exists(record), c.starts);
        if (!c.starts) continue;
        std::ifstream in(record);
        long long pid = 0;
        unsigned long long ticks = 0;
        ASSERT_TRUE(in >> pid >> ticks);
        EXPECT_EQ(host::process_start_ticks(static_cast<pid_t>(pid)), ticks);
        if (pid > 1) ::kill(-static_cast<pid_t>(pid), SIGKILL);  // never group 0 or -1: ours or everyone's
    }
}

}  // namespace

namespace {

// Two failed ready exchanges right after the start end the statistics: no
// further "RDY;" and no further "rdy.log" lines for the rest of the run.
TEST_F(OnlineAdminTest, TwoFailedReadyExchangesEndTheStatistics) {
    sim_.SetFault(sim::IoBoardFault::kErr1);
    auto admin = MakeAdmin(std::make_unique<FixtureScript>(), 0);
    std::thread run([&] { admin->Run(); });
    // Both failures first (late on a loaded machine), then as long again as a
    // third exchange would take to come.
    auto ready_count = [&] {
        const auto sent = sim_.CommandTexts();
        return std::count(sent.begin(), sent.end(), std::string("RDY;"));
    };
    testsupport::wait_until([&] { return ready_count() >= 2; }, 20.0, std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    SharedMemoryBlock stop(Name("K1600_STOP_RQ"));
    WriteStop(stop, 2);
    run.join();

    const auto commands = sim_.CommandTexts();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::string("RDY;")), 2);
    const std::string rdy = ReadLog("rdy");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = rdy.find("total memory load: ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 2u) << rdy;
    stop.Close();
}

}  // namespace

#if __has_include("measure/station/online_script.h")

#include "core/script/script_data.h"

namespace {

// The station script of the data folder: a measurement on an input its
// board item does not enable is invalidated with its line, and the engine
// then refuses it while the others run.
TEST_F(OnlineAdminTest, StationScriptMeasurementOnDisabledChannelIsInvalidated) {
    k2210::ScriptData script;
    script.name = L"station";
    script.headerValue = 1;
    k2210::ScriptBoard board = k2210::ScriptBoard::Default();
    for (int c = 0; c < 4; ++c) board.sensorFlags[c] = c == 3 ? 0 : 1;
    for (int c = 0; c < 4; ++c) board.extraFlags[c] = 1;
    board.tachoFlag = 1;
    script.boards.push_back(board);
    script.cells.push_back(meas_cell(7, "on", k2210::make_overall_definition(0, 0)));
    script.cells.push_back(meas_cell(10, "off", k2210::make_overall_definition(0, 3)));
    ASSERT_EQ(script.WriteFile(join_path(app_paths().data_dir, L"script.k16")), 0);

    log_testing::MainLogCapture log;
    auto reader = make_station_script_reader();
    ASSERT_NE(reader, nullptr);
    auto admin = MakeAdmin(std::move(reader));
    std::thread run([&] { admin->Run(); });
    testsupport::wait_until([&] { return Has(log.Texts(), "Meas loop"); }, 15.0, std::chrono::milliseconds(20));
    SharedMemoryBlock stop(Name("K1600_STOP_RQ"));
    WriteStop(stop, 2);
    run.join();

    const auto lines = log.Texts();
    EXPECT_TRUE(Has(lines, "meas name: off, opcname: ") && Has(lines, "invalidated, channels are not enabled"));
    EXPECT_FALSE(Has(lines, "meas name: on, opcname: 007"));
    EXPECT_TRUE(Has(lines, "not valid"));
    EXPECT_TRUE(Has(lines, "Databuffs created succesfuly (2 meases)."));
    EXPECT_TRUE(Has(lines, "Meas loop started."));
    EXPECT_EQ(admin->Engine().Processors().size(), 1u);
    stop.Close();
}

// A start that measures nothing is told once, with its reason, and the loop
// still runs; SIGTERM then stops it as request 1 does (the resetter's
// watchdog switched off), with its own log line.
TEST_F(OnlineAdminTest, AFailedStartIsToldOnceAndASignalStopsTheLoop) {
    log_testing::MainLogCapture log;
    std::vector<OnlineAdminStartFailure> told;
    OnlineAdminOptions o;
    o.script = std::make_unique<FixtureScript>();  // loads, but has no measurement
    o.blockSuffix = suffix_;
    o.startFailed = [&](const OnlineAdminStartFailure& f) { told.push_back(f); };
    auto admin = std::make_unique<OnlineAdmin>(std::move(o));
    StopSignalGuard guard;
    std::atomic<bool> returned{false};
    std::thread run([&] {
        admin->Run();
        returned = true;
    });
    testsupport::wait_until([&] { return Has(log.Texts(), "No databufs created."); }, 10.0,
                            std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(returned);
    const auto asked = Clock::now();
    std::raise(SIGTERM);
    testsupport::wait_until([&] { return returned.load(); }, 10.0, std::chrono::milliseconds(10));
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(3));
    run.join();

    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, OnlineAdminStartFailure::kNoMeasurements);
    const auto lines = log.Texts();
    EXPECT_TRUE(Has(lines, "Stop requested by signal SIGTERM"));
    EXPECT_FALSE(Has(lines, "Stop request 1"));
    EXPECT_TRUE(Has(lines, "DisableWd"));
    EXPECT_TRUE(Has(lines, "Meas loop stopped"));
    EXPECT_TRUE(Sent(sim_, "WDT:F5A0;"));
}

}  // namespace

#endif
