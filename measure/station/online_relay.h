// The relay outputs of an online I/O board. A relay collects one alarm per
// measurement assignment; once per worker cycle it combines them, applies the
// alarm and dealarm delays and the hold option, and switches the output with
// "REL:<index>,<digit>;".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/script/reference_info.h"
#include "host/cstring.h"
#include "host/win_types.h"
#include "measure/station/online_io_board_status.h"
#include "measure/station/serial_port.h"

namespace k2210 {
class DataBuffer;
}

// The relay definition of the online script.
using RelayDefinition = k2210::ReferenceInfo;

// One measurement's assignment of a relay and its limits (L1..L4; a limit at
// or above DBL_MAX is undefined).
struct RelayAssignment {
    std::int32_t relayIndex = 0;
    std::uint8_t inRange = 0, underL1 = 0, overL2 = 0, underL3 = 0, overL4 = 0;
    double limits[4] = {};
};

// A measurement's relay assignments as the relays take them: none when its
// cell has no references or all four limits are undefined.
std::vector<RelayAssignment> relay_assignments_of(const k2210::DataBuffer& buffer);

// The measurement's value in this cycle; empty when undefined.
using RelayValueSource = std::function<std::optional<double>()>;

// A measurement's value for its relays: undefined while it has no valid
// reading, a status, or no value.
RelayValueSource relay_value_from(const LoopSource& reader);
// A binary input's state for its relays (a `k2210::DataBufferBinary`):
// undefined while it has no valid reading, a status, or the state 255.
RelayValueSource binary_relay_value(k2210::DataBuffer* buffer);

class OnlineRelayAlarm {
public:
    OnlineRelayAlarm(std::int32_t measurementId, const RelayAssignment& assignment, RelayValueSource source);
    // What the value says of the alarm (the numbers the relay list combines).
    enum Verdict : int { kUndefined = 0, kAlarm = 1, kOk = 2 };
    int Evaluate();

private:
    std::int32_t id_;
    RelayAssignment a_;
    RelayValueSource source_;
    int state_ = kUndefined;
};

class OnlineRelay {
public:
    // The relay's output as last sent: not sent yet, switched on ("1" in its
    // command), switched off ("0").
    enum Output : int { kOutputUnknown = 0, kOutputOn = 1, kOutputOff = 2 };

    explicit OnlineRelay(const RelayDefinition& definition);

    void AddAlarm(std::unique_ptr<OnlineRelayAlarm> alarm) { alarms_.push_back(std::move(alarm)); }
    bool HasAlarms() const { return !alarms_.empty(); }
    void ForgetOutput();
    // `now` is a millisecond tick count.
    void Update(SerialChannel& channel, OnlineIoBoardStatus::RelayEntry& entry, DWORD now);

    const RelayDefinition& Definition() const { return def_; }
    int OutputState() const { return outputState_; }
    const std::string& Command() const { return command_; }

private:
    int AlarmState() const { return def_.alarmLevel == 1 ? kOutputOn : kOutputOff; }
    int NormalState() const { return def_.alarmLevel == 1 ? kOutputOff : kOutputOn; }

    RelayDefinition def_;
    std::vector<std::unique_ptr<OnlineRelayAlarm>> alarms_;
    bool alarmCondition_ = false;
    int outputState_ = kOutputUnknown;
    std::string command_;
    std::size_t digitPosition_ = 0;
    bool timerOn_ = false;
    DWORD timerStart_ = 0;
    DWORD timerDuration_ = 0;
};

class OnlineRelayList {
public:
    // Refused when the index is outside 0..count-1 or already taken.
    bool Add(const RelayDefinition& definition, std::int32_t count);
    // The board's whole list: its count goes into the status record; more
    // than 128 refuses all, and each refused definition is logged.
    bool AddAll(const std::vector<RelayDefinition>& definitions, OnlineIoBoardStatus& status, const CString& channelName);
    // Adds one alarm per assignment that names an existing relay and sets a flag.
    void AddAlarmsOf(std::int32_t measurementId, const std::vector<RelayAssignment>& assignments,
                     const RelayValueSource& source);
    void Prune();
    void ForgetOutputs();
    void UpdateAll(SerialChannel& channel, OnlineIoBoardStatus& status, DWORD now);
    std::vector<std::unique_ptr<OnlineRelay>>& Relays() { return relays_; }

private:
    OnlineRelay* Find(std::int32_t index);
    std::vector<std::unique_ptr<OnlineRelay>> relays_;
};
