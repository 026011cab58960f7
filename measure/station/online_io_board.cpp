#include "measure/station/online_io_board.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/buffers/data_buffer.h"
#include "core/datafile/record_header.h"
#include "core/files/file_time.h"
#include "host/time.h"
#include "measure/instrument/instrument_status.h"
#include "measure/station/online_relay.h"
#include "platform/base/logger.h"
#include "platform/settings/config_access.h"
#include "platform/settings/ini_key_text.h"

namespace {

bool read_number(const CString& section, const wchar_t* key, const CString& file, long& out) {
    const CString text = read_ini_string(section.GetString(), key, L"", file.GetString());
    const wchar_t* buffer = text.GetString();
    if (buffer[0] == L'\0') return false;
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(buffer, &end, 10);
    if (errno != 0 || end == buffer || *end != L'\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = value;
    return true;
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
    write_ini_string(section.GetString(), L"wdt", std::to_wstring(wdt).c_str(), file.GetString());
    write_ini_string(section.GetString(), L"keep vals", keepVals ? L"1" : L"0", file.GetString());
    write_ini_string(section.GetString(), L"turn off when icp error", turnOffWhenICPError ? L"1" : L"0",
                     file.GetString());
}

CString OnlineIoBoardSettings::ToText() const {
    CString text;
    text.Format(L"wdt=%d, keepVals=%d, turnOffWhenICPError=%d", wdt, keepVals ? 1 : 0, turnOffWhenICPError ? 1 : 0);
    return text;
}

// ---------------------------------------------------------------- current loops

CurrentLoop::CurrentLoop(const CurrentLoopDefinition& definition, Logger* log)
    : definition_(definition),
      log_(log),
      gain_(16.0 / (definition.valueAt20mA - definition.valueAt4mA)),
      offset_(4.0 - gain_ * definition.valueAt4mA) {}

bool CurrentLoop::CurrentFor(const LoopReading& reading, double& mA) const {
    const std::uint32_t s = reading.status;
    if (s & k2210::status_bits::kIcpBits)
        mA = definition_.faultCurrentA;
    else if (s & k2210::status_bits::kLevelBits)
        mA = definition_.faultCurrentB;
    else if (s != 0)
        return false;
    else if (reading.value > definition_.valueAt20mA)
        mA = definition_.currentAbove;
    else if (reading.value < definition_.valueAt4mA)
        mA = definition_.currentBelow;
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
    std::snprintf(text, sizeof(text), "LOP:%.02X,%.4f;", static_cast<unsigned>(definition_.outputChannel), mA);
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

OnlineIoBoard::OnlineIoBoard() : OnlineIoBoard(OnlineIoBoardWorkerMaker()) {}

OnlineIoBoard::OnlineIoBoard(OnlineIoBoardWorkerMaker makeWorker)
    : relays_(std::make_unique<OnlineRelayList>()), makeWorker_(std::move(makeWorker)) {
    int bias = 0;
    startTime_ = host::filetime_to_u64(k2210::local_filetime_now_tz(bias));
    startBias_ = bias;
}

OnlineIoBoard::~OnlineIoBoard() { StopThread(); }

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
    relays_ = std::make_unique<OnlineRelayList>();
    binaries_.clear();
    status_.Init();
    return port.port >= 0;
}

bool OnlineIoBoard::AddRelays(const std::vector<k2210::ReferenceInfo>& definitions) {
    return relays_->AddAll(definitions, status_, channel_.Name());
}

bool OnlineIoBoard::AddBinaryMeasurement(k2210::DataBuffer* buffer, std::int32_t& status, std::vector<CString>& errors,
                                         std::uint32_t controlButtons, bool conditionTail) {
    status = 2;
    if (buffer == nullptr) return false;
    const std::int32_t id = static_cast<std::int32_t>(buffer->GetCellNumber());
    relays_->AddAlarmsOf(id, relay_assignments_of(*buffer), binary_relay_value(buffer));
    int code = 0;
    const bool ok = add_binary_processor(binaries_, buffer, code, errors, controlButtons, conditionTail);
    status = ok ? 0 : 2;
    return ok;
}

void OnlineIoBoard::BindMeasurement(k2210::DataBuffer* buffer, std::int32_t measurementId, const LoopSource& reader) {
    if (buffer == nullptr || buffer->IsBinary()) return;
    relays_->AddAlarmsOf(measurementId, relay_assignments_of(*buffer), relay_value_from(reader));
    BindLoops(measurementId, reader);
}

void OnlineIoBoard::EndInitialisation(OnlineInterface* online, const RunContext* context,
                                      std::vector<std::shared_ptr<InstrumentStatus>> boardStatuses) {
    relays_->Prune();
    RemoveUnusedLoops();
    attach_binary_cells(binaries_, online, context);
    status_.configured = 1;
    restartFlag_ = true;
    boardStatuses_ = std::move(boardStatuses);
}

// The engine starts the worker from its own thread while a stop may come
// from another: the worker's pointer changes only under workerLock_.
bool OnlineIoBoard::StartThread() {
    CSingleLock g(&workerLock_, true);
    if (worker_ && worker_->Running()) return false;
    worker_.reset();
    if (!makeWorker_) return false;
    worker_ = makeWorker_(*this, *relays_);
    return worker_ && worker_->Start();
}

void OnlineIoBoard::RequestStop() {
    CSingleLock g(&workerLock_, true);
    if (worker_) worker_->RequestStop();
}

void OnlineIoBoard::StopThread() {
    CSingleLock g(&workerLock_, true);  // the worker itself never takes it: joining under it is safe
    if (!worker_) return;
    worker_->RequestStop();
    worker_->Join();
}

bool OnlineIoBoard::Running() const {
    CSingleLock g(&workerLock_, true);
    return worker_ && worker_->Running();
}

void OnlineIoBoard::SetStartTime(std::uint64_t time, std::int32_t bias) {
    CSingleLock g(&timeLock_, true);
    startTime_ = time;
    startBias_ = bias;
}

void OnlineIoBoard::GetStartTime(std::uint64_t& time, std::int32_t& bias) {
    CSingleLock g(&timeLock_, true);
    time = startTime_;
    bias = startBias_;
}

bool OnlineIoBoard::IsBoardFaulty(InstrumentStatus& status) const {
    CSingleLock g(&status.Lock(), true);
    return status.ErrorCode() != 0 || (settings_.turnOffWhenICPError && status.HasIcpError());
}

bool OnlineIoBoard::AnyBoardFaulty() const {
    bool faulty = false;
    // Every status is looked at, so each logs its own changes.
    for (const auto& s : boardStatuses_)
        if (s && IsBoardFaulty(*s)) faulty = true;
    return faulty;
}

void OnlineIoBoard::ProcessInputs(std::uint16_t bits, bool force, std::uint64_t time, std::int32_t bias) {
    process_binary_inputs(binaries_, bits, force, time, bias);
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
        if (d.outputChannel < 0 || d.outputChannel >= count || !(d.valueAt20mA != d.valueAt4mA) ||
            !std::isfinite(d.valueAt20mA - d.valueAt4mA)) {
            main_log().Log(0, L"%s error: could not add loop (loop_index = %d)", channel_.Name(), d.outputChannel);
            continue;
        }
        bool duplicate = false;
        for (const auto& l : loops_) duplicate = duplicate || l.Definition().outputChannel == d.outputChannel;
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
        const int index = l.Definition().outputChannel;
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
