#include "platform/settings/board_table_edit.h"

#include <cstring>

namespace {

constexpr std::size_t kKeyCount = 104;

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
    compare_all(table_.AllSensors(), keys, [](const k2210::Sensor& a, const k2210::Sensor& b, std::vector<int>& k) {
        mark(k, 67, std::strcmp(a.name, b.name) == 0);
        mark(k, 69, a.reserved == b.reserved);
        mark(k, 70, a.icp == b.icp);
        mark(k, 71, a.sensitivity == b.sensitivity);
        mark(k, 28, a.unit == b.unit);
        mark(k, 73, static_cast<float>(a.GetSensitivityMv()) == static_cast<float>(b.GetSensitivityMv()));
        mark(k, 64, a.sourceType == b.sourceType);
        mark(k, 65, a.sourceSn == b.sourceSn);
        mark(k, 66, a.sourceChannel == b.sourceChannel);
    });
}

void BoardTableEdit::CompareDcSensors(std::vector<int>& keys) {
    compare_all(table_.AllDcSensors(), keys, [](const k2210::DcSensor& a, const k2210::DcSensor& b, std::vector<int>& k) {
        mark(k, 67, std::strcmp(a.name, b.name) == 0);
        mark(k, 71, a.sensitivity == b.sensitivity);
        mark(k, 72, a.offset == b.offset);
        mark(k, 28, a.unit == b.unit);
        mark(k, 73, a.angle == b.angle);
    });
}

void BoardTableEdit::CompareMachineSettings(std::vector<int>& keys) {
    std::vector<MachineSettings*> list;
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) list.push_back(table_.MachineSettingsFor(g));
    compare_all(list, keys, [](const MachineSettings& a, const MachineSettings& b, std::vector<int>& k) {
        mark(k, 92, a.flagA == b.flagA);
        mark(k, 93, a.flagB == b.flagB);
    });
}

void BoardTableEdit::CompareBearings(std::vector<int>& keys) {
    std::vector<k2210::BearingGeometry*> list;
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) list.push_back(table_.ChannelItem(g));
    compare_all(list, keys, [](const k2210::BearingGeometry& a, const k2210::BearingGeometry& b, std::vector<int>& k) {
        mark(k, 94, a == b);
        mark(k, 95, a.data.flags == b.data.flags);
        mark(k, 96, a.data.Nb == b.data.Nb);
        mark(k, 97, a.data.Bd == b.data.Bd);
        mark(k, 98, a.data.Pd == b.data.Pd);
        mark(k, 99, a.data.Ca == b.data.Ca);
    });
}

void BoardTableEdit::CompareTachos(std::vector<int>& keys) {
    compare_all(table_.AllTachos(), keys, [](const k2210::TachoSensor& a, const k2210::TachoSensor& b, std::vector<int>& k) {
        mark(k, 74, a.trigThreshold == b.trigThreshold);
        mark(k, 75, a.trigEdge == b.trigEdge);
        mark(k, 76, a.pulsesPerRotation == b.pulsesPerRotation);
        mark(k, 78, a.minSpeedHz == b.minSpeedHz);
    });
}

void BoardTableEdit::ApplySensorToAll(const k2210::Sensor& t, const std::vector<int>& keys) {
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) {
        const k2210::Sensor* current = table_.ChannelSettings(g);
        if (!current) continue;
        k2210::Sensor s = *current;
        if (selected(keys, 67)) s.SetName(t.name);
        if (selected(keys, 70)) s.icp = t.icp;
        if (selected(keys, 71)) s.sensitivity = t.sensitivity;
        if (selected(keys, 28)) s.unit = t.unit;
        if (selected(keys, 64)) s.sourceType = t.sourceType;
        if (selected(keys, 65)) s.sourceSn = t.sourceSn;
        if (selected(keys, 66)) s.sourceChannel = t.sourceChannel;
        table_.SetChannelSettings(g, &s);
        table_.BoardsChanged();
    }
}

void BoardTableEdit::ApplyDcSensorToAll(const k2210::DcSensor& t, const std::vector<int>& keys) {
    for (int g = 0; g < table_.DcInputCount(); ++g) {
        const k2210::DcSensor* current = table_.DcChannelSettings(g);
        if (!current) continue;
        k2210::DcSensor s = *current;
        if (selected(keys, 67)) s.SetName(t.name);
        if (selected(keys, 71)) s.sensitivity = t.sensitivity;
        if (selected(keys, 72)) s.offset = t.offset;
        if (selected(keys, 28)) s.unit = t.unit;
        table_.SetDcChannelSettings(g, &s);
    }
}

void BoardTableEdit::ApplyMachineSettingsToAll(const MachineSettings& t, std::vector<int>& keys) {
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) {
        MachineSettings* m = table_.MachineSettingsFor(g);
        if (!m) continue;
        if (selected(keys, 92)) m->flagA = t.flagA;
        if (selected(keys, 93)) m->flagB = t.flagB;
    }
    key_state(keys, 92) = 1;
    key_state(keys, 93) = 1;
}

void BoardTableEdit::ApplyBearingToAll(const k2210::BearingGeometry& t, std::vector<int>& keys) {
    for (int g = 0; g < table_.boardCount * table_.acChannelsPerBoard; ++g) {
        k2210::BearingGeometry* b = table_.ChannelItem(g);
        if (!b) continue;
        if (selected(keys, 94)) {
            b->source = t.source;
            if (bearing_has_values(t)) {
                b->rotOut = t.rotOut;
                b->data = t.data;
            }
        }
        if (selected(keys, 95)) b->data.flags = t.data.flags;
        if (selected(keys, 96)) b->data.Nb = t.data.Nb;
        if (selected(keys, 97)) b->data.Bd = t.data.Bd;
        if (selected(keys, 98)) b->data.Pd = t.data.Pd;
        if (selected(keys, 99)) b->data.Ca = t.data.Ca;
    }
    for (int k = 94; k <= 103; ++k) key_state(keys, k) = 1;
}

void BoardTableEdit::ApplyTachoToAll(const k2210::TachoSensor& t, const std::vector<int>& keys) {
    for (int b = 0; b < table_.TachoInputCount(); ++b) {
        const k2210::TachoSensor* current = table_.TachoFor(b);
        if (!current) continue;
        k2210::TachoSensor s = *current;
        if (selected(keys, 74)) s.trigThreshold = t.trigThreshold;
        if (selected(keys, 75)) s.trigEdge = t.trigEdge;
        if (selected(keys, 76)) s.pulsesPerRotation = t.pulsesPerRotation;
        if (selected(keys, 78)) s.minSpeedHz = t.minSpeedHz;
        table_.SetTachoFor(b, &s);
        table_.BoardsChanged();
    }
}
