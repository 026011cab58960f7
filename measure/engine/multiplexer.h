// The channel multiplexer: a small serial device between the sensors and a
// board that lets one board measure several groups of sensors (positions)
// one after another, driven by short acknowledged text commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "measure/station/serial_port.h"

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

class Multiplexer {
public:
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

private:
    bool initialised_ = false;
    std::uint8_t coupling_[4] = {};
    std::unique_ptr<MultiplexerLink> link_;
    std::int32_t stateWord_ = 2;
    std::int32_t linkStatus_ = 1;
    std::int32_t linkError_ = 0;
    int position_ = 0;
};

// The [MULTIPLEXER] "port" is above 0.
bool multiplexer_enabled();
// A new multiplexer when one is configured, else null.
std::unique_ptr<Multiplexer> CreateMultiplexer();
