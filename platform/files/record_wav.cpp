#include "platform/files/record_wav.h"

#include <sys/stat.h>

#include <cstring>

#include "core/files/file_time.h"
#include "core/files/paths.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/product_identity.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"

using utils::UtilsError;
using utils::UtilsErrorWinError;

namespace {

const k2210::MessagesTexts& msg() { return k2210::messages_texts(); }

CString unknown_format() { return UtilsError(msg().UnknownFormat, L"Unknown format").Front(); }

[[noreturn]] void throw_unknown_format() { throw UtilsError(msg().UnknownFormat, L"Unknown format"); }

// The unit of the table (with any of its prefixes) whose text this is; else
// a user unit of the text.
k2210::Unit unit_from_text(const std::wstring& text) {
    std::vector<k2210::Unit> candidates;
    for (int id = 2; id < k2210::kUnitCount; ++id) {
        const k2210::UnitInfo& info = k2210::get_unit_info(id);
        if (info.prefixes == nullptr) {
            candidates.emplace_back(id, k2210::kPrefixNone);
            continue;
        }
        for (const char* p = info.prefixes; *p; ++p) {
            try {
                candidates.emplace_back(id, *p == ' ' ? k2210::kPrefixNone : k2210::prefix_index_of(*p));
            } catch (const std::out_of_range&) {
            }
        }
    }
    return k2210::find_unit_by_text(text, candidates.data(), static_cast<int>(candidates.size()));
}

}  // namespace

RecordWav::RecordWav() { setup_ = k2210::raw::default_recording_setup(); }
RecordWav::~RecordWav() = default;

void RecordWav::Load(const std::wstring& path, const std::wstring& name) {
    name_ = name;
    try {
        LoadChecked(path);
    } catch (const UtilsError& e) {
        CString caption;
        caption.Format(L"%s (%s)", static_cast<const wchar_t*>(msg().CannotOpenWav), name.c_str());
        CString text;
        text.Format(L"Cannot open wav (%s)", name.c_str());
        throw UtilsError(caption, text, e);
    }
}

void RecordWav::LoadChecked(const std::wstring& path) {
    (void)unknown_format;
    // Read-only: playing a file never needs to change it.
    if (!file_.OpenRead(path.c_str())) {
        host::set_last_error_from_errno(errno, true);
        throw UtilsErrorWinError(msg().ErrOpenFile, L"Error while opening file");
    }
    file_.error = k2210::NoError;
    const int result = header_.Read(file_);
    if (file_.error != k2210::NoError) throw UtilsErrorWinError(msg().ErrReadFile, L"Error while reading file");
    if (result != k2210::WavHeader::kValid) throw_unknown_format();

    const bool bitsOk = header_.HasValidBits();
    const bool rateOk = header_.HasValidRate();
    if (!bitsOk || !rateOk) {
        CString caption, text, part;
        if (!bitsOk) {
            part.Format(L"%s (%d).", static_cast<const wchar_t*>(msg().UnsuportedValueBitsPerSample),
                        static_cast<int>(header_.bitsPerSample));
            caption += part;
            part.Format(L"Unsuported value for bits per sample (%d). ", static_cast<int>(header_.bitsPerSample));
            text += part;
        }
        if (!rateOk) {
            part.Format(L"%s (%d).", static_cast<const wchar_t*>(msg().UnsuportedValueSampleRate),
                        static_cast<int>(header_.samplesPerSec));
            caption += part;
            part.Format(L"Unsuported value for sample rate (%d). ", static_cast<int>(header_.samplesPerSec));
            text += part;
        }
        throw UtilsError(caption, text);
    }
    // The rest of the header must fit together before it sizes anything:
    // 1 to 4 channels, whole sample frames, integer PCM samples.
    sampleBytes_ = header_.bitsPerSample / 8u;
    const bool pcm = header_.formatTag == k2210::WavHeader::kFormatPcm ||
                     (header_.formatTag == k2210::WavHeader::kFormatExtensible &&
                      std::memcmp(header_.subFormat, k2210::kWavPcmSubFormat, 16) == 0);
    if (!pcm || header_.channels < 1 || header_.channels > kMaxChannels ||
        header_.blockAlign != header_.channels * sampleBytes_ || header_.samplesPerSec == 0)
        throw_unknown_format();

    dataStart_ = file_.GetPosition();
    const std::int64_t size = file_.GetSize();
    // A data size beyond the file's end (a cut file) plays what is there.
    dataEnd_ = size > dataStart_ ? std::min<std::uint64_t>(header_.dataSize, static_cast<std::uint64_t>(size - dataStart_)) : 0;
    position_ = 0;

    setup_ = k2210::raw::default_recording_setup();
    for (int i = 0; i < kMaxChannels; ++i) {
        setup_.sensors[i].sensitivity = 1.0f;
        setup_.sensors[i].unit = k2210::Sensor().unit;
        setup_.format.acChannels[i] = 0;
    }
    struct stat st {};
    FILETIME utc{};
    if (::stat(host::native_path(path).c_str(), &st) == 0) utc = host::unix_to_filetime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    FileTimeToLocalFileTime(&utc, &time_);
    int bias = 0;
    k2210::local_filetime_now_tz(bias);
    bias_ = bias;
    setup_.startTime = host::filetime_to_u64(time_);
    setup_.timeZoneBias = bias_;

    converters_.clear();
    for (int i = 0; i < header_.channels; ++i) {
        setup_.format.acChannels[i] = 1;
        double scale = k2210::kBoardFullScale;
        if (static_cast<std::size_t>(i) < header_.chInfo.size()) {
            const k2210::WavChannelInfo& info = header_.chInfo[static_cast<std::size_t>(i)];
            k2210::Sensor& s = setup_.sensors[i];
            s.icp = 0;
            s.unit = unit_from_text(info.UnitText());
            s.sensitivity = static_cast<float>(info.sensitivity);
            scale = info.scale;
        }
        try {
            converters_.push_back(k2210::make_sample_converter(scale, static_cast<int>(sampleBytes_), k2210::kBoardFullScale,
                                                               k2210::kBoardSampleBytes));
        } catch (const std::exception&) {
            throw_unknown_format();
        }
    }
    setup_.format.rate = header_.samplesPerSec;
    input_.assign(static_cast<std::size_t>(setup_.GetSamplesPerBlock()) * sampleBytes_ * header_.channels, 0);
    Reset();
}

bool RecordWav::ReadFrame(std::uint8_t* out, std::uint32_t length) {
    const std::uint32_t channels = header_.channels;
    if (input_.empty() || out == nullptr || length < GetFrameBytes()) return false;
    if (position_ + input_.size() > dataEnd_) return false;
    if (!file_.Read(input_.data(), static_cast<std::uint32_t>(input_.size()))) return false;
    position_ += input_.size();
    // 8-bit WAV samples are unsigned (offset 128): make them signed codes.
    if (sampleBytes_ == 1)
        for (std::uint8_t& b : input_) b ^= 0x80;
    const std::uint8_t* src = input_.data();
    std::uint8_t* dst = out;
    for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
        for (int k = 0; k < 8; ++k)
            for (std::uint32_t c = 0; c < channels; ++c) converters_[c]->Convert(src, dst);
        *dst++ = 0;
    }
    std::uint8_t check = 0;
    for (int i = 0; i < 15; ++i) check ^= frameHeader_[i];
    frameHeader_[15] = check;
    std::memcpy(dst, frameHeader_, 16);
    ++frameHeader_[3];
    return true;
}

bool RecordWav::Rewind() {
    file_.error = k2210::NoError;
    position_ = 0;
    return file_.Seek(dataStart_);
}

bool RecordWav::Reset() {
    BYTE signature[16];
    init_product_signature(signature);
    std::memcpy(frameHeader_, signature, 16);
    frameHeader_[3] = 0;
    return Rewind() && file_.IsOpen();
}

void RecordWav::PlaybackTime(FILETIME& time, std::int32_t& bias) {
    time = time_;
    bias = bias_;
}

k2210::Sensor* RecordWav::GetSensor(int i) { return i >= 0 && i < 4 ? &setup_.sensors[i] : nullptr; }
k2210::DcSensor* RecordWav::GetDcSensor(int i) { return i >= 0 && i < 4 ? &setup_.dcSensors[i] : &defaultDc_; }
void RecordWav::SetSensor(int i, const k2210::Sensor& sensor) {
    if (i >= 0 && i < 4) setup_.sensors[i] = sensor;
}
void RecordWav::SetDcSensor(int i, const k2210::DcSensor& sensor) {
    if (i >= 0 && i < 4) setup_.dcSensors[i] = sensor;
}
void RecordWav::SetTachoParams(int i, const k2210::TachoSensor& tacho) {
    if (i == 0) setup_.tachoSensor = tacho;
}

std::shared_ptr<RecordWav> open_wav_record(const std::wstring& name) {
    auto record = std::make_shared<RecordWav>();
    try {
        record->Load(k2210::join_path(wav_dir(), name), name);
        return record;
    } catch (const UtilsError& e) {
        e.Show();
    } catch (...) {
    }
    return nullptr;
}
