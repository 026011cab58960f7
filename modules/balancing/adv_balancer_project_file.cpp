// The file "script" of an advanced balancer project: a version word, the
// settings block, the two flag words and five tables (readings, trial
// weights, corrections, residuals, bands), little-endian throughout.
#include <cstring>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/io/block.h"
#include "core/io/stream.h"
#include "modules/balancing/adv_balancer_project.h"
#include "platform/base/logger.h"

namespace balancing {

using k2210::BlockReader;
using k2210::BlockWriter;
using k2210::Ret;
using k2210::Stream;

namespace {

constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kReadingBlockSize = 28;
constexpr std::uint32_t kWeightBlockSize = 20;
constexpr std::uint32_t kResidualRecordSize = 24;
constexpr const wchar_t* kScriptName = L"script";

Ret code_of(const Stream& s, Ret fallback) { return s.error != k2210::NoError ? s.error : fallback; }

bool read_u32(Stream& s, std::uint32_t& v) {
    std::uint8_t b[4];
    if (!s.Read(b, 4)) return false;
    v = k2210::block_detail::Decode<std::uint32_t>(b);
    return true;
}

bool write_u32(Stream& s, std::uint32_t v) {
    std::uint8_t b[4];
    k2210::block_detail::Encode(v, b);
    return s.Write(b, 4);
}

std::uint32_t settings_block_size(const AdvBalancerSettings& s) {
    return static_cast<std::uint32_t>(153 + 4 * s.pointChannels.size() + s.removeTrial.size() +
                                      s.keepTrialTemporarily.size());
}

bool write_settings(Stream& stream, const AdvBalancerSettings& s) {
    BlockWriter w;
    return w.Begin(stream, settings_block_size(s)) && w.Write4(s.planeCount) && w.Write4(s.pointCount) &&
           w.WriteVector(s.pointChannels) && s.amplitudeUnit.Write(stream) && w.Write4(s.detection) &&
           s.massUnit.Write(stream) && s.speedUnit.Write(stream) && w.Write4(s.measMode) && w.Write4(s.averages) &&
           w.Write4(s.resolution) && w.WriteVector(s.removeTrial) && w.Write1(s.anglesAgainstRotation) &&
           w.WriteVector(s.keepTrialTemporarily) && w.Write4(s.sampling) && w.End();
}

bool read_settings(Stream& stream, AdvBalancerSettings& s) {
    s = AdvBalancerSettings();
    BlockReader r;
    return r.Begin(stream) && r.Read4(s.planeCount) && r.Read4(s.pointCount) && r.ReadVector(s.pointChannels) &&
           r.ReadUnit(s.amplitudeUnit) && r.Read4(s.detection) && r.ReadUnit(s.massUnit) &&
           r.ReadUnit(s.speedUnit) && r.Read4(s.measMode) && r.Read4(s.averages) && r.Read4(s.resolution) &&
           r.ReadVector(s.removeTrial) && r.Read1(s.anglesAgainstRotation) && r.ReadVector(s.keepTrialTemporarily) &&
           r.Read4(s.sampling) && r.End();
}

bool write_reading(Stream& stream, const RunReading& v) {
    BlockWriter w;
    return w.Begin(stream, kReadingBlockSize) && w.Write8(v.amplitude) && w.Write8(v.phase) && w.Write8(v.speed) &&
           w.End();
}

bool read_reading(Stream& stream, RunReading& v) {
    v = RunReading();
    BlockReader r;
    return r.Begin(stream) && r.Read8(v.amplitude) && r.Read8(v.phase) && r.Read8(v.speed) && r.End();
}

bool write_weight(Stream& stream, const PolarValue& v) {
    BlockWriter w;
    return w.Begin(stream, kWeightBlockSize) && w.Write8(v.magnitude) && w.Write8(v.angle) && w.End();
}

bool read_weight(Stream& stream, PolarValue& v, double missingAngle) {
    v = PolarValue();
    v.angle = missingAngle;
    BlockReader r;
    return r.Begin(stream) && r.Read8(v.magnitude) && r.Read8(v.angle) && r.End();
}

bool write_residual(Stream& stream, const PolarValue& v) {
    std::uint8_t b[kResidualRecordSize] = {};
    k2210::block_detail::Encode(v.kind, b);
    k2210::block_detail::Encode(v.magnitude, b + 8);
    k2210::block_detail::Encode(v.angle, b + 16);
    return stream.Write(b, sizeof b);
}

bool read_residual(Stream& stream, PolarValue& v) {
    std::uint8_t b[kResidualRecordSize];
    if (!stream.Read(b, sizeof b)) return false;
    v.kind = k2210::block_detail::Decode<std::int32_t>(b);
    v.magnitude = k2210::block_detail::Decode<double>(b + 8);
    v.angle = k2210::block_detail::Decode<double>(b + 16);
    return true;
}

std::uint32_t band_block_size(const ToleranceBand& b) { return static_cast<std::uint32_t>(12 + 8 * b.values.size()); }

std::uint32_t band_set_block_size(const BandSet& s) {
    std::uint64_t n = 8;
    for (const ToleranceBand& b : s.bands) n += band_block_size(b);
    return static_cast<std::uint32_t>(n);
}

bool write_band(Stream& stream, const ToleranceBand& b) {
    BlockWriter w;
    return w.Begin(stream, band_block_size(b)) && w.Write4(b.level) && w.WriteVector(b.values) && w.End();
}

bool read_band(Stream& stream, ToleranceBand& b) {
    BlockReader r;
    return r.Begin(stream) && r.Read4(b.level) && r.ReadVector(b.values) && r.End();
}

bool write_band_set(Stream& stream, const BandSet& s) {
    BlockWriter w;
    return w.Begin(stream, band_set_block_size(s)) && w.WriteVector(s.bands, write_band) && w.End();
}

bool read_band_set(Stream& stream, BandSet& s) {
    s = BandSet();
    BlockReader r;
    return r.Begin(stream) && r.ReadVector(s.bands, read_band) && r.End();
}

// A table of `count` entries, each read by `read_one` and appended only once
// whole; nothing is sized from the stored count.
template <class T, class Fn>
bool read_list(Stream& s, std::vector<T>& out, Fn&& read_one) {
    std::uint32_t count = 0;
    if (!read_u32(s, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        T item{};
        if (!read_one(s, item)) return false;
        out.push_back(std::move(item));
    }
    return true;
}

template <class T, class Fn>
bool write_list(Stream& s, const std::vector<T>& list, Fn&& write_one) {
    if (!write_u32(s, static_cast<std::uint32_t>(list.size()))) return false;
    for (const T& x : list)
        if (!write_one(s, x)) return false;
    return true;
}

}  // namespace

// Reads and writes the fields of the project behind its back.
class AdvBalancerProjectFile {
public:
    static Ret Read(AdvBalancerProject& p, Stream& s);
    static Ret Write(const AdvBalancerProject& p, Stream& s);
};

Ret AdvBalancerProjectFile::Read(AdvBalancerProject& p, Stream& s) {
    std::uint32_t version = 0;
    if (!read_u32(s, version)) return code_of(s, k2210::Read);
    if (version != kVersion) return k2210::BadVersion;
    if (!read_settings(s, p.settings)) return code_of(s, k2210::StructSizeError);
    const AdvBalancerSettings& st = p.settings;
    if (st.planeCount < 1 || st.planeCount > kMaxCount || st.pointCount < 1 || st.pointCount > kMaxCount)
        return k2210::StructSizeError;
    if (!read_u32(s, p.errorFlags) || !read_u32(s, p.warningFlags)) {
        p.errorFlags = p.warningFlags = 0;
        main_log().Log(0, L"Advanced balancer: %s is cut after its settings", p.path.c_str());
        return k2210::NoError;
    }
    // A table that cannot be read ends the load: what follows it would be read misaligned.
    p.corrections.clear();
    p.residuals.clear();
    const wchar_t* cut = nullptr;
    if (!read_list(s, p.readings, [](Stream& st2, std::vector<RunReading>& row) {
            return read_list(st2, row, read_reading);
        }))
        cut = L"readings";
    else if (!read_list(s, p.trialWeights, [](Stream& st2, PolarValue& w) { return read_weight(st2, w, 0.0); }))
        cut = L"trial weights";
    else if (!read_list(s, p.corrections, [](Stream& st2, std::vector<AdvBalancerProject::Weights>& run) {
                 return read_list(st2, run, [](Stream& st3, AdvBalancerProject::Weights& solution) {
                     return read_list(st3, solution,
                                      [](Stream& st4, PolarValue& w) { return read_weight(st4, w, kNoValue); });
                 });
             }))
        cut = L"corrections";
    else if (!read_list(s, p.residuals, [](Stream& st2, std::vector<std::vector<PolarValue>>& run) {
                 return read_list(st2, run, [](Stream& st3, std::vector<PolarValue>& solution) {
                     return read_list(st3, solution, read_residual);
                 });
             }))
        cut = L"residuals";
    else if (!read_list(s, p.bands, [](Stream& st2, std::vector<BandSet>& run) {
                 return read_list(st2, run, read_band_set);
             }))
        cut = L"bands";
    if (cut != nullptr)
        main_log().Log(0, L"Advanced balancer: the %s table of %s cannot be read; the tables from it on are cut",
                       cut, p.path.c_str());
    return k2210::NoError;
}

Ret AdvBalancerProjectFile::Write(const AdvBalancerProject& p, Stream& s) {
    const auto written = [&s]() { return code_of(s, k2210::Write); };
    if (!write_u32(s, kVersion) || !write_settings(s, p.settings) || !write_u32(s, p.errorFlags) ||
        !write_u32(s, p.warningFlags))
        return written();
    if (!write_list(s, p.readings,
                    [](Stream& s2, const std::vector<RunReading>& row) { return write_list(s2, row, write_reading); }))
        return written();
    if (!write_list(s, p.trialWeights, write_weight)) return written();
    if (!write_list(s, p.corrections, [](Stream& s2, const std::vector<AdvBalancerProject::Weights>& run) {
            return write_list(s2, run, [](Stream& s3, const AdvBalancerProject::Weights& solution) {
                return write_list(s3, solution, write_weight);
            });
        }))
        return written();
    if (!write_list(s, p.residuals, [](Stream& s2, const std::vector<std::vector<PolarValue>>& run) {
            return write_list(s2, run, [](Stream& s3, const std::vector<PolarValue>& solution) {
                return write_list(s3, solution, write_residual);
            });
        }))
        return written();
    if (!write_list(s, p.bands,
                    [](Stream& s2, const std::vector<BandSet>& run) { return write_list(s2, run, write_band_set); }))
        return written();
    return k2210::NoError;
}

std::wstring AdvBalancerProject::GetScriptPath() const { return k2210::join_path(path, kScriptName); }

Ret AdvBalancerProject::Load(const std::wstring& folder) {
    *this = AdvBalancerProject();
    k2210::StreamFileBuffered file;
    const std::wstring script = k2210::join_path(folder, kScriptName);
    if (!file.OpenRead(script.c_str())) return code_of(file, k2210::FileDescriptor);
    path = folder;  // for the log lines of a cut file
    const Ret ret = AdvBalancerProjectFile::Read(*this, file);
    file.Close();
    if (ret != k2210::NoError) {
        *this = AdvBalancerProject();
        return ret;
    }
    path = folder;
    return k2210::NoError;
}

Ret AdvBalancerProject::Save() {
    if (path.empty()) return k2210::FileNotSpecified;
    // The new content goes to "script.tmp" and replaces the file only whole,
    // so a failed or interrupted save leaves the old file as it was.
    const std::wstring target = GetScriptPath();
    const std::wstring temporary = target + L".tmp";
    Ret ret = k2210::NoError;
    {
        k2210::StreamFileBuffered file;
        if (!file.Create(temporary.c_str())) return code_of(file, k2210::FileDescriptor);
        ret = AdvBalancerProjectFile::Write(*this, file);
        if (ret == k2210::NoError && file.Flush() != 0) ret = k2210::Write;
        if (!file.Close() && ret == k2210::NoError) ret = k2210::Write;
    }
    if (ret == k2210::NoError && !k2210::sync_file(temporary)) ret = k2210::Write;
    if (ret == k2210::NoError && !k2210::move_file(nullptr, temporary, target)) ret = k2210::Write;
    if (ret != k2210::NoError) {
        k2210::delete_file(nullptr, temporary);
        return ret;
    }
    k2210::sync_dir(path);
    return k2210::NoError;
}

Ret AdvBalancerProject::SaveAs(const std::wstring& folder) {
    // The folder appears only with its script: the project list never shows one without it.
    const std::wstring before = path;
    const Ret ret = k2210::make_dir_whole(folder, [this](const std::wstring& fresh) {
        path = fresh;
        return Save();
    });
    path = ret == k2210::NoError ? folder : before;
    return ret;
}

}  // namespace balancing
