#include "platform/system/net/wifi.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/base/log_test_util.h"
#include "platform/system/process/process.h"

namespace fs = std::filesystem;

namespace {

fs::path fresh_dir(const std::string& tag) {
    const fs::path p = fs::path(::testing::TempDir()) /
                       ("k2_" + tag + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(SystemWifi, AdapterPresenceWhateverItsState) {
    log_testing::MainLogCapture log;
    main_log().SetLevel(1);
    const fs::path root = fresh_dir("net");
    fs::create_directories(root / "class/net/lo");
    fs::create_directories(root / "class/net/eth0");
    EXPECT_FALSE(has_wifi_interface_in(root.string()));
    EXPECT_TRUE(has(log.Texts(), "No Wi-Fi interfaces found."));
    fs::create_directories(root / "class/net/wlan0/wireless");
    std::ofstream(root / "class/net/wlan0/operstate") << "down\n";
    EXPECT_TRUE(has_wifi_interface_in(root.string()));
    EXPECT_TRUE(has(log.Texts(), "Interface 1: wlan0, state 4"));
    EXPECT_FALSE(has_wifi_interface_in((root / "missing").string()));
    EXPECT_TRUE(has(log.Texts(), "WlanOpenHandle failed with error: 2"));
    fs::remove_all(root);
}

TEST(SystemHotspotJob, ClosingTheJobEndsTheProgramAndItsChildren) {
    log_testing::MainLogCapture log;
    const fs::path root = fresh_dir("hotspot");
    const std::string sleeper = "k2Hotspot" + std::to_string(::getpid());
    fs::copy_file("/bin/sleep", root / sleeper);
    const fs::path program = root / "qm7 nodra" / "WiFiDirect.exe";
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n\"" << (root / sleeper).string() << "\" 30 &\nwait\n";
    fs::permissions(program, fs::perms::owner_all);

    HotspotJob job;
    EXPECT_EQ(job.Close(), FALSE);
    ASSERT_TRUE(job.StartProgram(CString(program.wstring().c_str())));
    const CString name(sleeper.c_str());
    for (int i = 0; i < 200 && !is_process_running(name); ++i) ::usleep(10000);
    EXPECT_TRUE(is_process_running(name));
    EXPECT_EQ(job.Close(), TRUE);
    for (int i = 0; i < 200 && is_process_running(name); ++i) ::usleep(10000);
    EXPECT_FALSE(is_process_running(name));
    EXPECT_FALSE(job.IsStarted());

    EXPECT_FALSE(job.StartProgram(CString((root / "none.exe").wstring().c_str())));
    EXPECT_FALSE(job.StartProgram(L"sleep"));  // never from the search path
    EXPECT_FALSE(job.IsStarted());
    const auto texts = log.Texts();
    EXPECT_TRUE(has(texts, "Creating hotspot..."));
    EXPECT_TRUE(has(texts, "Creating hotspot: ok"));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.rfind("Creating hotspot: CreateProcess error 2. ", 0) == 0;
    }));
    fs::remove_all(root);
}

}  // namespace
