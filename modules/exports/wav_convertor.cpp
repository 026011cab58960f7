#include "modules/exports/wav_convertor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/buffers/orbit_buffers.h"
#include "core/buffers/time_buffers.h"
#include "core/files/safe_file.h"
#include "core/io/stream.h"
#include "core/ret.h"
#include "platform/base/error_texts.h"

WavConvertor::~WavConvertor() { StopWorker(); }

bool WavConvertor::Setup(k2210::DataBuffer* buffer, const std::wstring& path, double fullScale, int formatCode) {
    buffer_ = buffer;
    path_ = path;
    coder_ = std::make_unique<k2210::WavSampleCoder>(fullScale, formatCode);
    return true;
}

std::wstring wav_part_path(const std::wstring& path, const std::wstring& suffix) {
    const std::size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) return path.substr(0, dot) + suffix + path.substr(dot);
    return path + suffix;
}

bool can_export_wav(const k2210::DataBuffer* buffer) {
    return buffer != nullptr && buffer->HasValue() && buffer->HasMinMax();
}

double wav_default_full_scale(const k2210::DataBuffer* buffer) {
    if (buffer == nullptr) return 0.0;
    return std::max(std::fabs(buffer->GetMin()), std::fabs(buffer->GetMax()));
}

void WavConvertor::Run() {
    if (buffer_ != nullptr && coder_ && !path_.empty() && can_export_wav(buffer_)) {
        const k2210::DataCellTypeParam& definition = buffer_->GetDefinition();
        const std::int32_t count = buffer_->GetValueCount();
        const std::int32_t type = definition.EffectiveType();
        if (type == k2210::DataTypeTime || type == k2210::DataTypeEtime) {
            auto* time = dynamic_cast<k2210::DataBufferTime*>(buffer_);
            SetTotal(1);
            SetDone(0);
            if (time && WriteFile(path_, time->GetData(), time->GetFlags(), std::min<std::int32_t>(count, static_cast<std::int32_t>(time->GetCapacity())), definition))
                SetDone(1);
        } else if (type == k2210::DataTypeOrbit) {
            auto* orbit = dynamic_cast<k2210::DataBufferOrbit*>(buffer_);
            SetTotal(2);
            SetDone(0);
            const std::int32_t n = orbit ? std::min<std::int32_t>(count, static_cast<std::int32_t>(orbit->GetCapacity())) : 0;
            if (orbit && WriteFile(wav_part_path(path_, L"_A"), orbit->GetChannel1(), orbit->GetFlags(), n, definition)) {
                SetDone(1);
                if (WriteFile(wav_part_path(path_, L"_B"), orbit->GetChannel2(), orbit->GetFlags(), n, definition))
                    SetDone(2);
            }
        }
    }
    Finish();
}

bool WavConvertor::WriteFile(const std::wstring& path, const double* samples, const std::uint8_t* marks,
                             std::int32_t count, const k2210::DataCellTypeParam& definition) {
    const k2210::WavSampleCoder& coder = *coder_;
    const auto n = static_cast<std::uint32_t>(std::max<std::int32_t>(count, 0));
    const auto bytes = static_cast<std::uint32_t>(coder.BytesPerSample());
    // Written beside the target and renamed over it once whole.
    k2210::FileReplacement replacement(path);
    k2210::StreamFile& file = replacement.stream;
    bool good = replacement.Open() == k2210::NoError;
    if (good) {
        const std::vector<k2210::WavChannelInfo> channels = {
            k2210::WavChannelInfo(coder.FullScale(), 1.0, definition.GetUnitOrDefault()),
            k2210::WavChannelInfo(1.0, 1.0, L"$")};
        k2210::WavHeader header;
        header.Build(static_cast<std::uint32_t>(definition.GetFs()), n * 2 * bytes, channels, coder);
        good = header.Write(file);
    }
    if (good) {
        std::vector<std::uint8_t> data(static_cast<std::size_t>(n) * 2 * bytes);
        bool clipped = false;  // clipping is not reported
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t* out = data.data() + static_cast<std::size_t>(i) * 2 * bytes;
            coder.Encode(samples ? samples[i] : 0.0, out, clipped);
            coder.WriteMark(marks && (marks[i] & 1) != 0, out + bytes);
        }
        good = data.empty() || file.Write(data.data(), static_cast<std::uint32_t>(data.size()));
    }
    good = good && replacement.Commit() == k2210::NoError;
    if (!good) AskUi(k2210::ret_text(k2210::Ret::Write), 0x21, last_error_text());
    return good;
}
