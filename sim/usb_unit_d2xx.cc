// The 22 entry points of the USB-serial library, served by simulated units.
// The types are those of the library's interface, written out here: the sim
// layer takes nothing from the program's own loader.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "host/win_types.h"
#include "sim/calib_converter_sim.h"
#include "sim/usb_unit_sim.h"

using FT_STATUS = ULONG;
using FT_HANDLE = void*;
using FT_DEVICE = ULONG;

struct FT_DEVICE_LIST_INFO_NODE {
    ULONG Flags;
    ULONG Type;
    ULONG ID;
    DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};
struct FT_PROGRAM_DATA;

namespace {

enum : FT_STATUS {
    kOk = 0,
    kInvalidHandle = 1,
    kDeviceNotFound = 2,
    kDeviceNotOpened = 3,
    kInvalidParameter = 6,
    kInvalidArgs = 16,
    kNotSupported = 17,
};
constexpr DWORD kBySerial = 1;
constexpr DWORD kByDescription = 2;

struct Slot {
    std::unique_ptr<usb_unit_sim::Unit> unit;
    bool open = false;
};

// A USB-serial converter (the calibration link's) beside the units.
struct ConverterSlot {
    std::unique_ptr<calib_converter_sim::Converter> converter;
    bool open = false;
};

struct State {
    std::mutex lock;
    std::string loadedText;
    bool loaded = false;
    std::vector<Slot> slots;
    std::vector<ConverterSlot> converters;
    std::FILE* log = nullptr;
    ~State() {
        slots.clear();
        converters.clear();
        if (log) std::fclose(log);
    }
};

State& state() {
    static State s;
    return s;
}

std::string read_config_text() {
    const char* path = std::getenv("K2_USB_UNIT_SIM");
    if (path == nullptr || *path == 0) return "[unit]\nsine0 = 100 100\n";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "[unit]\nsine0 = 100 100\n";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the n-th unit of the file plays now, asked at each stream start: the
// signal changes between two runs even while the unit stays open.
usb_unit_sim::Unit::SignalReload signal_reload(std::size_t index, std::string seen) {
    return [index, seen = std::move(seen)](usb_unit_sim::UnitSignal& out) mutable {
        std::string text = read_config_text();
        if (text == seen) return false;
        const usb_unit_sim::Config cfg = usb_unit_sim::parse_config(text);
        seen = std::move(text);
        if (index >= cfg.units.size()) return false;
        out = cfg.units[index].signal;
        return true;
    };
}

// Reads the configuration again when it changed and no unit is open, so that
// each test can bring its own units; fault counters run on otherwise.
void refresh(State& s) {
    for (const Slot& slot : s.slots)
        if (slot.open) return;
    for (const ConverterSlot& slot : s.converters)
        if (slot.open) return;
    const std::string text = read_config_text();
    if (s.loaded && text == s.loadedText) return;
    std::vector<std::string> errors;
    usb_unit_sim::Config cfg = usb_unit_sim::parse_config(text, &errors);
    s.slots.clear();
    s.converters.clear();
    if (s.log) std::fclose(s.log);
    s.log = cfg.logPath.empty() ? nullptr : std::fopen(cfg.logPath.c_str(), "a");
    if (s.log) {
        for (const std::string& e : errors) std::fprintf(s.log, "configuration %s\n", e.c_str());
        std::fflush(s.log);
    }
    for (usb_unit_sim::UnitConfig& u : cfg.units) {
        Slot slot;
        slot.unit = std::make_unique<usb_unit_sim::Unit>(u);
        slot.unit->SetLog(s.log);
        slot.unit->SetSignalReload(signal_reload(s.slots.size(), text));
        s.slots.push_back(std::move(slot));
    }
    for (calib_converter_sim::ConverterConfig& c : calib_converter_sim::parse_converters(text)) {
        ConverterSlot slot;
        slot.converter = std::make_unique<calib_converter_sim::Converter>(c);
        slot.converter->SetLog(s.log);
        s.converters.push_back(std::move(slot));
    }
    s.loadedText = text;
    s.loaded = true;
}

Slot* slot_of(FT_HANDLE handle) {
    State& s = state();
    for (Slot& slot : s.slots)
        if (slot.open && slot.unit.get() == handle) return &slot;
    return nullptr;
}

usb_unit_sim::Unit* unit_of(FT_HANDLE handle) {
    std::lock_guard g(state().lock);
    Slot* slot = slot_of(handle);
    return slot ? slot->unit.get() : nullptr;
}

calib_converter_sim::Converter* converter_of(FT_HANDLE handle) {
    std::lock_guard g(state().lock);
    for (ConverterSlot& slot : state().converters)
        if (slot.open && slot.converter.get() == handle) return slot.converter.get();
    return nullptr;
}

void copy_text(char* out, std::size_t size, const std::string& text) {
    std::strncpy(out, text.c_str(), size - 1);
    out[size - 1] = 0;
}

}  // namespace

extern "C" {

FT_STATUS FT_CreateDeviceInfoList(DWORD* count) {
    if (count == nullptr) return kInvalidArgs;
    State& s = state();
    std::lock_guard g(s.lock);
    refresh(s);
    *count = static_cast<DWORD>(s.slots.size());
    return kOk;
}

FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* list, DWORD* count) {
    if (list == nullptr || count == nullptr) return kInvalidArgs;
    State& s = state();
    std::lock_guard g(s.lock);
    DWORD i = 0;
    for (const Slot& slot : s.slots) {
        FT_DEVICE_LIST_INFO_NODE& node = list[i];
        std::memset(&node, 0, sizeof node);
        node.Flags = slot.open ? 1 : 0;
        node.Type = 5;
        node.ID = 0x04036001;
        node.LocId = i + 1;
        copy_text(node.SerialNumber, sizeof node.SerialNumber, slot.unit->Config().serial);
        copy_text(node.Description, sizeof node.Description, slot.unit->Config().description);
        node.ftHandle = slot.open ? slot.unit.get() : nullptr;
        ++i;
    }
    *count = i;
    return kOk;
}

FT_STATUS FT_ListDevices(void* arg1, void*, DWORD flags) {
    // Only the count is served.
    if (!(flags & 0x80000000u) || arg1 == nullptr) return kNotSupported;
    return FT_CreateDeviceInfoList(static_cast<DWORD*>(arg1));
}

FT_STATUS FT_OpenEx(void* arg, DWORD flags, FT_HANDLE* handle) {
    if (arg == nullptr || handle == nullptr) return kInvalidArgs;
    *handle = nullptr;
    const std::string name(static_cast<const char*>(arg));
    State& s = state();
    std::lock_guard g(s.lock);
    refresh(s);
    for (Slot& slot : s.slots) {
        const usb_unit_sim::UnitConfig& c = slot.unit->Config();
        const bool match = (flags == kBySerial && c.serial == name) || (flags == kByDescription && c.description == name);
        if (!match) continue;
        slot.unit->Note(std::string("open by ") + (flags == kBySerial ? "serial " : "description ") + name);
        if (slot.open || c.failOpen) return kDeviceNotOpened;
        slot.open = true;
        *handle = slot.unit.get();
        return kOk;
    }
    for (ConverterSlot& slot : s.converters) {
        const calib_converter_sim::ConverterConfig& c = slot.converter->Config();
        const bool match = (flags == kBySerial && c.serial == name) || (flags == kByDescription && c.description == name);
        if (!match) continue;
        slot.converter->Note(std::string("open by ") + (flags == kBySerial ? "serial " : "description ") + name);
        if (slot.open || slot.converter->Open() != kOk) return kDeviceNotOpened;
        slot.open = true;
        *handle = slot.converter.get();
        return kOk;
    }
    return kDeviceNotFound;
}

FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* device, DWORD* id, char* serial, char* description, void*) {
    usb_unit_sim::Unit* u = unit_of(handle);
    if (!u) return kInvalidHandle;
    if (device) *device = 5;
    if (id) *id = 0x04036001;
    // The library's buffers: 16 and 64 bytes.
    if (serial) copy_text(serial, 16, u->Config().serial);
    if (description) copy_text(description, 64, u->Config().description);
    return kOk;
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) {
    if (calib_converter_sim::Converter* c = converter_of(handle)) return c->SetTimeouts(readMs, writeMs);
    usb_unit_sim::Unit* u = unit_of(handle);
    if (!u) return kInvalidHandle;
    u->SetTimeouts(readMs, writeMs);
    return kOk;
}

FT_STATUS FT_Close(FT_HANDLE handle) {
    State& s = state();
    std::lock_guard g(s.lock);
    for (ConverterSlot& c : s.converters)
        if (c.open && c.converter.get() == handle) {
            c.converter->Note("close");
            c.converter->Close();
            c.open = false;
            return kOk;
        }
    Slot* slot = slot_of(handle);
    if (!slot) return kInvalidHandle;
    slot->unit->Note("close");
    slot->open = false;
    return kOk;
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD toRead, DWORD* returned) {
    if (returned) *returned = 0;
    if (calib_converter_sim::Converter* c = converter_of(handle)) {
        if (buffer == nullptr || returned == nullptr) return kInvalidParameter;
        std::uint32_t done = 0;
        const FT_STATUS st = c->Read(static_cast<std::uint8_t*>(buffer), toRead, done);
        *returned = done;
        return st;
    }
    usb_unit_sim::Unit* u = unit_of(handle);
    if (!u) return kInvalidHandle;
    if (buffer == nullptr || returned == nullptr) return kInvalidParameter;
    *returned = u->Read(static_cast<std::uint8_t*>(buffer), toRead);
    return kOk;
}

FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, DWORD toWrite, DWORD* written) {
    if (written) *written = 0;
    if (calib_converter_sim::Converter* c = converter_of(handle)) {
        if (buffer == nullptr || written == nullptr) return kInvalidParameter;
        std::uint32_t done = 0;
        const FT_STATUS st = c->Write(static_cast<const std::uint8_t*>(buffer), toWrite, done);
        *written = done;
        return st;
    }
    usb_unit_sim::Unit* u = unit_of(handle);
    if (!u) return kInvalidHandle;
    if (buffer == nullptr || written == nullptr) return kInvalidParameter;
    *written = u->Write(static_cast<const std::uint8_t*>(buffer), toWrite);
    return kOk;
}

FT_STATUS FT_ResetDevice(FT_HANDLE handle) { return unit_of(handle) ? kOk : kInvalidHandle; }
FT_STATUS FT_Purge(FT_HANDLE handle, ULONG) { return unit_of(handle) ? kOk : kInvalidHandle; }
FT_STATUS FT_ResetPort(FT_HANDLE handle) { return unit_of(handle) ? kOk : kInvalidHandle; }
FT_STATUS FT_CyclePort(FT_HANDLE handle) { return unit_of(handle) ? kOk : kInvalidHandle; }

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rx) {
    if (calib_converter_sim::Converter* c = converter_of(handle)) {
        if (rx) *rx = c->Queued();
        return kOk;
    }
    usb_unit_sim::Unit* u = unit_of(handle);
    if (!u) return kInvalidHandle;
    if (rx) *rx = u->Queued();
    return kOk;
}

FT_STATUS FT_SetEventNotification(FT_HANDLE handle, DWORD, void*) { return unit_of(handle) ? kOk : kInvalidHandle; }

FT_STATUS FT_GetStatus(FT_HANDLE handle, DWORD* rx, DWORD* tx, DWORD* events) {
    usb_unit_sim::Unit* u = unit_of(handle);
    if (!u) return kInvalidHandle;
    if (rx) *rx = u->Queued();
    if (tx) *tx = 0;
    if (events) *events = 0;
    return kOk;
}

FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, ULONG, ULONG) { return unit_of(handle) ? kOk : kInvalidHandle; }
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, BYTE) { return unit_of(handle) ? kOk : kInvalidHandle; }
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baud) {
    if (calib_converter_sim::Converter* c = converter_of(handle)) return c->SetBaudRate(baud);
    return unit_of(handle) ? kOk : kInvalidHandle;
}
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, BYTE bits, BYTE stop, BYTE parity) {
    if (calib_converter_sim::Converter* c = converter_of(handle)) return c->SetDataCharacteristics(bits, stop, parity);
    return unit_of(handle) ? kOk : kInvalidHandle;
}
FT_STATUS FT_EE_Read(FT_HANDLE, FT_PROGRAM_DATA*) { return kNotSupported; }
FT_STATUS FT_EE_Program(FT_HANDLE, FT_PROGRAM_DATA*) { return kNotSupported; }

}  // extern "C"
