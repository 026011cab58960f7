// The UFF dataset-58 export of the analyser: a time waveform (types 2 and
// 14), a spectrum (4, 13, 54) or a frequency response (11: the response and
// its coherence, two datasets) as text files, either the buffer's current
// data into one file or every stored record into its own file in a folder.
// A background job of the progress dialog; every failure is one question
// (OK) through the job's dialog interface.
#pragma once

#include <cstdint>
#include <string>

#include "core/buffers/data_buffer.h"
#include "modules/exports/uff_writer.h"
#include "services/jobs/processor.h"

bool is_uff_type(std::int32_t type);
// A buffer of an exportable type with current data or a stored record.
bool can_export_uff(const k2210::DataBuffer* buffer);

class UffConvertor : public Processor {
public:
    UffConvertor() = default;
    ~UffConvertor() override;

    // Stores both; two datasets for a frequency response, else one.
    bool Setup(k2210::DataBuffer* buffer, const std::wstring& path);
    // Current data (the default) or every stored record into the folder `path`.
    void SetCurrentMode(bool current) { current_ = current; }

    bool WriteCurrent(k2210::DataBuffer& buffer, int dataset);
    // One stored record (loaded into `record`) as one file in the folder.
    bool WriteDataset(k2210::DataBuffer* record, int dataset);
    std::string MakeTitle(const k2210::DataCellTypeParam& definition, int dataset) const;

protected:
    void Run() override;

private:
    bool WriteFile(k2210::DataBuffer& buffer, const std::wstring& path, int dataset);
    bool WriteHeader(const std::wstring& path, const k2210::DataCellTypeParam& definition, const FILETIME& time,
                     int dataset);
    void WriteTimeDataset(k2210::DataBuffer& buffer);
    void WriteSpectrumDataset(k2210::DataBuffer& buffer);
    void WriteFrfDataset(k2210::DataBuffer& buffer);
    void WriteCoherenceDataset(k2210::DataBuffer& buffer);
    void WriteOrdinateRecord(const std::string& label, const k2210::Unit* unit, bool rms, bool force);
    // Reports a stream failure; false after a report.
    bool Finish();
    void Report(const CString& text);

    UffWriter writer_;
    bool current_ = true;
    k2210::DataBuffer* buffer_ = nullptr;
    std::wstring path_;
    std::wstring folder_;  // where the records' files go while the folder is written
    int datasets_ = 1;
};
