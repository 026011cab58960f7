// One data buffer of the bump-test screen written as a complete one-place
// analyser project with its data file, as a background job, and the export
// itself (export_buffer_project).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ret.h"
#include "services/jobs/processor.h"

namespace k2210 {
class DataBuffer;
struct MeasPlaceRecord;
}  // namespace k2210

class AnalyzerBufExporter : public Processor {
public:
    AnalyzerBufExporter() { SetClosingDelay(500); }
    ~AnalyzerBufExporter() override { StopWorker(); }

    // `buffer` is not owned; the bump-test screen does not measure meanwhile.
    void Setup(const std::wstring& targetFolder, const std::wstring& projectName, k2210::DataBuffer* buffer);

protected:
    void Run() override;

private:
    std::wstring target_;
    std::wstring name_;
    k2210::DataBuffer* buffer_ = nullptr;
};

// Writes `buffer` as the one-place project folder\name: the place payload from
// `place` (the default place without one), the buffer's node below it and its
// data file in "data". 0, or Write (24) for any failure; a folder that exists
// already is refused and left alone, a folder created here is deleted again on
// every failure.
k2210::Ret export_buffer_project(const std::wstring& folder, const std::wstring& name,
                                 const k2210::MeasPlaceRecord* place, k2210::DataBuffer& buffer);
