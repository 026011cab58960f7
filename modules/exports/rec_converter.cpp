#include "modules/exports/rec_converter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "core/files/file_time.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/file_io.h"
#include "measure/sources/frame_format.h"
#include "platform/base/logger.h"
#include "project/recorder/project_recorder.h"

namespace {

struct OldLayout {
    std::uint32_t version;
    std::uint32_t headerBytes;
    std::uint32_t firstData;
    bool (*convert)(const std::uint8_t*, std::size_t, k2210::raw::RecorderHeader&);
};

const OldLayout kLayouts[] = {
    {2, 262, 183, &k2210::raw::recorder_header_from_v2},
    {3, 1024, 1024, &k2210::raw::recorder_header_from_v3},
    {4, 2048, 2048, &k2210::raw::recorder_header_from_v4},
};

class File {
public:
    File(const std::wstring& path, const char* mode) : f_(host::open_stream(path.c_str(), mode)) {}
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool Close() {
        const bool ok = f_ == nullptr || std::fclose(f_) == 0;
        f_ = nullptr;
        return ok;
    }
    std::FILE* get() const { return f_; }

private:
    std::FILE* f_;
};

}  // namespace

RecConverter::RecConverter(std::wstring folder, std::wstring name, k2210::ILongProcessListener* listener)
    : LongProcess(listener), folder_(std::move(folder)), name_(std::move(name)) {}

k2210::Ret RecConverter::Run() {
    const std::wstring source = k2210::join_path(folder_, name_);
    tempFolder_ = k2210::unique_numbered_path(folder_, name_ + L"_tmp");
    const std::wstring marker = k2210::join_path(tempFolder_, L"error.qm7");
    if (tempFolder_.empty() || k2210::create_dir_tree(tempFolder_) != k2210::NoError ||
        k2210::create_empty_file(marker) != k2210::NoError)
        return k2210::Ret::DirNotCreated;
    ResetListener(k2210::file_size(source));

    const bool converted = Convert();
    if (Cancelled()) {
        k2210::delete_dir_ret(tempFolder_, nullptr);
        return k2210::NoError;
    }
    if (!converted) return k2210::Ret::Conversion;
    if (!k2210::delete_file(nullptr, marker)) return k2210::Ret::Conversion;
    const auto rename = [this](const std::wstring& from, const std::wstring& to) {
        return renameNoReplace ? renameNoReplace(from, to) : k2210::move_file_no_replace(nullptr, from, to);
    };
    // The record stays reachable under its name whatever fails here: either
    // the old file is still there, or it comes back from its backup name.
    const std::wstring backup = k2210::unique_numbered_path(folder_, name_ + L"_back");
    bool swapped = false;
    if (!backup.empty() && rename(source, backup)) {
        swapped = rename(tempFolder_, source);
        if (!swapped) rename(backup, source);
    }
    if (!swapped) {
        k2210::delete_dir_ret(tempFolder_, nullptr);
        return k2210::Ret::Conversion;
    }
    return k2210::NoError;
}

bool RecConverter::Convert() {
    const std::wstring source = k2210::join_path(folder_, name_);
    File in(source, "rb");
    if (in.get() == nullptr) return false;
    std::uint8_t word[4] = {};
    const std::uint32_t version =
        std::fread(word, 1, 4, in.get()) == 4 ? (word[0] | word[1] << 8 | word[2] << 16 | static_cast<std::uint32_t>(word[3]) << 24) : 0;
    std::rewind(in.get());
    const OldLayout* layout = nullptr;
    for (const OldLayout& l : kLayouts)
        if (l.version == version) layout = &l;
    if (layout == nullptr) {
        main_log().Log(0, L"Record conversion %s: unknown version %u", name_.c_str(), version);
        return false;
    }

    k2210::ProjectRecorder target;
    target.parentFolder = folder_;
    target.name = k2210::file_name_of(tempFolder_);
    std::vector<std::uint8_t> old(layout->headerBytes, 0);
    const std::size_t got = std::fread(old.data(), 1, old.size(), in.get());
    if (!layout->convert(old.data(), got, header_)) return false;
    if (layout->version == 2) {
        // The oldest files keep no start time: the file's own time stands for it.
        struct stat st {};
        if (::stat(host::native_path(source).c_str(), &st) == 0) {
            FILETIME utc = host::unix_to_filetime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec), local{};
            FileTimeToLocalFileTime(&utc, &local);
            header_.setup.startTime = host::filetime_to_u64(local);
        }
    }
    target.format = header_;
    if (target.SaveHeader() != k2210::NoError) return false;
    if (std::fseek(in.get(), static_cast<long>(layout->firstData), SEEK_SET) != 0) return false;
    done_ = layout->headerBytes;
    if (listener) listener->SetDone(done_);

    File data(k2210::join_path(tempFolder_, L"data"), "wb");
    File preview(k2210::join_path(tempFolder_, L"preview"), "wb");
    if (data.get() == nullptr || preview.get() == nullptr) return false;
    const std::uint64_t blockBytes = header_.setup.GetBlockBytes();
    bool ok = blockBytes > frames::kHeaderSize && blockBytes <= (1u << 26) &&
              CopyBlocks(in.get(), data.get(), preview.get(), blockBytes);
    ok = data.Close() && ok;
    ok = preview.Close() && ok;
    return ok;
}

bool RecConverter::FindHeader(std::FILE* source, std::uint64_t blockBytes) {
    const std::size_t window = static_cast<std::size_t>(3 * blockBytes);
    std::vector<std::uint8_t> buffer(window);
    for (;;) {
        const long at = std::ftell(source);
        if (at < 0) return false;
        const std::size_t n = std::fread(buffer.data(), 1, window, source);
        if (n < frames::kHeaderSize) return false;
        for (std::size_t p = 0; p + frames::kHeaderSize <= n; ++p)
            if (frames::is_valid_frame_header(buffer.data() + p))
                return std::fseek(source, at + static_cast<long>(p), SEEK_SET) == 0;
        if (n < window) return false;
        // The next window overlaps by a header's length less one byte.
        if (std::fseek(source, at + static_cast<long>(n - frames::kHeaderSize + 1), SEEK_SET) != 0) return false;
    }
}

bool RecConverter::CopyBlocks(std::FILE* source, std::FILE* data, std::FILE* preview, std::uint64_t blockBytes) {
    const k2210::raw::RecordingSetup& s = header_.setup;
    // The preview record's places: tacho, DC 1-4, AC 1-4 minimum and maximum.
    int place = 0;
    tachoPlace_ = s.HasExtraChannel() ? place++ : -1;
    for (int c = 0; c < 4; ++c) dcPlace_[c] = s.GetDcFlag(c) ? place++ : -1;
    for (int c = 0; c < 4; ++c) {
        acMin_[c] = s.GetAcFlag(c) ? place : -1;
        if (s.GetAcFlag(c)) place += 2;
        double sens = s.sensors[c].GetSensitivityMv();
        if (!(sens > 0.0)) sens = 1.0;
        acScale_[c] = static_cast<double>(s.channelFactors[c]) * frames::kAcMvPerCount / sens;
    }
    record_.assign(static_cast<std::size_t>(place), 0.0f);
    tacho_.Configure(s.GetRate(), s.tachoSensor.pulsesPerRotation, s.tachoSensor.minSpeedHz, 8, 10);
    firstGroup_ = 0;
    lastGroup_ = s.blockLength;

    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockBytes));
    if (!FindHeader(source, blockBytes)) return true;  // no frame at all: empty files
    while (!Cancelled()) {
        const long at = std::ftell(source);
        if (std::fread(block.data(), 1, block.size(), source) != block.size()) break;  // the end
        if (!DecodeBlock(block.data())) {
            // A damaged block: say where, and go on at the next valid header.
            ++badHeaders_;
            main_log().Log(0, L"Record conversion %s: bad block header at byte %ld, resuming at the next valid one",
                           name_.c_str(), at);
            if (std::fseek(source, at + 1, SEEK_SET) != 0 || !FindHeader(source, blockBytes)) break;
            continue;
        }
        if (std::fwrite(block.data(), 1, block.size(), data) != block.size()) return false;
        if (!record_.empty() && std::fwrite(record_.data(), 4, record_.size(), preview) != record_.size()) return false;
        ++blocks_;
        done_ += blockBytes;
        if (listener) listener->SetDone(done_);
    }
    return true;
}

bool RecConverter::DecodeBlock(const std::uint8_t* block) {
    if (!frames::is_valid_frame_header(block)) return false;
    const k2210::raw::RecordingSetup& s = header_.setup;
    for (int c = 0; c < 4; ++c)
        if (acMin_[c] >= 0) {
            record_[static_cast<std::size_t>(acMin_[c])] = FLT_MAX;
            record_[static_cast<std::size_t>(acMin_[c]) + 1] = -FLT_MAX;
        }
    for (int c = 0; c < 4; ++c) {
        dcRaw_[c] = static_cast<std::uint16_t>(block[7 + 2 * c] << 8 | block[8 + 2 * c]);
        if (dcPlace_[c] < 0) continue;
        const k2210::DcSensor& dc = s.dcSensors[c];
        const double sens = dc.sensitivity != 0.0f ? dc.sensitivity : 1.0;
        record_[static_cast<std::size_t>(dcPlace_[c])] =
            static_cast<float>((static_cast<std::int16_t>(dcRaw_[c]) * 0.73547363 - dc.offset) / sens);
    }
    const int ac = s.GetAcChannelCount();
    const std::size_t groupBytes = static_cast<std::size_t>(24 * ac + 1);
    const std::uint8_t* group = block + frames::kHeaderSize;
    for (std::uint32_t g = firstGroup_; g < lastGroup_; ++g, group += groupBytes) {
        const std::uint8_t* p = group;
        const std::uint8_t marks = group[groupBytes - 1];
        for (int k = 0; k < 8; ++k) {
            for (int c = 0; c < 4; ++c) {
                if (acMin_[c] < 0) continue;
                const double v = frames::get_sample24(p) * acScale_[c];
                p += 3;
                float& lo = record_[static_cast<std::size_t>(acMin_[c])];
                float& hi = record_[static_cast<std::size_t>(acMin_[c]) + 1];
                lo = std::min(lo, static_cast<float>(v));
                hi = std::max(hi, static_cast<float>(v));
            }
            if (tachoPlace_ >= 0) {
                bool pulse = false;
                tacho_.Step((marks >> k) & 1, &pulse);
                record_[static_cast<std::size_t>(tachoPlace_)] = static_cast<float>(tacho_.Rate());
            }
        }
    }
    return true;
}
