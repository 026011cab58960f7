// The channel multiplexer: a small serial device between the sensors and a
// board that lets one board measure several groups of sensors (positions)
// one after another, driven by short acknowledged text commands.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "measure/station/serial_port.h"

class SharedMemoryBlock;

// The serial line of the multiplexer: reserve the port, send a command and
// wait for its answer, give the port back. The multiplexer's own line is a
// pooled serial port (`SerialMultiplexerLink`); tests may bring a peer of
// their own through this interface.
class MultiplexerLink {
public:
    virtual ~MultiplexerLink() = default;
    virtual bool Reserve(bool log) = 0;
    virtual void Release(bool log) = 0;
    // True when the answer is "ACK;"; in tolerant mode also for "ERR:1;".
    virtual bool SendAck(const std::string& command, bool tolerant, bool log) = 0;
    virtual std::int32_t Status() const { return 1; }
    virtual std::int32_t Error() const { return 0; }
};

// The line on the station's pooled serial port, named "MULTIPLEXER" with the
// [MULTIPLEXER] port and baud rate; it borrows the port for one switch.
class SerialMultiplexerLink : public MultiplexerLink {
public:
    static constexpr const wchar_t* kName = L"MULTIPLEXER";

    explicit SerialMultiplexerLink(const SerialPortSettings& settings);
    bool Reserve(bool log) override;
    void Release(bool log) override;
    bool SendAck(const std::string& command, bool tolerant, bool log) override;
    std::int32_t Status() const override { return channel_.Status(); }
    std::int32_t Error() const override { return channel_.ErrorCode(); }
    const SerialChannel& Channel() const { return channel_; }

private:
    SerialChannel channel_;
};

// The engine build publishes the multiplexer's state for other processes in
// the shared block "K1600_MULTIPLEXER" (16 bytes, little-endian): int32 kind
// 2, int32 link status, int32 error number of the last "ERR:" answer, int32
// position of the last successful switch. It is written when the object is
// made and after every switch, and marked invalid when the object goes.
class Multiplexer {
public:
    static constexpr const char* kBlockName = "K1600_MULTIPLEXER";
    static constexpr std::int32_t kRecordSize = 16;

    // The line of the [MULTIPLEXER] settings.
    Multiplexer();
    explicit Multiplexer(std::unique_ptr<MultiplexerLink> link);
    ~Multiplexer();
    Multiplexer(const Multiplexer&) = delete;
    Multiplexer& operator=(const Multiplexer&) = delete;

    // coupling: four ICP flags (nonzero = powered sensor).
    bool SelectChannel(int position, int boardsPerPosition, const std::uint8_t coupling[4]);

    bool Initialised() const { return initialised_; }
    int Position() const { return position_; }
    std::int32_t StateWord() const { return stateWord_; }
    std::int32_t LinkStatus() const { return linkStatus_; }
    std::int32_t LinkError() const { return linkError_; }
    // The state record as it is published.
    std::array<std::uint8_t, kRecordSize> RecordBytes() const;

private:
    void OpenBlock();
    void Publish();

    bool initialised_ = false;
    std::uint8_t coupling_[4] = {};
    std::unique_ptr<MultiplexerLink> link_;
    std::int32_t stateWord_ = 2;
    std::int32_t linkStatus_ = 1;
    std::int32_t linkError_ = 0;
    int position_ = 0;
    std::unique_ptr<SharedMemoryBlock> block_;
};

// The [MULTIPLEXER] "port" is above 0.
bool multiplexer_enabled();
// A new multiplexer when one is configured, else null.
std::unique_ptr<Multiplexer> CreateMultiplexer();
