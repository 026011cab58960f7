#include "measure/online/online_cell.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/buffers/data_buffer.h"
#include "core/files/filesystem.h"
#include "core/io/stream.h"
#include "core/records/meas_record.h"
#include "host/time.h"
#include "measure/online/online_config.h"
#include "measure/online/online_queue.h"
#include "measure/online/online_regulator.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"

std::uint64_t online_local_now() {
    FILETIME utc{}, local{};
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    return host::filetime_to_u64(local);
}

std::string online_time_text(std::uint64_t t) {
    SYSTEMTIME st{};
    const FILETIME ft = host::u64_to_filetime(t);
    if (!FileTimeToSystemTime(&ft, &st)) st = SYSTEMTIME{};
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d.%03d", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}

OnlineCellRecord online_cell_record(const k2210::MeasRecord& m) {
    OnlineCellRecord r;
    r.saving = m.flagE != 0;
    r.delayAfterMinFlag = m.hasOption;
    r.delayAfterMin = m.hasOption ? m.option : 0;
    r.paramsFromScript = m.hasPeriodBlock;
    if (!m.hasPeriodBlock) return r;
    const k2210::PeriodBlock& b = m.periodBlock;
    r.allReadings = b.flagA != 0;
    r.checkChanges = b.flagB != 0;
    r.saveInterval = b.periodA;
    r.absThresholds = b.listA;
    r.relThresholds = b.listB;
    r.minThresholds = b.listC;
    r.alwaysSaveFirst = b.flagC != 0;
    r.minInterval = b.valueA;
    r.saveOnMachineThresholdAlone = b.flagD != 0;
    r.logLevel = b.valueC;
    r.summaryInterval = b.periodB;
    r.skipLowLines = b.flagE != 0;
    return r;
}

// ---------------------------------------------------------------- OnlineData

OnlineData::OnlineData(k2210::DataBuffer* b) {
    if (b == nullptr) throw std::runtime_error("OnlineData: null buf");
    buffer = b;
    header.Reset();
    std::memset(header.bytes, 0, sizeof header.bytes);
    header.Set<std::int32_t>(k2210::RecordHeader::kCellId, static_cast<std::int32_t>(b->GetCellNumber()));
    header.Set<std::int32_t>(k2210::RecordHeader::kDataSize, 0);
    header.Set<std::uint32_t>(k2210::RecordHeader::kStatus, header.GetStatus() | 0x2000u);
    saveIcpValues = instrument_globals().SaveIcpValues();
    definition = b->GetDefinition();
    compact = k2210::create_old_data_buffer(definition.type, definition.base_type);
    if (!compact) throw std::runtime_error("OnlineData: unknown data buffer");
    compact->Resize(static_cast<std::uint32_t>(std::max<std::int64_t>(0, definition.GetValueCount())));
    const std::string name = b->GetNode().GetDisplayNameA();
    std::memcpy(opcName, name.data(), std::min<std::size_t>(name.size(), sizeof opcName - 1));
    main_log().Log(-1, L"OnlineData: id = %d, opcname = %hs", static_cast<int>(b->GetCellNumber()),
                   static_cast<const char*>(opcName));
    k2210::StreamMem stream;
    definitionBytes.reserve(definition.GetStoredSize());
    if (!stream.AttachVector(&definitionBytes)) throw std::runtime_error("OnlineData: open stream memory");
    if (!definition.Write(stream)) throw std::runtime_error("OnlineData: write param");
}

void OnlineData::Update() {
    std::lock_guard g(lock_);
    std::memcpy(header.bytes, buffer->GetHeader().bytes, sizeof header.bytes);
    buffer->ExportValues(*compact);
    header.Set<std::int32_t>(k2210::RecordHeader::kDataSize, static_cast<std::int32_t>(compact->GetByteSize()));
    const std::int32_t type = definition.type;
    if (!definition.IsScalarType() && !definition.IsBinary() && type != 23 && type != 32 && type != 52) {
        std::uint32_t status = header.GetStatus();
        if (saveIcpValues) status &= ~0x2cu;
        if (status != 0 && header.GetAverages() == 0) {
            header.Set<std::int32_t>(k2210::RecordHeader::kDataSize, 0);
            header.Set<std::int32_t>(k2210::RecordHeader::kValueCount, 0);
        }
    }
    if (header.GetDataSize() == 0 && header.GetStatus() == 0)
        header.Set<std::uint32_t>(k2210::RecordHeader::kStatus, 0x2000u);
}

// ---------------------------------------------------------------- OnlineCell

namespace {

void raise_stream_limit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    if (lim.rlim_cur == 8192) return;
    rlimit want = lim;
    want.rlim_cur = lim.rlim_max == RLIM_INFINITY ? 8192 : std::min<rlim_t>(8192, lim.rlim_max);
    if (want.rlim_cur == lim.rlim_cur) return;
    if (setrlimit(RLIMIT_NOFILE, &want) == 0) {
        main_log().Log(0, L"_setmaxstdio OK");
    } else {
        const int err = errno;
        main_log().Log(0, L"_setmaxstdio ret = %d, %hs", -1, std::strerror(err));
    }
}

}  // namespace

OnlineCell::OnlineCell(k2210::DataBuffer* buffer, IOnlineCellCmdListener* listener, const CString& namePrefix,
                       const OnlineCellRecord& record, OnlineValueSource values) {
    if (buffer == nullptr) throw std::runtime_error("OnlineCell: null buf");
    data_ = std::make_unique<OnlineData>(buffer);
    listener_ = listener;
    controlButtons_ = record.controlButtons;
    const k2210::CellRecord& node = buffer->GetNode();
    measurementId_ = static_cast<std::int32_t>(node.cellId != 0 ? node.cellId : node.id);
    const RegulatorSettings& s = online_config().FindSettings(measurementId_);
    int level = s.log;
    if (record.paramsFromScript) level = std::max(level, static_cast<int>(record.logLevel));
    const int lines = std::max(1, s.logLines);
    if (level > 0) {
        const std::wstring folder = meas_log_dir();
        k2210::ensure_dir(folder);
        CString base;
        base.Format(L"%s_id=%05d_cellid=%05d", namePrefix, static_cast<int>(node.id), static_cast<int>(node.cellId));
        const CString prefix(join_path(folder, base.GetString()).c_str());
        if (level > 1) {
            cellLog_ = std::make_unique<Logger>();
            try {
                cellLog_->Open(prefix + L".log", lines, 2, 0, CStringA("cell"));
                cellLog_->SetLevel(level);
                cellLog_->WriteRaw("***************************************************");
                cellLog_->WriteLine("");
                std::string name = node.GetDisplayNameA();
                if (name.size() > 255) name.resize(255);
                cellLog_->WriteRaw(name.c_str());
            } catch (const std::exception&) {
                cellLog_.reset();
            }
        }
        summaryLog_ = std::make_unique<Logger>();
        try {
            summaryLog_->Open(prefix + L"_summary.csv", lines, 2, 0, CStringA("summary"));
            summaryLog_->SetSecondsOnly();
            summaryLog_->SetLevel(level);
        } catch (const std::exception&) {
            summaryLog_.reset();
        }
    }
    if (online_queue() != nullptr && record.saving)
        regulator_ = std::make_unique<OnlineRegulator>(data_.get(), cellLog_.get(), summaryLog_.get(), record,
                                                       std::move(values));
    if (cellLog_ || summaryLog_) raise_stream_limit();
}

OnlineCell::~OnlineCell() {
    summaryLog_.reset();
    cellLog_.reset();
    regulator_.reset();
    data_.reset();
}

void OnlineCell::CheckSaving() {
    data_->Update();
    if (cellLog_ && cellLog_->GetLevel() >= 4) {
        const std::uint64_t begin = data_->header.GetTime();
        cellLog_->Log(3, L"%hs; status: 0x%08x; buflen: %d; saving", online_time_text(begin).c_str(),
                      data_->header.GetStatus(), static_cast<int>(data_->header.GetDataSize()));
    }
    if (regulator_) regulator_->CheckSaving();
}

void OnlineCell::SetAllReadings(bool on, std::uint64_t until) {
    if (regulator_) regulator_->SetAllReadings(on, until);
}

bool OnlineCell::IsAllReadingsOn() { return regulator_ ? regulator_->IsAllReadingsOn() : false; }

void OnlineCell::OnButton(std::uint32_t mask, std::uint64_t until) {
    if (controlButtons_ == 0) return;
    if (regulator_ && (mask & controlButtons_) != 0) regulator_->RequestOneReading();
    if (listener_) listener_->OnAllReadingsButton(mask, until);
}

void OnlineCell::OneReading() {
    if (regulator_) regulator_->RequestOneReading();
}

void OnlineCell::OnOneReadingButton() {
    if (controlButtons_ == 0) return;
    if (regulator_) regulator_->RequestOneReading();
    if (listener_) listener_->OnOneReadingButton();
}

std::uint32_t OnlineCell::GetActiveButtons() { return listener_ ? listener_->IsAllReadingsActive() : 0; }

Logger* OnlineCell::GetLog() { return cellLog_ && cellLog_->GetLevel() > 3 ? cellLog_.get() : nullptr; }
