#include "measure/sources/nodra/signal_source_nodra.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <json/json.h>

#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/nodra/nodra_pool_holder.h"
#include "measure/sources/source_registry.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/devices/frame_bytes.h"

namespace {

constexpr const char* kMask = "********";

// The facts of a unit's source for this board entry.
SourceFacts nodra_facts(std::uint32_t serial, const k2210::SignalSourceSettings* entry) {
    SourceFacts f;
    f.name = L"NODRA";
    f.serialText.Format(L"%s %u", k2210::signal_source_texts().Wireless, serial);
    f.boardText.Format(L"Nodra_%u", serial);
    f.hardware = true;
    f.live = false;
    f.networked = true;
    f.networkSerial = serial;
    f.playback = false;
    f.needsSettling = false;
    f.headerFirst = false;
    f.rate = 32768;
    f.acceptedRates = {32768, 65536, 131072};
    // 131072 divided by a product of powers of 2 and 3 that leaves a whole
    // rate: the powers of two from 1 to 131072.
    f.derivableRates.clear();
    for (std::uint32_t r = 1; r <= 131072; r *= 2) f.derivableRates.push_back(r);
    f.acChannels = 0;
    f.highPassChannels = 0;
    if (entry) {
        for (int c = 0; c < 4; ++c) {
            const k2210::Sensor& s = entry->measPlace.sensors[c];
            if (s.IsWireless() && static_cast<std::uint32_t>(s.sourceSn) == serial)
                f.acChannels |= static_cast<std::uint8_t>(1u << c);
            const std::int32_t index = s.GetWirelessChannel();
            if (index == 1 || index == 2) f.highPassChannels |= static_cast<std::uint8_t>(1u << c);
        }
    }
    f.dcChannels = 0;
    f.markerChannel = false;
    return f;
}

// The sensitivity of a unit channel's sensor: the unit's full input over
// the channel's range.
double internal_sensitivity(const k2210::Sensor& s) { return s.GetWirelessScale(); }

void replace_first(std::string& text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

void replace_all(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string float_text(std::uint32_t word) {
    float f;
    std::memcpy(&f, &word, 4);
    std::ostringstream out;
    out << f;
    return out.str();
}

}  // namespace

std::string json_string_literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::unique_ptr<SignalSource> make_hardware_unit_source(const SourceRequest& request) {
    // The USB unit's source is not built yet: only networked units are served.
    if (!request.networked || request.serial == 0) return nullptr;
    return std::make_unique<SignalSourceNodra>(request.serial, &request.entry);
}

SignalSourceNodra::SignalSourceNodra(std::uint32_t serial, const k2210::SignalSourceSettings* entry)
    : SignalSource(nodra_facts(serial, entry)),
      serial_(serial),
      encoder_(std::make_unique<k2210::SampleEncoderPcm>(k2210::kBoardFullScale, k2210::kBoardSampleBytes)) {
    name_.Format(L"Nodra %u", serial);
    // A failed connect is retried: the unit may still be joining the hotspot.
    pending_ = true;
    setup_.formatCode = 2;
    setup_.blockLength = kGroups;
    setup_.blockHeaderBytes = kHeaderBytes;
    main_log().Log(-1, L"SignalSourceNodra %s: ctor", name_);
}

SignalSourceNodra::~SignalSourceNodra() {
    main_log().Log(-1, L"SignalSourceNodra %s: dtor", name_);
    // The reading thread uses the socket and the encoder: it ends first.
    StopReading();
    NodraPoolHolder::Of(instrument()).RemoveNodraDevice(serial_);
    if (socket_) socket_->Close();
    socket_.reset();
    encoder_.reset();
}

std::string SignalSourceNodra::Password() const {
    const std::wstring& password = instrument_globals().nodraPassword;
    if (password.empty()) {
        main_log().Log(0, L"SignalSourceNodra %s: no unit password set: the password commands carry an empty one",
                       name_);
        return std::string();
    }
    return host::to_utf8(password);
}

std::string SignalSourceNodra::Masked(const std::string& text) const {
    const std::string password = host::to_utf8(instrument_globals().nodraPassword);
    if (password.empty()) return text;
    std::string out = text;
    const std::string escaped = json_string_literal(password);
    replace_all(out, escaped.substr(1, escaped.size() - 2), kMask);
    replace_all(out, password, kMask);
    return out;
}

int SignalSourceNodra::EnabledChannels() const {
    int n = 0;
    for (int c = 0; c < 4; ++c)
        if (setup_.GetAcFlag(c)) ++n;
    return n;
}

// ------------------------------------------------------------------ packets

bool SignalSourceNodra::SendPacket(const std::vector<BYTE>& packet, const wchar_t* commandName) {
    if (!socket_) {
        main_log().Log(0, L"SignalSourceNodra %s: SendPacket %s: error", name_, commandName);
        return false;
    }
    try {
        socket_->Send(packet.data(), static_cast<int>(packet.size()), 0);
    } catch (const utils::UtilsError&) {
        NodraPoolHolder::Of(instrument()).ResetNodraDevice(serial_);
        main_log().Log(0, L"SignalSourceNodra %s: SendPacket %s: error", name_, commandName);
        return false;
    }
    main_log().Log(-1, L"SignalSourceNodra %s: SendPacket %s: ok", name_, commandName);
    return true;
}

bool SignalSourceNodra::ReceivePacket(NodraPacketBuffer& payload, const wchar_t* commandName, std::uint32_t key,
                                      std::uint32_t command, std::uint32_t* parameter, std::uint32_t* length,
                                      bool text) {
    if (!socket_) {
        main_log().Log(0, L"SignalSourceNodra %s: ReceivePacket %s: error", name_, commandName);
        return false;
    }
    try {
        NodraPacketBuffer head(nodra::kHeaderBytes);
        socket_->ReceiveAll(head.Data(), static_cast<int>(head.Size()), 0);
        std::uint32_t n = 0;
        // A length word beyond the largest answer is refused here, before
        // anything is allocated for it.
        CheckPacket(head, name_, commandName, key, command, parameter, &n);
        if (length) *length = n;
        if (n != 0) {
            payload.Resize(n + (text ? 1 : 0), 0);
            payload.Rewind();
            // A buffer that was longer keeps its old byte there: the text ends here.
            if (text) payload.Data()[n] = 0;
            socket_->ReceiveAll(payload.Data(), static_cast<int>(n), 0);
        }
    } catch (const utils::UtilsError&) {
        NodraPoolHolder::Of(instrument()).ResetNodraDevice(serial_);
        main_log().Log(0, L"SignalSourceNodra %s: ReceivePacket %s: error", name_, commandName);
        return false;
    }
    main_log().Log(-1, L"SignalSourceNodra %s: ReceivePacket %s: ok", name_, commandName);
    return true;
}

// ---------------------------------------------------------------- connect

bool SignalSourceNodra::Connect() {
    std::int32_t status = 0;
    if (NodraPoolHolder::Of(instrument()).GetNodraDevice(serial_, unit_, status) && OpenSocket()) return true;
    if (status_) status_->SetState(status);
    return false;
}

bool SignalSourceNodra::OpenSocket() {
    socket_ = std::make_unique<Socket>(name_);
    try {
        socket_->Create(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The time-outs go on before the connect, so that a connect to a
        // unit that left the network ends after them too.
        const DWORD timeout = kSocketTimeoutMs;
        socket_->SetOption(SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        socket_->SetOption(SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(unit_.port);
        const std::string text = host::to_utf8(std::wstring(unit_.address.GetString()));
        if (inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1)
            throw utils::UtilsError(L"SignalSourceNodra: bad unit address", unit_.address);
        socket_->Connect(reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } catch (const utils::UtilsError&) {
        socket_.reset();
        NodraPoolHolder::Of(instrument()).ResetNodraDevice(serial_);
        return false;
    }
    return true;
}

bool SignalSourceNodra::Disconnect() {
    if (!socket_) return true;
    StopReading();
    main_log().Log(-1, L"SignalSourceNodra %s: close", name_);
    socket_->Close();
    socket_.reset();
    main_log().Log(-1, L"SignalSourceNodra %s: closed", name_);
    return true;
}

bool SignalSourceNodra::SetTiming(const TimingRecord& timing) {
    setup_.format = timing;
    givenTiming_ = timing;
    if (entry_)
        for (int c = 0; c < 4; ++c)
            if (const k2210::Sensor* s = entry_->Channel(c)) setup_.sensors[c] = *s;
    return CheckTiming(timing);
}

// ------------------------------------------------------------------ set-up

std::string SignalSourceNodra::BuildJsonConfig(const std::string& password) const {
    std::string text =
        "{\n"
        "    \"Device\": [\n"
        "        {\n"
        "            \"Name_rw\": \"NODRA\",\n"
        "            \"FirmwareVersion_rw\": \"##fw##\",\n"
        "            \"SerialNumber_rw\": ##sn##,\n"
        "            \"Password_w\": " +
        json_string_literal(password) +
        ",\n"
        "            \"WiFiPowerSaving_rw\": true,\n"
        "\t\t\t\"MonitorState_rw\": 0,\n"
        "\t\t\t\"PreciseAccelerometer_rw\": true,\n"
        "\t\t\t\"HighPassFilter_rw\": true,\n"
        "        }\n"
        "    ]\n"
        "}";
    replace_first(text, "##sn##", std::to_string(serial_));
    char version[16];
    std::snprintf(version, sizeof version, "%03u.%03u", battery_[0] / 1000, battery_[0] % 1000);
    replace_first(text, "##fw##", version);
    return text;
}

std::vector<BYTE> SignalSourceNodra::BuildConfiguration() {
    for (double& s : scale_) s = 1.0;
    std::vector<std::uint32_t> list;
    for (int c = 0; c < 4; ++c) {
        if (!setup_.GetAcFlag(c)) continue;
        const k2210::Sensor& s = setup_.sensors[c];
        const std::int32_t v = s.GetWirelessChannel();
        if (s.IsWireless() && v >= 0 && static_cast<std::uint32_t>(v) < unit_.ChannelCount() && v < 6) {
            list.push_back(static_cast<std::uint32_t>(v));
            const double sensitivity = internal_sensitivity(s);
            scale_[c] = sensitivity != 0.0 ? unit_.ScaleFactor(v) / sensitivity : 1.0;
        } else {
            // Not a channel of this unit: it is not streamed.
            setup_.format.acChannels[c] = 0;
        }
    }
    const auto n = static_cast<std::uint32_t>(list.size());
    std::vector<BYTE> out;
    append_nodra_header(out, k2210::kNodraPacketKey, nodra::CMD_CONFIGURATION_SET, 2, 48 + 32 * n);
    append_word(out, 640);
    for (int i = 0; i < 6; ++i) append_word(out, 0);
    append_word(out, 1);
    append_word(out, setup_.format.rate);
    append_word(out, 0);
    append_word(out, n);
    for (std::uint32_t v : list) append_word(out, v);
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        for (std::uint32_t i = 0; i < n; ++i) append_float(out, value);
    for (int k = 0; k < 2; ++k)
        for (std::uint32_t i = 0; i < n; ++i) append_word(out, 0);
    append_word(out, 1);
    return out;
}

std::vector<BYTE> SignalSourceNodra::BuildScanStart() const {
    std::vector<BYTE> out;
    append_nodra_header(out, k2210::kNodraPacketKey, nodra::CMD_SCAN_SENSORS_START, 2, 36);
    append_word(out, 8 * kGroups);
    append_word(out, 0);
    append_word(out, 0);
    const BYTE zeros[24] = {};
    append_bytes(out, zeros, sizeof zeros);
    return out;
}

std::vector<BYTE> SignalSourceNodra::BuildConfigRead(const std::string& password) const {
    std::vector<BYTE> out;
    // The length word stays 0 although the credential field follows.
    append_nodra_header(out, k2210::kNodraConfigKey, nodra::CMD_GET_CFG_TO_JSON, 0, 0);
    BYTE field[nodra::kCredentialBytes] = {};
    std::memcpy(field, password.data(), std::min(password.size(), nodra::kMaxPasswordBytes));
    append_bytes(out, field, sizeof field);
    return out;
}

bool SignalSourceNodra::Setup() {
    // 1. Battery status.
    std::vector<BYTE> packet;
    append_nodra_header(packet, k2210::kNodraPacketKey, nodra::CMD_BATTERY_STATUS_READ, 6, 0);
    if (!SendPacket(packet, L"CMD_BATTERY_STATUS_READ")) return false;
    NodraPacketBuffer battery(4 * kBatteryWords);
    std::uint32_t parameter = 0xFFFFFFFFu;
    if (!ReceivePacket(battery, L"CMD_BATTERY_STATUS_DONE", k2210::kNodraPacketKey, nodra::CMD_BATTERY_STATUS_DONE,
                       &parameter, nullptr, false))
        return false;
    battery.Rewind();
    for (std::uint32_t& w : battery_) w = read_word(battery);
    {
        std::string line = "cmdBatteryStatusDone: _CmdParam = " + std::to_string(static_cast<std::int32_t>(parameter));
        line += parameter == 6 ? " (no power down), " : " (automatic power down!!!), ";
        const struct {
            const char* label;
            int word;
            bool isFloat;
        } fields[] = {{"firmwareVersion", 0, false},       {"cellVoltage", 1, true},
                      {"cellTemperature", 4, true},        {"remainingAbsoluteCap", 5, true},
                      {"timeToEmpty", 6, true},            {"remainingRelativeCap", 7, true},
                      {"timeToFull", 8, true},             {"fullCapacity", 9, true},
                      {"cycleCount", 10, false},           {"stateOfHealth", 11, false},
                      {"totalOperatingTime", 12, false},   {"wiFi_RSSI", 16, false}};
        for (const auto& f : fields) {
            line += std::string(f.label) + " = ";
            line += f.isFloat ? float_text(battery_[f.word])
                              : std::to_string(static_cast<std::int32_t>(battery_[f.word]));
            line += ", ";
        }
        main_log().Log(-1, L"SignalSourceNodra %s: cmdBatteryStatusDone: %hs", name_, line.c_str());
        float level;
        std::memcpy(&level, &battery_[7], 4);
        // The battery level in whole percent; a value that is no percentage reads as 0.
        if (status_) status_->SetUnitState(std::isfinite(level) && std::fabs(level) < 1e6f ? static_cast<std::int32_t>(level) : 0);
    }

    // 2. The JSON configuration.
    const std::string password = Password();
    {
        const std::string json = BuildJsonConfig(password);
        main_log().Log(-1, L"json config %hs", Masked(json).c_str());
        std::vector<BYTE> out;
        append_nodra_header(out, k2210::kNodraConfigKey, nodra::CMD_SET_CFG_FROM_JSON, 0,
                            static_cast<std::uint32_t>(json.size()));
        append_bytes(out, json.data(), json.size());
        if (!SendPacket(out, L"CMD_SET_CFG_FROM_JSON")) return false;
        NodraPacketBuffer answer(0);
        std::uint32_t p = 0, n = 0;
        if (!ReceivePacket(answer, L"CMD_SET_CFG_FROM_JSON_DONE", k2210::kNodraConfigKey,
                           nodra::CMD_SET_CFG_FROM_JSON_DONE, &p, &n, true))
            return false;
        if (p != 0)
            main_log().Log(0, L"SignalSourceNodra %s: cmdSetCfgFromJsonDone: file validation error", name_);
        if (n != 0) {
            const std::string text(reinterpret_cast<const char*>(answer.Data()), n);
            main_log().Log(-1, L"SignalSourceNodra %s: cmdSetCfgFromJsonDone: %hs", name_,
                           Masked(text.c_str()).c_str());
        }
    }

    // 3. The channel configuration.
    if (!SendPacket(BuildConfiguration(), L"CMD_CONFIGURATION_SET")) return false;
    {
        NodraPacketBuffer done(nodra::kHeaderBytes);
        if (!ReceivePacket(done, L"CMD_CONFIGURATION_DONE", k2210::kNodraPacketKey, nodra::CMD_CONFIGURATION_DONE,
                           nullptr, nullptr, false))
            return false;
    }

    // 4. The configuration read back.
    if (!SendPacket(BuildConfigRead(password), L"CMD_GET_CFG_TO_JSON")) return false;
    NodraPacketBuffer answer(0);
    std::uint32_t p = 0, n = 0;
    if (!ReceivePacket(answer, L"CMD_GET_CFG_TO_JSON_DONE", k2210::kNodraConfigKey, nodra::CMD_GET_CFG_TO_JSON_DONE,
                       &p, &n, true))
        return false;
    if (p != 0) main_log().Log(0, L"SignalSourceNodra %s: cmdGetCfgToJsonDone: password error", name_);
    LogConfigAnswer(std::string(reinterpret_cast<const char*>(answer.Data()), n));
    return true;
}

void SignalSourceNodra::LogConfigAnswer(const std::string& answer) {
    std::string messages;
    Json::Value root;
    if (!k2210::parse_json_buffer(messages, answer.data(), answer.data() + answer.size(), root)) {
        main_log().Log(0, L"SignalSourceNodra %s: cmdGetCfgToJsonDone: error while parsing json %s, %hs", name_,
                       CString(host::from_utf8(messages).c_str()), Masked(answer).c_str());
        return;
    }
    main_log().Log(-1, L"SignalSourceNodra %s: cmdGetCfgToJsonDone", name_);
    const Json::Value& device = root;
    auto member = [&device](const char* name) -> const Json::Value& {
        const Json::Value& list = device["Device"];
        return list[0][name];
    };
    auto read = [&](const char* name, bool wantBool, auto&& onValue) {
        try {
            const Json::Value& v = member(name);
            if (wantBool ? v.isBool() : v.isInt()) {
                onValue(v);
            } else {
                main_log().Log(-1, wantBool ? L"SignalSourceNodra %s: cmdGetCfgToJsonDone: %hs not bool (%d)"
                                            : L"SignalSourceNodra %s: cmdGetCfgToJsonDone: %hs not int (%d)",
                               name_, name, static_cast<int>(v.type()));
            }
        } catch (const std::exception& e) {
            main_log().Log(-1, L"SignalSourceNodra %s: cmdGetCfgToJsonDone: %hs not found (%hs)", name_, name,
                           e.what());
        }
    };
    read("WiFiPowerSaving_rw", true, [this](const Json::Value& v) {
        main_log().Log(-1, L"SignalSourceNodra %s: cmdGetCfgToJsonDone: WiFiPowerSaving_rw %s", name_,
                       v.asBool() ? L"disabled" : L"???");
    });
    read("PreciseAccelerometer_rw", true, [this](const Json::Value& v) {
        main_log().Log(-1, L"SignalSourceNodra %s: cmdGetCfgToJsonDone: PreciseAccelerometer_rw %d", name_,
                       v.asBool() ? 1 : 0);
    });
    read("HighPassFilter_rw", true, [this](const Json::Value& v) {
        main_log().Log(-1, L"SignalSourceNodra %s: cmdGetCfgToJsonDone: HighPassFilter_rw %d", name_,
                       v.asBool() ? 1 : 0);
    });
    read("MonitorState_rw", false, [this](const Json::Value& v) {
        main_log().Log(-1, L"SignalSourceNodra %s: cmdGetCfgToJsonDone: MonitorState_rw %d", name_, v.asInt());
    });
}

// ---------------------------------------------------------------- transfer

bool SignalSourceNodra::StartTransfer(std::uint32_t) {
    std::memset(header_, 0, sizeof header_);
    header_[0] = 'Q';
    header_[1] = 'M';
    header_[2] = '7';
    const auto x = static_cast<std::uint32_t>(EnabledChannels());
    const std::uint32_t f = (24 * x + 1) * kGroups + kHeaderBytes;
    const std::uint32_t samples = 8 * kGroups;
    const std::uint32_t rtmin = f * (setup_.format.rate / samples + 1);
    Alloc(f, kRingBytes, rtmin, 2 * rtmin);
    return StartReading();
}

bool SignalSourceNodra::StartScan() {
    if (!SendPacket(BuildScanStart(), L"CMD_SCAN_SENSORS_START")) return false;
    NodraPacketBuffer ready(nodra::kHeaderBytes);
    return ReceivePacket(ready, L"CMD_SCAN_SENSORS_READY", k2210::kNodraPacketKey, nodra::CMD_SCAN_SENSORS_READY,
                         nullptr, nullptr, false);
}

bool SignalSourceNodra::StopScan() {
    std::vector<BYTE> out;
    append_nodra_header(out, k2210::kNodraPacketKey, nodra::CMD_SCAN_SENSORS_STOP, 2, 0);
    SendPacket(out, L"CMD_SCAN_SENSORS_STOP");
    return true;
}

bool SignalSourceNodra::FillBlock(std::uint8_t* block, std::uint32_t length) {
    if (!socket_ || !block) return false;
    const auto x = static_cast<std::size_t>(EnabledChannels());
    const std::size_t words = 8 + x + 8 * kGroups * x;
    packet_.resize(4 * words);
    try {
        socket_->ReceiveAll(packet_.data(), static_cast<int>(packet_.size()), 0);
    } catch (const utils::UtilsError&) {
        NodraPoolHolder::Of(instrument()).ResetNodraDevice(serial_);
        return false;
    }
    auto word = [this](std::size_t i) {
        const std::uint8_t* p = packet_.data() + 4 * i;
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    };
    const std::uint32_t counter = word(4);
    std::size_t at = 8 + x;
    std::uint32_t out = 0;
    bool clipped = false;
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        for (int s = 0; s < 8; ++s)
            for (int c = 0; c < 4; ++c) {
                if (!setup_.GetAcFlag(c)) continue;
                if (length - out < 3) return false;
                const std::uint32_t bits = word(at++);
                float value;
                std::memcpy(&value, &bits, 4);
                encoder_->EncodeDouble(static_cast<double>(value) / scale_[c], block + out, clipped);
                out += 3;
            }
        if (out >= length) return false;
        block[out++] = 0;  // the unit has no binary inputs
    }
    if (length - out != kHeaderBytes) return false;
    header_[3] = static_cast<std::uint8_t>(counter & 0xFF);
    header_[15] = xor_checksum(header_, 15);
    std::memcpy(block + out, header_, kHeaderBytes);
    return true;
}
