// A simulated I/O board on a pooled serial port, for tests that talk to the
// board the way the station does: the pool is made with the real termios
// port, the port number maps to the simulator's device, and a recording machine
// backend catches any restart or reboot the serial side asks for.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "measure/station/serial_port.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/io_board_sim.h"

namespace serial_port_testing {

template <int Port>
class SimulatedBoardTest : public ::testing::Test {
protected:
    static constexpr int kPort = Port;

    void SetUp() override {
        previousBackend_ = set_machine_backend(backend_);
        AccessArbiter::Create(SerialCom::Factory());
        AccessArbiter::Instance()->SetTimings(600, 20, 0);
        ASSERT_TRUE(board_.Start());
        set_com_port_path(kPort, board_.DevicePath());
    }
    void TearDown() override {
        AccessArbiter::Destroy();
        board_.Stop();
        clear_com_port_paths();
        set_machine_backend(previousBackend_);
    }

    sim::IoBoardSim board_;
    std::shared_ptr<RecordingMachineBackend> backend_ = std::make_shared<RecordingMachineBackend>();
    std::shared_ptr<MachineBackend> previousBackend_;
};

}  // namespace serial_port_testing
