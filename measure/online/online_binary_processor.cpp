#include "measure/online/online_binary_processor.h"

#include <cfloat>
#include <cstring>

#include "core/buffers/binary_buffer.h"
#include "core/buffers/data_buffer.h"
#include "host/codepage.h"
#include "core/defs/params_conditions.h"
#include "measure/instrument/meas_setup.h"
#include "measure/online/online_interface.h"
#include "measure/online/online_time.h"
#include "platform/base/logger.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

namespace status_bits = k2210::status_bits;

CString time_text(std::uint64_t t) { return CString(host::from_utf8(online_time_text(t)).c_str()); }

}  // namespace

bool add_binary_processor(OnlineBinaryList& list, k2210::DataBuffer* buffer, int& errorCode,
                          std::vector<CString>& errors, std::uint32_t controlButtons, bool conditionTail) {
    if (buffer == nullptr) return false;
    auto conditions = fill_meas_setup<k2210::DataCellTypeParam::ParamsConditions>(instrument(), instrument_globals(),
                                                                                   false);
    if (!buffer->GetDefinition().CheckParams(*conditions, &errors)) {
        errorCode = 2;
        return false;
    }
    OnlineBinaryDataProcessor& p = list.emplace_back();
    p.buffer = buffer;
    buffer->Clear();
    p.inputMask = 1u << (buffer->GetDefinition().params.binary.channel & 31);
    std::memset(p.header.bytes, 0, sizeof p.header.bytes);
    using H = k2210::RecordHeader;
    p.header.Set<std::int32_t>(H::kCellId, static_cast<std::int32_t>(buffer->GetCellNumber()));
    p.header.Set<std::int32_t>(H::kAverages, 0);
    p.header.Set<std::int32_t>(H::kTriggerMode, 0);
    p.header.Set<std::uint64_t>(H::kSpeed, 0);
    p.header.Set<std::int32_t>(49, 13);
    p.header.Set<std::uint32_t>(H::kStatus, status_bits::kInitial);
    p.header.Set<std::int32_t>(H::kValueCount, 1);
    p.header.Set<std::int32_t>(H::kDataSize, 1);
    p.header.bytes[81] = 1;
    p.lastState = 2;
    p.controlMask = controlButtons;
    p.conditionTail = conditionTail;
    errorCode = 0;
    return true;
}

void attach_binary_cells(OnlineBinaryList& list, OnlineInterface* online, const RunContext* context) {
    for (OnlineBinaryDataProcessor& p : list) p.AttachCell(online, context);
}

void process_binary_inputs(OnlineBinaryList& list, std::uint32_t inputBits, bool force, std::uint64_t readingTime,
                           std::int32_t bias) {
    for (OnlineBinaryDataProcessor& p : list)
        if (force || p.conditionTail) p.ProcessReading(inputBits, readingTime, bias);
}

void OnlineBinaryDataProcessor::AttachCell(OnlineInterface* online, const RunContext* context) {
    cell = nullptr;
    if (buffer == nullptr || online == nullptr || conditionTail) return;
    values_.assign(1, {0.0, 0.0});
    OnlineCellRecord record = online_cell_record(buffer->GetNode().payload.measurement);
    record.controlButtons = controlMask;
    const CString name = context ? context->NameOf(buffer->GetCellNumber()) : CString();
    cell = online->AddCell(buffer, this, name, record,
                           [this](std::vector<std::complex<double>>& out) { out = values_; });
    log = cell ? cell->GetLog() : nullptr;
}

void OnlineBinaryDataProcessor::ProcessReading(std::uint32_t inputBits, std::uint64_t readingTime, std::int32_t bias) {
    using H = k2210::RecordHeader;
    std::uint32_t status = header.GetStatus();
    const bool wasBlocked = (status & (status_bits::kInitial | status_bits::kSpeedConditionNotMet)) != 0;
    header.bytes[81] = wasBlocked ? 1 : 0;
    status = 0;
    const bool icp = instrument_globals().SaveIcpValues();
    const CString when = time_text(readingTime);
    if (buffer->CheckLinkedAlarms(icp, false, &status)) {
        if (log) log->Log(0, L"%s; blocked by condition", when);
    } else if (buffer->CheckAlarmSetLimits(icp, false, &status)) {
        if (log) log->Log(0, L"%s; blocked by treshold id", when);
    } else if (controlMask != 0 && oneReadingPending == 0 && (IsAllReadingsActive() & controlMask) == 0) {
        status |= status_bits::kBlockedByButtons;
        if (log) log->Log(0, L"%s; blocked by control button", when);
    } else if (controlMask == 0) {
        if (log) log->Log(0, L"%s; started", when);
    }
    header.Set<std::uint32_t>(H::kStatus, status);
    oneReadingPending = 0;
    const std::uint8_t state = (inputBits & inputMask) != 0 ? 1 : 0;
    header.Set<std::uint64_t>(H::kTime, readingTime);
    header.Set<std::uint64_t>(H::kSecondTime, readingTime);
    header.Set<std::int32_t>(H::kTimeStatus, bias);
    if (status & (status_bits::kInitial | status_bits::kSpeedConditionNotMet)) header.bytes[81] = 0;
    {
        std::lock_guard g(buffer->GetLock());
        if (auto* b = dynamic_cast<k2210::DataBufferBinary*>(buffer)) b->SetState(state);
        buffer->BeginRecord(header, true, false);
    }
    if (cell) {
        values_.assign(1, {state == 1 ? DBL_MAX : 0.0, 0.0});
        cell->CheckSaving();
        lastState = state;
    }
}

void OnlineBinaryDataProcessor::OnOneReadingButton() {
    if (log) log->Log(0, L"one reading button");
    oneReadingPending = 1;
}

void OnlineBinaryDataProcessor::OnAllReadingsButton(std::uint32_t mask, std::uint64_t until) {
    if (controlMask == 0) return;
    allReadingsUntil = until;
    allReadingsMask = mask;
    if (!log) return;
    if (mask != 0) log->Log(0, L"all readings button %u (until %s)", mask, time_text(until));
    else log->Log(0, L"all readings button %u", mask);
}

std::uint32_t OnlineBinaryDataProcessor::IsAllReadingsActive() {
    if (allReadingsMask != 0 && online_local_now() > allReadingsUntil) {
        allReadingsMask = 0;
        if (log) log->Log(0, L"all readings button timeout");
    }
    return allReadingsMask;
}
