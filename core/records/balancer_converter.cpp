#include "core/records/balancer_converter.h"

#include <cstdint>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/io/block.h"
#include "core/io/stream.h"
#include "core/records/balancer_records.h"

namespace k2210 {
namespace {

constexpr std::uint32_t kOldVersionMax = 2;
constexpr std::uint32_t kNewVersion = 4;
constexpr std::uint32_t kOldHeaderSize = 155;
constexpr std::uint32_t kOldRunSize = 128;

// Little-endian fields of the old layout, read at their offsets.
template <class T>
T at(const std::uint8_t* bytes, std::size_t offset) {
    return block_detail::Decode<T>(bytes + offset);
}

// An old unit block: id, prefix index and a third word (not part of the unit).
Unit old_unit(const std::uint8_t* bytes, std::size_t offset) {
    return Unit(at<std::int32_t>(bytes, offset), at<std::int32_t>(bytes, offset + 4));
}

std::uint32_t old_detection(std::int32_t code) {
    if (code == 2) return 1;
    if (code == 3) return 2;
    return 3;
}

// Fills the settings from the old header; false for an unknown rotor image.
bool settings_from_header(const std::uint8_t* h, BalancerSettings& s) {
    s = BalancerSettings::Default();
    const auto image = at<std::uint32_t>(h, 50);
    if (image > 3) return false;
    s.image = image;
    const auto rotation = at<std::uint32_t>(h, 54);
    s.rotation = rotation >= 3 ? 0 : rotation;
    const auto look = at<std::uint32_t>(h, 58);
    s.look = look >= 2 ? 0 : look;
    s.amplitudeUnit = old_unit(h, 62);
    s.detection = old_detection(at<std::int32_t>(h, 70));
    s.speedUnit = old_unit(h, 74);
    s.massUnit = old_unit(h, 86);
    s.measMode = at<std::uint32_t>(h, 98);
    s.averages = h[110];
    s.valueA = static_cast<double>(at<float>(h, 119));
    s.flagA = h[123];
    return true;
}

BalancerRunRecord run_from_record(const std::uint8_t* r) {
    BalancerRunRecord run = BalancerRunRecord::Default();
    run.flags = r[0];
    run.flagC = r[1];
    run.time = FILETIME{at<std::uint32_t>(r, 2), at<std::uint32_t>(r, 6)};
    run.valueA = at<std::uint32_t>(r, 10);
    run.valueB = at<std::uint32_t>(r, 14);
    run.byteA = r[18];
    run.byteB = r[19];
    run.amplitudeUnit = old_unit(r, 20);
    run.detection = old_detection(at<std::int32_t>(r, 28));
    run.speedUnit = old_unit(r, 32);
    run.weightUnit = old_unit(r, 44);
    for (int i = 0; i < 5; ++i) run.results[i] = at<double>(r, 56 + 8 * static_cast<std::size_t>(i));
    return run;
}

}  // namespace

BalancerConverter::Outcome BalancerConverter::ConvertContents(Stream& in, Stream& out) {
    std::uint8_t word[4];
    block_detail::Encode(kNewVersion, word);
    std::uint8_t header[kOldHeaderSize];
    BalancerSettings settings;
    if (!out.Write(word, 4) || !in.Read(header, kOldHeaderSize) || !settings_from_header(header, settings) ||
        !settings.Write(out))
        return Outcome::Failed;
    if (listener) {
        listener->done += 4 + kOldHeaderSize;
        listener->OnProgress();
    }
    for (int plane = 0; plane < settings.PlaneCount(); ++plane) {
        BalancerPlane p = BalancerPlane::Default();
        p.pointChannel = static_cast<std::uint8_t>(plane);
        if (!p.Write(out)) return Outcome::Failed;
    }
    std::uint8_t record[kOldRunSize];
    while (in.Read(record, kOldRunSize)) {  // a cut last record ends the runs quietly
        if (!run_from_record(record).Write(out)) return Outcome::RunWriteFailed;
        if (listener) {
            listener->AddDone(kOldRunSize);
            if (Cancelled()) break;
        }
    }
    return Outcome::Converted;
}

Ret BalancerConverter::Run() {
    const std::wstring source = join_path(folder, name);
    const std::wstring temporary = unique_numbered_path(folder, insert_suffix(name, L"_tmp")) + L".err";
    ResetListener(file_size(source));

    StreamFile in;
    std::uint8_t word[4];
    if (!in.OpenRead(source.c_str()) || !in.Read(word, 4) ||
        block_detail::Decode<std::uint32_t>(word) > kOldVersionMax)
        return ret_codes::Conversion;
    StreamFile out;
    if (!out.Create(temporary.c_str())) return ret_codes::Conversion;

    const Outcome outcome = ConvertContents(in, out);
    in.Close();
    const bool closed = out.Close();

    if (Cancelled()) {
        (void)delete_file(nullptr, temporary);
        return NoError;
    }
    if (outcome == Outcome::RunWriteFailed || (outcome == Outcome::Converted && !closed)) {
        (void)delete_file(&error, temporary);
        return ret_codes::Conversion;
    }
    if (outcome != Outcome::Converted) return ret_codes::Conversion;

    const std::wstring backup = unique_numbered_path(folder, insert_suffix(name, L"_back"));
    if (!move_file_no_replace(&error, source, backup)) return ret_from_last_error(ret_codes::Write);
    if (!move_file_no_replace(&error, temporary, source)) {
        const Ret code = ret_from_last_error(ret_codes::Write);
        (void)move_file_no_replace(nullptr, backup, source);
        return code;
    }
    return NoError;
}

}  // namespace k2210
