#include "measure/station/online_relay.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "core/buffers/binary_buffer.h"
#include "core/buffers/data_buffer.h"
#include "platform/base/logger.h"

namespace {
bool defined(double limit) { return limit < DBL_MAX; }
}  // namespace

std::vector<RelayAssignment> relay_assignments_of(const k2210::DataBuffer& buffer) {
    std::vector<RelayAssignment> out;
    const k2210::CellRecord& node = buffer.GetNode();
    if (!node.hasReferences) return out;
    const double* levels = node.references.levels.levels;
    if (!defined(levels[0]) && !defined(levels[1]) && !defined(levels[2]) && !defined(levels[3])) return out;
    for (const k2210::AlarmEntry& e : node.references.entries) {
        RelayAssignment a;
        a.relayIndex = static_cast<std::int32_t>(e.relayId);
        a.inRange = e.switchFlags[0];
        a.underL1 = e.switchFlags[1];
        a.overL2 = e.switchFlags[2];
        a.underL3 = e.switchFlags[3];
        a.overL4 = e.switchFlags[4];
        for (int i = 0; i < 4; ++i) a.limits[i] = levels[i];
        out.push_back(a);
    }
    return out;
}

RelayValueSource relay_value_from(const LoopSource& reader) {
    return [reader]() -> std::optional<double> {
        if (!reader) return std::nullopt;
        const LoopReading r = reader();
        if (!r.valid || r.status != 0 || !r.hasValue || !(r.value < DBL_MAX)) return std::nullopt;
        return r.value;
    };
}

RelayValueSource binary_relay_value(k2210::DataBuffer* buffer) {
    return [buffer]() -> std::optional<double> {
        auto* binary = dynamic_cast<k2210::DataBufferBinary*>(buffer);
        if (binary == nullptr) return std::nullopt;
        std::lock_guard g(binary->GetLock());
        if (!binary->HasValue() || binary->GetHeader().GetStatus() != 0 || binary->GetState() == 255)
            return std::nullopt;
        return static_cast<double>(binary->GetState());
    };
}

OnlineRelayAlarm::OnlineRelayAlarm(std::int32_t measurementId, const RelayAssignment& assignment,
                                   RelayValueSource source)
    : id_(measurementId), a_(assignment), source_(std::move(source)) {}

int OnlineRelayAlarm::Evaluate() {
    const std::optional<double> value = source_ ? source_() : std::nullopt;
    const int relay = a_.relayIndex;
    if (!value || !std::isfinite(*value) || *value >= DBL_MAX) {
        if (state_ != kUndefined) main_log().Log(0, L"Relay %d: id %d undef", relay, id_);
        state_ = kUndefined;
        return kUndefined;
    }
    const double v = *value;
    const double l1 = a_.limits[0], l2 = a_.limits[1], l3 = a_.limits[2], l4 = a_.limits[3];
    bool alarm;
    const wchar_t* line = nullptr;
    double limit = 0.0;
    if (defined(l4) && v >= l4) {
        alarm = a_.overL4 != 0, line = L"Relay %d: id %d %g over %g", limit = l4;
    } else if (defined(l3) && v <= l3) {
        alarm = a_.underL3 != 0, line = L"Relay %d: id %d %g under %g", limit = l3;
    } else if (defined(l2) && v >= l2) {
        alarm = a_.overL2 != 0, line = L"Relay %d: id %d %g over %g", limit = l2;
    } else if (defined(l1) && v <= l1) {
        alarm = a_.underL1 != 0, line = L"Relay %d: id %d %g under %g", limit = l1;
    } else {
        alarm = a_.inRange != 0;
    }
    if (alarm) {
        if (state_ != kAlarm) {
            if (line)
                main_log().Log(0, line, relay, id_, v, limit);
            else
                main_log().Log(0, L"Relay %d: id %d %g", relay, id_, v);
        }
        state_ = kAlarm;
        return kAlarm;
    }
    if (state_ != kOk) main_log().Log(0, L"Relay %d: id %d %g ok", relay, id_, v);
    state_ = kOk;
    return kOk;
}

OnlineRelay::OnlineRelay(const RelayDefinition& definition) : def_(definition) {
    char text[32];
    std::snprintf(text, sizeof(text), "REL:%.02X,0;", static_cast<unsigned>(definition.relayIndex));
    command_ = text;
    digitPosition_ = command_.size() - 2;
}

void OnlineRelay::ForgetOutput() {
    outputState_ = kOutputUnknown;
    alarmCondition_ = false;
    timerOn_ = false;
}

void OnlineRelay::Update(SerialChannel& channel, OnlineIoBoardStatus::RelayEntry& entry, DWORD now) {
    if (alarms_.empty()) return;
    SerialCom* com = channel.Port();
    if (com == nullptr || !com->IsOpen()) {
        entry = {channel.Status(), channel.ErrorCode(), outputState_};
        return;
    }
    int r = alarms_[0]->Evaluate();
    for (std::size_t i = 1; i < alarms_.size(); ++i) {
        if (def_.anyMode != 0) {
            if (r == OnlineRelayAlarm::kAlarm) break;
            if (alarms_[i]->Evaluate() == OnlineRelayAlarm::kAlarm) r = OnlineRelayAlarm::kAlarm;
        } else {
            if (r == OnlineRelayAlarm::kOk) break;
            if (alarms_[i]->Evaluate() == OnlineRelayAlarm::kOk) r = OnlineRelayAlarm::kOk;
        }
    }
    if (r == OnlineRelayAlarm::kUndefined) {
        entry = {channel.Status(), channel.ErrorCode(), outputState_};
        return;
    }
    const bool alarm = r == OnlineRelayAlarm::kAlarm;
    const int current = outputState_ != kOutputUnknown ? outputState_ : NormalState();
    int newState;
    if (alarm != alarmCondition_) {
        alarmCondition_ = alarm;
        if (alarm) {
            if (def_.alarmDelay > 0) {
                main_log().Log(0, L"Relay %d: start alarm %d sec", def_.relayIndex, def_.alarmDelay);
                timerOn_ = true, timerStart_ = now, timerDuration_ = static_cast<DWORD>(def_.alarmDelay) * 1000;
                newState = current;
            } else {
                timerOn_ = false;
                newState = AlarmState();
            }
        } else if (def_.hold != 0) {
            main_log().Log(0, L"Relay %d: hold", def_.relayIndex);
            timerOn_ = false;
            newState = current;
        } else if (def_.dealarmDelay < 1) {
            timerOn_ = false;
            newState = NormalState();
        } else {
            main_log().Log(0, L"Relay %d: start dealarm %d sec", def_.relayIndex, def_.dealarmDelay);
            timerOn_ = true, timerStart_ = now, timerDuration_ = static_cast<DWORD>(def_.dealarmDelay) * 1000;
            newState = current;
        }
    } else if (timerOn_ && static_cast<DWORD>(now - timerStart_) > timerDuration_) {
        newState = alarmCondition_ ? AlarmState() : NormalState();
    } else {
        newState =
            outputState_ != kOutputUnknown ? outputState_ : (alarmCondition_ ? AlarmState() : NormalState());
    }
    if (newState == outputState_) return;
    command_[digitPosition_] = newState == kOutputOn ? '1' : '0';
    if (channel.SendExpectAck(command_.c_str(), command_.size(), true, true, false)) outputState_ = newState;
    entry = {channel.Status(), channel.ErrorCode(), outputState_};
}

OnlineRelay* OnlineRelayList::Find(std::int32_t index) {
    for (auto& r : relays_)
        if (r->Definition().relayIndex == index) return r.get();
    return nullptr;
}

bool OnlineRelayList::Add(const RelayDefinition& definition, std::int32_t count) {
    if (definition.relayIndex < 0 || definition.relayIndex >= count || Find(definition.relayIndex)) return false;
    relays_.push_back(std::make_unique<OnlineRelay>(definition));
    return true;
}

bool OnlineRelayList::AddAll(const std::vector<RelayDefinition>& definitions, OnlineIoBoardStatus& status,
                             const CString& channelName) {
    const int count = static_cast<int>(definitions.size());
    status.relayCount = count;
    if (definitions.size() > OnlineIoBoardStatus::kEntries) {
        main_log().Log(0, L"%s error: could not add %d relays", channelName, count);
        return false;
    }
    for (const auto& d : definitions) {
        // A negative index would address outside the status record.
        if (d.relayIndex < 0 || d.relayIndex >= count) {
            main_log().Log(0, L"%s error: could not add relay (relay_index = %d)", channelName, d.relayIndex);
            continue;
        }
        Add(d, count);
    }
    return true;
}

void OnlineRelayList::AddAlarmsOf(std::int32_t measurementId, const std::vector<RelayAssignment>& assignments,
                                  const RelayValueSource& source) {
    for (const auto& a : assignments) {
        if (!defined(a.limits[0]) && !defined(a.limits[1]) && !defined(a.limits[2]) && !defined(a.limits[3])) continue;
        OnlineRelay* relay = Find(a.relayIndex);
        if (relay == nullptr || (a.inRange | a.underL1 | a.overL2 | a.underL3 | a.overL4) == 0) continue;
        relay->AddAlarm(std::make_unique<OnlineRelayAlarm>(measurementId, a, source));
    }
}

void OnlineRelayList::Prune() {
    for (auto i = relays_.size(); i-- > 0;)
        if (!relays_[i]->HasAlarms()) relays_.erase(relays_.begin() + static_cast<long>(i));
}

void OnlineRelayList::ForgetOutputs() {
    for (auto& r : relays_) r->ForgetOutput();
}

void OnlineRelayList::UpdateAll(SerialChannel& channel, OnlineIoBoardStatus& status, DWORD now) {
    for (auto& r : relays_) {
        const int index = r->Definition().relayIndex;
        if (index >= 0 && index < status.relayCount)
            r->Update(channel, status.relays[static_cast<std::size_t>(index)], now);
    }
}
