// The WAV export of a loaded time waveform (one file) or orbit (two files,
// "_A" and "_B"): a background job of the progress dialog. Each file has two
// channels: the signal at the chosen full scale, and the tacho marks (the
// largest code where a mark is set, else 0).
#pragma once

#include <memory>
#include <string>

#include "core/buffers/data_buffer.h"
#include "core/wav/wav_header.h"
#include "services/jobs/processor.h"

class WavConvertor : public Processor {
public:
    WavConvertor() = default;
    ~WavConvertor() override;

    // Format code 0 = 24-bit, 1 = 16-bit (any other throws std::invalid_argument).
    bool Setup(k2210::DataBuffer* buffer, const std::wstring& path, double fullScale, int formatCode);

    // One file of `count` samples with their mark bytes; false after a
    // failure, which the user was told of.
    bool WriteFile(const std::wstring& path, const double* samples, const std::uint8_t* marks, std::int32_t count,
                   const k2210::DataCellTypeParam& definition);

protected:
    void Run() override;

private:
    k2210::DataBuffer* buffer_ = nullptr;
    std::wstring path_;
    std::unique_ptr<k2210::WavSampleCoder> coder_;
};

// The path with the suffix before its last '.' (when that stands after the
// first character), else with the suffix appended.
std::wstring wav_part_path(const std::wstring& path, const std::wstring& suffix);
bool can_export_wav(const k2210::DataBuffer* buffer);
// The larger magnitude of the buffer's minimum and maximum; 0 without a buffer.
double wav_default_full_scale(const k2210::DataBuffer* buffer);
