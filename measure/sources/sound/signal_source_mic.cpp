#include "measure/sources/sound/signal_source_mic.h"

#include <cstring>

#include "core/files/file_time.h"
#include "host/thread.h"
#include "host/time.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/source_registry.h"
#include "platform/base/logger.h"

namespace {

SourceFacts mic_facts() {
    SourceFacts f;
    f.name = L"SOUND CARD";
    f.hardware = false;
    f.live = true;
    f.playback = false;
    f.headerFirst = false;
    f.rate = SignalSourceMic::kRate;
    f.acceptedRates = {SignalSourceMic::kRate};
    // Rates derived from 65536 by factors of 2 and 3: the powers of two.
    f.derivableRates.clear();
    for (std::uint32_t r = 1; r <= SignalSourceMic::kRate; r *= 2) f.derivableRates.push_back(r);
    f.acChannels = 0x0F;
    f.dcChannels = 0;
    f.markerChannel = false;
    f.highPassChannels = 0;
    return f;
}

}  // namespace

std::unique_ptr<SignalSource> make_sound_card_source(const SourceRequest&) {
    return std::make_unique<SignalSourceMic>();
}

SignalSourceMic::SignalSourceMic() : SignalSource(mic_facts()) {
    setup_.format.rate = kRate;
    setup_.formatCode = 2;
    setup_.blockLength = kGroups;
    setup_.blockHeaderBytes = kHeaderBytes;
}

SignalSourceMic::~SignalSourceMic() {
    // The reading thread owns the device: it ends first.
    StopReading();
    capture_.Close();
}

bool SignalSourceMic::Disconnect() { return true; }

void SignalSourceMic::Log(const CString& text) const {
    main_log().Log(0, L"Mic (%d): %s", static_cast<int>(GetCurrentThreadId()), text);
}

void SignalSourceMic::LogError(const char* operation, const std::string& text) const {
    main_log().Log(0, L"Mic error: %S (%S)", operation, text.c_str());
}

int SignalSourceMic::EnabledChannels() const {
    int n = 0;
    for (int c = 0; c < 4; ++c)
        if (setup_.GetAcFlag(c)) ++n;
    return n;
}

std::uint32_t SignalSourceMic::BufferBytes() const {
    return static_cast<std::uint32_t>(EnabledChannels()) * 8 * kGroups * 3;
}

std::uint32_t SignalSourceMic::FrameBytes() const {
    return (24 * static_cast<std::uint32_t>(EnabledChannels()) + 1) * kGroups + kHeaderBytes;
}

bool SignalSourceMic::SetTiming(const TimingRecord& timing) {
    givenTiming_ = timing;
    for (int c = 0; c < 4; ++c) setup_.format.acChannels[c] = timing.acChannels[c];
    return true;
}

bool SignalSourceMic::Setup() {
    if (!entry_) return false;
    for (int c = 0; c < 4; ++c) {
        if (const k2210::Sensor* s = entry_->Channel(c)) setup_.sensors[c] = *s;
        if (const k2210::DcSensor* s = entry_->ChannelCalib(c)) setup_.dcSensors[c] = *s;
    }
    if (const k2210::TachoSensor* t = entry_->Tacho(0)) setup_.tachoSensor = *t;
    setup_.startTime = host::filetime_to_u64(k2210::local_filetime_now());
    return true;
}

bool SignalSourceMic::StartTransfer(std::uint32_t) {
    StopReading();
    const std::uint32_t f = FrameBytes();
    const std::uint32_t rtmin = f * (kRate / (8 * kGroups) + 1);
    Alloc(f, kRingBytes, rtmin, 2 * rtmin);
    return StartReading();
}

bool SignalSourceMic::StopTransfer() {
    run_ = false;
    Log(L"stop transfer");
    return true;
}

bool SignalSourceMic::OnBufferFull() {
    Log(L"input buffer full");
    run_ = false;
    return false;
}

void SignalSourceMic::BuildFrame(const std::uint8_t* buffer, std::uint8_t* frame, std::uint8_t number) const {
    const std::size_t set = 3 * static_cast<std::size_t>(EnabledChannels());
    std::size_t at = 0;
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        std::memcpy(frame + at, buffer + g * 8 * set, 8 * set);
        at += 8 * set;
        frame[at++] = 0;  // no pulse input
    }
    std::uint8_t* h = frame + at;
    std::memset(h, 0, kHeaderBytes);
    h[0] = 'Q';
    h[1] = 'M';
    h[2] = '7';
    h[3] = number;
    std::uint8_t x = 0;
    for (int i = 0; i < 15; ++i) x ^= h[i];
    h[15] = x;
}

bool SignalSourceMic::OnReadingStart() {
    resets_ = 0;
    closes_ = 0;
    frameNumber_ = 0;
    Log(L"starting...");
    const int n = EnabledChannels();
    std::string error;
    const int device = entry_ ? entry_->deviceId : -1;
    if (n == 0 || !capture_.Open(device, static_cast<int>(kRate), n, error)) {
        LogError("open", n == 0 ? std::string("no channel") : error);
        return false;
    }
    buffer_.assign(BufferBytes(), 0);
    capture_.Start();
    Log(L"started...");
    Log(L"msg open");
    return true;
}

void SignalSourceMic::ResetDevice() {
    Log(L"reset");
    capture_.Reset();
    ++resets_;
}

void SignalSourceMic::CloseDevice() {
    if (!capture_.IsOpen()) return;
    Log(L"close");
    capture_.Close();
    ++closes_;
}

bool SignalSourceMic::FillBlock(std::uint8_t* block, std::uint32_t) {
    const std::size_t got = capture_.Read(buffer_.data(), buffer_.size(), kReadTimeoutMs);
    // A stop during the read drops the buffer.
    if (!run_) return false;
    if (got != buffer_.size()) {
        run_ = false;
        error_ = true;
        LogError("reading data", "the device delivered no data");
        if (status_) status_->ReportError(14, true, CString());
        return false;
    }
    BuildFrame(buffer_.data(), block, frameNumber_++);
    return true;
}

bool SignalSourceMic::OnReadingStop() {
    ResetDevice();
    CloseDevice();
    Log(L"msg close");
    return true;
}
