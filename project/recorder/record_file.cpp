#include "project/recorder/record_file.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>

#include "core/io/stream.h"
#include "measure/frames/raw_frame_decoder.h"
#include "measure/instrument/unit_cache.h"
#include "measure/sources/playback/board_playback.h"

// ------------------------------------------------------------ channel entry

void ChannelEntry::Allocate(std::size_t points) {
    workMin.assign(points, DBL_MAX);
    workMax.assign(points, -DBL_MAX);
    shownMin.assign(points, 0.0);
    shownMax.assign(points, 0.0);
}

void ChannelEntry::ResetWorking() {
    std::fill(workMin.begin(), workMin.end(), DBL_MAX);
    std::fill(workMax.begin(), workMax.end(), -DBL_MAX);
}

CString ChannelEntry::StatusText() const {
    CString text;
    if (icpError) text = L"ICP error";
    if (overload) {
        if (!text.IsEmpty()) text += L", ";
        text += L"overload";
    }
    return text;
}

// ------------------------------------------------------------ preview reader

bool RecordPreviewReader::Load(RecordFile* record, bool headerAtStart) {
    Clear();
    error_.clear();
    if (record == nullptr) {
        error_ = L"invalid arg";
        return false;
    }
    if (!record->GetDataPath(dataPath_) || !record->GetPreviewPath(previewPath_)) {
        error_ = L"record not opened";
        return false;
    }
    setup_ = record->PlaybackSetup();
    headerAtStart_ = headerAtStart;
    blockCount_ = static_cast<std::int64_t>(record->GetBlockCount());
    previewCount_ = static_cast<std::int64_t>(record->GetPreviewCount());
    samplesPerBlock_ = static_cast<std::int64_t>(setup_.GetSamplesPerBlock());
    totalSamples_ = blockCount_ * samplesPerBlock_;
    blockBytes_ = static_cast<std::int64_t>(record->GetBlockBytes());
    recordBytes_ = record->GetPreviewBytes();
    blockDuration_ = record->GetBlockDuration();
    if (totalSamples_ <= 0) {
        error_ = L"no data";
        return false;
    }
    workMarks_.assign(kMaxPoints, 0);
    shownMarks_.assign(kMaxPoints, 0);
    const k2210::RecordTail& tail = record->tail;
    for (int c = 0; c < 4; ++c) {
        if (!setup_.GetAcFlag(c)) continue;
        ChannelEntry e;
        e.kind = ChannelEntry::kAc;
        e.channel = c;
        e.icpError = tail.acStatus1[c] != 0;
        e.overload = tail.acStatus2[c] != 0;
        e.Allocate(kMaxPoints);
        ac_.push_back(std::move(e));
    }
    for (int c = 0; c < 4; ++c) {
        if (!setup_.GetDcFlag(c)) continue;
        ChannelEntry e;
        e.kind = ChannelEntry::kDc;
        e.channel = c;
        e.overload = tail.dcStatus[c] != 0;
        e.Allocate(kMaxPoints);
        dc_.push_back(std::move(e));
    }
    if (setup_.HasExtraChannel()) {
        ChannelEntry e;
        e.kind = ChannelEntry::kTacho;
        e.Allocate(kMaxPoints);
        tacho_.push_back(std::move(e));
    }
    if (EntryCount() == 0) {
        error_ = L"no measurements in preview";
        Clear();
        return false;
    }
    SetWholeRange();
    return true;
}

void RecordPreviewReader::SetRange(std::int64_t first, std::int64_t last) {
    Stop();
    {
        std::lock_guard<std::mutex> guard(lock_);
        filled_ = 0;
    }
    shown_ = 0;
    if (EntryCount() == 0) return;
    if (first < 0) first = 0;
    if (last > totalSamples_ - 1) last = totalSamples_ - 1;
    if (first >= last) {
        first = 0;
        last = totalSamples_ - 1;
    }
    std::fill(workMarks_.begin(), workMarks_.end(), 0);
    for (auto* list : {&tacho_, &dc_, &ac_})
        for (ChannelEntry& e : *list) e.ResetWorking();
    firstSample_ = first;
    lastSample_ = last;
    firstBlock_ = std::min(first / samplesPerBlock_, blockCount_ - 1);
    lastBlock_ = std::min(last / samplesPerBlock_, blockCount_ - 1);
    spanBlocks_ = lastBlock_ - firstBlock_ + 1;
    sampleCount_ = last - first + 1;
    if (spanBlocks_ <= kMaxPoints) {
        pointCount_ = std::min(sampleCount_, kMaxPoints);
        fromPreview_ = false;
    } else {
        pointCount_ = kMaxPoints;
        fromPreview_ = previewCount_ == blockCount_ && recordBytes_ > 0;
    }
    running_ = true;
    busy_ = true;
    try {
        thread_ = std::thread([this] { fromPreview_ ? PreviewLoader() : RawLoader(); });
    } catch (const std::system_error&) {
        running_ = false;
        busy_ = false;
    }
}

void RecordPreviewReader::Finish(std::int64_t reached) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        filled_ = std::min(reached, pointCount_);
    }
    busy_ = false;
}

std::int64_t RecordPreviewReader::PrimingBlocks() const {
    if (tacho_.empty() || firstBlock_ <= 0 || samplesPerBlock_ <= 0) return 0;
    // The speed is measured from the pulses: a span that starts inside the record needs the
    // last periods before it, or its speed row read 0 until its own pulses had come. Three
    // periods at the slowest speed the sensor is set to; without one, all before the span.
    const double fMin = setup_.tachoSensor.minSpeedHz;
    std::int64_t blocks = firstBlock_;
    if (fMin > 0.0 && setup_.format.rate > 0) {
        const double samples = 3.0 / fMin * setup_.format.rate;
        blocks = static_cast<std::int64_t>(std::ceil(samples / static_cast<double>(samplesPerBlock_))) + 1;
    }
    return std::clamp<std::int64_t>(blocks, 0, std::min(firstBlock_, kMaxPoints));
}

void RecordPreviewReader::RawLoader() {
    std::int64_t reached = 0;
    k2210::StreamFile data;
    RawFrameDecoder decoder;
    const std::int64_t fromBlock = firstBlock_ - PrimingBlocks();
    const bool ok = data.OpenRead(dataPath_.c_str()) && data.Seek(fromBlock * blockBytes_) &&
                    decoder.Setup(setup_, headerAtStart_, setup_.HasExtraChannel(), false) &&
                    static_cast<std::int64_t>(decoder.FrameSize()) == blockBytes_;
    if (!ok) {
        Finish(0);
        return;
    }
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockBytes_));
    bool done = false;
    for (std::int64_t b = fromBlock; running_ && !done && b <= lastBlock_; ++b) {
        if (!data.Read(block.data(), static_cast<std::uint32_t>(block.size()))) break;
        decoder.DecodeFrame(block.data());
        if (b < firstBlock_) continue;  // only the speed's history
        for (std::int64_t i = 0; i < samplesPerBlock_; ++i) {
            const std::int64_t sample = b * samplesPerBlock_ + i;
            if (sample < firstSample_) continue;
            if (sample > lastSample_) {
                done = true;
                break;
            }
            const std::int64_t p = PointOfSample(sample);
            const auto at = static_cast<std::size_t>(p);
            if (decoder.binary()[i] & 1) workMarks_[at] = 1;
            for (ChannelEntry& e : ac_) {
                const double v = decoder.channelData(e.channel)[i];
                e.workMin[at] = std::min(e.workMin[at], v);
                e.workMax[at] = std::max(e.workMax[at], v);
            }
            for (ChannelEntry& e : dc_) {
                const k2210::DcSensor& s = setup_.dcSensors[e.channel];
                const double v = (decoder.dcValue(e.channel) - s.offset) / (s.sensitivity != 0.0f ? s.sensitivity : 1.0f);
                e.workMin[at] = std::min(e.workMin[at], v);
                e.workMax[at] = std::max(e.workMax[at], v);
            }
            for (ChannelEntry& e : tacho_) {
                const double v = decoder.speed()[i];
                e.workMin[at] = std::min(e.workMin[at], v);
                e.workMax[at] = std::max(e.workMax[at], v);
            }
            reached = p + 1;
        }
        std::lock_guard<std::mutex> guard(lock_);
        filled_ = std::max<std::int64_t>(reached - 1, 0);
    }
    Finish(reached);
}

void RecordPreviewReader::PreviewLoader() {
    std::int64_t reached = 0;
    k2210::StreamFile preview;
    if (!preview.OpenRead(previewPath_.c_str()) || !preview.Seek(firstBlock_ * recordBytes_)) {
        Finish(0);
        return;
    }
    std::vector<float> record(static_cast<std::size_t>(recordBytes_) / 4);
    for (std::int64_t b = firstBlock_; running_ && b <= lastBlock_; ++b) {
        if (!preview.Read(record.data(), static_cast<std::uint32_t>(recordBytes_))) break;
        const auto at = static_cast<std::size_t>(PointOfBlock(b));
        std::size_t f = 0;
        auto widen = [&](ChannelEntry& e, double lo, double hi) {
            e.workMin[at] = std::min(e.workMin[at], lo);
            e.workMax[at] = std::max(e.workMax[at], hi);
        };
        for (ChannelEntry& e : tacho_) {
            if (f < record.size()) widen(e, record[f], record[f]);
            ++f;
        }
        for (ChannelEntry& e : dc_) {
            if (f < record.size()) widen(e, record[f], record[f]);
            ++f;
        }
        for (ChannelEntry& e : ac_) {
            if (f + 1 < record.size()) widen(e, record[f], record[f + 1]);
            f += 2;
        }
        reached = static_cast<std::int64_t>(at) + 1;
        std::lock_guard<std::mutex> guard(lock_);
        filled_ = std::max<std::int64_t>(reached - 1, 0);
    }
    Finish(reached);
}

std::int64_t RecordPreviewReader::CopyToDisplay() {
    std::int64_t filled;
    {
        std::lock_guard<std::mutex> guard(lock_);
        filled = filled_;
        if (filled > 0) {
            const auto n = static_cast<std::size_t>(filled);
            std::copy_n(workMarks_.begin(), n, shownMarks_.begin());
            for (auto* list : {&tacho_, &dc_, &ac_})
                for (ChannelEntry& e : *list) {
                    std::copy_n(e.workMin.begin(), n, e.shownMin.begin());
                    std::copy_n(e.workMax.begin(), n, e.shownMax.begin());
                }
        }
    }
    shown_ = std::min(std::max(shown_, filled), pointCount_);
    if (!busy_) shown_ = filled;
    return shown_;
}

void RecordPreviewReader::Stop() {
    running_ = false;
    while (busy_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (thread_.joinable()) thread_.join();
}

void RecordPreviewReader::WaitIdle() {
    while (busy_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (thread_.joinable()) thread_.join();
}

void RecordPreviewReader::Clear() {
    Stop();
    tacho_.clear();
    dc_.clear();
    ac_.clear();
    blockCount_ = previewCount_ = totalSamples_ = 0;
    pointCount_ = filled_ = shown_ = 0;
}

const ChannelEntry* RecordPreviewReader::GetEntry(std::size_t row) const {
    if (row < tacho_.size()) return &tacho_[row];
    row -= tacho_.size();
    if (row < dc_.size()) return &dc_[row];
    row -= dc_.size();
    return row < ac_.size() ? &ac_[row] : nullptr;
}

std::int64_t RecordPreviewReader::BlockOfSample(std::int64_t sample) const {
    if (samplesPerBlock_ <= 0) return 0;
    return std::clamp<std::int64_t>(sample / samplesPerBlock_, 0, std::max<std::int64_t>(blockCount_ - 1, 0));
}
std::int64_t RecordPreviewReader::FirstSampleOfBlock(std::int64_t block) const {
    return std::clamp<std::int64_t>(block * samplesPerBlock_, 0, std::max<std::int64_t>(totalSamples_ - 1, 0));
}
std::int64_t RecordPreviewReader::PointOfSample(std::int64_t sample) const {
    if (sampleCount_ <= 0 || pointCount_ <= 0) return 0;
    return std::clamp<std::int64_t>((sample - firstSample_) * pointCount_ / sampleCount_, 0, pointCount_ - 1);
}
std::int64_t RecordPreviewReader::PointOfBlock(std::int64_t block) const {
    if (spanBlocks_ <= 0 || pointCount_ <= 0) return 0;
    return std::clamp<std::int64_t>((block - firstBlock_) * pointCount_ / spanBlocks_, 0, pointCount_ - 1);
}
std::int64_t RecordPreviewReader::BlockOfPoint(std::int64_t point) const {
    if (pointCount_ <= 0) return firstBlock_;
    return std::clamp<std::int64_t>(point * spanBlocks_ / pointCount_ + firstBlock_, firstBlock_, lastBlock_);
}
std::uint64_t RecordPreviewReader::TimeOfSample(std::int64_t sample) const {
    if (samplesPerBlock_ <= 0 || sample < 0) return 0;
    const auto whole = static_cast<std::uint64_t>(sample / samplesPerBlock_);
    const auto rest = static_cast<std::uint64_t>(sample % samplesPerBlock_);
    return blockDuration_ * whole + blockDuration_ * rest / static_cast<std::uint64_t>(samplesPerBlock_);
}
std::uint64_t RecordPreviewReader::SpanDuration(std::int64_t first, std::int64_t last) const {
    return TimeOfSample(last) - TimeOfSample(first);
}

// ---------------------------------------------------------------- the file

RecordFile::RecordFile() { setup_.SetDefaults(); }

RecordFile::~RecordFile() { RecordFile::Close(); }

bool RecordFile::Open(const std::wstring& folder, const std::wstring& projectName, bool loadPreview) {
    {
        std::lock_guard<std::mutex> guard(positionLock_);
        currentBlock_ = startBlock_ = 0;
        positionSet_ = true;
    }
    if (ProjectRecorder::Open(folder, projectName) != k2210::NoError) return false;
    setup_ = format.setup;
    const std::uint64_t blocks = GetBlockCount();
    lastBlock_ = blocks > 0 ? blocks - 1 : 0;
    headerAtStart_ = OpenData() == k2210::NoError && HasBlockHeader();
    CloseData();
    if (loadPreview && reader_.EntryCount() == 0) LoadReader();
    return true;
}

void RecordFile::Close() {
    reader_.Clear();
    ProjectRecorder::Close();
}

void RecordFile::LoadReader() {
    if (reader_.Load(this, headerAtStart_)) {
        std::lock_guard<std::mutex> guard(channelLock_);
        selected_ = 0;
        // The first AC entry: after the tacho and DC entries.
        for (std::size_t row = 0; reader_.GetEntry(row); ++row)
            if (reader_.GetEntry(row)->kind == ChannelEntry::kAc) {
                selected_ = row;
                break;
            }
    }
}

void RecordFile::LoadPreviewIfEmpty() {
    if (reader_.EntryCount() == 0) LoadReader();
}

bool RecordFile::StartReading(std::uint32_t preroll) {
    if (OpenData() != k2210::NoError) return false;
    idle_ = false;
    std::lock_guard<std::mutex> guard(positionLock_);
    if (!positionSet_) {
        if (startMode_ == kFromBeginning) currentBlock_ = 0;
        else if (startMode_ == kFromLastStart) currentBlock_ = startBlock_;
    }
    if (currentBlock_ >= lastBlock_) currentBlock_ = 0;
    startBlock_ = currentBlock_;
    currentBlock_ -= std::min<std::uint64_t>(preroll, currentBlock_);
    SeekBlock(currentBlock_);
    positionSet_ = false;
    return true;
}

void RecordFile::StopReading() {
    CloseData();
    idle_ = true;
}

bool RecordFile::ReadBlock(std::uint8_t* buffer, std::uint32_t bytes) {
    return buffer != nullptr && ReadData(buffer, bytes) == k2210::NoError;
}

bool RecordFile::ReadFrame(std::uint8_t* out, std::uint32_t length) {
    const std::uint64_t bytes = GetBlockBytes();
    if (bytes == 0 || bytes > length) return false;
    return ReadBlock(out, static_cast<std::uint32_t>(bytes));
}

void RecordFile::NextBlock() {
    std::lock_guard<std::mutex> guard(positionLock_);
    if (++currentBlock_ > lastBlock_) currentBlock_ = 0;
}

bool RecordFile::Rewind() { return SeekBlock(0); }

void RecordFile::SetPosition(std::uint64_t block) {
    if (!idle_) return;
    std::lock_guard<std::mutex> guard(positionLock_);
    positionSet_ = true;
    currentBlock_ = std::min(block, lastBlock_);
}

std::uint64_t RecordFile::GetPosition() {
    std::lock_guard<std::mutex> guard(positionLock_);
    return currentBlock_;
}

FILETIME RecordFile::GetPositionTime() {
    std::lock_guard<std::mutex> guard(positionLock_);
    return GetBlockTime(currentBlock_);
}

bool RecordFile::IsAtStart() {
    std::lock_guard<std::mutex> guard(positionLock_);
    return currentBlock_ == 0 && startBlock_ == 0;
}

std::uint64_t RecordFile::GetDuration() { return GetTotalDuration(); }

void RecordFile::PlaybackTime(FILETIME& time, std::int32_t& bias) {
    time = GetPositionTime();
    bias = format.setup.timeZoneBias;
}

k2210::Sensor* RecordFile::GetSensor(int i) { return &setup_.sensors[i >= 0 && i < 4 ? i : 0]; }
void RecordFile::SetSensor(int i, const k2210::Sensor& sensor) {
    if (i >= 0 && i < 4) setup_.sensors[i] = sensor;
}
k2210::DcSensor* RecordFile::GetDcSensor(int i) { return &setup_.dcSensors[i >= 0 && i < 4 ? i : 0]; }
void RecordFile::SetDcSensor(int i, const k2210::DcSensor& sensor) {
    if (i >= 0 && i < 4) setup_.dcSensors[i] = sensor;
}
void RecordFile::SetTachoSettings(int i, const k2210::TachoSensor& t) {
    if (i == 0) setup_.tachoSensor = t;
}

void RecordFile::NextChannel() {
    std::lock_guard<std::mutex> guard(channelLock_);
    if (selected_ + 1 < reader_.EntryCount()) ++selected_;
}

void RecordFile::PreviousChannel() {
    std::lock_guard<std::mutex> guard(channelLock_);
    if (selected_ > 0) --selected_;
}

const ChannelEntry* RecordFile::GetChannel() {
    std::lock_guard<std::mutex> guard(channelLock_);
    return reader_.GetEntry(selected_);
}

bool RecordFile::GetChannelScale(double& factor, double& offset, std::wstring& unit) {
    return GetChannelScale(GetChannel(), factor, offset, unit);
}

bool RecordFile::GetChannelScale(const ChannelEntry* e, double& factor, double& offset, std::wstring& unit) const {
    factor = 1.0;
    offset = 0.0;
    unit.clear();
    if (e == nullptr) return false;
    const int c = e->channel;
    if (e->kind == ChannelEntry::kAc) {
        const float mine = setup_.sensors[c].sensitivity;
        factor = mine != 0.0f ? format.setup.sensors[c].sensitivity / static_cast<double>(mine) : 1.0;
        unit = setup_.sensors[c].unit.ToText();
    } else if (e->kind == ChannelEntry::kDc) {
        const k2210::DcSensor& s = setup_.dcSensors[c];
        factor = s.sensitivity != 0.0f ? 1.0 / s.sensitivity : 1.0;
        offset = -s.offset;
        unit = s.unit.ToText();
    } else {
        const double mine = setup_.tachoSensor.pulsesPerRotation;
        factor = frequency_unit_factor() * (mine != 0.0 ? format.setup.tachoSensor.pulsesPerRotation / mine : 1.0);
        unit = frequency_unit_name();
    }
    return true;
}

k2210::Ret RecordFile::MarkPlace(std::uint64_t sample, std::uint64_t& offset, std::uint8_t& bit) {
    const std::uint64_t perBlock = setup_.GetSamplesPerBlock();
    const std::uint64_t groupBytes = setup_.GetBitsPerFrame();
    if (!IsOpen() || perBlock == 0 || sample >= GetBlockCount() * perBlock) return k2210::ValidityError;
    const std::uint64_t block = sample / perBlock;
    const std::uint64_t within = sample % perBlock;
    offset = block * GetBlockBytes() + (within / 8 + 1) * groupBytes + (headerAtStart_ ? 16u : 0u) - 1;
    bit = static_cast<std::uint8_t>(1u << (within % 8));
    return k2210::NoError;
}

k2210::Ret RecordFile::SetTachoMark(std::uint64_t sample, bool on) {
    std::uint64_t offset = 0;
    std::uint8_t bit = 0;
    const k2210::Ret place = MarkPlace(sample, offset, bit);
    if (place != k2210::NoError) return place;
    std::wstring path;
    GetDataPath(path);
    k2210::StreamFile data;
    std::uint8_t byte = 0;
    if (!data.OpenReadWrite(path.c_str()) || !data.Seek(static_cast<std::int64_t>(offset)) || !data.Read(&byte, 1))
        return data.error != k2210::NoError ? data.error : k2210::Read;
    byte = on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
    if (!data.Seek(static_cast<std::int64_t>(offset)) || !data.Write(&byte, 1)) return data.error;
    return k2210::NoError;
}

k2210::Ret RecordFile::WriteTachoMarks(double speed) {
    const double rate = setup_.GetRate();
    // A spacing below one sample would never move on.
    if (!(speed > 0.0) || !std::isfinite(speed) || !(rate / speed >= 1.0)) return k2210::ValidityError;
    const auto interval = static_cast<std::uint64_t>(rate / speed);
    const std::uint64_t perBlock = setup_.GetSamplesPerBlock();
    const std::uint64_t bytes = GetBlockBytes();
    const std::uint64_t blocks = GetBlockCount();
    if (perBlock == 0 || bytes == 0 || bytes > k2210::raw::kMaxBlockBytes) return k2210::ValidityError;
    if (blocks == 0) return k2210::NoError;  // nothing sized by the header alone
    std::wstring path;
    GetDataPath(path);
    k2210::StreamFile data;
    if (!data.OpenReadWrite(path.c_str())) return data.error;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(bytes));
    std::uint64_t next = 0;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        const std::uint64_t end = (b + 1) * perBlock;
        if (next >= end) continue;
        const auto at = static_cast<std::int64_t>(b * bytes);
        if (!data.Seek(at) || !data.Read(block.data(), static_cast<std::uint32_t>(bytes))) return data.error;
        for (; next < end; next += interval) {
            std::uint64_t offset = 0;
            std::uint8_t bit = 0;
            MarkPlace(next, offset, bit);
            block[static_cast<std::size_t>(offset - b * bytes)] |= bit;
        }
        if (!data.Seek(at) || !data.Write(block.data(), static_cast<std::uint32_t>(bytes))) return data.error;
    }
    return k2210::NoError;
}

std::shared_ptr<k2210::RecordPlayback> open_record_file(const std::wstring& folder, const std::wstring& name,
                                                        bool loadPreview) {
    auto record = std::make_shared<RecordFile>();
    if (!record->Open(folder, name, loadPreview)) return nullptr;
    return record;
}

void install_record_file_opener() { set_record_opener(&open_record_file); }
