#include "measure/sources/playback/signal_source_playback.h"

#include "core/datafile/raw_record.h"
#include "core/files/file_time.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/source_registry.h"
#include "platform/settings/instrument_globals.h"

SourceFacts playback_facts(const wchar_t* name, const k2210::RecordPlayback* file, bool headerFirst) {
    SourceFacts f;
    f.name = name;
    f.playback = true;
    f.headerFirst = headerFirst;
    if (file == nullptr) return f;
    const k2210::raw::RecordingSetup& s = file->PlaybackSetup();
    const std::uint32_t rate = s.GetRate();
    f.rate = rate;
    f.acceptedRates = {rate};
    // The timing may ask for the recorded rate divided by powers of 2 and 3.
    f.derivableRates.clear();
    for (std::uint32_t a = 1; a != 0 && rate % a == 0; a *= 2)
        for (std::uint32_t b = a; b != 0 && rate % b == 0 && b <= rate; b *= 3) f.derivableRates.push_back(rate / b);
    if (f.derivableRates.empty()) f.derivableRates.push_back(0);  // nothing derives from no rate
    f.acChannels = f.dcChannels = 0;
    for (int c = 0; c < 4; ++c) {
        if (s.GetAcFlag(c)) f.acChannels |= static_cast<std::uint8_t>(1u << c);
        if (s.GetDcFlag(c)) f.dcChannels |= static_cast<std::uint8_t>(1u << c);
    }
    f.markerChannel = s.GetExtraFlag(0);
    return f;
}

SignalSourcePlayback::SignalSourcePlayback(SourceFacts facts, std::int32_t boardType, const wchar_t* name)
    : SignalSource(std::move(facts)), boardType_(boardType), kindName_(name) {
    name_ = name;
}

SignalSourcePlayback::~SignalSourcePlayback() { StopReading(); }

bool SignalSourcePlayback::SetSettings(k2210::SignalSourceSettings* entry) {
    if (!SignalSource::SetSettings(entry)) return false;
    fileShare_.reset();
    if (entry->type == boardType_) fileShare_ = boardType_ == BoardEntry::kWav ? entry->wavFile : entry->recordReader;
    file_ = fileShare_.get();
    if (file_ == nullptr) return false;
    setup_ = file_->PlaybackSetup();
    name_ = kindName_;
    return true;
}

bool SignalSourcePlayback::Connect() {
    if (file_ != nullptr) return Disconnect();
    if (status_) status_->ReportError(1, false, CString());
    return false;
}

bool SignalSourcePlayback::Disconnect() {
    StopReading();
    return true;
}

bool SignalSourcePlayback::SetTiming(const TimingRecord& timing) {
    givenTiming_ = timing;
    return CheckTiming(timing);
}

bool SignalSourcePlayback::StartTransfer(std::uint32_t frameCount) {
    Disconnect();
    // The buffers hold 15 blocks: a block no recorder writes is a damaged
    // header, and nothing is sized by it.
    const std::uint64_t bytes = file_ ? file_->PlaybackSetup().GetBlockBytes() : 0;
    if (file_ == nullptr || bytes == 0 || bytes > k2210::raw::kMaxBlockBytes || !Prepare(frameCount)) {
        if (status_) status_->ReportError(10, false, CString());
        return false;
    }
    const auto frame = static_cast<std::uint32_t>(bytes);
    Alloc(frame, 15 * frame, 0, 0);
    return StartReading();
}

bool SignalSourcePlayback::FillBlock(std::uint8_t* block, std::uint32_t length) {
    if (file_->ReadFrame(block, length)) return true;
    if (!repeat) {
        endOfData_ = true;
        return false;
    }
    if (file_->RewindPlayback() && file_->ReadFrame(block, length)) return true;
    error_ = true;
    return false;
}

// ------------------------------------------------------------------- record

SignalSourceRec::SignalSourceRec(const k2210::SignalSourceSettings* entry)
    : SignalSourcePlayback(playback_facts(L"Rec", entry ? entry->SourceFile() : nullptr,
                                          entry && entry->SourceFile() && entry->SourceFile()->HeaderFirst()),
                           BoardEntry::kRecord, L"Rec") {}

SignalSourceRec::~SignalSourceRec() {
    StopReading();
    if (file_) file_->StopPlayback();
}

bool SignalSourceRec::Disconnect() {
    StopReading();
    if (file_) file_->StopPlayback();
    return true;
}

bool SignalSourceRec::Prepare(std::uint32_t frameCount) {
    file_->StopPlayback();
    return file_->StartPlayback(frameCount);
}

bool SignalSourceRec::ReadBlock(const std::uint8_t*& data, std::uint32_t& length) {
    if (!SignalSource::ReadBlock(data, length)) return false;
    if (file_) file_->AdvancePosition();
    return true;
}

void SignalSourceRec::StartTimes(FILETIME& dataTime, int& dataBias, FILETIME& clockTime, int& clockBias) {
    SignalSource::StartTimes(dataTime, dataBias, clockTime, clockBias);
    if (instrument_globals().currentTimeInRecords || file_ == nullptr) return;
    std::int32_t bias = 0;
    file_->PlaybackTime(dataTime, bias);
    dataBias = bias;
}

// ---------------------------------------------------------------------- WAV

SignalSourceWav::SignalSourceWav(const k2210::SignalSourceSettings* entry)
    : SignalSourcePlayback(playback_facts(L"Wav", entry ? entry->SourceFile() : nullptr, false), BoardEntry::kWav, L"Wav") {}

SignalSourceWav::~SignalSourceWav() { StopReading(); }

bool SignalSourceWav::SetSettings(k2210::SignalSourceSettings* entry) {
    if (!SignalSourcePlayback::SetSettings(entry)) return false;
    // The board's channel records (the WAV file's, as edited) are the sensors.
    for (int c = 0; c < 4; ++c)
        if (const k2210::Sensor* s = entry->Channel(c)) setup_.sensors[c] = *s;
    return true;
}

bool SignalSourceWav::Prepare(std::uint32_t) { return file_->StartPlayback(0); }

void SignalSourceWav::StartTimes(FILETIME& dataTime, int& dataBias, FILETIME& clockTime, int& clockBias) {
    SignalSource::StartTimes(dataTime, dataBias, clockTime, clockBias);
    if (file_ == nullptr) return;
    std::int32_t bias = 0;
    file_->PlaybackTime(dataTime, bias);
    dataBias = bias;
}

// ------------------------------------------------------------------- makers

std::unique_ptr<SignalSource> make_record_source(const SourceRequest& request) {
    return std::make_unique<SignalSourceRec>(&request.entry);
}

std::unique_ptr<SignalSource> make_wav_source(const SourceRequest& request) {
    return std::make_unique<SignalSourceWav>(&request.entry);
}
