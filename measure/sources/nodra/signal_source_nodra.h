// The source of a board whose channels come from a networked measuring unit.
// It finds the unit through the Instrument's pool, talks to it over one TCP
// connection (commands, answers, then the sample stream) and turns every
// float data packet into one frame of exactly the USB unit's layout, so the
// module loop cannot tell the two kinds apart.
//
// Made through the source registry for a hardware board whose channels carry
// internal sensors (make_hardware_unit_source).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pcm/sample_coding.h"
#include "measure/sources/signal_source.h"
#include "measure/sources/nodra/nodra_packet.h"
#include "platform/system/net/socket.h"

class SignalSourceNodra : public SignalSource {
public:
    static constexpr std::uint32_t kGroups = 1024;      // groups per frame
    static constexpr std::uint32_t kHeaderBytes = 16;   // frame header
    static constexpr DWORD kSocketTimeoutMs = 2000;     // every send and receive
    static constexpr std::uint32_t kRingBytes = 25000000;
    static constexpr int kBatteryWords = 17;

    // The board entry decides which channels the unit can serve.
    SignalSourceNodra(std::uint32_t serial, const k2210::SignalSourceSettings* entry);
    ~SignalSourceNodra() override;

    bool Connect() override;
    bool Disconnect() override;
    bool SetTiming(const TimingRecord& timing) override;
    bool Setup() override;
    bool StartTransfer(std::uint32_t frameCount) override;
    std::uint32_t Backlog() const override { return RingBacklog(); }
    bool FillBlock(std::uint8_t* block, std::uint32_t length) override;
    bool OnReadingStart() override { return StartScan(); }
    bool OnReadingStop() override { return StopScan(); }
    bool OnBufferFull() override { return false; }

    // --- the packet primitives
    bool SendPacket(const std::vector<BYTE>& packet, const wchar_t* commandName);
    // The payload (plus a zero byte when `text`) lands in `payload`, whose
    // read position is rewound; a length word of 0 leaves it as it was.
    bool ReceivePacket(NodraPacketBuffer& payload, const wchar_t* commandName, std::uint32_t key,
                       std::uint32_t command, std::uint32_t* parameter, std::uint32_t* length, bool text);

    // --- what is sent
    // The JSON configuration with the password as given (the log gets a masked copy).
    std::string BuildJsonConfig(const std::string& password) const;
    // Decides which channels stream (clearing the enable flag of the others) and their scale factors.
    std::vector<BYTE> BuildConfiguration();
    std::vector<BYTE> BuildScanStart() const;
    std::vector<BYTE> BuildConfigRead(const std::string& password) const;
    bool OpenSocket();
    bool StartScan();
    bool StopScan();

    std::uint32_t Serial() const { return serial_; }
    const NodraUnitRecord& UnitRecord() const { return unit_; }
    std::uint32_t BatteryWord(int i) const { return i >= 0 && i < kBatteryWords ? battery_[i] : 0; }
    double ScaleFactor(int channel) const { return channel >= 0 && channel < 4 ? scale_[channel] : 1.0; }
    bool HasSocket() const { return socket_ != nullptr; }
    // The configured password, or empty (with a warning) when none is set.
    std::string Password() const;

private:
    int EnabledChannels() const;
    // The text with the password (plain or escaped) replaced by asterisks.
    std::string Masked(const std::string& text) const;
    void LogConfigAnswer(const std::string& answer);

    std::unique_ptr<Socket> socket_;
    const std::uint32_t serial_;
    NodraUnitRecord unit_;
    std::unique_ptr<k2210::SampleEncoderPcm> encoder_;
    std::uint32_t battery_[kBatteryWords] = {};
    double scale_[4] = {1.0, 1.0, 1.0, 1.0};
    std::uint8_t header_[kHeaderBytes] = {};
    std::vector<std::uint8_t> packet_;
};

// The JSON text of a string value, quotes included.
std::string json_string_literal(const std::string& text);
