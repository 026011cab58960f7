// A listener for the online servers that does nothing: the commands are
// taken and dropped, the getters answer "off", and the Talon script trees
// are `talon` (empty unless a test fills it). Tests that watch a command
// derive and override it.
#pragma once

#include <cstdint>
#include <vector>

#include "measure/online/online_server.h"

namespace online_listener_testing {

class QuietListener : public IOnlineServerCmdsListener {
public:
    void OneReading(const std::vector<std::uint32_t>&) override {}
    void OneReadingAll() override {}
    void OneReadingButton(const std::vector<std::uint32_t>&) override {}
    void OneReadingButtonAll() override {}
    void AllReadings(bool, const std::vector<std::uint32_t>&, std::uint64_t) override {}
    void AllReadingsAll(bool, std::uint64_t) override {}
    bool AllReadingsGet() override { return false; }
    void Button(std::uint32_t, const std::vector<std::uint32_t>&, std::uint64_t) override {}
    void ButtonAll(std::uint32_t, std::uint64_t) override {}
    int ButtonGet() override { return 0; }
    void Speed(std::uint32_t, double) override {}
    void TalonSerialized(std::vector<std::uint8_t>& out) override { out = talon; }
    void TalonCopied(std::vector<std::uint8_t>& out) override { out = talon; }

    std::vector<std::uint8_t> talon;
};

}  // namespace online_listener_testing
