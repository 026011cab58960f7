#include "platform/system/devices/devcon.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"
#include "platform/config/config.h"
#include "platform/system/process/machine_backend.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const utils::UtilsError& e) {
    std::vector<std::string> out;
    for (const auto& l : e.Lines()) out.emplace_back(CStringA(l).GetString());
    return out;
}

// A small sysfs tree: an on-board port, two USB adapters and a virtual terminal.
class SystemDevcon : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("k2_sys_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        sys_ = (root_ / "sys").string();
        Port("ttyS0", "devices/platform/serial8250", {});
        Port("ttyUSB0", "devices/usb1/1-1/1-1:1.0/ttyUSB0", "devices/usb1/1-1", "FT232R USB UART");
        Port("ttyUSB1", "devices/usb1/1-2/1-2:1.0/ttyUSB1", "devices/usb1/1-2", "Multiplexer");
        fs::create_directories(root_ / "sys/class/tty/tty1");
        clear_com_port_paths();
        set_com_port_path(1, "/dev/ttyS0");
        set_com_port_path(3, "/dev/ttyUSB0");
        set_com_port_path(10, "/dev/ttyUSB1");
        recorder_ = std::make_shared<RecordingMachineBackend>();
        old_ = set_machine_backend(recorder_);
    }
    void TearDown() override {
        set_machine_backend(old_);
        clear_com_port_paths();
        fs::remove_all(root_);
    }
    void Port(const std::string& name, const std::string& device, const std::string& usb,
              const std::string& product = "") {
        const fs::path sys = root_ / "sys";
        fs::create_directories(sys / device);
        fs::create_directories(sys / "class/tty" / name);
        fs::create_directory_symlink(sys / device, sys / "class/tty" / name / "device");
        if (!usb.empty()) {
            std::ofstream(sys / usb / "idVendor") << "0403\n";
            std::ofstream(sys / usb / "idProduct") << "6001\n";
            std::ofstream(sys / usb / "product") << product << "\n";
            std::ofstream(sys / usb / "manufacturer") << "FTDI\n";
        }
    }
    std::string Name(Devcon& d, const SP_DEVINFO_DATA& dev) {
        return std::string(CStringA(d.Property(dev, SPDRP_FRIENDLYNAME)).GetString());
    }

    log_testing::MainLogCapture log_;
    fs::path root_;
    std::string sys_;
    std::shared_ptr<RecordingMachineBackend> recorder_;
    std::shared_ptr<MachineBackend> old_;
};

TEST_F(SystemDevcon, FindsPortsByNumberWithoutConfusingOneAndTen) {
    Devcon d(GUID_DEVCLASS_PORTS, sys_);
    EXPECT_EQ(d.Count(), 3u);  // the virtual terminal has no device
    SP_DEVINFO_DATA dev;
    EXPECT_EQ(Name(d, d.GetDeviceByComPort(dev, 3)), "FT232R USB UART (COM3)");
    EXPECT_EQ(Name(d, d.GetDeviceByComPort(dev, 10)), "Multiplexer (COM10)");
    EXPECT_EQ(Name(d, d.GetDeviceByComPort(dev, 1)), "ttyS0 (COM1)");
    EXPECT_EQ(CStringA(d.Property(dev, SPDRP_HARDWAREID)), CStringA(""));
    d.GetDeviceByComPort(dev, 3);
    EXPECT_EQ(CStringA(d.Property(dev, SPDRP_HARDWAREID)), CStringA("USB\\VID_0403&PID_6001"));
    EXPECT_EQ(CStringA(d.Property(dev, SPDRP_MFG)), CStringA("FTDI"));
    try {
        d.GetDeviceByComPort(dev, 5);
        ADD_FAILURE();
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(lines_of(e).front(), "Devcon::GetDeviceByComPort Error: device not found (port = 5)");
    }
}

TEST_F(SystemDevcon, PortWithoutNameIsSkippedAndFriendlyNameNeedsTheParenthesis) {
    set_com_port_path(1, "/dev/elsewhere");  // ttyS0 now has no port name
    Devcon d(GUID_DEVCLASS_PORTS, sys_);
    SP_DEVINFO_DATA dev;
    EXPECT_THROW(d.GetDeviceByComPort(dev, 1), utils::UtilsError);
    EXPECT_EQ(Name(d, d.GetDeviceByComPort(dev, 10)), "Multiplexer (COM10)");
    EXPECT_THROW(d.GetDeviceBySubstring(dev, L"COM1)", SPDRP_FRIENDLYNAME), utils::UtilsError);
    EXPECT_EQ(Name(d, d.GetDeviceBySubstring(dev, L"COM10)", SPDRP_FRIENDLYNAME)), "Multiplexer (COM10)");
    EXPECT_EQ(Name(d, d.GetDeviceBySubstring(dev, L"UART", SPDRP_DEVICEDESC)), "FT232R USB UART (COM3)");
    EXPECT_THROW(d.GetDeviceBySubstring(dev, L"uart", SPDRP_DEVICEDESC), utils::UtilsError);  // case counts
    const auto texts = log_.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "RegKey Devcon: error while queyring value PortName / 0x2 / "
                                                    "The file was not found."),
              texts.end());
}

TEST_F(SystemDevcon, RestartComGoesThroughTheBackEnd) {
    Devcon::RestartCom(3, sys_);
    ASSERT_EQ(recorder_->Requests().size(), 1u);
    EXPECT_EQ(recorder_->Requests()[0].kind, "restart-device");
    EXPECT_EQ(fs::path(recorder_->Requests()[0].target), fs::canonical(root_ / "sys/devices/usb1/1-1"));

    recorder_->restart_result = DeviceRestartResult::kNeedsReboot;
    try {
        Devcon::RestartCom(3, sys_);
        ADD_FAILURE();
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(lines_of(e), (std::vector<std::string>{"Devcon::RestartCom Error: port = 3",
                                                          "Devcon::RestartDevice Error: Device needs restart"}));
    }
    recorder_->restart_result = DeviceRestartResult::kDone;
    try {
        Devcon::RestartCom(7, sys_);
        ADD_FAILURE();
    } catch (const utils::UtilsError& e) {
        const auto lines = lines_of(e);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Devcon::RestartCom Error: port = 7");
        EXPECT_EQ(lines[1], "Devcon::GetDeviceBySubstring: device not found (substring = COM7))");
    }
    try {
        Devcon::RestartCom(3, (root_ / "missing").string());
        ADD_FAILURE();
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(lines_of(e).at(1), "Devcon: Error while getting device info list.");
    }
    EXPECT_EQ(recorder_->Requests().size(), 2u);
}

TEST_F(SystemDevcon, PortNamesFromSettingsAndRegKey) {
    Tools::Config config((root_ / "QM7.cfg").wstring());
    config.SetValue(kComPortsSection, L"COM4", L"/dev/ttyACM0");
    load_com_port_paths(config);
    EXPECT_EQ(com_port_path(4), "/dev/ttyACM0");
    EXPECT_EQ(com_port_of("/dev/ttyACM0"), 4);
    EXPECT_EQ(com_port_path(2), "");  // not configured: no guessed node
    EXPECT_EQ(com_port_of("/dev/ttyS1"), 0);
    EXPECT_EQ(com_port_path(0), "");
    EXPECT_EQ(com_port_of("/dev/ttyUSB7"), 0);

    RegKey key(L"Ports", {{L"Empty", {}}, {L"Text", RegKey::TextValue(L"COM9")}});
    EXPECT_EQ(CStringA(key.QueryString(L"Text")), CStringA("COM9"));
    for (const wchar_t* missing : {L"Empty", L"None"}) {
        try {
            key.QueryValue(missing);
            ADD_FAILURE();
        } catch (const utils::UtilsError& e) {
            EXPECT_EQ(lines_of(e).front(), "RegKey Ports: error while queyring value " + std::string(CStringA(missing)));
        }
    }
}

TEST_F(SystemDevcon, EjectVolume) {
    const fs::path sys = root_ / "sys";
    fs::create_directories(sys / "devices/usb2/block/sdb/sdb1");
    std::ofstream(sys / "devices/usb2/block/sdb/sdb1/partition") << "1\n";
    fs::create_directories(sys / "class/block");
    fs::create_directory_symlink(sys / "devices/usb2/block/sdb/sdb1", sys / "class/block/sdb1");
    const std::string mounts =
        "36 25 8:17 / /media/QM8\\040DISC rw,nosuid - vfat /dev/sdb1 rw\n"
        "37 25 0:5 / /run/tmp rw - tmpfs tmpfs rw\n"
        "38 25 8:33 / /media/other rw - vfat /dev/sdc1 rw\n";
    EXPECT_TRUE(eject_volume_in(L"/media/QM8 DISC/", mounts, sys.string()));
    ASSERT_EQ(recorder_->Requests().size(), 1u);
    EXPECT_EQ(recorder_->Requests()[0].target, "/dev/sdb /media/QM8 DISC");

    recorder_->eject_result = EjectResult{false, 0x17, 6, L"/media/QM8 DISC"};
    EXPECT_FALSE(eject_volume_in(L"/media/QM8 DISC", mounts, sys.string()));
    EXPECT_FALSE(eject_volume_in(L"/media/none", mounts, sys.string()));
    EXPECT_FALSE(eject_volume_in(L"/run/tmp", mounts, sys.string()));
    EXPECT_FALSE(eject_volume_in(L"/media/other", mounts, sys.string()));
    EXPECT_EQ(recorder_->Requests().size(), 2u);
    const auto texts = log_.Texts();
    auto has = [&](const std::string& prefix) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("Unable remove volume res = 0x17, VetoType = 6, VetoName = /media/QM8 DISC"));
    EXPECT_TRUE(has("Error while opening volume Err 2,"));
    EXPECT_TRUE(has("Error while getting device number Err 1,"));
    EXPECT_TRUE(has("Error while GetDrivesDevInstByDeviceNumber Err 2,"));
}

}  // namespace
