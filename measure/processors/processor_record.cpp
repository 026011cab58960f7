#include "measure/processors/processor_record.h"

#include <mutex>

#include "core/defs/definition.h"
#include "core/files/filesystem.h"
#include "core/records/cell_names.h"
#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/paths/trend_folder_name.h"

CString& shared_record_name() {
    static CString name;
    return name;
}

namespace {
// Names tried after a taken one before the opening gives up.
constexpr int kNameAttempts = 100000;
constexpr std::int32_t kRetExists = 9;
}  // namespace

DataProcessorRecord::~DataProcessorRecord() {
    writer.Close();
    if (recorder) recorder->Close();
}

bool DataProcessorRecord::UsesAcChannel(int channel) {
    if (!buffer || channel < 0 || channel >= 4) return false;
    const k2210::RecordParams& r = buffer->GetDefinition().params.record;
    return r.format.acChannels[channel] != 0 || (r.tacho.startOfRecord == 2 && r.tacho.trigChannel == channel);
}

bool DataProcessorRecord::UsesDcChannel(int channel) {
    if (!buffer || channel < 0 || channel >= 4) return false;
    return buffer->GetDefinition().params.record.format.dcChannels[channel] != 0;
}

bool DataProcessorRecord::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, recordBuffer, status, errors);
}

void DataProcessorRecord::FreeBuffers() { writer.Close(); }

bool DataProcessorRecord::CheckRecordFolder(Texts* errors) {
    if (!buffer || !recordBuffer || buffer_recorder(*recordBuffer) != nullptr) return true;
    const CString folder = shared_record_folder();
    CString text;
    if (folder.IsEmpty()) {
        if (errors) errors->push_back(CString(L"rec dir not specified"));
        return false;
    }
    if (!k2210::file_exists(folder.GetString())) {
        text.Format(L"%s not exists", folder.GetString());
        if (errors) errors->push_back(text);
        return false;
    }
    recordPath = k2210::RecordsDir(folder.GetString(), buffer->GetCellNumber());
    if (!k2210::ensure_dir(recordPath)) {
        text.Format(L"%s not created", recordPath.c_str());
        if (errors) errors->push_back(text);
        return false;
    }
    return true;
}

bool DataProcessorRecord::ValidateAttach(ProcessorModul*, std::int32_t& status, Texts& errors, Texts&) {
    // The record folder is checked when the measurement is added too, so a
    // run that cannot record is refused before it starts.
    if (CheckRecordFolder(&errors)) return true;
    status = BUFFER_ERROR_MEAS_SETTINGS;
    return false;
}

bool DataProcessorRecord::Prepare(Texts* errors) {
    if (!buffer || !binding.hub) return false;
    if (!opened) state.finished = false;
    if (!CheckRecordFolder(errors)) return false;
    // A recording the recorder screen opened keeps that recorder's settings.
    if (const RecorderLink* own = buffer_recorder(*recordBuffer)) {
        k2210::raw::RecordFormat format;
        k2210::raw::RecordSettings settings;
        own->GetRecordSettings(format, settings);
        writer.Setup(recordBuffer, binding.hub, format, settings);
        return true;
    }
    const k2210::RecordParams& r = buffer->GetDefinition().params.record;
    writer.Setup(recordBuffer, binding.hub, r.format, r.tacho);
    return true;
}

std::wstring DataProcessorRecord::TimeName(std::uint64_t time) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(time & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(time >> 32);
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    CString name;
    name.Format(L"%04d_%02d_%02d_%02d_%02d_%02d_%03d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                st.wMilliseconds);
    return name.GetString();
}

void DataProcessorRecord::ReportOpenFailure(const CString& text) {
    recordErrors.push_back(text);
    main_log().Log(0, text);
    LogLine(L"%s", text);
}

bool DataProcessorRecord::OpenRecorder() {
    if (RecorderLink* own = buffer_recorder(*recordBuffer)) {
        writer.SetRecorder(own);
        return true;
    }
    CString text;
    recorder = make_recorder();
    if (!recorder) {
        ReportOpenFailure(CString(L"recorder not available"));
        return false;
    }
    std::uint64_t time = binding.modul ? binding.modul->CurrentTime() : binding.hub->StartTime();
    const CString given = shared_record_name();
    std::int32_t code = 0;
    if (!given.IsEmpty()) {
        recordName = given.GetString();
        code = recorder->CreateRecordFolder(recordPath, recordName);
    } else {
        // Continuous saving names the record of a stretch after its trend
        // folder; once that name is taken, the time names follow.
        code = kRetExists;
        const std::wstring trend = k2210::get_trend_folder_name();
        if (!trend.empty()) {
            recordName = trend;
            code = recorder->CreateRecordFolder(recordPath, recordName);
        }
        // A taken name moves the time on by 1 ms.
        for (int i = 0; code == kRetExists && i < kNameAttempts; ++i, time += 10000) {
            recordName = TimeName(time);
            code = recorder->CreateRecordFolder(recordPath, recordName);
        }
    }
    if (code != 0) {
        text.Format(L"record %s not created in %s (code %d)", recordName.c_str(), recordPath.c_str(),
                    static_cast<int>(code));
        ReportOpenFailure(text);
        return false;
    }
    if (!recorder->Open(recordPath, recordName)) {
        text.Format(L"record %s not opened in %s", recordName.c_str(), recordPath.c_str());
        ReportOpenFailure(text);
        return false;
    }
    const k2210::RecordParams& r = buffer->GetDefinition().params.record;
    recorder->SetRecordSettings(r.format, r.tacho);
    writer.SetRecorder(recorder.get());
    return true;
}

void DataProcessorRecord::AfterBlocks() {
    if (state.finished) return;
    if (!opened) {
        opened = 1;
        if (!OpenRecorder()) {
            // Never runs on as if recording: the reading ends without data.
            FreeBuffers();
            state.finished = true;
            return;
        }
    }
    const std::uint64_t time = binding.modul ? binding.modul->CurrentTime() : binding.hub->StartTime();
    RecordChannelFlags flags;
    if (binding.modul) {
        // The board's channel faults, by local channel: the tail keeps the latched ones.
        const ModulContext& faults = binding.modul->Context();
        for (int c = 0; c < 4; ++c) {
            flags.ac[c][0] = faults.acOverload[c];
            flags.ac[c][1] = faults.icpError[c];
            flags.dc[c] = faults.dcOverload[c];
        }
    }
    writer.WriteStep(time, binding.modul ? binding.modul->TimeStatus() : 0, binding.modul ? &flags : nullptr);
    {
        std::lock_guard g(recordBuffer->GetLock());
        header.SetAverages(recordBuffer->recordedAmount > 0 ? 1 : 0);
    }
    if (writer.done) {
        FreeBuffers();
        state.finished = true;
    }
}

// Maker of the record kind (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_record_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorRecord>();
}
