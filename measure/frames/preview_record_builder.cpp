#include "measure/frames/preview_record_builder.h"

#include <algorithm>
#include <cfloat>

#include "measure/frames/raw_frame_decoder.h"

void PreviewRecordBuilder::Build(const RawFrameDecoder& decoder) {
    decoder_ = &decoder;
    fields_.clear();
    const k2210::raw::RecordingSetup& s = decoder.Settings();
    if (s.HasExtraChannel()) fields_.push_back({kTacho, 0});
    for (int c = 0; c < 4; ++c)
        if (s.GetDcFlag(c)) fields_.push_back({kDc, c});
    std::size_t floats = fields_.size();
    for (int c = 0; c < 4; ++c)
        if (s.GetAcFlag(c)) {
            fields_.push_back({kAcMinMax, c});
            floats += 2;
        }
    record_.assign(floats, 0.0f);
}

void PreviewRecordBuilder::Fill() {
    if (decoder_ == nullptr) return;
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
