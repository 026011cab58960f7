#include "platform/system/process/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "host/last_error.h"
#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"
#include "platform/config/config.h"
#include "platform/system/process/machine_backend.h"

namespace fs = std::filesystem;

namespace {

class SystemProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("k2_proc_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // A private copy of sleep with a name no other process has.
        sleeper_name_ = "k2Sleeper" + std::to_string(::getpid());
        fs::copy_file("/bin/sleep", dir_ / sleeper_name_, fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        while (is_process_running(Name())) TerminateProcess(Name());
        fs::remove_all(dir_);
    }
    CString Name() const { return CString(sleeper_name_.c_str()); }
    CString Sleeper(int seconds) const {
        return CString((dir_ / sleeper_name_).wstring().c_str()) + L" " + CString(std::to_wstring(seconds).c_str());
    }
    fs::path Script(const std::string& name, const std::string& body) const {
        const auto p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& prefix) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    }

    log_testing::MainLogCapture log_;
    fs::path dir_;
    std::string sleeper_name_;
};

TEST_F(SystemProcess, RunProcessResults) {
    main_log().SetLevel(1);
    EXPECT_TRUE(RunProcess(L"/bin/true", 5000));
    EXPECT_FALSE(RunProcess(L"sh -c \"exit 3\"", 5000));
    EXPECT_FALSE(RunProcess(L"/no/such/program --x", 5000));
    const auto texts = log_.Texts();
    EXPECT_TRUE(Has(texts, "RunProcess /bin/true ok"));
    EXPECT_TRUE(Has(texts, "RunProcess sh -c \"exit 3\" error exit code 3"));
    EXPECT_TRUE(Has(texts, "RunProcess /no/such/program --x CreateProcess error 2. "));
}

TEST_F(SystemProcess, TimeOutEndsTheProgramAndWhatItStarted) {
    // The shell stays as parent of the sleeper, so the whole group must go.
    const CString line = L"sh -c \"" + Sleeper(30) + L"; true\"";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunProcess(line, 300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(Has(log_.Texts(), "RunProcess sh -c"));
    EXPECT_TRUE(Has(log_.Texts(), std::string(CStringA(L"RunProcess " + line + L" timeout error").GetString())));
    // Give the kernel a moment to clear the killed grandchild.
    for (int i = 0; i < 50 && is_process_running(Name()); ++i) ::usleep(20000);
    EXPECT_FALSE(is_process_running(Name()));
}

TEST_F(SystemProcess, ArgumentsPassWithoutAShell) {
    const auto marker = dir_ / "touched";
    const auto script = Script("with space/check.sh", "[ \"$1\" = 'a b' ] && [ \"$2\" = 'c\"d' ] && [ \"$3\" = '; touch " +
                                                          marker.string() + "' ] && exit 0\nexit 5");
    const CString line = L"\"" + CString(script.wstring().c_str()) + L"\" \"a b\" c\\\"d \"; touch " +
                         CString(marker.wstring().c_str()) + L"\"";
    EXPECT_TRUE(RunProcess(line, 5000));
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(SystemProcess, StartProcessGivesWaitableHandlesAndExitCode) {
    PROCESS_INFORMATION info;
    info.dwProcessId = 99;
    ASSERT_TRUE(StartProcess(L"sh -c \"exit 7\"", info));
    EXPECT_NE(info.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));

    PROCESS_INFORMATION bad;
    EXPECT_FALSE(StartProcess(L"/no/such/program", bad));
    EXPECT_EQ(bad.hProcess, nullptr);
    EXPECT_TRUE(Has(log_.Texts(), "StartProcess /no/such/program CreateProcess error 2. "));
}

TEST_F(SystemProcess, TerminateByNameIgnoresCaseAndEndsOnlyTheFirst) {
    PROCESS_INFORMATION a, b;
    ASSERT_TRUE(StartProcess(Sleeper(30), a));
    ASSERT_TRUE(StartProcess(Sleeper(30), b));
    for (int i = 0; i < 100 && !is_process_running(Name()); ++i) ::usleep(10000);
    CString upper = Name();
    upper.MakeUpper();
    EXPECT_TRUE(is_process_running(upper));
    EXPECT_TRUE(TerminateProcess(upper));
    const HANDLE both[] = {a.hProcess, b.hProcess};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 5000), WAIT_OBJECT_0);  // the first one (lower id)
    EXPECT_EQ(WaitForSingleObject(b.hProcess, 100), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(Name()));
    EXPECT_EQ(WaitForSingleObject(b.hProcess, 5000), WAIT_OBJECT_0);
    EXPECT_FALSE(TerminateProcess(Name()));
    EXPECT_FALSE(is_process_running(L""));
    const auto texts = log_.Texts();
    EXPECT_TRUE(Has(texts, "TerminateProcess: ok"));
    EXPECT_TRUE(Has(texts, "TerminateProcess: process not found"));
    for (HANDLE h : {a.hProcess, a.hThread, b.hProcess, b.hThread}) CloseHandle(h);
}

TEST(MachineBackendClock, RecordsTheRequestAndItsRefusal) {
    RecordingMachineBackend recorder;
    SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 19;
    t.wHour = 0;
    t.wMinute = 30;
    EXPECT_TRUE(recorder.SetLocalTime(t));
    recorder.set_time_result = false;
    recorder.set_time_error = ERROR_NOT_SUPPORTED;
    EXPECT_FALSE(recorder.SetLocalTime(t));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    ASSERT_EQ(recorder.Requests().size(), 2u);
    EXPECT_EQ(recorder.Requests()[0].kind, "set-time");
    EXPECT_EQ(recorder.Requests()[0].target, "2026-12-19 00:30:00");
}

TEST_F(SystemProcess, ShutdownGoesThroughTheBackEnd) {
    auto recorder = std::make_shared<RecordingMachineBackend>();
    auto old = set_machine_backend(recorder);
    EXPECT_TRUE(system_shutdown(true));
    recorder->shutdown_result = false;
    EXPECT_FALSE(system_shutdown(false));
    ASSERT_EQ(recorder->Requests().size(), 2u);
    EXPECT_EQ(recorder->Requests()[0].kind, "reboot");
    EXPECT_EQ(recorder->Requests()[1].kind, "shutdown");
    set_machine_backend(old);
    const auto texts = log_.Texts();
    EXPECT_TRUE(Has(texts, "System Shutdown: reboot = 1"));
    EXPECT_TRUE(Has(texts, "Error while InitiateSystemShutdown: 5 ("));
    // The system back end refuses while machine actions are not allowed.
    ASSERT_FALSE(machine_actions_allowed());
    SystemMachineBackend system;
    EXPECT_FALSE(system.Shutdown(true));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(system.LogOff());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = 4;
    t.wDay = 3;
    t.wHour = 0;
    t.wMinute = 30;
    t.wSecond = 5;
    EXPECT_FALSE(system.SetLocalTime(t));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Allowed, a date the calendar does not hold never reaches the system.
    set_machine_actions_allowed(true);
    for (auto bad : {std::array<int, 6>{2026, 4, 31, 0, 30, 5}, {2026, 13, 1, 0, 0, 0}, {2026, 2, 29, 0, 0, 0},
                     {2026, 4, 3, 24, 0, 0}, {2026, 4, 3, 0, 60, 0}, {10000, 1, 1, 0, 0, 0}, {2026, 0, 3, 0, 0, 0}}) {
        SYSTEMTIME b = t;
        b.wYear = static_cast<WORD>(bad[0]);
        b.wMonth = static_cast<WORD>(bad[1]);
        b.wDay = static_cast<WORD>(bad[2]);
        b.wHour = static_cast<WORD>(bad[3]);
        b.wMinute = static_cast<WORD>(bad[4]);
        b.wSecond = static_cast<WORD>(bad[5]);
        b.wMilliseconds = 0;
        SetLastError(0);
        EXPECT_FALSE(system.SetLocalTime(b)) << bad[0] << "-" << bad[1] << "-" << bad[2];
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad[0] << "-" << bad[1];
    }
    set_machine_actions_allowed(false);
    // The setting switches the system back end on; only read here, never acted on.
    Tools::Config config((dir_ / "QM7.cfg").wstring());
    config.SetValue(kMachineActionsSection, kMachineActionsKey, L"on");
    load_machine_actions_setting(config);
    EXPECT_TRUE(machine_actions_allowed());
    config.SetValue(kMachineActionsSection, kMachineActionsKey, L"0");
    load_machine_actions_setting(config);
    EXPECT_FALSE(machine_actions_allowed());
}

TEST_F(SystemProcess, RunProgramOfTheSystemBackEndOnlyWhereAllowedAndWithItsArgumentVector) {
    const auto marker = dir_ / "touched";
    const auto script = dir_ / "no exec bit.sh";  // as on a FAT disk
    std::ofstream(script) << "[ \"$1\" = 'a b;touch " << marker.string() << "' ] && [ $# = 2 ] && exit 7\nexit 1\n";
    const std::vector<std::string> argv = {"/bin/sh", script.string(), "a b;touch " + marker.string(), "z"};
    SystemMachineBackend system;
    int exit_code = -1;
    ASSERT_FALSE(machine_actions_allowed());
    EXPECT_FALSE(system.RunProgram(argv, exit_code));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(exit_code, -1);
    set_machine_actions_allowed(true);
    EXPECT_TRUE(system.RunProgram(argv, exit_code));
    set_machine_actions_allowed(false);
    EXPECT_EQ(exit_code, 7);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(SystemProcess, HostQueries) {
    const auto dmi = dir_ / "dmi";
    fs::create_directories(dmi);
    std::ofstream(dmi / "sys_vendor") << "Maker Inc.\n";
    EXPECT_EQ(CStringA(wmi_query_computer_from(dmi.string())), CStringA("Maker Inc."));
    std::ofstream(dmi / "product_name") << "Model 7 \n";
    EXPECT_EQ(CStringA(wmi_query_computer_from(dmi.string())), CStringA("Maker Inc.Model 7"));

    const auto cpu = dir_ / "cpuinfo";
    std::ofstream(cpu) << "processor\t: 0\nmodel name\t: First CPU\n\nprocessor\t: 1\nmodel name\t: Second CPU\n";
    EXPECT_EQ(CStringA(wmi_query_processor_from(cpu.string())), CStringA("Second CPU"));

    try {
        wmi_query_processor_from((dir_ / "missing").string());
        ADD_FAILURE();
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(CStringA(e.Front()), CStringA("Failed getting CPU"));
        EXPECT_EQ(CStringA(e.Lines().at(1)), CStringA("Query for Win32_Processor class failed"));
    }
    EXPECT_THROW(wmi_query_computer_from((dir_ / "missing").string()), utils::UtilsError);
}

}  // namespace
