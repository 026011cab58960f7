// The source of a board that is the instrument's own USB measuring unit,
// reached through the USB-serial (D2XX) library the platform loads at start.
// It opens the unit by its description ("QM7", "QM7_n") and later by the
// serial number found then, configures it with one set-up packet, starts it
// and reads its endless frame stream in 31744-byte blocks into the ring.
//
// Host-to-unit packets are 62 bytes: command, 0xFF, the checksum's offset L,
// parameters, and at L the XOR of bytes 0..L-1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measure/sources/signal_source.h"
#include "platform/system/ftdi/ftdi_api.h"

class SignalSourceHw : public SignalSource {
public:
    static constexpr std::uint32_t kPacketBytes = 62;
    static constexpr std::uint32_t kBlockBytes = 31744;
    static constexpr std::uint32_t kRingBytes = 25000000;
    static constexpr std::uint32_t kGroups = 1024;
    static constexpr std::uint32_t kHeaderBytes = 16;
    static constexpr std::uint32_t kFlashBytes = 528;
    static constexpr int kUnitTableSize = 8;

    // The entry decides which inputs the kind can measure and the board's texts.
    explicit SignalSourceHw(const k2210::SignalSourceSettings* entry = nullptr);
    ~SignalSourceHw() override;

    bool SetSettings(k2210::SignalSourceSettings* entry) override;
    bool Connect() override;
    bool Disconnect() override;
    bool SetTiming(const TimingRecord& timing) override;
    bool Setup() override;
    bool StartTransfer(std::uint32_t frameCount) override;
    bool StopTransfer() override;
    std::uint32_t Backlog() const override { return RingBacklog(); }
    // Reads the stream until the block is full.
    bool FillBlock(std::uint8_t* block, std::uint32_t length) override;
    bool OnReadingStart() override;
    bool OnReadingStop() override;
    bool OnBufferFull() override;
    bool NeedsSettling() const override;

    // --- opening
    bool ConnectBySerial(const std::string& serial);
    bool ConnectByDescription(const std::string& description);
    bool ConfigureHandle();
    // Sets the board id and the name "QM7_%d" without a board entry.
    void SetBoardId(std::int32_t id);

    // --- packets
    bool SendCommand(const std::uint8_t* bytes, std::uint32_t n);
    bool WriteRaw(const std::uint8_t* bytes, std::uint32_t n);
    bool ReceiveAnswer(std::uint8_t* buffer, std::uint32_t n);
    void Drain(DWORD ms);
    // Fills bytes 3-8 of the set-up command and the acquisition settings;
    // throws SignalSourceError 4 for a rate the unit cannot sample at.
    void BuildSetupCommand(std::uint8_t command[kPacketBytes]);
    bool SendSetupCommand(std::uint8_t command[kPacketBytes], std::uint8_t answer[kPacketBytes]);
    bool SendStopCommand();
    // Leaves the sensors of the board powered between measurements.
    bool SetModulsChannels(k2210::SignalSourceSettings* entry);
    bool SetModulsChannels(k2210::SignalSourceSettings* entry, std::uint8_t answer[kPacketBytes]);
    // Open the unit of the entry, send its channels, close.
    bool SetChannels(k2210::SignalSourceSettings* entry);
    bool SetChannels(k2210::SignalSourceSettings* entry, std::uint8_t answer[kPacketBytes]);
    static bool IcpAllowed();

    // --- statistics test
    bool StartStatistics(bool flag, float level);
    bool SetStatistics(bool flag, float level);
    bool ReadStatistics(std::uint32_t& a, std::uint16_t& b, std::uint16_t& c, std::uint16_t& d);
    bool StopStatistics();

    // --- flash service (board 0)
    bool ReadFlash(std::uint8_t buffer[kFlashBytes]);
    bool WriteFlash(const std::uint8_t block[kFlashBytes]);

    // --- state
    std::int32_t BoardId() const { return boardId_; }
    FT_HANDLE Handle() const { return handle_; }
    FT_STATUS LastStatus() const { return status_ft_; }
    bool HighPass() const { return (setup_.format.unitMode & 0xFF) != 0; }

    // The set-up command's trigger byte for a tacho threshold and edge.
    static std::uint8_t TriggerByte(float thresholdVolts, std::int32_t edge);
    // The command packet: code, 0xFF, L, the parameters, XOR at L.
    static void FinishPacket(std::uint8_t packet[kPacketBytes], std::uint8_t code, std::uint8_t length);

private:
    void ReadingError(const wchar_t* format, int value);
    void LogDump(int level, const CString& head, const std::uint8_t* bytes, std::uint32_t n) const;
    bool SendStatisticsPacket(bool flag, float level, bool raw);
    std::uint32_t FrameBytes() const;

    std::int32_t boardId_ = -1;
    FT_HANDLE handle_ = nullptr;
    FT_STATUS status_ft_ = FT_OK;
};

// Unit table shared by all USB sources: the serial number found for each board id.
std::string usb_unit_serial(int boardId);
void clear_usb_unit_table();

// The tick count of the program's start or of its last wake from stand-by;
// a set-up waits until 5 s have passed since then.
void set_usb_wake_time(DWORD tick);
DWORD usb_wake_time();

// The unit's flash access code: a service setting with no built-in value.
// Flash access is refused while it is unset; dumps show it masked.
void set_unit_flash_access_code(const std::string& code);
