// The two programs as built, run as separate processes: the headless runner's
// check and its exit codes, the single-instance lock, the engine build's
// settling wait and, on a virtual display, lumendeck's window.
//
// Also: the whole station (a script on a computed board, the online listeners,
// simulated I/O boards on ports 3 and 4 published in shared memory, the stop
// request); the example station (a reading through k2_station_client, stopped
// by SIGTERM and SIGINT); the one-shot run on the example's project (its line
// on standard output, the reading read back, a missing recording's reason on
// standard error); stationcore's explanation on an empty folder; and under
// Xvfb typed keys (the main menu opened, left and its Exit chosen; F9 on the
// launcher; a new project's spectrum measured from the simulated unit, seen on
// the display read back through display_readback_test_util.h; the program ended
// by the main menu's Exit).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/qm7_dlg.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/files/paths.h"
#include "core/records/cell_names.h"
#include "core/script/script_data.h"
#include "core/units/unit.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/instance_lock.h"
#include "measure/online/online_client_test_util.h"
#include "measure/sources/frame_format.h"
#include "modules/exports/record_export_test_util.h"
#include "project/recorder/record_file_test_util.h"
#include "modules/startup/engine_runner.h"
#include "modules/startup/qm7_app.h"
#include "platform/config/config.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/online_names.h"
#include "platform/settings/shared_memory_block.h"
#include "platform/settings/usb_serial_settings.h"
#include "platform/system/devices/devcon.h"
#include "project/analyser/project_analyser.h"
#include "project/workspace/analyzer_workspace.h"
#include "project/workspace/workspace_test_util.h"
#include "sim/io_board_sim.h"
#include "testsupport/temp_dir_test.h"
#include "testsupport/wait_until.h"

#if K2_HAVE_X11
#include "app/display_readback_test_util.h"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kLumendeck = K2_LUMENDECK_PATH;
const std::string kStationcore = K2_STATIONCORE_PATH;

// A started program with its output in a file. It owns its child: a child
// not yet waited for is killed and reaped when the Program goes, so a test
// that stops at a failed assertion leaves no program running.
struct Program {
    pid_t pid = -1;
    fs::path output;
    // Standard error's own file when it was asked for apart; else it goes to `output`.
    fs::path errors;

    Program() = default;
    Program(Program&& o) noexcept
        : pid(std::exchange(o.pid, -1)), output(std::move(o.output)), errors(std::move(o.errors)) {}
    Program& operator=(Program&& o) noexcept {
        if (this != &o) {
            End();
            pid = std::exchange(o.pid, -1);
            output = std::move(o.output);
            errors = std::move(o.errors);
        }
        return *this;
    }
    ~Program() { End(); }

    // The exit code; -1 when it did not end in time (it is killed then
    // when asked), 128 + signal when a signal ended it.
    int Wait(std::chrono::milliseconds limit, bool kill = true) {
        if (pid <= 0) return -1;
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                if (!kill) return -1;
                End();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Never a pid of -1 or 0: that would signal every process of the account or group.
    void Signal(int sig) const {
        if (pid > 0) ::kill(pid, sig);
    }
    void End() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    std::string Output() const { return Text(output); }
    std::string Errors() const { return errors.empty() ? std::string() : Text(errors); }
    static std::string Text(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Asks the station program to stop through its stop block, as its host does,
// and expects a clean end within 3 s: about 0.3 s on an idle machine; the
// margin is for a loaded sanitizer run, where a board's exchange in progress
// finishes before its worker stops.
void stop_on_request(Program& p) {
    SharedMemoryBlock stop("K1600_STOP_RQ");
    ASSERT_TRUE(stop.Create(4));
    const std::int32_t request = 2;
    ASSERT_TRUE(stop.Write(&request, sizeof request));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(p.Wait(std::chrono::seconds(20)), 0) << p.Output();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
    stop.Invalidate();
}

class ProgramsTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        MakeDir("lock");
    }

    // A work folder whose settings name this test's lock folder.
    std::wstring Work(const std::string& name) {
        const std::wstring work = P(host::from_utf8(name));
        init_paths(work);
        Tools::Config cfg(app_paths().settings_file_path);
        cfg.SetValue(CQM7App::kInstanceLockSection, CQM7App::kInstanceLockFolderKey, P(L"lock"));
        EXPECT_TRUE(cfg.Save());
        return work;
    }

    Program Start(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}, bool display = false,
                  bool separateErrors = false) {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            const std::string key = v.substr(0, v.find('='));
            if (env.count(key) || (!display && key == "DISPLAY")) continue;
            vars.push_back(v);
        }
        for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);

        Program p;
        p.output = root_ / ("out_" + std::to_string(++started_) + ".txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, p.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (separateErrors) {
            p.errors = root_ / ("err_" + std::to_string(started_) + ".txt");
            posix_spawn_file_actions_addopen(&actions, 2, p.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        } else {
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        EXPECT_EQ(::posix_spawn(&p.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return p;
    }

    int Run(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env = {}) {
        Program p = Start(program, args, env);
        const int code = p.Wait(std::chrono::seconds(60));
        last_output_ = p.Output();
        return code;
    }

    // Every main-log file of the work folder (not the USB-driver listing).
    static std::string Log(const std::wstring& work) {
        std::string all;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(work) / "data" / "QM7log", ec)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() != ".log" || name.find("_(usb)") != std::string::npos) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }

    static std::string Arg(const std::string& sw, const std::wstring& value) { return "-" + sw + host::to_utf8(value); }

    // The runner's fixture in the work folder: a record "rec" and the
    // project projects/plant; the measuring place's id.
    std::uint32_t RunnerFixture(const std::wstring& work, std::wstring& project) {
        init_paths(work);
        record_playback_testing::MemoryRecord model(400, 65536, 1, 16);
        EXPECT_TRUE(record_file_testing::write_record(app_paths().recorder_projects_dir, L"rec", model, 400));
        const std::wstring parent = work + L"/projects";
        fs::create_directories(parent);
        project = parent + L"/plant";
        return workspace_testing::save_small_tree(parent, L"plant").place;
    }

    static void ExpectInOrder(const std::string& log, std::initializer_list<const char*> lines) {
        std::size_t at = 0;
        for (const char* line : lines) {
            const std::size_t found = log.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << log;
            at = found;
        }
    }

    std::string last_output_;
    int started_ = 0;
};

// A recording of a 100 Hz sine of 1 mm/s RMS on input 1 (sensor 100 mV per
// mm/s), three seconds long, as "sine" in the work folder's recorder folder;
// and the project projects/sine whose place holds two RMS overall values.
struct SineFixture {
    std::wstring project;
    std::uint32_t place = 0, overall = 0;
};

SineFixture write_sine_fixture(const std::wstring& work) {
    init_paths(work);
    record_export_testing::RecordingSpec spec;
    spec.acChannels = {0};
    spec.groups = 16;
    spec.marker = false;
    const double peak_counts = 100.0 * std::sqrt(2.0) / frames::kAcMvPerCount;
    spec.sample = [&](std::uint64_t block, std::uint32_t instant, int) {
        const double t = static_cast<double>(block * 8 * spec.groups + instant) / spec.rate;
        return static_cast<std::int32_t>(std::lround(peak_counts * std::sin(2.0 * M_PI * 100.0 * t)));
    };
    k2210::raw::RecordingSetup setup = spec.Setup();
    setup.sensors[0].unit = k2210::units::MmPerS;
    setup.sensors[0].sensitivity = 100.0f;
    const std::wstring folder = app_paths().recorder_projects_dir;
    k2210::ProjectRecorder r;
    r.parentFolder = folder;
    r.name = L"sine";
    EXPECT_EQ(r.SaveHeader(), k2210::NoError);
    EXPECT_EQ(r.Open(folder, L"sine"), k2210::NoError);
    EXPECT_EQ(r.Create(setup, FILETIME{0, 0x01D00000}, 60), k2210::NoError);
    const std::uint64_t blocks = 3 * spec.rate / (8 * spec.groups);
    for (std::uint64_t k = 0; k < blocks; ++k) {
        const std::vector<std::uint8_t> b = spec.Block(k);
        EXPECT_TRUE(r.WriteData(b.data(), static_cast<std::uint32_t>(b.size())));
    }
    r.WriteTail(k2210::RecordTail{});
    r.Close();

    const std::wstring parent = work + L"/projects";
    fs::create_directories(parent);
    k2210::ProjectAnalyser p;
    const auto tree = analyser_project_testing::build_small_tree(p, parent, L"sine");
    // The place's input 1 is the velocity sensor the recording was made with.
    k2210::CellRecord place(*p.Find(tree.place));
    place.payload.place.GetSensor(0)->unit = k2210::units::MmPerS;
    place.payload.place.GetSensor(0)->sensitivity = 100.0f;
    p.UpdateItem(place, true);
    for (std::uint32_t id : {tree.m1, tree.m2}) {
        k2210::CellRecord overall(*p.Find(id));
        overall.payload.measurement.definition = k2210::make_overall_definition(0, 0);
        p.UpdateItem(overall, true);
    }
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, L"sine");
    return {parent + L"/sine", tree.place, tree.m1};
}

// The last saved value of the measurement; NaN when there is none.
double saved_value(const std::wstring& project, std::uint32_t place, std::uint32_t id) {
    const std::wstring folder = project.substr(0, project.rfind(L'/'));
    const std::wstring name = project.substr(project.rfind(L'/') + 1);
    k2210::AnalyzerWorkspace ws;
    k2210::Ret code{};
    k2210::AnalyzerWorkspace::ErrorList errors;
    if (!ws.OpenProject(folder.c_str(), name.c_str(), code, errors) || !ws.OpenSet(place)) return NAN;
    const std::wstring tree = ws.GetTreeProject()->ProjectFolder();
    std::vector<k2210::DataBuffer*> cells;
    ws.GetValidCells(cells);
    for (k2210::DataBuffer* b : cells) {
        auto* scalars = dynamic_cast<k2210::DataBufferScalars*>(b);
        if (b->GetCellNumber() != id || !scalars) continue;
        if (!b->OpenDataFile(k2210::ProjectDataDir(tree), tree) || b->GetRecordCount() < 1) return NAN;
        if (!b->ReadRecord(b->GetRecordCount() - 1)) return NAN;
        return scalars->GetValue(0);
    }
    return NAN;
}

TEST_F(ProgramsTest, BothProgramsMeasureAPlaceWhileTheOtherHoldsTheLock) {
    host::InstanceLock held;
    ASSERT_EQ(held.Take(N("lock").string(), CQM7App::kInstanceLockName), host::InstanceLock::Result::kTaken);
    for (const std::string& program : {kLumendeck, kStationcore}) {
        const std::wstring work = Work(fs::path(program).filename().string());
        const SineFixture fixture = write_sine_fixture(work);
        // The queue as it comes ("use queue" 1) on ports the system picks.
        std::ofstream(host::native_path(online_cfg_path())) << "[Server]\nport 1=0\nport 2=0\n";
        const int code = Run(program, {Arg("workdir:", work), "-record:sine", Arg("proj:", fixture.project),
                                       "-id:" + std::to_string(fixture.place)});
        const std::string log = Log(work);
        EXPECT_EQ(code, 0) << program << "\n" << last_output_ << log;
        // Only the engine build serves its run online with that setting.
        EXPECT_EQ(log.find("OnlineInterface: OnlineServer created") != std::string::npos, program == kStationcore)
            << program;
        ExpectInOrder(log, {program == kStationcore ? "Meas Engine started..." : "Signal Analyser started...",
                            "Version: 0100", "pathProject = ", "Engine started (rec: sine; proj: ", "OpenRecord OK",
                            "OpenProject OK", "LoadSet OK", "SetEnviroment OK", "Meas OK", "InitMeasEngine OK",
                            "StartMeasuring OK", "MeasLoop OK", "SaveData OK"});
        // The headless run takes no lock and shows nothing.
        EXPECT_EQ(log.find("Another instance"), std::string::npos);
        EXPECT_EQ(log.find("App Endpoint"), std::string::npos);
        EXPECT_NEAR(saved_value(fixture.project, fixture.place, fixture.overall), 1.0, 0.01) << program;
    }
}

TEST_F(ProgramsTest, RunnerErrorsAreTheExitCode) {
    const std::wstring work = Work("work");
    std::wstring project;
    const std::uint32_t place = RunnerFixture(work, project);

    // A second project whose measurements are all refused.
    const std::wstring parent = work + L"/projects";
    const auto tree = analyser_project_testing::save_tree_with_nothing_to_measure(parent, L"refused");

    const std::string id = "-id:" + std::to_string(place);
    const struct {
        std::vector<std::string> args;
        int code;
        const char* line;
    } cases[] = {
        {{Arg("proj:", project), id}, 1, "Engine error: Record path empty"},
        {{"-record:missing", Arg("proj:", project), id}, 2, "Engine error: Record could not be opened"},
        {{"-record:rec", "-proj:plant", id}, 3, "Engine error: Project path empty"},
        {{"-record:rec", Arg("proj:", parent + L"/other"), id}, 4, "Engine error: Project could not be opened"},
        {{"-record:rec", Arg("proj:", project)}, 5, "Engine error: Set could not be loaded"},
        {{"-record:rec", Arg("proj:", parent + L"/refused"), "-id:" + std::to_string(tree.place)}, 7,
         "Engine error: Nothing to measure"},
    };
    for (const auto& c : cases) {
        fs::remove_all(fs::path(work) / "data" / "QM7log");
        std::vector<std::string> args{Arg("workdir:", work)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(kStationcore, args), c.code) << c.line << "\n" << last_output_;
        EXPECT_NE(Log(work).find(c.line), std::string::npos) << c.line << "\n" << Log(work);
    }
}

// Started under an open file-creation mask, neither program leaves a file or
// folder that every account may write (logs, settings, the data folders).
TEST_F(ProgramsTest, NothingTheProgramsCreateIsWritableByEveryone) {
    for (const std::string& program : {kLumendeck, kStationcore}) {
        const std::wstring work = Work("open_" + fs::path(program).filename().string());
        const mode_t before = ::umask(0);
        const int code = Run(program, {Arg("workdir:", work), "-record:missing", "-proj:" + host::to_utf8(work) + "/p",
                                       "-id:1"});
        ::umask(before);
        EXPECT_EQ(code, 2) << last_output_;
        int checked = 0;
        for (const auto& e : fs::recursive_directory_iterator(work)) {
            struct stat st {};
            ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
            if (S_ISLNK(st.st_mode)) continue;
            ++checked;
            EXPECT_EQ(st.st_mode & S_IWOTH, 0u) << e.path() << " " << std::oct << (st.st_mode & 07777);
        }
        EXPECT_GT(checked, 2) << program;
    }
}

TEST_F(ProgramsTest, ASecondInstanceLogsAndEnds) {
    host::InstanceLock held;
    ASSERT_EQ(held.Take(N("lock").string(), CQM7App::kInstanceLockName), host::InstanceLock::Result::kTaken);
    for (const std::string& program : {kStationcore, kLumendeck}) {
        const std::wstring work = Work(fs::path(program).filename().string());
        // The display libraries SDL loads leave allocations the leak checker
        // cannot name.
        Program p = Start(program, {Arg("workdir:", work)}, {{"ASAN_OPTIONS", "detect_leaks=0"}});
        int code = p.Wait(std::chrono::seconds(10), false);
        if (code == -1 && program == kLumendeck) {
            // Its message box found a display of some kind and waits for
            // the user: the display's close request ends it.
            p.Signal(SIGTERM);
            code = p.Wait(std::chrono::seconds(10));
        }
        EXPECT_EQ(code, 0) << p.Output();
        EXPECT_NE(p.Output().find("Another instance of the application is already running"), std::string::npos)
            << p.Output();
        const std::string log = Log(work);
        EXPECT_NE(log.find("Another instance of the application is already running"), std::string::npos) << log;
        EXPECT_EQ(log.find("App Endpoint"), std::string::npos) << log;
    }
}

// The soft (or hard) "Max open files" of a running process; -1 when unreadable.
long long open_file_limit(pid_t pid, bool hard = false) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Max open files", 0) != 0) continue;
        std::istringstream fields(line.substr(std::strlen("Max open files")));
        std::string soft, hardText;
        fields >> soft >> hardText;
        const std::string& text = hard ? hardText : soft;
        return text == "unlimited" ? std::numeric_limits<long long>::max() : std::atoll(text.c_str());
    }
    return -1;
}

TEST_F(ProgramsTest, StationcoreWaitsForTheHostToSettleRunsTheStationAndStopsOnRequest) {
    const struct {
        const char* uptime;
        const char* line;
        bool sleeps;
    } cases[] = {
        {"30000", "uptime = 30000 miliseconds - no sleep", false},
        {"10000", "uptime = 10000 miliseconds - sleep 8000 miliseconds", true},
    };
    // The station's shared blocks under a name space of this test process, so
    // that parallel tests never share them.
    const std::string ns = "k2programs" + std::to_string(::getpid());
    ::setenv("K2_SHM_NAMESPACE", ns.c_str(), 1);
    for (const auto& c : cases) {
        const std::wstring work = Work(std::string("work_") + c.uptime);
        const auto start = std::chrono::steady_clock::now();
        Program p = Start(kStationcore, {Arg("workdir:", work)}, {{"K2_UPTIME_MS", c.uptime}, {"K2_SHM_NAMESPACE", ns}});
        // The station runs until another process asks it to stop.
        const auto running_by = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (Log(work).find("Starting meas...") == std::string::npos && std::chrono::steady_clock::now() < running_by)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(Log(work).find("Starting meas..."), std::string::npos) << Log(work) << p.Output();
        const auto started = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(started >= std::chrono::milliseconds(8000), c.sleeps);
        // The station asked for 8192 open files before it measured (less
        // only where the hard limit is lower).
        EXPECT_EQ(open_file_limit(p.pid), std::min<long long>(8192, open_file_limit(::getpid(), true)));
        ASSERT_NO_FATAL_FAILURE(stop_on_request(p));
        const std::string log = Log(work);
        ExpectInOrder(log, {"Meas Engine started...", "Version: ", c.line, "Set priority ", "Starting meas...",
                            "App Endpoint"});
        // The lock was freed at the end.
        host::InstanceLock lock;
        EXPECT_EQ(lock.Take(N("lock").string(), CQM7App::kInstanceLockName), host::InstanceLock::Result::kTaken);
    }
    ::unsetenv("K2_SHM_NAMESPACE");
}

// A TCP port of the loopback address: `wanted` when nothing listens on it,
// else one the system picks (tests running at the same time may hold the
// fixed ports of the station).
std::uint16_t loopback_port(std::uint16_t wanted) {
    for (std::uint16_t port : {wanted, std::uint16_t{0}}) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        socklen_t size = sizeof a;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                           ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0;
        ::close(fd);
        if (bound) return ntohs(a.sin_port);
    }
    return 0;
}

// A word of an online board's published image; -1 when it cannot be read.
std::int32_t board_word(SharedMemoryBlock& block, std::size_t offset) {
    std::vector<std::uint8_t> bytes(3728);
    std::int32_t size = static_cast<std::int32_t>(bytes.size());
    if (!block.Read(bytes.data(), size) || static_cast<std::size_t>(size) < offset + 4) return -1;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// The whole station as another process sees it: a script of one computed
// (math) board, the online listeners of "online.cfg", the two online I/O
// boards on the ports 3 and 4 (simulated boards on pseudo-terminals, named
// by the [COM PORTS] settings) published in shared memory, and the stop
// request that ends it.
TEST_F(ProgramsTest, StationcoreMeasuresItsScriptServesOnlineAndPublishesItsBoardsUntilStopped) {
    // The shared blocks under a name space of this test process (see above).
    const std::string ns = "k2station" + std::to_string(::getpid());
    ::setenv("K2_SHM_NAMESPACE", ns.c_str(), 1);
    struct Unset {
        ~Unset() { ::unsetenv("K2_SHM_NAMESPACE"); }
    } unset;
    sim::IoBoardSim first, second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());

    const std::wstring work = Work("station");
    {
        Tools::Config cfg(app_paths().settings_file_path);
        cfg.SetValue(L"SIGNAL SOURCE 0", L"type", std::to_wstring(BoardEntry::kMath));
        cfg.SetValue(L"ONLINE BOARD", L"port", L"3");
        cfg.SetValue(L"ONLINE BOARD 2", L"port", L"4");
        cfg.SetValue(kComPortsSection, L"COM3", host::from_utf8(first.DevicePath()));
        cfg.SetValue(kComPortsSection, L"COM4", host::from_utf8(second.DevicePath()));
        ASSERT_TRUE(cfg.Save());
    }
    const fs::path data = host::native_path(app_paths().data_dir);
    fs::create_directories(data);
    // One board whose input 1 is measured as an overall value every second.
    k2210::ScriptData script;
    script.Resize(1, 0);
    script.name = L"station";
    script.SetHeaderValue(1);
    script.boards[0].sensorFlags[0] = 1;
    k2210::CellRecord cell;
    k2210::MakeDefaultMeasCell(cell);
    cell.id = 7;
    cell.SetName("overall", 1252);
    cell.payload.measurement.definition = k2210::make_overall_definition(0, 0);
    script.cells.push_back(cell);
    ASSERT_EQ(script.WriteFile((data / "script.k16").wstring()), k2210::NoError);
    const std::uint16_t port1 = loopback_port(static_cast<std::uint16_t>(names::online::kDefaultFirstPort));
    const std::uint16_t port2 = loopback_port(static_cast<std::uint16_t>(names::online::kDefaultSecondPort));
    ASSERT_NE(port1, 0);
    ASSERT_NE(port2, 0);
    std::ofstream(data / "online.cfg") << "[Queue]\nuse queue=1\n[Server]\nport 1=" << port1 << "\nport 2=" << port2
                                       << "\n";

    Program p = Start(kStationcore, {Arg("workdir:", work)}, {{"K2_UPTIME_MS", "10000"}, {"K2_SHM_NAMESPACE", ns}});
    const auto running_by = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (Log(work).find("Meas loop") == std::string::npos && std::chrono::steady_clock::now() < running_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(Log(work).find("Meas loop started."), std::string::npos) << Log(work) << p.Output();

    // Both listeners take clients; the readings of the measurement reach one
    // through the queue.
    const int first_client = online_testing::connect_to(port1);
    EXPECT_GE(first_client, 0) << port1;
    if (first_client >= 0) ::close(first_client);
    const int client = online_testing::connect_to(port2);
    ASSERT_GE(client, 0) << port2;
    std::vector<std::uint8_t> reading;
    const auto read_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (reading.empty() && std::chrono::steady_clock::now() < read_by) {
        online_testing::exchange(client, online::CMD_SEND, 0, reading);
        if (reading.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(client);
    ASSERT_GE(reading.size(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reading[4]), 4), "007_");
    SharedMemoryBlock one("K1600_ONLINE_BOARD"), two("K1600_ONLINE_BOARD_2");
    for (SharedMemoryBlock* b : {&one, &two}) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(b->GetMode() != SharedMemoryBlock::kClosed || b->Open(SharedMemoryBlock::kRead, false)) ||
               b->IsValid() != 1) {
            if (std::chrono::steady_clock::now() > until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(b->GetMode(), SharedMemoryBlock::kClosed) << b->MappingName();
        EXPECT_EQ(b->IsValid(), 1) << b->MappingName();
        EXPECT_EQ(b->GetCapacity(), 3728) << b->MappingName();
        EXPECT_EQ(board_word(*b, 0), 2) << b->MappingName();  // the record kind
    }

    ASSERT_NO_FATAL_FAILURE(stop_on_request(p));
    EXPECT_EQ(one.IsValid(), 0);
    EXPECT_EQ(two.IsValid(), 0);

    const std::string log = Log(work);
    ExpectInOrder(log, {"uptime = 10000 miliseconds - sleep 8000 miliseconds", "Starting meas...",
                        "Script loaded succesfully (1 meases).", "Databuffs created succesfuly (1 meases).",
                        "Meas loop started.", "Stop request 2", "Meas loop stopped", "App Endpoint"});
    EXPECT_EQ(log.find("Error meas"), std::string::npos) << log;
    // Both boards were driven over their lines.
    EXPECT_FALSE(first.CommandTexts().empty());
    EXPECT_FALSE(second.CommandTexts().empty());
    one.Close();
    two.Close();
}

// A copy of the example station the build makes (examples/station completed
// by k2_station_example), with this test's lock folder and its listeners on
// free loopback ports; the place id of its analyser project.
struct ExampleStation {
    std::wstring work;
    std::wstring project;
    std::uint32_t place = 0;
    std::uint16_t port = 0;
};

ExampleStation copy_example_station(const fs::path& to, const std::wstring& lockFolder) {
    ExampleStation e;
    fs::copy(K2_EXAMPLE_STATION_DIR, to, fs::copy_options::recursive);
    e.work = to.wstring();
    init_paths(e.work);
    {
        Tools::Config cfg(app_paths().settings_file_path);
        cfg.SetValue(CQM7App::kInstanceLockSection, CQM7App::kInstanceLockFolderKey, lockFolder);
        EXPECT_TRUE(cfg.Save());
    }
    // Ports the system picks: tests running at the same time never share one.
    e.port = loopback_port(0);
    std::uint16_t second = loopback_port(0);
    while (second == e.port) second = loopback_port(0);
    {
        Tools::Config cfg(online_cfg_path());
        cfg.SetValue(names::online::kServerSection, names::online::kFirstPort, std::to_wstring(e.port));
        cfg.SetValue(names::online::kServerSection, names::online::kSecondPort, std::to_wstring(second));
        EXPECT_TRUE(cfg.Save());
    }
    e.project = app_paths().analyser_projects_dir + L"/example";
    k2210::ProjectAnalyser p;
    EXPECT_EQ(p.Open(app_paths().analyser_projects_dir, L"example", true), k2210::NoError);
    for (const k2210::CellRecord* item : p.Items())
        if (item->payload.kind == k2210::MeasPlace) e.place = item->id;
    return e;
}

const std::string kStationClient = K2_STATION_CLIENT_PATH;

// The example station as its README starts it: it measures its script, a
// client on loopback gets a reading of its measurement, and SIGTERM (then, on
// a second copy, SIGINT) stops it as the stop request does, with its line in
// the log.
TEST_F(ProgramsTest, TheExampleStationAnswersAClientAndStopsOnSignals) {
    const std::string ns = "k2example" + std::to_string(::getpid());
    for (const int sig : {SIGTERM, SIGINT}) {
        const std::string name = sig == SIGTERM ? "SIGTERM" : "SIGINT";
        const ExampleStation e = copy_example_station(N("example_" + name), P(L"lock"));
        ASSERT_NE(e.port, 0);
        Program p = Start(kStationcore, {Arg("workdir:", e.work)}, {{"K2_UPTIME_MS", "30000"}, {"K2_SHM_NAMESPACE", ns}},
                          false, true);
        const auto running_by = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (Log(e.work).find("Meas loop started.") == std::string::npos &&
               std::chrono::steady_clock::now() < running_by)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_NE(Log(e.work).find("Meas loop started."), std::string::npos) << Log(e.work) << p.Errors();

        // Its measurement has a reading within a few seconds (one a second).
        int code = -1;
        const auto read_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((code = Run(kStationClient, {std::to_string(e.port), "7"})) != 0 &&
               std::chrono::steady_clock::now() < read_by)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(code, 0) << last_output_;
        EXPECT_NE(last_output_.find("cell 7 \"007_"), std::string::npos) << last_output_;
        EXPECT_EQ(Run(kStationClient, {std::to_string(e.port)}), 0) << last_output_;
        EXPECT_NE(last_output_.find("answered the ping (result 0)"), std::string::npos) << last_output_;

        const auto asked = std::chrono::steady_clock::now();
        p.Signal(sig);
        EXPECT_EQ(p.Wait(std::chrono::seconds(20)), 0) << p.Errors();
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
        ExpectInOrder(Log(e.work), {"Meas loop started.", ("Stop requested by signal " + name).c_str(),
                                    "Meas loop stopped", "App Endpoint"});
        // A station that measures says nothing about what it lacks.
        EXPECT_EQ(p.Errors().find("stationcore: "), std::string::npos) << p.Errors();
        // Nothing accepts any more, and the lock is free.
        EXPECT_LT(online_testing::connect_to(e.port), 0);
        host::InstanceLock lock;
        EXPECT_EQ(lock.Take(N("lock").string(), CQM7App::kInstanceLockName), host::InstanceLock::Result::kTaken);
    }
}

// The one-shot run of the README on the example's project and recording: both
// programs measure the place, save one reading (read back through the project
// layer) and say so on standard output; a missing recording gives its reason
// on standard error and the runner's code.
TEST_F(ProgramsTest, TheOneShotMeasuresTheExampleProjectAndExplainsAFailure) {
    for (const std::string& program : {kLumendeck, kStationcore}) {
        const std::string tag = fs::path(program).filename().string();
        const ExampleStation e = copy_example_station(N("one_shot_" + tag), P(L"lock"));
        ASSERT_NE(e.place, 0u);
        std::uint32_t overall = 0;
        {
            k2210::ProjectAnalyser p;
            ASSERT_EQ(p.Open(app_paths().analyser_projects_dir, L"example", true), k2210::NoError);
            for (const k2210::CellRecord* item : p.Items())
                if (item->payload.kind == k2210::Measurement) overall = item->id;
        }
        const std::vector<std::string> args{Arg("workdir:", e.work), Arg("proj:", e.project), "-record:example",
                                            "-id:" + std::to_string(e.place)};
        Program ok = Start(program, args, {}, false, true);
        EXPECT_EQ(ok.Wait(std::chrono::seconds(60)), 0) << ok.Output() << ok.Errors() << Log(e.work);
        EXPECT_EQ(ok.Output(), "Measured place " + std::to_string(e.place) + " of " + host::to_utf8(e.project) +
                                   " from example: 1 reading saved\n")
            << tag;
        EXPECT_EQ(ok.Errors().find("Engine error"), std::string::npos) << ok.Errors();
        // The recording is a 1 mm/s RMS sine.
        EXPECT_NEAR(saved_value(e.project, e.place, overall), 1.0, 0.01) << tag;

        std::vector<std::string> missing = args;
        missing[2] = "-record:missing";
        Program failed = Start(program, missing, {}, false, true);
        EXPECT_EQ(failed.Wait(std::chrono::seconds(60)), EngineRunner::kRecordNotOpened) << failed.Errors();
        const std::string reason = "Engine error: Record could not be opened (no playable recording \"missing\" in " +
                                   host::to_utf8(app_paths().recorder_projects_dir) + ")";
        EXPECT_NE(failed.Errors().find(tag + ": " + reason + " [exit code 2]"), std::string::npos) << failed.Errors();
        EXPECT_EQ(failed.Output(), "") << tag;
        EXPECT_NE(Log(e.work).find(reason), std::string::npos) << Log(e.work);
    }
}

// On a work folder without a script the station says once, on standard
// error, what it needs and where (whole paths with "/"), as its log line
// does, and a signal still stops it.
TEST_F(ProgramsTest, StationcoreOnAnEmptyFolderExplainsWhatItNeedsOnce) {
    const std::wstring work = Work("empty");
    const std::string data = host::to_utf8(app_paths().data_dir);
    const std::string ns = "k2empty" + std::to_string(::getpid());
    Program p = Start(kStationcore, {Arg("workdir:", work)}, {{"K2_UPTIME_MS", "30000"}, {"K2_SHM_NAMESPACE", ns}},
                      false, true);
    const auto by = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (p.Errors().find("waiting for a stop") == std::string::npos && std::chrono::steady_clock::now() < by)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The loop goes on for a few passes: the explanation is not repeated.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(std::chrono::seconds(20)), 0) << p.Errors();
    const std::string errors = p.Errors();
    const std::string first = "stationcore: no station script: " + data + "/script.k16 was not found";
    EXPECT_NE(errors.find(first), std::string::npos) << errors;
    EXPECT_EQ(errors.find(first), errors.rfind(first)) << errors;
    EXPECT_NE(errors.find("\"script.k16\" at " + data + "/script.k16"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"online.cfg\" at " + data + "/online.cfg (where clients connect; missing: 127.0.0.1, "
                          "ports 37161 and 37163)"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find('\\'), std::string::npos) << errors;
    ExpectInOrder(Log(work), {("Cannot load script " + data + "/script.k16").c_str(), "Stop requested by signal SIGTERM",
                              "App Endpoint"});
}

#if K2_HAVE_X11
// The window's place on the virtual display (xwininfo's absolute upper-left corner); false when
// the window is not there.
bool window_origin(POINT& at) {
    FILE* out = ::popen("xwininfo -name K2 2>/dev/null", "r");
    if (!out) return false;
    char line[256];
    bool x = false, y = false;
    while (std::fgets(line, sizeof line, out)) {
        int v = 0;
        if (std::sscanf(line, " Absolute upper-left X: %d", &v) == 1) at.x = v, x = true;
        if (std::sscanf(line, " Absolute upper-left Y: %d", &v) == 1) at.y = v, y = true;
    }
    ::pclose(out);
    return x && y;
}

#endif

// Runs only under the virtual display CTest starts for it.
class LumendeckWindow : public ProgramsTest {
protected:
    void SetUp() override {
        ProgramsTest::SetUp();
        if (!std::getenv("K2_UNDER_XVFB") || !std::getenv("DISPLAY")) GTEST_SKIP() << "no virtual display";
        if (std::system("command -v xwininfo > /dev/null") != 0) GTEST_SKIP() << "no xwininfo";
    }
    static bool WindowShown() { return std::system("xwininfo -name K2 > /dev/null 2>&1") == 0; }
    // Keys to the program's window, as a user types them. Whether xdotool
    // reports success says little: a key that ends the program leaves it
    // without a window for its last step.
    static void Keys(const std::string& keys) {
        const std::string command =
            "xdotool search --name '^K2$' windowfocus --sync key --delay 150 " + keys + " > /dev/null 2>&1";
        (void)std::system(command.c_str());
    }
    static bool HaveXdotool() { return std::system("command -v xdotool > /dev/null") == 0; }
    // Text typed on the PC keyboard (letters and digits only).
    static void TypeText(const std::string& text) {
        const std::string command =
            "xdotool search --name '^K2$' windowfocus --sync type --delay 150 " + text + " > /dev/null 2>&1";
        (void)std::system(command.c_str());
    }
    // A work folder started before on the layout `type` (no first-start box).
    std::wstring Started(const std::string& name, int type, bool virtualWindow = false) {
        const std::wstring work = Work(name);
        Tools::Config cfg(app_paths().settings_file_path);
        cfg.SetValue(L"globals", L"facelift", std::to_wstring(type));
        if (virtualWindow) cfg.SetValue(L"globals", L"virtual use window", L"on");
        EXPECT_TRUE(cfg.Save());
        std::ofstream(fs::path(work) / "data" / "first");
        return work;
    }
    // The simulated unit as a first start sets it up (its library beside the program, the
    // rotating machine's signal file in the data folder), for a work folder that has settings.
    static void WithSimulatedUnit(const std::wstring& work) {
        const std::wstring file = work + L"/data/" + kSimulatedUnitFileName;
        ASSERT_TRUE(write_default_simulated_unit_file(file));
        Tools::Config cfg(work + L"/data/QM7.cfg");
        cfg.SetValue(kUsbSerialSection, kUsbSerialLibraryKey,
                     host::from_utf8((fs::path(kLumendeck).parent_path() / "libk2_usb_unit_sim.so").string()));
        cfg.SetValue(kUsbSerialSection, kUsbSerialSimulatorFileKey, file);
        ASSERT_TRUE(cfg.Save());
    }
    // Bounded generously: under a full parallel test run an instrumented start may take a while.
    static bool Eventually(const std::function<bool()>& check, double seconds = 90) {
        return testsupport::wait_until(check, seconds, std::chrono::milliseconds(50));
    }
    // What the display holds, for a failure's message.
    static std::string DisplayTree() {
        std::string tree;
        if (FILE* out = ::popen("xwininfo -root -tree 2>&1 | head -40", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, out)) tree += line;
            ::pclose(out);
        }
        return tree;
    }
};

TEST_F(LumendeckWindow, ShowsItsWindowKeepsOthersOutAndEndsWhenClosed) {
    const std::wstring work = Work("first");
    Program first = Start(kLumendeck, {Arg("workdir:", work), "--windowed", "--screen=800x600"}, {}, true);
    ASSERT_TRUE(Eventually(WindowShown)) << first.Output() << Log(work) << DisplayTree();

    // Meanwhile a second lumendeck and a stationcore log and end.
    const std::wstring second_work = Work("second");
    Program second = Start(kLumendeck, {Arg("workdir:", second_work)}, {}, true);
    EXPECT_TRUE(Eventually([&] { return Log(second_work).find("Another instance") != std::string::npos; }));
    // Its message box waits for the user: closing it ends the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    second.Signal(SIGTERM);
    EXPECT_EQ(second.Wait(std::chrono::seconds(20)), 0) << second.Output();
    const std::wstring station_work = Work("station");
    EXPECT_EQ(Run(kStationcore, {Arg("workdir:", station_work)}), 0);
    EXPECT_NE(Log(station_work).find("Another instance"), std::string::npos);

    // Closing the window (the display's close request) ends lumendeck.
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(20)), 0) << first.Output();
    const std::string log = Log(work);
    ExpectInOrder(log, {"Signal Analyser started...", "App Endpoint"});
}

// Typed keys: on the large layout the menu key opens the main menu and
// Escape leaves it, and its last entry, Exit in a PC window, ends the program;
// on the small one F9 on the launcher ends the program.
TEST_F(LumendeckWindow, KeysOpenAndLeaveTheMenuAndF9OnTheLauncherEnds) {
    if (!HaveXdotool()) GTEST_SKIP() << "no xdotool";
    const std::wstring large = Started("large", 2, true);
    Program menu = Start(kLumendeck, {Arg("workdir:", large), "--windowed", "--screen=1280x800"}, {}, true);
    ASSERT_TRUE(Eventually([&] { return Log(large).find("CQM7Dlg::OnInitDialog") != std::string::npos; }));
    // Return first: it closes a box of the start when one is up (a nearly full disk), else it opens
    // the first module's screen, where F11 opens the main menu all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Keys("Return F11 Escape F11 Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(menu.Wait(std::chrono::milliseconds(200), false), -1) << "the menu keys ended the program";
    // Up from the menu's first entry goes round to its last one.
    Keys("F11 Up Return");
    EXPECT_EQ(menu.Wait(std::chrono::seconds(20)), 0) << menu.Output();
    ExpectInOrder(Log(large), {"User Exit (logoff = 0)", "Cleanup", "Saving cfg", "App Endpoint"});

    const std::wstring small = Started("small", 0);
    Program exit = Start(kLumendeck, {Arg("workdir:", small), "--windowed", "--screen=800x600"}, {}, true);
    ASSERT_TRUE(Eventually([&] { return Log(small).find("CQM7Dlg::OnInitDialog") != std::string::npos; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Return only to close the nearly-full-disk box, which the dialog shows over 80 % (on the
    // launcher Return would open the first module, where F9 does not end the program).
    WorkDiskSpace space;
    const bool fullDiskBox = read_work_disk_space(small, space) && work_disk_full_percent(space) > 80;
    Keys(fullDiskBox ? "Return F9" : "F9");
    EXPECT_EQ(exit.Wait(std::chrono::seconds(20)), 0) << exit.Output();
    const std::string log = Log(small);
    ExpectInOrder(log, {"exit button pressed", "Cleanup", "Saving cfg", "App Endpoint"});
}

// The whole way by keys on the key-panel layout (its keys are F2 to F11 on a keyboard): the
// launcher's analyser, a new project, a new basic ISO spectrum in its empty set, START, the
// spectrum drawn on the display (read back from it), STOP, back to the launcher and the main
// menu's Exit, with exit code 0.
TEST_F(LumendeckWindow, KeysMeasureASpectrumFromTheSimulatedUnitAndQuit) {
#if !K2_HAVE_X11
    GTEST_SKIP() << "built without the X library: the display cannot be read back";
#else
    if (!HaveXdotool()) GTEST_SKIP() << "no xdotool";
    const std::wstring work = Started("spectrum", 2, true);
    WithSimulatedUnit(work);
    Program p = Start(kLumendeck, {Arg("workdir:", work), "--windowed", "--screen=1280x800"}, {}, true);
    const auto logged = [&](const char* line, double seconds = 60) {
        return testsupport::wait_until([&] { return Log(work).find(line) != std::string::npos; }, seconds,
                                       std::chrono::milliseconds(50));
    };
    ASSERT_TRUE(Eventually(WindowShown)) << p.Output() << Log(work) << DisplayTree();
    POINT at{};
    ASSERT_TRUE(window_origin(at));
    // Over 80 % the nearly-full-disk box holds the start before its last steps: Return closes it
    // (one more Return may open the analyser early, which the next step asks for anyway).
    WorkDiskSpace space;
    const bool fullDiskBox = read_work_disk_space(work, space) && work_disk_full_percent(space) > 80;
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            if (fullDiskBox) Keys("Return");
            return logged("Calibchecker", 2);
        },
        90))
        << p.Output();
    // The program is done with a key once its window's picture stays the same for a moment (its
    // start-up steps and nested waits may take keys that come too early).
    const auto settled = [&] {
        unsigned long long last = 0;
        return testsupport::wait_until(
            [&] {
                const unsigned long long now = display_readback_testing::checksum_of(at.x, at.y, 1280, 800);
                const bool same = now != 0 && now == last;
                last = now;
                return same;
            },
            30, std::chrono::milliseconds(400));
    };
    const auto step = [&](const std::string& keys) {
        Keys(keys);
        return settled();
    };
    // The launcher takes keys once it is made: Enter until the analyser opens.
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            Keys("Return");
            return logged("opening analyzer", 2);
        },
        60))
        << Log(work);
    ASSERT_TRUE(logged("creating project list...") && logged("created") && settled()) << Log(work);
    // The module menu (key 6, F8): New; the name; Enter.
    ASSERT_TRUE(step("F8") && step("Return"));
    TypeText("Pump");
    Keys("Return");
    ASSERT_TRUE(testsupport::wait_until([&] { return fs::exists(fs::path(work) / "data" / "QM7analyser" / "Pump" / "script"); },
                                        30) &&
                settled())
        << "no project \"Pump\"\n" << Log(work);
    // The set, the measurement menu (key 8, F10), New Basic, the fourteenth template (ISO SPECTRUM),
    // its parameters saved (key 0, F2), START (key 0, F2).
    ASSERT_TRUE(step("Return") && step("F10") && step("Return"));
    ASSERT_TRUE(step("Down Down Down Down Down Down Down Down Down Down Down Down Down Return") && step("F2"));
    Keys("F2");
    ASSERT_TRUE(logged("Starting meas")) << Log(work);
    ASSERT_TRUE(logged("data processing running")) << Log(work);
    // The spectrum on the display: its line's colour in the plot area, a peak standing high above
    // the line along the bottom (before any data the plot shows only "No Data").
    const unsigned line = 0x00AAFF;
    const CRect plot(at.x + 265, at.y + 90, at.x + 1170, at.y + 700);
    const auto pixels_in = [&](const CRect& r) {
        return display_readback_testing::pixels_of(r.left, r.top, r.Width(), r.Height(), line);
    };
    long pixels = 0;
    const bool drawn = testsupport::wait_until(
        [&] {
            pixels = pixels_in(plot);
            return pixels > 300;
        },
        60, std::chrono::milliseconds(200));
    EXPECT_TRUE(drawn) << "pixels of the spectrum's colour in the plot: " << pixels << "\n" << Log(work);
    const long above = pixels_in(CRect(plot.left, plot.top, plot.right, plot.top + 400));
    EXPECT_GT(above, 20) << "no line reaches above the bottom of the plot: no peak";
    Keys("F2");  // STOP
    ASSERT_TRUE(logged("Meas stopped") && settled()) << Log(work);
    // Back to the project list (the reading not saved yet is asked about: Return saves it) and the
    // launcher; the main menu's last entry, Exit.
    ASSERT_TRUE(step("Escape") && step("Return"));
    ASSERT_TRUE(logged("CloseProject end (Pump)") && settled()) << Log(work);
    ASSERT_TRUE(step("Escape") && step("F11"));
    Keys("Up Return");
    EXPECT_EQ(p.Wait(std::chrono::seconds(60)), 0) << p.Output();
    ExpectInOrder(Log(work), {"opening analyzer", "Starting meas", "Meas stopped", "User Exit (logoff = 0)", "Cleanup",
                              "App Endpoint"});
#endif
}

}  // namespace
