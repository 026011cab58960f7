// The record processor: analyses nothing; it streams the board's raw channel
// data into a record of a recorder project through the record frame writer,
// in a record folder named after the start time (or the run's record name).
#pragma once

#include <memory>
#include <string>

#include "core/buffers/recording_buffer.h"
#include "measure/frames/record_writer.h"
#include "measure/processors/data_processor.h"

// The run's record name (the recorder screen's setting); empty: each record
// is named after its start time.
CString& shared_record_name();

class DataProcessorRecord : public DataProcessor {
public:
    ~DataProcessorRecord() override;
    bool UsesAcChannel(int channel) override;
    bool UsesDcChannel(int channel) override;
    void AfterBlocks() override;
    void FreeBuffers() override;
    bool IsFinished() override { return state.finished; }
    bool IsFinishedWithData() override { return state.finished && writer.done; }
    bool IsIdle() override { return false; }
    bool IsExcludedFromCompletion() override { return true; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts& warnings) override;
    bool Prepare(Texts* errors) override;
    void Reset() override {}

    // Where the record goes and what went wrong opening it (also logged).
    const std::wstring& RecordPath() const { return recordPath; }
    const std::wstring& RecordName() const { return recordName; }
    const Texts& RecordErrors() const { return recordErrors; }
    const RecordWriter& Writer() const { return writer; }

protected:
    // The run's record folder and this cell's records folder in it (made
    // when missing); false with one of the three texts.
    bool CheckRecordFolder(Texts* errors);
    bool OpenRecorder();
    // The record name of a start time: "yyyy_mm_dd_hh_mm_ss_mmm".
    static std::wstring TimeName(std::uint64_t time);
    void ReportOpenFailure(const CString& text);

    std::wstring recordPath;
    std::wstring recordName;
    std::uint8_t opened = 0;
    k2210::DataBufferRecord* recordBuffer = nullptr;
    std::unique_ptr<RecorderLink> recorder;
    RecordWriter writer;
    Texts recordErrors;
};

std::unique_ptr<DataProcessor> make_record_processor(const k2210::DataCellTypeParam& definition);
