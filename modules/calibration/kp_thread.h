// The calibration link: serves an external calibration station on a
// USB-serial converter. The station sets the engine's settings ('s'), starts
// ('X') and stops ('x') the measurement, polls for results ('g') and reads the
// protocol version ('v') and the instrument's identification ('n'); every
// packet gets exactly one reply, sent before the next packet is read.
#pragma once

#include "modules/calibration/kp_settings.h"
#include "platform/system/ports/comm_thread_streamed.h"

class KpEngine;

class KpThread : public CommThreadStreamed<char> {
public:
    // Neither the device nor the engine is owned; both outlive the thread.
    KpThread(CommDev* device, KpEngine* engine);
    ~KpThread() override;

    // Builds the reply, logs it and writes it in one device write.
    void SendReply(char status, const std::string& payload);

protected:
    void Run() override;
    void OnReceiveOverflow(std::size_t dropped) override;

private:
    // Answers one complete packet.
    void Dispatch(const std::string& packet);

    KpEngine* engine_;
    KpSettings settings_;  // touched by the link thread only
    KpResult result_;
};
