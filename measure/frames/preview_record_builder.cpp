#include "measure/frames/preview_record_builder.h"

#include <algorithm>
#include <cfloat>

#include "core/buffers/recording_buffer.h"
#include "measure/frames/raw_frame_decoder.h"

void PreviewRecordBuilder::Build(const RawFrameDecoder& decoder) {
    decoder_ = &decoder;
    buffer_ = nullptr;
    fields_.clear();
    const k2210::raw::RecordingSetup& s = decoder.Settings();
    if (s.HasExtraChannel()) fields_.push_back({kTacho, 0});
    for (int c = 0; c < 4; ++c)
        if (s.GetDcFlag(c)) fields_.push_back({kDc, c});
    std::size_t ac = 0;
    for (int c = 0; c < 4; ++c)
        if (s.GetAcFlag(c)) {
            fields_.push_back({kAcMinMax, c});
            ++ac;
        }
    record_.assign(fields_.size() + ac, 0.0f);  // two floats per AC field
}

void PreviewRecordBuilder::Build(const k2210::DataBufferRecord& buffer) {
    decoder_ = nullptr;
    buffer_ = &buffer;
    fields_.clear();
    if (buffer.tacho.used) fields_.push_back({kTacho, 0});
    for (int c = 0; c < 4; ++c)
        if (buffer.dc[static_cast<std::size_t>(c)].used) fields_.push_back({kDc, c});
    std::size_t ac = 0;
    for (int c = 0; c < 4; ++c)
        if (buffer.ac[static_cast<std::size_t>(c)].used) {
            fields_.push_back({kAcMinMax, c});
            ++ac;
        }
    record_.assign(fields_.size() + ac, 0.0f);  // two floats per AC field
}

void PreviewRecordBuilder::Fill() {
    if (decoder_ != nullptr) FillFromDecoder();
    if (buffer_ != nullptr) FillFromBuffer();
}

void PreviewRecordBuilder::FillFromDecoder() {
    const RawFrameDecoder& d = *decoder_;
    const k2210::raw::RecordingSetup& s = d.Settings();
    const std::uint32_t n = d.blockLength();
    std::size_t at = 0;
    for (const Field& f : fields_) {
        switch (f.kind) {
            case kTacho:
                record_[at++] = n > 0 ? static_cast<float>(d.speed()[n - 1]) : 0.0f;
                break;
            case kDc: {
                const k2210::DcSensor& dc = s.dcSensors[f.channel];
                const double sensitivity = dc.sensitivity != 0.0f ? dc.sensitivity : 1.0;
                record_[at++] = static_cast<float>((d.dcValue(f.channel) - dc.offset) / sensitivity);
                break;
            }
            case kAcMinMax: {
                const double* v = d.channelData(f.channel);
                float lo = FLT_MAX, hi = -FLT_MAX;
                if (n > 0) {
                    const auto [mn, mx] = std::minmax_element(v, v + n);
                    lo = static_cast<float>(*mn);
                    hi = static_cast<float>(*mx);
                }
                record_[at++] = lo;
                record_[at++] = hi;
                break;
            }
        }
    }
}

void PreviewRecordBuilder::FillFromBuffer() {
    const k2210::DataBufferRecord& b = *buffer_;
    std::size_t at = 0;
    for (const Field& f : fields_) {
        const std::size_t c = static_cast<std::size_t>(f.channel);
        switch (f.kind) {
            case kTacho:
                record_[at++] = static_cast<float>(b.tacho.value);
                break;
            case kDc:
                record_[at++] = static_cast<float>(b.dc[c].value);
                break;
            case kAcMinMax:
                record_[at++] = static_cast<float>(b.ac[c].minimum);
                record_[at++] = static_cast<float>(b.ac[c].maximum);
                break;
        }
    }
}
