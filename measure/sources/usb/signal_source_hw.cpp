#include "measure/sources/usb/signal_source_hw.h"

#include <cstring>
#include <mutex>

#include "core/files/file_time.h"
#include "host/codepage.h"
#include "host/time.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/source_registry.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/system/devices/frame_bytes.h"

namespace {

// One lock around every open and close of a unit, shared by all USB sources.
std::mutex g_d2xx_lock;
std::string g_unit_table[SignalSourceHw::kUnitTableSize];
std::atomic<DWORD> g_wake_time{GetTickCount()};

constexpr std::uint8_t kCmdSetup = 0x05;
constexpr std::uint8_t kCmdStart = 0xDE;
constexpr std::uint8_t kCmdStop = 0xDD;
constexpr std::uint8_t kCmdRecover = 0xB4;
constexpr std::uint8_t kCmdStatistics = 0x09;
constexpr std::uint8_t kCmdFlashAccess = 0xAE;
constexpr std::uint8_t kCmdFlashRead = 0xFD;
constexpr std::uint8_t kCmdFlashWrite = 0xFE;
constexpr std::size_t kFlashCodeLength = 7;

SourceFacts hw_facts(const k2210::SignalSourceSettings* entry) {
    SourceFacts f;
    f.name = L"QM7";
    const int index = entry ? entry->index : 0;
    f.serialText.Format(L"%s %c", k2210::signal_source_texts().Board, static_cast<wchar_t>(L'A' + index));
    f.boardText.Format(L"Board_%d", index);
    f.hardware = true;
    f.live = true;
    f.playback = false;
    f.headerFirst = false;
    f.rate = 32768;
    f.acceptedRates = {32768, 65536, 196608};
    f.acChannels = 0;
    for (int c = 0; c < 4; ++c) {
        const k2210::Sensor* s = entry ? entry->Channel(c) : nullptr;
        if (entry && entry->ChannelPresent(c) && s && s->GetSourceType() == k2210::SourceWired)
            f.acChannels |= static_cast<std::uint8_t>(1u << c);
    }
    f.dcChannels = 0x0F;
    f.markerChannel = true;
    f.highPassChannels = 0x0F;
    return f;
}

CString hex_dump(const std::uint8_t* bytes, std::uint32_t n) {
    CString out;
    for (std::uint32_t i = 0; i < n; ++i) {
        CString b;
        b.Format(L"%02x ", bytes[i]);
        out += b;
    }
    return out;
}

void put_be_float(std::uint8_t* p, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    p[0] = static_cast<std::uint8_t>(bits >> 24);
    p[1] = static_cast<std::uint8_t>(bits >> 16);
    p[2] = static_cast<std::uint8_t>(bits >> 8);
    p[3] = static_cast<std::uint8_t>(bits);
}

float le_float(const std::uint8_t* p) {
    const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

std::unique_ptr<SignalSource> make_usb_unit_source(const SourceRequest& request) {
    if (!is_ftdi_loaded()) return nullptr;
    return std::make_unique<SignalSourceHw>(&request.entry);
}

std::string usb_unit_serial(int boardId) {
    return boardId >= 0 && boardId < SignalSourceHw::kUnitTableSize ? g_unit_table[boardId] : std::string();
}

void clear_usb_unit_table() {
    for (std::string& s : g_unit_table) s.clear();
}

void set_usb_wake_time(DWORD tick) { g_wake_time = tick; }
DWORD usb_wake_time() { return g_wake_time; }

void set_unit_flash_access_code(const std::string& code) {
    settings_records().instrumentIo.flashAccessCode = host::from_utf8(code);
}

SignalSourceHw::SignalSourceHw(const k2210::SignalSourceSettings* entry) : SignalSource(hw_facts(entry)) {
    setup_.formatCode = 2;
    setup_.blockLength = kGroups;
    setup_.blockHeaderBytes = kHeaderBytes;
}

SignalSourceHw::~SignalSourceHw() {
    Disconnect();
    StopReading();
}

bool SignalSourceHw::NeedsSettling() const { return HighPass(); }

void SignalSourceHw::SetBoardId(std::int32_t id) {
    boardId_ = id;
    name_.Format(L"QM7_%d", id);
}

bool SignalSourceHw::SetSettings(k2210::SignalSourceSettings* entry) {
    if (!SignalSource::SetSettings(entry)) return false;
    SetBoardId(entry->id);
    return true;
}

void SignalSourceHw::LogDump(int level, const CString& head, const std::uint8_t* bytes, std::uint32_t n) const {
    // The flash access code never reaches the log.
    if (n >= 11 && bytes[0] == kCmdFlashAccess && bytes[2] == 10) {
        std::uint8_t masked[kPacketBytes] = {};
        std::memcpy(masked, bytes, n < kPacketBytes ? n : kPacketBytes);
        // The code and its checksum, which would give a byte of it away.
        for (int i = 3; i <= 10; ++i) masked[i] = '*';
        main_log().Log(level, head + L" " + hex_dump(masked, n < kPacketBytes ? n : kPacketBytes));
        return;
    }
    main_log().Log(level, head + L" " + hex_dump(bytes, n));
}

// ------------------------------------------------------------------ opening

bool SignalSourceHw::Connect() {
    if (boardId_ < 0 || boardId_ >= kUnitTableSize) {
        main_log().Log(0, L"%s: index error", name_);
        return false;
    }
    if (!g_unit_table[boardId_].empty()) return ConnectBySerial(g_unit_table[boardId_]);
    char description[16];
    if (boardId_ == 0) std::snprintf(description, sizeof description, "QM7");
    else std::snprintf(description, sizeof description, "QM7_%d", static_cast<int>(boardId_));
    if (!ConnectByDescription(description)) return false;
    FT_DEVICE type = 0;
    DWORD id = 0;
    char serial[16] = {};
    char text[64] = {};
    status_ft_ = FtdiApi.GetDeviceInfo(handle_, &type, &id, serial, text, nullptr);
    if (status_ft_ != FT_OK) {
        main_log().Log(0, L"%s: SignalSourceHw::Connect: error FT_GetDeviceInfo, Status = %d", name_,
                       static_cast<int>(status_ft_));
        Disconnect();
        return false;
    }
    serial[sizeof serial - 1] = 0;
    g_unit_table[boardId_] = serial;
    return true;
}

bool SignalSourceHw::ConnectBySerial(const std::string& serial) {
    if (!is_ftdi_loaded()) return false;
    Disconnect();
    if (name_.IsEmpty()) name_.Format(L"%hs", serial.c_str());
    main_log().Log(-1, L"%s: connecting by serial %hs...", name_, serial.c_str());
    {
        std::lock_guard g(g_d2xx_lock);
        std::vector<char> text(serial.begin(), serial.end());
        text.push_back(0);
        status_ft_ = FtdiApi.OpenEx(text.data(), FT_OPEN_BY_SERIAL_NUMBER, &handle_);
    }
    return ConfigureHandle();
}

bool SignalSourceHw::ConnectByDescription(const std::string& description) {
    if (!is_ftdi_loaded()) return false;
    Disconnect();
    if (name_.IsEmpty()) name_.Format(L"%hs", description.c_str());
    main_log().Log(-1, L"%s: connecting by descriptor %hs...", name_, description.c_str());
    {
        std::lock_guard g(g_d2xx_lock);
        std::vector<char> text(description.begin(), description.end());
        text.push_back(0);
        status_ft_ = FtdiApi.OpenEx(text.data(), FT_OPEN_BY_DESCRIPTION, &handle_);
    }
    return ConfigureHandle();
}

bool SignalSourceHw::ConfigureHandle() {
    if (status_ft_ != FT_OK) {
        main_log().Log(0, L"%s: connect ERROR Cannot Open (Status = %d)", name_, static_cast<int>(status_ft_));
        handle_ = nullptr;
        return false;
    }
    if (handle_ == nullptr) {
        main_log().Log(0, L"%s: connect ERROR (Handle)", name_);
        return false;
    }
    main_log().Log(-1, L"%s: connect OK (handle = %p)", name_, handle_);
    status_ft_ = FtdiApi.SetTimeouts(handle_, 1000, 1000);
    const wchar_t* failed = nullptr;
    if (status_ft_ != FT_OK) failed = L"%s: connect ERROR FT_SetTimeouts = %d";
    if (!failed && (status_ft_ = FtdiApi.SetUSBParameters(handle_, 32768, 4096)) != FT_OK)
        failed = L"%s: connect ERROR FT_SetUSBParameters = %d";
    if (!failed && (status_ft_ = FtdiApi.SetLatencyTimer(handle_, 2)) != FT_OK)
        failed = L"%s: connect ERROR FT_SetLatencyTimer = %d";
    if (failed) {
        main_log().Log(0, failed, name_, static_cast<int>(status_ft_));
        Disconnect();
        return false;
    }
    return true;
}

bool SignalSourceHw::Disconnect() {
    if (handle_ == nullptr) return true;
    main_log().Log(-1, L"%s: disconnect - FT_CLOSE (handle = %p)...", name_, handle_);
    StopReading();
    {
        std::lock_guard g(g_d2xx_lock);
        status_ft_ = FtdiApi.Close(handle_);
    }
    handle_ = nullptr;
    main_log().Log(-1, L"%s: disconnect - FT_CLOSE OK", name_);
    return true;
}

// ------------------------------------------------------------------ packets

void SignalSourceHw::FinishPacket(std::uint8_t packet[kPacketBytes], std::uint8_t code, std::uint8_t length) {
    packet[0] = code;
    packet[1] = 0xFF;
    packet[2] = length;
    packet[length] = xor_checksum(packet, length);
}

bool SignalSourceHw::SendCommand(const std::uint8_t* bytes, std::uint32_t n) {
    DWORD written = 0;
    status_ft_ = handle_ ? FtdiApi.Write(handle_, const_cast<std::uint8_t*>(bytes), n, &written) : FT_INVALID_HANDLE;
    if (status_ft_ == FT_OK && written == n) {
        LogDump(-1, name_ + L": send command OK", bytes, n);
        return true;
    }
    CString head;
    head.Format(L"%s: send command ERROR (status=%d, %d sent)", name_, static_cast<int>(status_ft_),
                static_cast<int>(written));
    LogDump(0, head, bytes, n);
    return false;
}

bool SignalSourceHw::WriteRaw(const std::uint8_t* bytes, std::uint32_t n) {
    DWORD written = 0;
    status_ft_ = handle_ ? FtdiApi.Write(handle_, const_cast<std::uint8_t*>(bytes), n, &written) : FT_INVALID_HANDLE;
    if (status_ft_ == FT_OK && written == n) return true;
    CString head;
    head.Format(L"%s: send command ERROR (status=%d, %d sent)", name_, static_cast<int>(status_ft_),
                static_cast<int>(written));
    LogDump(0, head, bytes, n);
    return false;
}

bool SignalSourceHw::ReceiveAnswer(std::uint8_t* buffer, std::uint32_t n) {
    DWORD got = 0;
    status_ft_ = handle_ ? FtdiApi.Read(handle_, buffer, n, &got) : FT_INVALID_HANDLE;
    if (status_ft_ != FT_OK) {
        main_log().Log(0, L"%s: receive response ERROR (Status = %d)", name_, static_cast<int>(status_ft_));
        return false;
    }
    if (got != n) {
        main_log().Log(0, L"%s: receive response ERROR (Received = %d)", name_, static_cast<int>(got));
        return false;
    }
    LogDump(-1, name_ + L": receive response OK", buffer, n);
    return true;
}

void SignalSourceHw::Drain(DWORD ms) {
    if (!handle_) return;
    FtdiApi.SetTimeouts(handle_, 500, 1000);
    const DWORD start = GetTickCount();
    std::uint8_t scratch[kPacketBytes];
    while (GetTickCount() - start < ms) {
        DWORD got = 0;
        if (FtdiApi.Read(handle_, scratch, sizeof scratch, &got) != FT_OK || got == 0) break;
    }
    FtdiApi.SetTimeouts(handle_, 1000, 1000);
}

bool SignalSourceHw::SendStopCommand() {
    std::uint8_t p[kPacketBytes] = {};
    FinishPacket(p, kCmdStop, 3);
    if (!SendCommand(p, kPacketBytes)) return false;
    Drain(5000);
    return true;
}

std::uint8_t SignalSourceHw::TriggerByte(float thresholdVolts, std::int32_t edge) {
    const double t = thresholdVolts;
    int byte;
    if (t > 10.0) {
        byte = 255;
    } else {
        const double scaled = t / 10.0 * 255.0;
        byte = scaled > 0.0 ? static_cast<int>(scaled) : 0;
        if (byte < 2) byte = 2;
    }
    if (edge == 0) byte |= 1;
    else byte &= ~1;
    return static_cast<std::uint8_t>(byte);
}

bool SignalSourceHw::IcpAllowed() {
    const MultiplexerSettings& m = settings_records().multiplexer;
    return !m.IsConfigured() || m.setIcp;
}

void SignalSourceHw::BuildSetupCommand(std::uint8_t command[kPacketBytes]) {
    setup_.format = givenTiming_;
    std::memset(command, 0, kPacketBytes);
    setup_.formatCode = 2;
    setup_.blockLength = kGroups;
    setup_.blockHeaderBytes = kHeaderBytes;
    const std::uint32_t rate = setup_.format.rate;
    if (rate == 32768) {
        setup_.rateCode = 12;
    } else if (rate == 65536) {
        setup_.rateCode = 9;
        command[3] |= 0x48;
    } else if (rate == 196608) {
        setup_.rateCode = 5;
        command[3] |= 0x90;
    } else {
        main_log().Log(0, L"%s setup error: incompatible fs (%d Hz)", name_, static_cast<int>(rate));
        throw SignalSourceError{4};
    }
    const InstrumentGlobals& globals = instrument_globals();
    const bool suppress = rate == 196608 && !globals.fastMultipleChannels;
    const int count = entry_ ? entry_->acUsed : 4;
    const bool icpAllowed = IcpAllowed();
    for (int c = 0; c < 4; ++c) {
        if (entry_)
            if (const k2210::Sensor* s = entry_->Channel(c)) setup_.sensors[c] = *s;
        const bool enabled = setup_.format.acChannels[c] != 0 || (!suppress && globals.alwaysAllChannels && c < count);
        if (enabled) {
            setup_.format.acChannels[c] = 1;
            command[4] |= static_cast<std::uint8_t>(0x80 >> c);
            if (icpAllowed && setup_.sensors[c].GetIcpFlag()) command[4] |= static_cast<std::uint8_t>(0x08 >> c);
        }
    }
    for (int c = 0; c < 4; ++c) {
        if (entry_)
            if (const k2210::DcSensor* s = entry_->ChannelCalib(c)) setup_.dcSensors[c] = *s;
        if (setup_.format.dcChannels[c]) {
            if (icpAllowed && setup_.sensors[c].GetIcpFlag()) command[4] |= static_cast<std::uint8_t>(0x08 >> c);
            setup_.format.acChannels[c] = 1;
            command[4] |= static_cast<std::uint8_t>(0x80 >> c);
        }
    }
    if (entry_)
        if (const k2210::TachoSensor* t = entry_->Tacho(0)) setup_.tachoSensor = *t;
    bool any = false;
    for (int c = 0; c < 4; ++c) any = any || setup_.format.acChannels[c] != 0;
    if (!any) {
        setup_.format.acChannels[0] = 1;
        command[4] |= 0x80;
        if (icpAllowed && setup_.sensors[0].GetIcpFlag()) command[4] |= 0x08;
    }
    if (HighPass()) command[3] |= 0x03;
    command[7] = TriggerByte(setup_.tachoSensor.trigThreshold, setup_.tachoSensor.trigEdge);
    command[8] = 0;
}

bool SignalSourceHw::SendSetupCommand(std::uint8_t command[kPacketBytes], std::uint8_t answer[kPacketBytes]) {
    const DWORD since = GetTickCount() - usb_wake_time();
    if (since < 5000) Sleep(5000 - since);
    FinishPacket(command, kCmdSetup, 61);
    std::int32_t code = 0;
    const wchar_t* finalLine = nullptr;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::memset(answer, 0, kPacketBytes);
        const bool last = attempt == 3;
        DWORD written = 0;
        status_ft_ = handle_ ? FtdiApi.Write(handle_, command, kPacketBytes, &written) : FT_INVALID_HANDLE;
        if (status_ft_ != FT_OK || written != kPacketBytes) {
            CString head;
            head.Format(L"%s: send command ERROR (status=%d, %d sent)", name_, static_cast<int>(status_ft_),
                        static_cast<int>(written));
            LogDump(0, head, command, kPacketBytes);
            if (last) {
                code = 5;
                finalLine = L"%s: cmd setup ERROR (not sent)";
            }
        } else {
            LogDump(-1, name_ + L": send command OK", command, kPacketBytes);
            if (!ReceiveAnswer(answer, kPacketBytes)) {
                if (last) {
                    code = 6;
                    finalLine = L"%s: cmd setup ERROR (not received)";
                }
            } else if (answer[1] != kCmdSetup) {
                if (last) {
                    code = 8;
                    finalLine = L"%s: cmd setup ERROR (answer)";
                }
            } else if (xor_checksum(answer, 61) != answer[61]) {
                if (last) {
                    code = 7;
                    finalLine = L"%s: cmd setup ERROR (chsum)";
                }
            } else {
                // The six factors come most significant byte first.
                for (int w = 0; w < 6; ++w) {
                    std::uint8_t* p = answer + 13 + 4 * w;
                    std::swap(p[0], p[3]);
                    std::swap(p[1], p[2]);
                }
                return true;
            }
        }
        if (last) break;
        if (answer[1] == 0xEF) {
            std::uint8_t recover[kPacketBytes] = {};
            FinishPacket(recover, kCmdRecover, 3);
            if (SendCommand(recover, kPacketBytes)) Drain(5000);
        }
        Sleep(10);
    }
    main_log().Log(0, finalLine ? finalLine : L"%s: cmd setup ERROR", name_);
    if (status_) status_->ReportError(code, true, CString());
    return false;
}

bool SignalSourceHw::SetTiming(const TimingRecord& timing) {
    setup_.format = timing;
    givenTiming_ = timing;
    return CheckTiming(timing);
}

bool SignalSourceHw::Setup() {
    std::uint8_t command[kPacketBytes];
    std::uint8_t answer[kPacketBytes];
    BuildSetupCommand(command);
    if (!SendSetupCommand(command, answer)) return false;
    for (int i = 0; i < 4; ++i) setup_.channelFactors[i] = le_float(answer + 13 + 4 * i);
    setup_.auxFactor1 = le_float(answer + 29);
    setup_.auxFactor2 = le_float(answer + 33);
    settle = false;
    const bool icpAllowed = IcpAllowed();
    for (int c = 0; c < 4; ++c) {
        setup_.channelOrder[c] = (answer[6] >> (6 - 2 * c)) & 3;
        if (icpAllowed && setup_.format.acChannels[c] && setup_.sensors[c].GetIcpFlag() &&
            !(answer[4] & (0x08 >> c)))
            settle = true;
    }
    setup_.startTime = host::filetime_to_u64(k2210::local_filetime_now());
    return true;
}

// ------------------------------------------------------------------ stream

std::uint32_t SignalSourceHw::FrameBytes() const {
    std::uint32_t n = 0;
    for (int c = 0; c < 4; ++c)
        if (setup_.format.acChannels[c]) ++n;
    return (24 * n + 1) * kGroups + kHeaderBytes;
}

bool SignalSourceHw::StartTransfer(std::uint32_t) {
    StopReading();
    const std::uint32_t f = FrameBytes();
    const std::uint32_t rtmin = f * (setup_.format.rate / (8 * kGroups) + 1);
    Alloc(kBlockBytes, kRingBytes, rtmin, 2 * rtmin);
    return StartReading();
}

bool SignalSourceHw::StopTransfer() {
    run_ = false;
    main_log().Log(-1, L"%s: stop transfer", name_);
    return true;
}

bool SignalSourceHw::OnBufferFull() {
    main_log().Log(0, L"%s: input buffer full", name_);
    return false;
}

void SignalSourceHw::ReadingError(const wchar_t* format, int value) {
    if (!run_) return;
    error_ = true;
    main_log().Log(0, format, name_, value);
    if (status_) status_->ReportError(14, true, CString());
}

bool SignalSourceHw::OnReadingStart() {
    status_ft_ = FtdiApi.SetLatencyTimer(handle_, 100);
    if (status_ft_ != FT_OK) {
        main_log().Log(0, L"%s: OnReadingStart ERROR FT_SetLatencyTimer = %d", name_, static_cast<int>(status_ft_));
        return false;
    }
    std::uint8_t p[kPacketBytes] = {};
    FinishPacket(p, kCmdStart, 4);
    if (!SendCommand(p, kPacketBytes)) {
        main_log().Log(0, L"%s: cmd start ERROR", name_);
        if (status_) status_->ReportError(11, true, CString());
        return false;
    }
    std::uint8_t answer[16];
    DWORD got = 0;
    status_ft_ = FtdiApi.Read(handle_, answer, sizeof answer, &got);
    if (status_ft_ != FT_OK) {
        ReadingError(L"%s: reading ERROR (status = %d)", static_cast<int>(status_ft_));
        return false;
    }
    if (got < sizeof answer) {
        ReadingError(L"%s: reading ERROR (dwReturned = %d)", static_cast<int>(got));
        return false;
    }
    WriteDump(answer, sizeof answer);
    return true;
}

bool SignalSourceHw::FillBlock(std::uint8_t* block, std::uint32_t length) {
    std::uint32_t filled = 0;
    while (filled < length) {
        DWORD got = 0;
        status_ft_ = FtdiApi.Read(handle_, block + filled, length - filled, &got);
        if (status_ft_ != FT_OK) {
            ReadingError(L"%s: reading ERROR (status = %d)", static_cast<int>(status_ft_));
            return false;
        }
        if (got == 0) {
            ReadingError(L"%s: reading ERROR (dwReturned = %d)", 0);
            return false;
        }
        filled += got;
    }
    return true;
}

bool SignalSourceHw::OnReadingStop() {
    status_ft_ = FtdiApi.SetLatencyTimer(handle_, 2);
    if (status_ft_ != FT_OK)
        main_log().Log(0, L"%s: OnReadingStop ERROR FT_SetLatencyTimer = %d", name_, static_cast<int>(status_ft_));
    SendStopCommand();
    // The interactive program sends the channel set-up again when no
    // multiplexer switches the channels; the engine build leaves it.
    if (!engine_build() && settings_records().multiplexer.port < 0 && entry_) SetModulsChannels(entry_);
    return true;
}

// ---------------------------------------------------------------- channels

bool SignalSourceHw::SetModulsChannels(k2210::SignalSourceSettings* entry) {
    std::uint8_t answer[kPacketBytes];
    return SetModulsChannels(entry, answer);
}

bool SignalSourceHw::SetModulsChannels(k2210::SignalSourceSettings* entry, std::uint8_t answer[kPacketBytes]) {
    main_log().Log(-1, L"%s: set moduls channels...", name_);
    if (!entry) return false;
    std::uint8_t command[kPacketBytes] = {};
    if (IcpAllowed()) {
        for (int c = 0; c < entry->acUsed && c < 4; ++c) {
            const k2210::Sensor* s = entry->Channel(c);
            if (s && s->GetIcpFlag()) command[4] |= static_cast<std::uint8_t>((0x08 >> c) | (0x80 >> c));
        }
    }
    const bool ok = SendSetupCommand(command, answer);
    std::uint8_t stop[kPacketBytes] = {};
    FinishPacket(stop, kCmdStop, 3);
    if (WriteRaw(stop, kPacketBytes)) {
        LogDump(-1, name_ + L": send command OK", stop, kPacketBytes);
        Drain(5000);
    }
    if (ok) main_log().Log(-1, L"%s: set moduls channels OK", name_);
    else main_log().Log(0, L"%s: set moduls channels ERROR", name_);
    return ok;
}

bool SignalSourceHw::SetChannels(k2210::SignalSourceSettings* entry) {
    std::uint8_t answer[kPacketBytes];
    return SetChannels(entry, answer);
}

bool SignalSourceHw::SetChannels(k2210::SignalSourceSettings* entry, std::uint8_t answer[kPacketBytes]) {
    if (!entry) return false;
    SetBoardId(entry->id);
    main_log().Log(-1, L"%s: set channels...", name_);
    if (!Connect()) {
        main_log().Log(0, L"%s: set channels not connect", name_);
        return false;
    }
    const bool ok = SetModulsChannels(entry, answer);
    Disconnect();
    return ok;
}

// -------------------------------------------------------------- statistics

bool SignalSourceHw::SendStatisticsPacket(bool flag, float level, bool raw) {
    std::uint8_t p[kPacketBytes] = {};
    if (flag) {
        p[4] = 0x81;
    } else if (level > 0.0f) {
        p[4] = 0x41;
        put_be_float(p + 5, level);
    } else {
        p[4] = 0x01;
    }
    p[9] = 1;
    FinishPacket(p, kCmdStatistics, 61);
    return raw ? WriteRaw(p, kPacketBytes) : SendCommand(p, kPacketBytes);
}

bool SignalSourceHw::StartStatistics(bool flag, float level) { return SendStatisticsPacket(flag, level, false); }
bool SignalSourceHw::SetStatistics(bool flag, float level) { return SendStatisticsPacket(flag, level, true); }

bool SignalSourceHw::ReadStatistics(std::uint32_t& a, std::uint16_t& b, std::uint16_t& c, std::uint16_t& d) {
    std::uint8_t r[kPacketBytes];
    DWORD got = 0;
    status_ft_ = handle_ ? FtdiApi.Read(handle_, r, kPacketBytes, &got) : FT_INVALID_HANDLE;
    if (status_ft_ != FT_OK) {
        main_log().Log(0, L"%s: receive response ERROR (Status = %d)", name_, static_cast<int>(status_ft_));
        return false;
    }
    if (got != kPacketBytes) {
        main_log().Log(0, L"%s: receive response ERROR (Received = %d)", name_, static_cast<int>(got));
        return false;
    }
    a = (static_cast<std::uint32_t>(r[30]) << 24) | (static_cast<std::uint32_t>(r[31]) << 16) |
        (static_cast<std::uint32_t>(r[32]) << 8) | r[33];
    b = static_cast<std::uint16_t>((r[18] << 8) | r[19]);
    c = static_cast<std::uint16_t>((r[26] << 8) | r[27]);
    d = static_cast<std::uint16_t>((r[28] << 8) | r[29]);
    return true;
}

bool SignalSourceHw::StopStatistics() {
    std::uint8_t p[kPacketBytes] = {};
    FinishPacket(p, kCmdStatistics, 61);
    if (!SendCommand(p, kPacketBytes)) return false;
    return SendStopCommand();
}

// ------------------------------------------------------------------- flash

bool SignalSourceHw::ReadFlash(std::uint8_t buffer[kFlashBytes]) {
    const std::string code = host::to_utf8(settings_records().instrumentIo.flashAccessCode);
    if (code.size() != kFlashCodeLength) {
        // No built-in code: the service setting must supply the unit's.
        main_log().Log(0, L"%s: flash access code not set (7 characters)", name_);
        return false;
    }
    SetBoardId(0);
    if (!Connect()) return false;
    std::uint8_t p[kPacketBytes] = {};
    std::memcpy(p + 3, code.data(), kFlashCodeLength);
    FinishPacket(p, kCmdFlashAccess, 10);
    std::uint8_t answer[kPacketBytes];
    if (!SendCommand(p, kPacketBytes) || !ReceiveAnswer(answer, kPacketBytes)) return false;
    if (answer[0] != answer[1]) {
        main_log().Log(0, L"%s: flash access refused", name_);
        return false;
    }
    std::uint8_t read[kPacketBytes] = {};
    read[3] = 0x10;
    FinishPacket(read, kCmdFlashRead, 5);
    return SendCommand(read, kPacketBytes) && ReceiveAnswer(buffer, kFlashBytes);
}

bool SignalSourceHw::WriteFlash(const std::uint8_t block[kFlashBytes]) {
    SetBoardId(0);
    if (!Connect()) {
        main_log().Log(0, L"%s: write flash ERROR (connect)", name_);
        return false;
    }
    std::uint8_t p[kPacketBytes] = {};
    p[3] = 0x10;
    FinishPacket(p, kCmdFlashWrite, 5);
    if (!SendCommand(p, kPacketBytes)) {
        main_log().Log(0, L"%s: write flash ERROR (command)", name_);
        return false;
    }
    Sleep(2000);
    if (!WriteRaw(block, kFlashBytes)) {
        main_log().Log(0, L"%s: write flash ERROR (block)", name_);
        return false;
    }
    Sleep(2000);
    return true;
}

// The networked unit's maker, in its own kind's file.
std::unique_ptr<SignalSource> make_hardware_unit_source(const SourceRequest& request);

// A hardware board: a networked unit when its channels come from one,
// otherwise the USB unit when the USB-serial library is loaded.
std::unique_ptr<SignalSource> make_hardware_board_source(const SourceRequest& request) {
    if (request.networked) return make_hardware_unit_source(request);
    return make_usb_unit_source(request);
}
