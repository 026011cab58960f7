// Recorder projects exported as WAV files: one file "<project>.wav" per
// project in the target folder, one WAV channel per exported AC channel (or
// one mixed channel) and optionally the tacho channel, scaled by a fixed
// range, the maximum range or a range found from the recording's peak. It
// streams block by block (one block buffer, one output buffer).
//
// It is the data disk's record converter (services/datadisk/record_converter.h):
// `install_record_wav_converter` makes the recorder's "Export to wav" use it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files/safe_file.h"
#include "core/io/stream.h"
#include "core/wav/wav_header.h"
#include "measure/frames/raw_frame_decoder.h"
#include "modules/exports/overwrite_question.h"
#include "services/datadisk/record_converter.h"
#include "platform/settings/module_settings.h"
#include "project/recorder/project_recorder.h"

class RecordWavConverter : public RecordConverter {
public:
    // The sample coder's full scale in mV and the 24-bit input's largest count.
    static constexpr double kFullScaleMv = 13800.0;
    static constexpr double kInputMaxCount = 8388607.0;
    // Where the automatic range puts the peak (mV of the full scale).
    static constexpr double kAutoPeakMv = 12000.0;

    // `wavEncoding`: the global "wav encoding" (0 24-bit, 1 16-bit).
    RecordWavConverter(std::wstring sourceFolder, std::wstring targetFolder, std::vector<std::wstring> names,
                       const WavExportSettings& settings, std::int32_t wavEncoding,
                       k2210::ILongProcessListener* listener);

    // 0 done or cancelled; 13 no listed project has data; else the first
    // failing project's code: 5 nothing to export (no output channel) or a
    // bad encoding setting, 22 bad block layout, 23 no room (or 4 GiB and
    // more), 24 write failure, 26 the file cannot be created, or the
    // project's open/read code. A failed or cancelled file is deleted.
    k2210::Ret Run() override;

    // Asked when a target exists; the user dialogs' Yes/No unless replaced.
    OverwriteQuestion askOverwrite = ask_overwrite;

    // The last project's scale factor and automatic-range peak (mV).
    double ScaleFactor() const { return scaleFactor_; }
    double Peak() const { return peak_; }

private:
    bool RangeIsFixedOrMax() const;
    k2210::Ret ConvertProject(const std::wstring& name);
    k2210::Ret ConvertOpened(const std::wstring& name);
    k2210::Ret WriteProject(const std::wstring& path);
    k2210::Ret FindPeak();
    k2210::Ret ConvertBlock();

    std::wstring sourceFolder_;
    std::vector<std::wstring> names_;
    std::int32_t wavEncoding_;
    double gains_[4] = {1.0, 1.0, 1.0, 1.0};

    k2210::ProjectRecorder project_;
    // The WAV file being written beside its target until it is whole.
    std::optional<k2210::FileReplacement> out_;
    std::unique_ptr<k2210::WavSampleCoder> coder_;
    std::vector<k2210::WavChannelInfo> channels_;
    std::vector<std::uint8_t> block_, output_;
    bool recorded_[4] = {}, exported_[4] = {};
    int position_[4] = {-1, -1, -1, -1};  // each channel's place within a frame's samples
    bool tacho_ = false;
    bool mixer_ = false;
    BitDelayLine delay_;
    std::uint64_t blockBytes_ = 0, blockCount_ = 0;
    std::uint32_t acCount_ = 0, groups_ = 0, outChannels_ = 0, sampleBytes_ = 0;
    std::uint64_t outBytesPerBlock_ = 0;
    std::size_t sampleStart_ = 0;  // 0 with the header at the block's end, 16 with it at the start
    double scaleFactor_ = 1.0;
    double peak_ = 0.0;
};

// Makes the data disk's WAV export use RecordWavConverter with the global
// "wav encoding" (the program's start-up).
void install_record_wav_converter();
