#include "host/process.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "host/last_error.h"

namespace {

TEST(HostProcess, SplitCommandLineFollowsThePlatformQuotingRules) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> args;
    };
    const Case cases[] = {
        {L"", {}},
        {L"  prog  a\tb ", {L"prog", L"a", L"b"}},
        {L"\"C:\\Program Files\\x.exe\" \"a b\"", {L"C:\\Program Files\\x.exe", L"a b"}},
        {L"p a\\\\b", {L"p", L"a\\\\b"}},            // backslashes not before a quote stay
        {L"p \"a\\\\\" b", {L"p", L"a\\", L"b"}},     // 2n before a quote: n, and the quote groups
        {L"p a\\\"b", {L"p", L"a\"b"}},               // 2n+1: n and a literal quote
        {L"p \"\"", {L"p", L""}},                     // an empty quoted argument
        {L"p \"unclosed arg", {L"p", L"unclosed arg"}},
        {L"p x\"y z\"w", {L"p", L"xy zw"}},
    };
    for (const Case& c : cases) EXPECT_EQ(host::split_command_line(c.line), c.args) << std::wstring(c.line).size();
}

TEST(HostProcess, SpawnWaitKillAndExitCodes) {
    auto missing = host::ChildProcess::Spawn({"/no/such/program"});
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(host::ChildProcess::Spawn({}), nullptr);

    auto quick = host::ChildProcess::Spawn({"sh", "-c", "exit 4"});
    ASSERT_NE(quick, nullptr);
    HANDLE h = quick->OpenHandle();
    EXPECT_TRUE(quick->WaitExit(5000));
    EXPECT_EQ(quick->ExitCode(), 4u);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(quick->Kill(1));  // already ended
    CloseHandle(h);

    auto slow = host::ChildProcess::Spawn({"sleep", "30"});
    ASSERT_NE(slow, nullptr);
    DWORD code = 0;
    HANDLE hs = slow->OpenHandle();
    ASSERT_TRUE(GetExitCodeProcess(hs, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_FALSE(slow->WaitExit(50));
    EXPECT_TRUE(slow->Kill(9));
    EXPECT_TRUE(slow->WaitExit(5000));
    ASSERT_TRUE(GetExitCodeProcess(hs, &code));
    EXPECT_EQ(code, 9u);
    CloseHandle(hs);
}

TEST(HostProcess, ListProcessesFindsThisProgram) {
    std::vector<host::ProcessEntry> list;
    ASSERT_TRUE(host::list_processes(list));
    const pid_t self = ::getpid();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.pid == self; }));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; }));
    EXPECT_FALSE(host::list_processes(list, "/no/such/proc"));
}

}  // namespace
