#include "measure/station/online_io_board.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/logger.h"
#include "platform/settings/config_access.h"

namespace {

bool read_number(const CString& section, const wchar_t* key, const CString& file, long& out) {
    wchar_t buffer[64] = {};
    GetPrivateProfileStringW(section.GetString(), key, L"", buffer, 64, file.GetString());
    if (buffer[0] == L'\0') return false;
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(buffer, &end, 10);
    if (errno != 0 || end == buffer || *end != L'\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = value;
    return true;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_double(std::vector<std::uint8_t>& out, double d) {
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(d));
    std::memcpy(&bits, &d, sizeof(bits));
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

CString wide(const std::string& text) { return CString(host::ansi_to_wide(text).c_str()); }

}  // namespace

// ---------------------------------------------------------------- settings

void OnlineIoBoardSettings::Load(const CString& section, const CString& file) {
    long value = 0;
    if (read_number(section, L"wdt", file, value)) wdt = static_cast<std::int32_t>(value);
    if (read_number(section, L"keep vals", file, value) && (value == 0 || value == 1)) keepVals = value != 0;
    if (read_number(section, L"turn off when icp error", file, value) && (value == 0 || value == 1))
        turnOffWhenICPError = value != 0;
}

void OnlineIoBoardSettings::Save(const CString& section, const CString& file) const {
    WritePrivateProfileStringW(section.GetString(), L"wdt", std::to_wstring(wdt).c_str(), file.GetString());
    WritePrivateProfileStringW(section.GetString(), L"keep vals", keepVals ? L"1" : L"0", file.GetString());
    WritePrivateProfileStringW(section.GetString(), L"turn off when icp error", turnOffWhenICPError ? L"1" : L"0",
                               file.GetString());
}

CString OnlineIoBoardSettings::ToText() const {
    CString text;
    text.Format(L"wdt=%d, keepVals=%d, turnOffWhenICPError=%d", wdt, keepVals ? 1 : 0, turnOffWhenICPError ? 1 : 0);
    return text;
}

// ---------------------------------------------------------------- status record

std::vector<std::uint8_t> OnlineIoBoardStatus::Serialize() const {
    std::vector<std::uint8_t> out;
    out.reserve(kBytes);
    put32(out, static_cast<std::uint32_t>(layout));
    put32(out, static_cast<std::uint32_t>(relayCount));
    put32(out, static_cast<std::uint32_t>(loopCount));
    put32(out, static_cast<std::uint32_t>(configured));
    for (const auto& r : relays) {
        put32(out, static_cast<std::uint32_t>(r.status));
        put32(out, static_cast<std::uint32_t>(r.errorCode));
        put32(out, static_cast<std::uint32_t>(r.state));
    }
    for (const auto& l : loops) {
        put32(out, static_cast<std::uint32_t>(l.status));
        put32(out, static_cast<std::uint32_t>(l.errorCode));
        put_double(out, l.current);
    }
    put32(out, static_cast<std::uint32_t>(channelStatus));
    put32(out, static_cast<std::uint32_t>(channelErrorCode));
    put32(out, inputs);
    put32(out, second);
    out.resize(kBytes, 0);
    return out;
}

// ---------------------------------------------------------------- current loops

CurrentLoop::CurrentLoop(const CurrentLoopDefinition& definition, Logger* log)
    : definition_(definition),
      log_(log),
      gain_(16.0 / (definition.max - definition.min)),
      offset_(4.0 - gain_ * definition.min) {}

bool CurrentLoop::CurrentFor(const LoopReading& reading, double& mA) const {
    const std::uint32_t s = reading.status;
    if (s & (4u | 8u | 32u))
        mA = definition_.statusAValue;
    else if (s & (1u | 2u | 16u))
        mA = definition_.statusBValue;
    else if (s != 0)
        return false;
    else if (reading.value > definition_.max)
        mA = definition_.aboveValue;
    else if (reading.value < definition_.min)
        mA = definition_.belowValue;
    else
        mA = reading.value * gain_ + offset_;
    // A value that is not a number would put "nan" on the line.
    if (!std::isfinite(mA)) return false;
    if (mA < 3.5) mA = 3.75;
    if (mA > 24.0) mA = 22.0;
    return true;
}

std::string CurrentLoop::CommandFor(double mA) const {
    char text[64];
    std::snprintf(text, sizeof(text), "LOP:%.02X,%.4f;", static_cast<unsigned>(definition_.loopIndex), mA);
    return text;
}

void CurrentLoop::Update(SerialChannel& channel, OnlineIoBoardStatus::LoopEntry& entry) {
    if (!source_) return;
    SerialCom* com = channel.Port();
    if (com == nullptr || !com->IsOpen()) {
        entry = {channel.Status(), channel.ErrorCode(), 0.0};
        return;
    }
    const LoopReading reading = source_();
    if (!reading.valid) return;
    double mA = 0.0;
    if (!CurrentFor(reading, mA)) return;
    const std::string command = CommandFor(mA);
    if (command == lastCommand_) return;
    entry.current = mA;
    const bool verbose = main_log().GetLevel() > 0;
    const bool ok = channel.SendExpectAck(command.c_str(), command.size(), lastSendOk_, verbose, false);
    lastSendOk_ = ok;
    if (log_ != nullptr) log_->Log(0, L"%s %s", channel.StatusText(), wide(command));
    lastCommand_ = ok ? command : std::string();
    entry = {channel.Status(), channel.ErrorCode(), mA};
}

// ---------------------------------------------------------------- board

bool OnlineIoBoard::Init(int index, const SerialPortSettings& port, const OnlineIoBoardSettings& settings) {
    index_ = index;
    settings_ = settings;
    if (index == 0)
        boardName_ = wide(kBoardName);
    else
        boardName_.Format(L"%hs_%u", kBoardName, static_cast<unsigned>(index));
    channel_.SetPort(boardName_, port);
    main_log().Log(0, L"%s COM: %s", channel_.Name(), port.ToText());
    main_log().Log(0, L"%s IO: %s", channel_.Name(), settings.ToText());
    loops_.clear();
    status_.Init();
    return port.port >= 0;
}

bool OnlineIoBoard::AddLoops(const std::vector<CurrentLoopDefinition>& definitions, Logger* loopLog) {
    const int count = static_cast<int>(definitions.size());
    status_.loopCount = count;
    if (definitions.size() > OnlineIoBoardStatus::kEntries) {
        main_log().Log(0, L"%s error: could not add %d loops", channel_.Name(), count);
        return false;
    }
    for (const auto& d : definitions) {
        // A negative index would address outside the status record; a loop
        // whose range is empty has no gain.
        if (d.loopIndex < 0 || d.loopIndex >= count || !(d.max != d.min) || !std::isfinite(d.max - d.min)) {
            main_log().Log(0, L"%s error: could not add loop (loop_index = %d)", channel_.Name(), d.loopIndex);
            continue;
        }
        bool duplicate = false;
        for (const auto& l : loops_) duplicate = duplicate || l.Definition().loopIndex == d.loopIndex;
        if (!duplicate) loops_.emplace_back(d, loopLog);
    }
    return true;
}

void OnlineIoBoard::BindLoops(std::int32_t measurementId, const LoopSource& source) {
    for (auto& l : loops_)
        if (l.Definition().measurementId == measurementId) l.Bind(source);
}

void OnlineIoBoard::RemoveUnusedLoops() {
    for (auto i = loops_.size(); i-- > 0;)
        if (!loops_[i].IsBound() || loops_[i].Definition().enabled == 0) loops_.erase(loops_.begin() + static_cast<long>(i));
}

void OnlineIoBoard::UpdateLoops() {
    for (auto& l : loops_) {
        const int index = l.Definition().loopIndex;
        if (index < status_.loopCount) l.Update(channel_, status_.loops[static_cast<std::size_t>(index)]);
    }
}

void OnlineIoBoard::ForgetOutputs() {
    for (auto& l : loops_) l.Forget();
}

bool OnlineIoBoard::SendLogged(const std::string& command) { return channel_.Send(command.c_str(), command.size(), true); }

bool OnlineIoBoard::Handshake(bool keep) {
    if (!keep && !SendLogged("INIT;")) return false;
    if (!SendLogged("RDY;")) return false;
    char text[32];
    std::snprintf(text, sizeof(text), "WDT:%X;", static_cast<unsigned>(settings_.wdt));
    return SendLogged(text);
}

bool OnlineIoBoard::ReserveAndHandshake(bool log, bool errorLog) {
    return channel_.Reserve(log, errorLog, false) && Handshake(settings_.keepVals);
}
