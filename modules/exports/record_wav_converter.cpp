#include "modules/exports/record_wav_converter.h"

#include <cmath>
#include <stdexcept>

#include "core/datafile/raw_record.h"
#include "core/files/filesystem.h"
#include "host/file_io.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "measure/sources/frame_format.h"
#include "platform/files/file_ops.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr double kCountToMv = RecordWavConverter::kFullScaleMv / RecordWavConverter::kInputMaxCount;
constexpr std::uint64_t kWavLimit = 1ull << 32;

// Bytes of the header of a file with n channels: RIFF (12), "fmt " (8 + 40),
// "tqch" (8 + 56 n), "data" (8).
std::uint64_t wav_header_bytes(std::size_t n) { return 76 + k2210::WavChannelInfo::kStoredSize * n; }

}  // namespace

RecordWavConverter::RecordWavConverter(std::wstring sourceFolder, std::wstring targetFolder,
                                       std::vector<std::wstring> names, const WavExportSettings& settings,
                                       std::int32_t wavEncoding, k2210::ILongProcessListener* listener)
    : RecordConverter(sourceFolder, std::move(targetFolder), settings, listener),
      sourceFolder_(std::move(sourceFolder)),
      names_(std::move(names)),
      wavEncoding_(wavEncoding) {
    for (std::size_t i = 0; i < 4 && i < settings.acValues.size(); ++i) gains_[i] = settings.acValues[i];
}

bool RecordWavConverter::RangeIsFixedOrMax() const {
    return (settings.rangeType == 0 && settings.rangeValue > 0.0) || settings.rangeType == 1;
}

k2210::Ret RecordWavConverter::Run() {
    overload = false;
    if (listener) {
        std::uint64_t total = 0;
        for (const std::wstring& name : names_)
            total += k2210::file_size(k2210::join_path3(sourceFolder_, name, k2210::recorder_files::kData));
        ResetListener(RangeIsFixedOrMax() ? total : 2 * total);
    }
    k2210::Ret result = k2210::Unknown;  // no project with data
    for (const std::wstring& name : names_) {
        if (k2210::file_size(k2210::join_path3(sourceFolder_, name, k2210::recorder_files::kData)) == 0) continue;
        result = ConvertProject(name);
        if (Cancelled()) return k2210::NoError;
        if (result != k2210::NoError) return result;
    }
    return result;
}

k2210::Ret RecordWavConverter::ConvertProject(const std::wstring& name) {
    project_.Close();
    out_.reset();
    const k2210::Ret result = ConvertOpened(name);
    out_.reset();
    project_.CloseData();
    project_.Close();
    block_ = {};
    output_ = {};
    return result;
}

k2210::Ret RecordWavConverter::ConvertOpened(const std::wstring& name) {
    if (const k2210::Ret r = project_.Open(sourceFolder_, name)) return r;
    const k2210::raw::RecordingSetup& setup = project_.format.setup;
    blockBytes_ = project_.GetBlockBytes();
    blockCount_ = project_.GetBlockCount();
    acCount_ = static_cast<std::uint32_t>(setup.GetAcChannelCount());
    groups_ = setup.blockLength;
    mixer_ = settings.mixer;
    tacho_ = settings.tacho && !mixer_;

    // Each recorded channel's place among a frame's samples follows the
    // setup's channel order; the WAV channels go AC1 to AC4.
    int place = 0;
    for (int c = 0; c < 4; ++c) position_[c] = -1;
    for (int p = 0; p < 4; ++p) {
        const int c = setup.channelOrder[p];
        if (c >= 0 && c < 4 && setup.GetAcFlag(c) && position_[c] < 0) position_[c] = place++;
    }
    channels_.clear();
    for (int c = 0; c < 4; ++c) {
        recorded_[c] = setup.GetAcFlag(c) && position_[c] >= 0;
        exported_[c] = recorded_[c] && gains_[c] != 0.0;
    }
    if (mixer_) {
        channels_.emplace_back(kFullScaleMv, 1.0, L"mV");
    } else {
        for (int c = 0; c < 4; ++c)
            if (exported_[c])
                channels_.emplace_back(kFullScaleMv, setup.sensors[c].GetSensitivityMv(), setup.sensors[c].GetUnit());
        if (tacho_) {
            channels_.emplace_back(1.0, 1.0, L"");
            delay_.SetLength(setup.rateCode <= 4096 ? setup.rateCode : 0);
        }
    }
    bool anyExported = false;
    for (bool e : exported_) anyExported = anyExported || e;
    // Nothing to write: no file is made.
    if (!anyExported && !tacho_) return k2210::BadArg;
    // A block no recorder writes is a damaged header: nothing is sized by it.
    if (place != static_cast<int>(acCount_) || groups_ == 0 || blockBytes_ > k2210::raw::kMaxBlockBytes ||
        blockBytes_ != static_cast<std::uint64_t>(groups_) * (24u * acCount_ + 1u) + frames::kHeaderSize)
        return k2210::Ret::Conversion;

    try {
        coder_ = std::make_unique<k2210::WavSampleCoder>(kFullScaleMv, wavEncoding_);
    } catch (const std::invalid_argument&) {
        return k2210::BadArg;
    }
    outChannels_ = static_cast<std::uint32_t>(channels_.size());
    sampleBytes_ = static_cast<std::uint32_t>(coder_->BytesPerSample());
    outBytesPerBlock_ = static_cast<std::uint64_t>(sampleBytes_) * outChannels_ * 8u * groups_;
    const std::uint64_t totalOut = outBytesPerBlock_ * blockCount_;
    const std::uint64_t fileBytes = totalOut + wav_header_bytes(channels_.size()) + 8;
    if (fileBytes >= kWavLimit || !k2210::has_free_space(fileBytes, target_folder)) return k2210::NoSpace;

    const std::wstring path = k2210::join_path(target_folder, name + L".wav");
    const bool replacing = k2210::waccess_exists(path);
    if (replacing && (!askOverwrite || !askOverwrite(name))) return k2210::NoError;
    // Written beside the target and renamed over it once whole: an existing
    // file stays as it was until then, whatever stops the conversion.
    out_.emplace(path);
    if (out_->Open() != k2210::NoError) return k2210::FileDescriptor;
    k2210::Ret result = WriteProject(path);
    // A file that did not get all its blocks would claim samples it lacks.
    if (result == k2210::NoError && !Cancelled()) result = out_->Commit();
    out_.reset();
    if (result == k2210::NoError && replacing && !Cancelled()) utils::set_creation_time_now(CString(path));
    return result;
}

k2210::Ret RecordWavConverter::WriteProject(const std::wstring&) {
    if (const k2210::Ret r = project_.OpenData()) return r;
    block_.assign(blockBytes_, 0);
    output_.assign(outBytesPerBlock_, 0);
    sampleStart_ = 0;
    if (blockCount_ > 0) {
        if (!project_.SeekBlock(0)) return k2210::Read;
        if (const k2210::Ret r = project_.ReadData(block_.data(), static_cast<std::uint32_t>(blockBytes_))) return r;
        if (frames::is_valid_frame_header(block_.data() + blockBytes_ - frames::kHeaderSize)) sampleStart_ = 0;
        else if (frames::is_valid_frame_header(block_.data())) sampleStart_ = frames::kHeaderSize;
        else return k2210::Ret::Conversion;
    }

    double fullScale = kFullScaleMv;
    if (settings.rangeType == 0 && settings.rangeValue > 0.0) {
        fullScale = settings.rangeValue * 1000.0;
        scaleFactor_ = kFullScaleMv / fullScale;
    } else if (settings.rangeType == 1) {
        scaleFactor_ = 1.0;
    } else {
        if (const k2210::Ret r = FindPeak()) return r;
        if (Cancelled()) return k2210::NoError;
        // A silent recording keeps the input's own scale.
        scaleFactor_ = peak_ > 0.0 ? kAutoPeakMv / peak_ : 1.0;
        fullScale = kFullScaleMv / scaleFactor_;
    }
    for (k2210::WavChannelInfo& c : channels_) c.scale = fullScale;
    k2210::WavHeader header;
    header.Build(project_.format.setup.GetRate(), static_cast<std::uint32_t>(outBytesPerBlock_ * blockCount_),
                 channels_, *coder_);
    if (!header.Write(out_->stream)) return k2210::Write;

    delay_.Clear();
    for (std::uint64_t k = 0; k < blockCount_; ++k) {
        if (Cancelled()) return k2210::NoError;
        if (!project_.SeekBlock(k)) return k2210::Read;
        if (const k2210::Ret r = project_.ReadData(block_.data(), static_cast<std::uint32_t>(blockBytes_))) return r;
        if (const k2210::Ret r = ConvertBlock()) return r;
        if (!out_->stream.Write(output_.data(), static_cast<std::uint32_t>(output_.size()))) return k2210::Write;
        if (listener) listener->AddDone(blockBytes_);
    }
    return k2210::NoError;
}

k2210::Ret RecordWavConverter::FindPeak() {
    peak_ = 0.0;
    const std::size_t groupBytes = 24u * acCount_ + 1u;
    for (std::uint64_t k = 0; k < blockCount_; ++k) {
        if (Cancelled()) return k2210::NoError;
        if (!project_.SeekBlock(k)) return k2210::Read;
        if (const k2210::Ret r = project_.ReadData(block_.data(), static_cast<std::uint32_t>(blockBytes_))) return r;
        for (std::uint32_t g = 0; g < groups_; ++g) {
            const std::uint8_t* in = block_.data() + sampleStart_ + g * groupBytes;
            for (int j = 0; j < 8; ++j, in += 3u * acCount_) {
                double sum = 0.0;
                for (int c = 0; c < 4; ++c) {
                    if (!exported_[c]) continue;
                    const double v = frames::get_sample24(in + 3 * position_[c]) * kCountToMv * gains_[c];
                    if (mixer_) sum += v;
                    else peak_ = std::max(peak_, std::fabs(v));
                }
                if (mixer_) peak_ = std::max(peak_, std::fabs(sum));
            }
        }
        if (listener) listener->AddDone(blockBytes_);
    }
    return k2210::NoError;
}

k2210::Ret RecordWavConverter::ConvertBlock() {
    const std::size_t headerAt = sampleStart_ == 0 ? blockBytes_ - frames::kHeaderSize : 0;
    if (!frames::is_valid_frame_header(block_.data() + headerAt)) return k2210::Ret::Conversion;
    const std::size_t groupBytes = 24u * acCount_ + 1u;
    const k2210::WavSampleCoder& coder = *coder_;
    std::uint8_t* out = output_.data();
    bool clipped = false;
    for (std::uint32_t g = 0; g < groups_; ++g) {
        const std::uint8_t* group = block_.data() + sampleStart_ + g * groupBytes;
        const std::uint8_t marks = group[groupBytes - 1];
        const std::uint8_t* in = group;
        for (int j = 0; j < 8; ++j, in += 3u * acCount_) {
            if (mixer_) {
                double sum = 0.0;
                for (int c = 0; c < 4; ++c)
                    if (exported_[c]) sum += frames::get_sample24(in + 3 * position_[c]) * kCountToMv * gains_[c];
                coder.Encode(sum * scaleFactor_, out, clipped);
                out += sampleBytes_;
                continue;
            }
            for (int c = 0; c < 4; ++c) {
                if (!exported_[c]) continue;
                const double v = frames::get_sample24(in + 3 * position_[c]) * kCountToMv * scaleFactor_ * gains_[c];
                coder.Encode(v, out, clipped);
                out += sampleBytes_;
            }
            if (tacho_) {
                coder.WriteMark(delay_.Push(static_cast<std::uint8_t>((marks >> j) & 1)) != 0, out);
                out += sampleBytes_;
            }
        }
    }
    if (clipped) overload = true;
    if (static_cast<std::uint64_t>(out - output_.data()) != outBytesPerBlock_) return k2210::Ret::Conversion;
    return k2210::NoError;
}

void install_record_wav_converter() {
    set_record_converter_factory([](const std::wstring& recordPath, const std::wstring& targetFolder,
                                    const WavExportSettings& settings, k2210::ILongProcessListener* listener) {
        std::wstring path = recordPath;
        while (!path.empty() && host::is_path_sep(path.back())) path.pop_back();
        std::size_t cut = path.size();
        while (cut > 0 && !host::is_path_sep(path[cut - 1])) --cut;
        const std::wstring folder = path.substr(0, cut > 0 ? cut - 1 : 0);
        std::vector<std::wstring> names{path.substr(cut)};
        return std::unique_ptr<RecordConverter>(std::make_unique<RecordWavConverter>(
            folder, targetFolder, std::move(names), settings, instrument_globals().wavEncoding, listener));
    });
}
