#include "measure/frames/record_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "measure/sources/frame_format.h"

namespace {
RecorderMaker& recorder_maker() {
    static RecorderMaker maker;
    return maker;
}
BufferRecorderLookup& recorder_lookup() {
    static BufferRecorderLookup lookup;
    return lookup;
}
}  // namespace

void set_recorder_maker(RecorderMaker maker) { recorder_maker() = std::move(maker); }
std::unique_ptr<RecorderLink> make_recorder() { return recorder_maker() ? recorder_maker()() : nullptr; }
void set_buffer_recorder_lookup(BufferRecorderLookup lookup) { recorder_lookup() = std::move(lookup); }
RecorderLink* buffer_recorder(k2210::DataBufferRecord& buffer) {
    return buffer.project != nullptr && recorder_lookup() ? recorder_lookup()(buffer) : nullptr;
}

void RecordWriter::Setup(k2210::DataBufferRecord* buffer, SignalAnalysis::ChannelHub* hub,
                         const k2210::raw::RecordFormat& format, const k2210::raw::RecordSettings& settings) {
    done = false;
    buffer_ = buffer;
    hub_ = hub;
    format_ = format;
    settings_ = settings;
    triggered_ = false;
    closed_ = false;
    elapsed_ = 0;
    counter_ = 0;
    restartFrame_ = setUpOnce_;
    setUpOnce_ = true;
    FreeRings();
    preview_ = PreviewRecordBuilder();
    if (!buffer_ || !hub_) {
        done = true;
        return;
    }
    const SignalAnalysis::ModuleStepData& d = hub_->Data();
    stepLength_ = std::max(0, d.stepLength) / 8 * 8;
    const int rate = d.rate > 0 ? d.rate : 1;
    blockDuration_ = static_cast<std::int64_t>(d.stepLength) * 10000000LL / rate;
    maxDuration_ = settings.GetRecordLengthTicks();
    int ac = 0;
    {
        std::lock_guard g(buffer_->GetLock());
        buffer_->Reset();
        for (int c = 0; c < 4; ++c) {
            auto& a = buffer_->ac[static_cast<std::size_t>(c)];
            a.used = format.acChannels[c] != 0 && d.samples[c] != nullptr ? 1 : 0;
            a.channel = static_cast<std::uint8_t>(c);
            a.samples.assign(a.used ? static_cast<std::size_t>(d.stepLength) : 0, 0.0);
            if (d.sensors) a.unit = d.sensors[c].GetUnit();
            double sens = d.sensors ? d.sensors[c].GetSensitivityMv() : 1.0;
            if (!(sens > 0.0) || !std::isfinite(sens)) sens = 1.0;
            acScale_[c] = frames::kAcMvPerCount / sens;
            if (a.used) ++ac;
            auto& v = buffer_->dc[static_cast<std::size_t>(c)];
            v.used = format.dcChannels[c] != 0 && d.dcValues != nullptr ? 1 : 0;
            v.channel = static_cast<std::uint8_t>(c);
            if (d.dcSensors) {
                v.unit = d.dcSensors[c].unit;
                v.settings[0] = d.dcSensors[c].offset;
                v.settings[1] = d.dcSensors[c].sensitivity;
            }
        }
        buffer_->tacho.used = format.extraChannel != 0 ? 1 : 0;
        buffer_->tacho.channel = 0;
        preview_.Build(*buffer_);
    }
    const std::size_t groups = static_cast<std::size_t>(stepLength_ / 8);
    frame_.assign(groups * (3u * static_cast<std::size_t>(ac) * 8u + 1u) + 16u, 0);
    // Pre-trigger: the blocks of that many minutes, kept until the start.
    if (settings.startOfRecord != 0 && settings.pretrigger > 0.0f && blockDuration_ > 0) {
        const double ticks = static_cast<double>(settings.pretrigger) * 600000000.0;
        const double blocks = std::floor(ticks / static_cast<double>(blockDuration_));
        // A ring beyond memory's reach is refused rather than attempted.
        const double bytes = blocks * static_cast<double>(frame_.size() + preview_.ByteCount());
        if (blocks >= 1.0 && bytes < 2e9) {
            ringBlocks_ = static_cast<std::size_t>(blocks);
            frameRing_.assign(ringBlocks_ * frame_.size(), 0);
            previewRing_.assign(ringBlocks_ * preview_.ByteCount(), 0);
        }
    }
}

void RecordWriter::FreeRings() {
    ringBlocks_ = 0;
    ringPos_ = 0;
    ringWrapped_ = false;
    ringTime_ = 0;
    frameRing_.clear();
    frameRing_.shrink_to_fit();
    previewRing_.clear();
    previewRing_.shrink_to_fit();
}

void RecordWriter::KeepInRings() {
    if (ringBlocks_ == 0) return;
    if (!frame_.empty()) std::memcpy(&frameRing_[ringPos_ * frame_.size()], frame_.data(), frame_.size());
    if (preview_.ByteCount() > 0)
        std::memcpy(&previewRing_[ringPos_ * preview_.ByteCount()], preview_.Bytes(), preview_.ByteCount());
    if (++ringPos_ >= ringBlocks_) {
        ringPos_ = 0;
        ringWrapped_ = true;
    }
}

bool RecordWriter::WriteRings() {
    if (ringBlocks_ == 0) return true;
    const std::size_t first = ringWrapped_ ? ringPos_ : 0;
    const std::size_t count = ringWrapped_ ? ringBlocks_ : ringPos_;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t slot = (first + k) % ringBlocks_;
        if (!recorder_->WriteData(&frameRing_[slot * frame_.size()], frame_.size()) ||
            !recorder_->WritePreview(&previewRing_[slot * preview_.ByteCount()], preview_.ByteCount()))
            return false;
    }
    return true;
}

bool RecordWriter::CheckStart() {
    const SignalAnalysis::ModuleStepData& d = hub_->Data();
    if (settings_.startOfRecord == 1) {
        const std::uint8_t* marks = d.triggerFlags[0];
        if (!marks) return false;
        return std::any_of(marks, marks + d.stepLength, [](std::uint8_t m) { return m != 0; });
    }
    if (settings_.startOfRecord == 2) {
        const int c = settings_.trigChannel & 3;
        const double* x = d.samples[c];
        if (!x) return false;
        const double level = settings_.trigLevel;
        for (int i = 0; i < d.stepLength; ++i)
            if (std::fabs(x[i]) >= level) return true;
        return false;
    }
    return true;
}

void RecordWriter::BuildFrame() {
    const SignalAnalysis::ModuleStepData& d = hub_->Data();
    std::uint8_t* out = frame_.data();
    const std::uint8_t* marks = d.triggerFlags[0];
    for (int g = 0; g + 8 <= stepLength_; g += 8) {
        std::uint8_t marker = 0;
        for (int l = 0; l < 8; ++l) {
            const int i = g + l;
            for (int c = 0; c < 4; ++c) {
                if (!buffer_->ac[static_cast<std::size_t>(c)].used) continue;
                frames::encode_sample24(d.samples[c][i], acScale_[c], out);
                out += 3;
            }
            if (marks && marks[i]) marker = static_cast<std::uint8_t>(marker | (1u << l));
        }
        *out++ = marker;
    }
    std::uint8_t* header = frame_.data() + frame_.size() - 16;
    std::fill(header, header + 16, std::uint8_t{0});
    header[0] = 'Q';
    header[1] = 'M';
    header[2] = '7';
    if (restartFrame_) {
        // The first frame after a restart marks the seam.
        header[0] = 0;
        restartFrame_ = false;
    }
    header[3] = counter_++;
    for (int c = 0; c < 4; ++c) {
        const auto& v = buffer_->dc[static_cast<std::size_t>(c)];
        if (!v.used) continue;
        // The board's own DC word: the value is the input's millivolts as the board sent them
        // (the sensor's offset and sensitivity are applied only when it is shown or measured).
        const std::uint16_t w = frames::encode_dc_word(v.value);
        header[7 + 2 * c] = static_cast<std::uint8_t>(w >> 8);
        header[8 + 2 * c] = static_cast<std::uint8_t>(w & 0xFF);
    }
    std::uint8_t x = 0;
    for (int i = 0; i < 15; ++i) x = static_cast<std::uint8_t>(x ^ header[i]);
    header[15] = x;
}

void RecordWriter::WriteStep(std::uint64_t time, std::int32_t, const RecordChannelFlags* flags) {
    if (done || !buffer_ || !hub_ || !recorder_) return;
    if (!triggered_ && CheckStart()) {
        triggered_ = true;
        // The record starts with the oldest block the rings kept.
        if (!recorder_->Begin(time - static_cast<std::uint64_t>(ringTime_)) || !WriteRings()) {
            done = true;
            return;
        }
        elapsed_ = ringTime_;
        FreeRings();
    }
    if (triggered_) {
        elapsed_ += blockDuration_;
        if (maxDuration_ > 0 && elapsed_ >= maxDuration_) done = true;
    } else if (ringBlocks_ > 0 && !ringWrapped_) {
        ringTime_ += blockDuration_;
    }
    const SignalAnalysis::ModuleStepData& d = hub_->Data();
    {
        std::lock_guard g(buffer_->GetLock());
        for (int c = 0; c < 4; ++c) {
            auto& a = buffer_->ac[static_cast<std::size_t>(c)];
            if (!a.used || d.stepLength <= 0) continue;
            std::copy_n(d.samples[c], d.stepLength, a.samples.begin());
            const auto mm = std::minmax_element(a.samples.begin(), a.samples.end());
            a.minimum = *mm.first;
            a.maximum = *mm.second;
            if (flags) a.SetFlags(flags->ac[c][0], flags->ac[c][1]);
        }
        for (int c = 0; c < 4; ++c) {
            auto& v = buffer_->dc[static_cast<std::size_t>(c)];
            if (!v.used) continue;
            v.value = d.dcValues[c];
            if (flags) v.SetFlag(flags->dc[c]);
        }
        if (buffer_->tacho.used) buffer_->tacho.value = hub_->StepSpeed() > 0.0 ? hub_->StepSpeed() : hub_->PulseSpeed();
        buffer_->recordedAmount = elapsed_;
        buffer_->maxDuration = maxDuration_;
        buffer_->startByte = triggered_ ? 0 : 1;  // waiting for the start
        buffer_->speedFlag = speedFlag ? 1 : 0;
        // Without a limit the screens treat every block as the last one.
        buffer_->finished = maxDuration_ > 0 ? (done ? 1 : 0) : 1;
        // The screens redraw the live values and the status only for a buffer marked new.
        buffer_->MarkNewRecord();
    }
    BuildFrame();
    preview_.Fill();
    if (!triggered_) {
        KeepInRings();
    } else if (!recorder_->WriteData(frame_.data(), frame_.size()) ||
               !recorder_->WritePreview(preview_.Bytes(), preview_.ByteCount())) {
        // The record keeps what was written.
        done = true;
    }
}

void RecordWriter::Close() {
    if (closed_) return;
    closed_ = true;
    if (recorder_ && buffer_ && triggered_) {
        std::uint8_t status[32] = {};
        {
            std::lock_guard g(buffer_->GetLock());
            for (int c = 0; c < 4; ++c) {
                const auto& a = buffer_->ac[static_cast<std::size_t>(c)];
                if (a.used) {
                    status[17 + c] = a.latched[0];
                    status[21 + c] = a.latched[1];
                }
                const auto& v = buffer_->dc[static_cast<std::size_t>(c)];
                if (v.used) status[25 + c] = v.latched;
            }
        }
        recorder_->WriteTail(status, sizeof status);
    }
    FreeRings();
}
