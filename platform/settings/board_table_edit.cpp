#include "platform/settings/board_table_edit.h"

#include <cstring>

namespace {

constexpr std::size_t kKeyCount = channel_keys::kCount;

int& key_state(std::vector<int>& keys, int key) {
    if (keys.size() < kKeyCount) keys.resize(kKeyCount, 0);
    return keys[static_cast<std::size_t>(key)];
}

bool selected(const std::vector<int>& keys, int key) {
    return static_cast<std::size_t>(key) < keys.size() && keys[static_cast<std::size_t>(key)] == 3;
}

void mark(std::vector<int>& keys, int key, bool equal) {
    int& s = key_state(keys, key);
    if (!equal) s = 2;
    else if (s == 0) s = 1;
}

// Compares every object of the walk with the first one present.
template <class T, class Compare>
void compare_all(const std::vector<T*>& list, std::vector<int>& keys, Compare compare) {
    const T* first = nullptr;
    for (T* p : list) {
        if (!p) continue;
        if (!first) {
            first = p;
            continue;
        }
        compare(*first, *p, keys);
    }
}

}  // namespace

bool bearing_has_values(const k2210::BearingGeometry& b) {
    const k2210::BearingData& d = b.data;
    if (b.source != k2210::BearingByType) return false;
    for (double v : {d.Nb, d.Bd, d.Pd, d.Ca, d.FTF, d.BSF, d.BPFO, d.BPFI})
        if (v != 0.0) return true;
    return false;
}

void BoardTableEdit::CompareSensors(std::vector<int>& keys) {
    compare_all(table_.AllSensors(), keys, [](const k2210::Sensor& a, const k2210::Sensor& b, std::vector<int>& states) {
        mark(states, channel_keys::kName, std::strcmp(a.name, b.name) == 0);
        mark(states, channel_keys::kReserved, a.reserved == b.reserved);
        mark(states, channel_keys::kIcp, a.icp == b.icp);
        mark(states, channel_keys::kSensitivity, a.sensitivity == b.sensitivity);
        mark(states, channel_keys::kUnit, a.unit == b.unit);
        mark(states, channel_keys::kPosition, static_cast<float>(a.GetSensitivityMv()) == static_cast<float>(b.GetSensitivityMv()));
        mark(states, channel_keys::kSourceType, a.sourceType == b.sourceType);
        mark(states, channel_keys::kSourceSerial, a.sourceSn == b.sourceSn);
        mark(states, channel_keys::kSourceChannel, a.sourceChannel == b.sourceChannel);
    });
}

void BoardTableEdit::CompareDcSensors(std::vector<int>& keys) {
    compare_all(table_.AllDcSensors(), keys, [](const k2210::DcSensor& a, const k2210::DcSensor& b, std::vector<int>& states) {
        mark(states, channel_keys::kName, std::strcmp(a.name, b.name) == 0);
        mark(states, channel_keys::kSensitivity, a.sensitivity == b.sensitivity);
        mark(states, channel_keys::kOffset, a.offset == b.offset);
        mark(states, channel_keys::kUnit, a.unit == b.unit);
        mark(states, channel_keys::kPosition, a.angle == b.angle);
    });
}

void BoardTableEdit::CompareMachineSettings(std::vector<int>& keys) {
    std::vector<MachineSettings*> list;
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) list.push_back(table_.MachineSettingsFor(g));
    compare_all(list, keys, [](const MachineSettings& a, const MachineSettings& b, std::vector<int>& states) {
        mark(states, channel_keys::kMachineGroup, a.flagA == b.flagA);
        mark(states, channel_keys::kMachineFoundation, a.flagB == b.flagB);
    });
}

void BoardTableEdit::CompareBearings(std::vector<int>& keys) {
    std::vector<k2210::BearingGeometry*> list;
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) list.push_back(table_.ChannelItem(g));
    compare_all(list, keys, [](const k2210::BearingGeometry& a, const k2210::BearingGeometry& b, std::vector<int>& states) {
        mark(states, channel_keys::kBearing, a == b);
        mark(states, channel_keys::kBearingFlags, a.data.flags == b.data.flags);
        mark(states, channel_keys::kBallCount, a.data.Nb == b.data.Nb);
        mark(states, channel_keys::kBallDiameter, a.data.Bd == b.data.Bd);
        mark(states, channel_keys::kPitchDiameter, a.data.Pd == b.data.Pd);
        mark(states, channel_keys::kContactAngle, a.data.Ca == b.data.Ca);
    });
}

void BoardTableEdit::CompareTachos(std::vector<int>& keys) {
    compare_all(table_.AllTachos(), keys, [](const k2210::TachoSensor& a, const k2210::TachoSensor& b, std::vector<int>& states) {
        mark(states, channel_keys::kTriggerThreshold, a.trigThreshold == b.trigThreshold);
        mark(states, channel_keys::kTriggerEdge, a.trigEdge == b.trigEdge);
        mark(states, channel_keys::kPulsesPerRotation, a.pulsesPerRotation == b.pulsesPerRotation);
        mark(states, channel_keys::kMinSpeed, a.minSpeedHz == b.minSpeedHz);
    });
}

void BoardTableEdit::ApplySensorToAll(const k2210::Sensor& t, const std::vector<int>& keys) {
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) {
        const k2210::Sensor* current = table_.ChannelSettings(g);
        if (!current) continue;
        k2210::Sensor s = *current;
        if (selected(keys, channel_keys::kName)) s.SetName(t.name);
        if (selected(keys, channel_keys::kIcp)) s.icp = t.icp;
        if (selected(keys, channel_keys::kSensitivity)) s.sensitivity = t.sensitivity;
        if (selected(keys, channel_keys::kUnit)) s.unit = t.unit;
        if (selected(keys, channel_keys::kSourceType)) s.sourceType = t.sourceType;
        if (selected(keys, channel_keys::kSourceSerial)) s.sourceSn = t.sourceSn;
        if (selected(keys, channel_keys::kSourceChannel)) s.sourceChannel = t.sourceChannel;
        table_.SetChannelSettings(g, &s);
        table_.BoardsChanged();
    }
}

void BoardTableEdit::ApplyDcSensorToAll(const k2210::DcSensor& t, const std::vector<int>& keys) {
    for (int g = 0; g < table_.DcInputCount(); ++g) {
        const k2210::DcSensor* current = table_.DcChannelSettings(g);
        if (!current) continue;
        k2210::DcSensor s = *current;
        if (selected(keys, channel_keys::kName)) s.SetName(t.name);
        if (selected(keys, channel_keys::kSensitivity)) s.sensitivity = t.sensitivity;
        if (selected(keys, channel_keys::kOffset)) s.offset = t.offset;
        if (selected(keys, channel_keys::kUnit)) s.unit = t.unit;
        table_.SetDcChannelSettings(g, &s);
    }
}

void BoardTableEdit::ApplyMachineSettingsToAll(const MachineSettings& t, std::vector<int>& keys) {
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) {
        MachineSettings* m = table_.MachineSettingsFor(g);
        if (!m) continue;
        if (selected(keys, channel_keys::kMachineGroup)) m->flagA = t.flagA;
        if (selected(keys, channel_keys::kMachineFoundation)) m->flagB = t.flagB;
    }
    key_state(keys, channel_keys::kMachineGroup) = 1;
    key_state(keys, channel_keys::kMachineFoundation) = 1;
}

void BoardTableEdit::ApplyBearingToAll(const k2210::BearingGeometry& t, std::vector<int>& keys) {
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) {
        k2210::BearingGeometry* b = table_.ChannelItem(g);
        if (!b) continue;
        if (selected(keys, channel_keys::kBearing)) {
            b->source = t.source;
            if (bearing_has_values(t)) {
                b->rotOut = t.rotOut;
                b->data = t.data;
            }
        }
        if (selected(keys, channel_keys::kBearingFlags)) b->data.flags = t.data.flags;
        if (selected(keys, channel_keys::kBallCount)) b->data.Nb = t.data.Nb;
        if (selected(keys, channel_keys::kBallDiameter)) b->data.Bd = t.data.Bd;
        if (selected(keys, channel_keys::kPitchDiameter)) b->data.Pd = t.data.Pd;
        if (selected(keys, channel_keys::kContactAngle)) b->data.Ca = t.data.Ca;
    }
    for (int key = channel_keys::kBearing; key <= channel_keys::kLastBearingKey; ++key) key_state(keys, key) = 1;
}

void BoardTableEdit::ApplyTachoToAll(const k2210::TachoSensor& t, const std::vector<int>& keys) {
    for (int b = 0; b < table_.TachoInputCount(); ++b) {
        const k2210::TachoSensor* current = table_.TachoFor(b);
        if (!current) continue;
        k2210::TachoSensor s = *current;
        if (selected(keys, channel_keys::kTriggerThreshold)) s.trigThreshold = t.trigThreshold;
        if (selected(keys, channel_keys::kTriggerEdge)) s.trigEdge = t.trigEdge;
        if (selected(keys, channel_keys::kPulsesPerRotation)) s.pulsesPerRotation = t.pulsesPerRotation;
        if (selected(keys, channel_keys::kMinSpeed)) s.minSpeedHz = t.minSpeedHz;
        table_.SetTachoFor(b, &s);
        table_.BoardsChanged();
    }
}
