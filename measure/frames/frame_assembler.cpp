#include "measure/frames/frame_assembler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/codepage.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/frame_format.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/module_settings.h"

FrameAssembler::FrameAssembler() = default;
FrameAssembler::~FrameAssembler() = default;

void FrameAssembler::FreeBuffers() {
    frame_.clear();
    current_ = nullptr;
    modulePulses_.clear();
    status_.reset();
    pulse_ = nullptr;
    dcBlockerCount_ = 0;
    fill_ = 0;
    frameSize_ = 0;
    blockLength_ = 0;
}

void FrameAssembler::Setup(SignalSource& source, const PulseSourceSettings* pulse, bool allowTripleBlock) {
    FreeBuffers();
    status_ = source.Status();
    pulse_ = pulse;
    requested_ = &source.GivenTiming();
    const bool headerFirst = source.Facts().headerFirst;
    const bool processPulses = !(pulse && (pulse->useBinaryInput || (pulse->useAnalogChannel && pulse->useHysteresis)));
    const auto& setup = source.Settings();
    if (!decoder_.Setup(setup, headerFirst, processPulses, allowTripleBlock))
        throw std::invalid_argument("frame settings cannot be decoded");
    fill_ = 0;
    frameSize_ = decoder_.FrameSize();
    frame_.assign(frameSize_, 0);
    blockLength_ = decoder_.blockLength();
    modulePulses_.assign(blockLength_, 0);
    for (int c = 0; c < 4; ++c) icpOn_[c] = setup.sensors[c].GetIcpFlag() != 0;

    for (auto& d : dcBlockers_) d.reset();
    dcBlockerCount_ = 0;
    const double fs = setup.format.rate;
    if ((setup.format.unitMode & 0xFF) != 0) {
        for (int c = 0; c < 4; ++c) {
            if (!source.Facts().WantsHighPass(c)) continue;
            ++dcBlockerCount_;
            dcBlockers_[c] = std::make_unique<DcBlocker>();
            dcBlockers_[c]->Init(decoder_.channelData(c), static_cast<int>(blockLength_), fs);
        }
    }
    if (pulse && pulse->useHysteresis) {
        hysteresis_.InitHysteresis(pulse->triggerLevel, pulse->hysteresisWidth);
        tacho_.Configure(fs, 1.0, setup.tachoSensor.minSpeedHz, 8, 10);
    }
    single_.Init(pulse ? pulse->triggerLevel : 0.0);

    if (source.Facts().hardware) {
        try {
            for (int c = 0; c < 4; ++c) {
                sensorFilters_[c].reset();
                if (!requested_->acChannels[c]) continue;
                const char* name = setup.sensors[c].name;
                const std::wstring path =
                    sensorsFolder.empty() ? sensor_file_path(name)
                                          : join_path(sensorsFolder, host::from_utf8(name) + L".lin");
                if (!k2210::file_exists(path)) continue;
                auto filter = std::make_unique<ChannelFilter>();
                if (!filter->InitFromFile(path, fs)) throw utils::UtilsError(L"Err initializing iir", CString());
                sensorFilters_[c] = std::move(filter);
            }
        } catch (const utils::UtilsError&) {
            throw;
        } catch (...) {
            throw utils::UtilsError(L"Err starting lin", CString());
        }
    } else {
        for (auto& f : sensorFilters_) f.reset();
    }

    dcLog_.Clear();
    if (source.Facts().live && source.Entry()) {
        const std::wstring main = settingsFile.empty() ? app_settings().CurrentPath() : settingsFile;
        const std::wstring over = overrideFile.empty() ? script_ex_cfg_path() : overrideFile;
        const std::wstring folder = logFolder.empty() ? join_path(app_paths().data_dir, L"QM7log") : logFolder;
        dcLog_.Setup(main, over, folder, source.Entry()->index, instrument().acChannelsPerBoard, blockLength_,
                     setup.format.rate);
    }
}

bool FrameAssembler::Feed(const std::uint8_t*& data, std::uint32_t& length) {
    if (length == 0 || frameSize_ == 0 || !data) return false;
    current_ = nullptr;
    const std::uint32_t missing = frameSize_ - fill_;
    if (length < missing) {
        std::memcpy(frame_.data() + fill_, data, length);
        fill_ += length;
        return false;
    }
    std::memcpy(frame_.data() + fill_, data, missing);
    fill_ = 0;
    data += missing;
    length -= missing;
    return true;
}

bool FrameAssembler::FeedInPlace(const std::uint8_t*& data, std::uint32_t& length) {
    if (fill_ != 0 || length < frameSize_ || frameSize_ == 0 || !data) return Feed(data, length);
    current_ = data;
    data += frameSize_;
    length -= frameSize_;
    return true;
}

int FrameAssembler::CheckHeader(bool checkNumber, std::uint8_t& expected, bool& synced) const {
    if (frameSize_ == 0) return kHeaderMagic;
    const std::uint8_t* h = Header();
    const int r = frames::check_frame_header(h);
    if (r != 0) return r;
    if (!checkNumber) return kHeaderOk;
    if (!synced) {
        expected = static_cast<std::uint8_t>(h[3] + 1);
        synced = true;
        return kHeaderOk;
    }
    if (h[3] != expected) return kHeaderNumber;
    ++expected;
    return kHeaderOk;
}

bool FrameAssembler::Decode() {
    if (frameSize_ == 0) return true;
    decoder_.DecodeFrame(Frame());
    if (!decoder_.IsBlockComplete()) return true;
    const int n = static_cast<int>(blockLength_);
    const auto& setup = decoder_.Settings();
    for (int c = 0; c < 4; ++c) {
        if (requested_ && requested_->acChannels[c] && status_) {
            status_->ReportAcOverload(c, decoder_.rawAcOverload(c));
            status_->ReportIcp(c, icpOn_[c] && decoder_.rawIcpFault(c));
        }
        if (setup.format.acChannels[c] && dcBlockers_[c]) dcBlockers_[c]->Run();
        if (sensorFilters_[c]) sensorFilters_[c]->ApplyInPlace(decoder_.channelData(c), n);
    }
    if (status_)
        for (int c = 0; c < 4; ++c) status_->ReportDcOverload(c, decoder_.rawDcOverload(c));
    dcLog_.OnBlock(decoder_);

    std::uint8_t* out = modulePulses_.data();
    const PulseSourceSettings* p = pulse_;
    if (p && p->useBinaryInput) std::copy(decoder_.binary_.begin(), decoder_.binary_.end(), out);
    const int ch = p ? (p->analogChannel & 3) : 0;
    const double* x = decoder_.channelData(ch);
    if (p && p->useHysteresis) {
        for (int k = 0; k < n; ++k) {
            const bool b = hysteresis_.Step(x[k]);
            decoder_.binary_[k] = b ? 1 : 0;
            bool pulse = false;
            tacho_.Step(b, &pulse);
            decoder_.pulses_[k] = pulse ? 1 : 0;
            decoder_.speed_[k] = tacho_.Rate();
        }
        decoder_.speedUpdated_ = tacho_.Changed();
        tacho_.ClearChanged();
    }
    if (p && p->useBinaryInput) {
    } else if (p && p->useDecoderPulses) {
        std::copy(decoder_.pulses_.begin(), decoder_.pulses_.end(), out);
    } else if (p && p->useAnalogChannel) {
        if (p->useHysteresis) std::copy(decoder_.pulses_.begin(), decoder_.pulses_.end(), out);
        else
            for (int k = 0; k < n; ++k) out[k] = single_.Step(x[k]) ? 1 : 0;
    } else {
        std::fill(modulePulses_.begin(), modulePulses_.end(), 0);
    }
    return true;
}

bool FrameAssembler::ReportHeader(const CString& board, int result, std::uint8_t expected) {
    const std::uint8_t* h = Header();
    CString bytes;
    for (int i = 0; i < 16; ++i) {
        CString b;
        b.Format(L"%02x ", static_cast<unsigned>(h[i]));
        bytes += b;
    }
    CString line;
    switch (result) {
        case kHeaderOk:
            if (settings_records().log.logDataHeads) main_log().Log(0, L"%s: HEAD OK %s", board, bytes);
            return true;
        case kHeaderMagic: line.Format(L"%s: HEAD ERROR SIGN %s", board, bytes); break;
        case kHeaderChecksum: {
            std::uint8_t x = 0;
            for (int i = 0; i < 15; ++i) x ^= h[i];
            line.Format(L"%s: HEAD ERROR CHSUM (%02X calculated, %02X obtained)  %s", board, static_cast<unsigned>(x),
                        static_cast<unsigned>(h[15]), bytes);
            break;
        }
        case kHeaderNumber:
            line.Format(L"%s: HEAD ERROR NR (%02X expected, %02X obtained, %02X)  %s", board,
                        static_cast<unsigned>(expected), static_cast<unsigned>(h[3]),
                        static_cast<unsigned>(static_cast<std::uint8_t>(h[3] - expected)), bytes);
            break;
        default: line.Format(L"%s: HEAD ERROR UNKNOWN%s", board, bytes); break;
    }
    main_log().Log(0, line);
    ++rejected_;
    if (status_) status_->ReportError(17, false, CString());
    return false;
}

void FrameAssembler::Reset() {
    decoder_.Reset();
    single_.Arm();
    tacho_.Reset();
    fill_ = 0;
    dcLog_.ResetCounter();
}

int FrameAssembler::SettleSeconds() const {
    for (const auto& f : sensorFilters_)
        if (f) return 3;
    return dcBlockerCount_ > 0 ? 2 : 0;
}
