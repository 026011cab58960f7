#include "measure/instrument/instrument_status.h"

#include <cstdio>
#include <cstring>

#include "core/files/file_time.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/settings/shared_memory_block.h"

InstrumentStatus::InstrumentStatus() = default;

InstrumentStatus::~InstrumentStatus() { DropBlock(); }

// Readers in other processes see from the valid flag that nobody writes the
// record any more.
void InstrumentStatus::DropBlock() {
    if (!block_) return;
    block_->Close();
    block_->Invalidate();
    block_.reset();
}

void InstrumentStatus::ResetStatus() {
    changed_ = true;
    fatal_ = false;
    stopped_ = false;
    endOfData_ = false;
    publishTime_ = 0;
    error_ = 0;
    std::memset(icp_, 0, sizeof icp_);
    statusWord_ = 0;
    std::memset(ac_, 0, sizeof ac_);
    std::memset(dc_, 0, sizeof dc_);
    notRealTime_ = 0;
    speedOutOfRange_ = conditionWait_ = stepFlag_ = processorsBusy_ = false;
    conditionA_ = conditionB_ = 0;
    battery_ = -1;
    measurementCount_ = 0;
    state_ = kMeasuring;
    progressCurrent_ = progressInitial_ = countdown_ = 0;
    resetMark_ = true;
}

void InstrumentStatus::Reset(bool live, std::int32_t boardNumber, const CString& serialText, const CString& boardName) {
    CSingleLock guard(&lock_, true);
    measSettings_ = nullptr;
    runMode_ = nullptr;
    thresholdChannel_ = nullptr;
    serial_ = serialText;
    name_ = boardName;
    boardNumber_ = boardNumber;
    live_ = live;
    DropBlock();
    // The engine build publishes every board's status for other processes.
    if (engine_build()) {
        char id[32];
        std::snprintf(id, sizeof id, "%s%d", kBlockName, static_cast<int>(boardNumber));
        auto block = std::make_unique<SharedMemoryBlock>(id);
        if (block->Create(kRecordSize)) block_ = std::move(block);
    }
    ResetStatus();
    Publish();
}

void InstrumentStatus::SetDisplayReferences(const MeasSettingsBlock* settings, const std::int32_t* runMode,
                                            const k2210::Sensor* thresholdChannel) {
    CSingleLock guard(&lock_, true);
    measSettings_ = settings;
    runMode_ = runMode;
    thresholdChannel_ = thresholdChannel;
}

void InstrumentStatus::ReportError(std::int32_t code, bool fatal, const CString& text) {
    CSingleLock guard(&lock_, true);
    if (error_ == 0) {
        fatal_ = fatal;
        errorText_ = text;
        error_ = code;
        main_log().Log(0, L"%s: error (%d)", name_, code);
        changed_ = true;
    }
    Publish();
}

void InstrumentStatus::ReportOk() {
    CSingleLock guard(&lock_, true);
    if (error_ != 0) {
        error_ = 0;
        main_log().Log(0, L"%s: ok", name_);
        changed_ = true;
    }
    Publish();
}

void InstrumentStatus::ChannelReport(std::uint8_t* flags, int channel, bool on, const wchar_t* setText,
                                     const wchar_t* clearText) {
    if (!ok(channel)) return;
    // The display reads the flags and the changed mark under the lock.
    CSingleLock guard(&lock_, true);
    const std::uint8_t v = on ? 1 : 0;
    if (flags[channel] == v) return;
    flags[channel] = v;
    main_log().Log(0, on ? setText : clearText, name_, channel);
    changed_ = true;
}

void InstrumentStatus::ReportIcp(int channel, bool fault) {
    ChannelReport(icp_, channel, fault, L"%s: icp err %d", L"%s: icp ok %d");
}

void InstrumentStatus::ReportAcOverload(int channel, bool overload) {
    ChannelReport(ac_, channel, overload, L"%s: overload ac %d", L"%s: overload ac ok %d");
}

void InstrumentStatus::ReportDcOverload(int channel, bool overload) {
    ChannelReport(dc_, channel, overload, L"%s: overload dc %d", L"%s: overload dc ok %d");
}

void InstrumentStatus::ReportRealTime(bool notRealTime) {
    CSingleLock guard(&lock_, true);
    const std::uint8_t v = notRealTime ? 1 : 0;
    if (notRealTime_ == v) return;
    notRealTime_ = v;
    main_log().Log(0, notRealTime ? L"%s: error nonRT" : L"%s: RT", name_);
    changed_ = true;
}

void InstrumentStatus::SetIdle() {
    CSingleLock guard(&lock_, true);
    if (state_ == kIdle) return;
    state_ = kIdle;
    stopped_ = true;
    changed_ = true;
}

void InstrumentStatus::StartCountdown(std::int64_t time) {
    CSingleLock guard(&lock_, true);
    if (state_ == kCountdown) return;
    state_ = kCountdown;
    countdown_ = time;
    changed_ = true;
}

void InstrumentStatus::AdvanceCountdown(std::int64_t elapsed) {
    CSingleLock guard(&lock_, true);
    if (state_ == kStopping) return;
    state_ = kCountdown;
    countdown_ -= elapsed;
    changed_ = true;
}

void InstrumentStatus::SetWaiting() {
    CSingleLock guard(&lock_, true);
    if (state_ == kMeasuring || state_ == kStopping) return;
    state_ = kMeasuring;
    changed_ = true;
}

void InstrumentStatus::SetFilling(std::int64_t value) {
    CSingleLock guard(&lock_, true);
    if (state_ != kDraining) {
        state_ = kDraining;
        progressInitial_ = value;
        progressCurrent_ = value;
    } else if (value < progressCurrent_) {
        progressCurrent_ = value;
    }
    changed_ = true;
}

void InstrumentStatus::SetStopping() { SetState(kStopping); }
void InstrumentStatus::SetFinished() { SetState(kFinishing); }

void InstrumentStatus::SetState(std::int32_t state) {
    CSingleLock guard(&lock_, true);
    if (state_ == state) return;
    state_ = state;
    changed_ = true;
}

void InstrumentStatus::SetStatusBit(bool on) {
    CSingleLock guard(&lock_, true);
    const std::uint32_t w = on ? (statusWord_ | 1u) : (statusWord_ & ~1u);
    if (w == statusWord_) return;
    statusWord_ = w;
    changed_ = true;
}

namespace {
void set_flag(bool& field, bool value, bool& changed) {
    if (field == value) return;
    field = value;
    changed = true;
}
}  // namespace

void InstrumentStatus::SetProcessorsBusy(bool on) {
    CSingleLock guard(&lock_, true);
    set_flag(processorsBusy_, on, changed_);
}
void InstrumentStatus::SetSpeedOutOfRange(bool on) {
    CSingleLock guard(&lock_, true);
    set_flag(speedOutOfRange_, on, changed_);
}
void InstrumentStatus::SetStepFlag(bool on) {
    CSingleLock guard(&lock_, true);
    set_flag(stepFlag_, on, changed_);
}
void InstrumentStatus::SetConditionWait(bool on, std::int32_t a, std::int32_t b) {
    CSingleLock guard(&lock_, true);
    set_flag(conditionWait_, on, changed_);
    if (on && (a != conditionA_ || b != conditionB_)) {
        conditionA_ = a;
        conditionB_ = b;
        changed_ = true;
    }
}
void InstrumentStatus::SetUnitState(std::int32_t batteryLevel) {
    CSingleLock guard(&lock_, true);
    if (battery_ == batteryLevel) return;
    battery_ = batteryLevel;
    changed_ = true;
}

bool InstrumentStatus::TakeChanged() {
    const bool was = changed_;
    changed_ = false;
    return was;
}

void InstrumentStatus::GetProgress(std::int32_t& state, std::int64_t& current, std::int64_t& initial,
                                   std::int64_t& countdown) {
    CSingleLock guard(&lock_, true);
    state = state_;
    current = progressCurrent_;
    initial = progressInitial_;
    countdown = countdown_;
}

bool InstrumentStatus::IsWaiting() {
    CSingleLock guard(&lock_, true);
    return state_ == kMeasuring;
}

static bool any4(const std::uint8_t* f) { return f[0] || f[1] || f[2] || f[3]; }

bool InstrumentStatus::HasIcpError() {
    CSingleLock guard(&lock_, true);
    return any4(icp_);
}
bool InstrumentStatus::HasAcOverload() {
    CSingleLock guard(&lock_, true);
    return any4(ac_);
}
bool InstrumentStatus::HasDcOverload() {
    CSingleLock guard(&lock_, true);
    return any4(dc_);
}
std::int32_t InstrumentStatus::ErrorCode() {
    CSingleLock guard(&lock_, true);
    return error_;
}
bool InstrumentStatus::NotRealTime() {
    CSingleLock guard(&lock_, true);
    return notRealTime_ != 0;
}

void InstrumentStatus::AttachBlock(std::unique_ptr<SharedMemoryBlock> block) {
    CSingleLock guard(&lock_, true);
    if (block_) block_->Close();
    block_ = std::move(block);
}

std::array<std::uint8_t, InstrumentStatus::kRecordSize> InstrumentStatus::RecordBytes() {
    CSingleLock guard(&lock_, true);
    std::array<std::uint8_t, kRecordSize> r{};
    auto put32 = [&r](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) r[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, kRecordSize);
    for (int i = 0; i < 8; ++i) r[4 + i] = static_cast<std::uint8_t>(publishTime_ >> (8 * i));
    put32(12, static_cast<std::uint32_t>(error_));
    std::memcpy(&r[16], icp_, 4);
    put32(20, statusWord_);
    std::memcpy(&r[24], ac_, 4);
    std::memcpy(&r[28], dc_, 4);
    r[32] = notRealTime_;
    return r;
}

void InstrumentStatus::Publish() {
    CSingleLock guard(&lock_, true);
    if (!block_) return;
    if (block_->GetMode() == SharedMemoryBlock::kClosed) {
        if (!block_->Open(SharedMemoryBlock::kReadWrite, false) && !block_->Open(SharedMemoryBlock::kWrite, false))
            return;
    }
    publishTime_ = host::filetime_to_u64(k2210::local_filetime_now());
    const auto bytes = RecordBytes();
    block_->Write(bytes.data(), kRecordSize);
}
