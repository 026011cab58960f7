#include "measure/online/online_cell.h"

#include <algorithm>
#include <stdexcept>

#include "core/buffers/data_buffer.h"
#include "core/files/filesystem.h"
#include "measure/online/online_config.h"
#include "measure/online/online_regulator.h"
#include "measure/online/online_time.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"

OnlineCell::OnlineCell(k2210::DataBuffer* buffer, OnlineQueue* queue, IOnlineCellCmdListener* listener,
                       const CString& namePrefix, const OnlineCellRecord& record, OnlineValueSource values) {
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
    if (queue != nullptr && record.saving)
        regulator_ = std::make_unique<OnlineRegulator>(data_.get(), queue, cellLog_.get(), summaryLog_.get(), record,
                                                       std::move(values));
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
