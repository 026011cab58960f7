// Serial links on a pseudo-terminal: the port configured for "COM n", reads
// bounded by the time-out, the sticky status and the link thread's texts.
#include "platform/system/ports/comm_dev.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system/ports/comm_thread.h"

namespace {

class Link : public CommThread {
public:
    using CommThread::CommThread;

protected:
    void Run() override {}
};

class PtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        set_com_port_path(3, ::ptsname(master_));
    }
    void TearDown() override {
        if (master_ >= 0) ::close(master_);
        clear_com_port_paths();
    }
    int master_ = -1;
};

TEST(CommDevSerial, UnconfiguredPortIsRefusedAndStaysFailed) {
    CommDevSerial dev;
    // No guessed device node: only the settings name a port's device.
    EXPECT_FALSE(dev.OpenComPort(1));
    EXPECT_EQ(dev.GetStatus(), ENODEV);
    EXPECT_EQ(dev.StatusText(), "COM1 has no device in the [COM PORTS] settings");
    EXPECT_FALSE(dev.OpenComPort(250));
    EXPECT_EQ(dev.StatusText(), "COM250 has no device in the [COM PORTS] settings");
    char b[4];
    DWORD done = 7;
    EXPECT_FALSE(dev.Read(b, 4, done));
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(dev.Write(b, 4, done));
}

TEST_F(PtyTest, BytesBothWaysAndReadsEndAtTheTimeout) {
    CommDevSerial dev;
    ASSERT_TRUE(dev.OpenComPort(3)) << dev.StatusText();
    dev.SetReadTimeout(200);
    DWORD done = 0;
    ASSERT_TRUE(dev.Write("INIT;", 5, done));
    EXPECT_EQ(done, 5u);
    char in[16] = {};
    ASSERT_EQ(::read(master_, in, sizeof in), 5);
    EXPECT_EQ(std::string(in, 5), "INIT;");
    ASSERT_EQ(::write(master_, "ACK;", 4), 4);
    char out[10] = {};
    ASSERT_TRUE(dev.Read(out, sizeof out, done));
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(std::string(out, 4), "ACK;");
    EXPECT_TRUE(dev.Close());
}

TEST_F(PtyTest, ReceiveAllTimesOutWithoutStatusTextWhileTheDeviceIsOk) {
    CommDevSerial dev;
    ASSERT_TRUE(dev.OpenComPort(3));
    dev.SetReadTimeout(150);
    Link link(&dev);
    ASSERT_EQ(::write(master_, "1234", 4), 4);
    char buf[10];
    EXPECT_FALSE(link.ReceiveAll(buf, 10));
    EXPECT_EQ(link.GetErrorText(), CString(L"Receive timeout"));
    EXPECT_FALSE(link.IsRunning());
    // A second failure keeps the first text.
    link.SetError(L"later");
    EXPECT_EQ(link.GetErrorText(), CString(L"Receive timeout"));
}

TEST_F(PtyTest, FailedReadIsStickyAndCarriesTheDeviceText) {
    CommDevSerial dev;
    ASSERT_TRUE(dev.OpenComPort(3));
    dev.SetReadTimeout(150);
    ::close(master_);
    master_ = -1;
    Link link(&dev);
    char buf[4];
    EXPECT_FALSE(link.ReadExact(buf, 4));
    ASSERT_NE(dev.GetStatus(), 0);
    const std::string text = dev.StatusText();
    EXPECT_EQ(link.GetErrorText(), CString(L"Error read\n") + CString(std::wstring(text.begin(), text.end()).c_str()));
    DWORD done = 0;
    EXPECT_FALSE(dev.Write("x", 1, done));
    // Open again clears the status.
    EXPECT_FALSE(dev.Open("/nonexistent/tty"));
    EXPECT_EQ(dev.GetStatus(), ENOENT);
}

}  // namespace
