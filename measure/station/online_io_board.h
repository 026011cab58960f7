// The online I/O board's host side: its settings, the status record the
// station publishes, the handshake and the 4-20 mA current loops.
//
// A loop follows one measurement: its value maps linearly from [min, max]
// to [4, 20] mA, with fixed currents outside the range and for flagged
// statuses. A loop sends its command only when the text changes, and again
// after a failed send or a lost port.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "measure/station/serial_port.h"

class Logger;

struct OnlineIoBoardSettings {
    std::int32_t wdt = 10000;
    bool keepVals = false;
    bool turnOffWhenICPError = true;

    // Missing or unparsable keys keep the current values.
    void Load(const CString& section, const CString& file);
    void Save(const CString& section, const CString& file) const;
    CString ToText() const;
};

struct OnlineIoBoardStatus {
    static constexpr std::size_t kEntries = 128;
    static constexpr std::size_t kBytes = 3728;
    static constexpr std::int32_t kLayout = 2;

    struct RelayEntry {
        std::int32_t status = 0;
        std::int32_t errorCode = 0;
        std::int32_t state = 0;
    };
    struct LoopEntry {
        std::int32_t status = 0;
        std::int32_t errorCode = 0;
        double current = 0.0;
    };

    std::int32_t layout = kLayout;
    std::int32_t relayCount = 0;
    std::int32_t loopCount = 0;
    std::int32_t configured = 0;
    std::array<RelayEntry, kEntries> relays{};
    std::array<LoopEntry, kEntries> loops{};
    std::int32_t channelStatus = 0;
    std::int32_t channelErrorCode = 0;
    std::uint32_t inputs = 0;
    std::uint32_t second = 0;

    void Init() { *this = OnlineIoBoardStatus(); }
    // The 3728 bytes as published, little-endian, field by field.
    std::vector<std::uint8_t> Serialize() const;
};

struct CurrentLoopDefinition {
    std::uint8_t enabled = 1;
    std::int32_t loopIndex = 0;
    std::int32_t measurementId = 0;
    double min = 0.0;
    double max = 0.0;
    double belowValue = 0.0;
    double aboveValue = 0.0;
    double statusAValue = 0.0;
    double statusBValue = 0.0;
    std::wstring name;
};

// What a loop reads of its measurement in one cycle.
struct LoopReading {
    bool valid = false;        // the measurement's data-valid flag
    double value = 0.0;        // magnitude of its first value
    std::uint32_t status = 0;  // the status word of its record header
};
using LoopSource = std::function<LoopReading()>;

class CurrentLoop {
public:
    CurrentLoop(const CurrentLoopDefinition& definition, Logger* log);

    // The current for a reading, or false when no current is sent this cycle
    // (other status bits set, or a value that is not a number).
    bool CurrentFor(const LoopReading& reading, double& mA) const;
    std::string CommandFor(double mA) const;
    void Update(SerialChannel& channel, OnlineIoBoardStatus::LoopEntry& entry);

    void Bind(LoopSource source) { source_ = std::move(source); }
    bool IsBound() const { return static_cast<bool>(source_); }
    void Forget() { lastCommand_.clear(); }
    const CurrentLoopDefinition& Definition() const { return definition_; }
    const std::string& LastCommand() const { return lastCommand_; }

private:
    CurrentLoopDefinition definition_;
    Logger* log_;
    LoopSource source_;
    bool lastSendOk_ = true;
    std::string lastCommand_;
    double gain_;
    double offset_;
};

class OnlineIoBoard {
public:
    static constexpr const char* kBoardName = "K1600_ONLINE_BOARD";

    OnlineIoBoard() = default;

    bool Init(int index, const SerialPortSettings& port, const OnlineIoBoardSettings& settings);
    bool AddLoops(const std::vector<CurrentLoopDefinition>& definitions, Logger* loopLog);
    // Binds every loop that follows the measurement id to the source.
    void BindLoops(std::int32_t measurementId, const LoopSource& source);
    // Removes loops without a measurement or disabled.
    void RemoveUnusedLoops();
    void UpdateLoops();
    void ForgetOutputs();

    bool Handshake(bool keep);
    bool ReserveAndHandshake(bool log, bool errorLog);

    const CString& BoardName() const { return boardName_; }
    int Index() const { return index_; }
    SerialChannel& Channel() { return channel_; }
    const OnlineIoBoardSettings& Settings() const { return settings_; }
    OnlineIoBoardStatus& Status() { return status_; }
    std::vector<CurrentLoop>& Loops() { return loops_; }

private:
    bool SendLogged(const std::string& command);

    int index_ = 0;
    CString boardName_;
    SerialChannel channel_;
    OnlineIoBoardSettings settings_;
    std::vector<CurrentLoop> loops_;
    OnlineIoBoardStatus status_;
};
