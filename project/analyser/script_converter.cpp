#include "project/analyser/script_converter.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/compact_buffer.h"
#include "core/buffers/data_buffer.h"
#include "core/datafile/record_header.h"
#include "core/datafile/record_info.h"
#include "core/defs/definition.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/io/stream.h"
#include "core/records/cell_record.h"
#include "core/records/meas_place_record.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {

std::uint32_t u32(const std::uint8_t* p, std::size_t off) {
    return static_cast<std::uint32_t>(p[off]) | (static_cast<std::uint32_t>(p[off + 1]) << 8) |
           (static_cast<std::uint32_t>(p[off + 2]) << 16) | (static_cast<std::uint32_t>(p[off + 3]) << 24);
}
std::int32_t i32(const std::uint8_t* p, std::size_t off) { return static_cast<std::int32_t>(u32(p, off)); }
float f32(const std::uint8_t* p, std::size_t off) {
    const std::uint32_t bits = u32(p, off);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
double f64(const std::uint8_t* p, std::size_t off) {
    const std::uint64_t bits = static_cast<std::uint64_t>(u32(p, off)) | (static_cast<std::uint64_t>(u32(p, off + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Up to the terminating zero, at most 19 characters, always terminated.
void copy_text(char* target, const std::uint8_t* source, std::size_t size) {
    std::size_t n = 0;
    while (n + 1 < size && source[n] != 0) {
        target[n] = static_cast<char>(source[n]);
        ++n;
    }
    std::memset(target + n, 0, size - n);
}

Unit old_unit(const std::uint8_t* payload) {
    Unit unit;
    unit.id = i32(payload, 7);
    unit.prefix = i32(payload, 11);
    copy_text(unit.user, payload + 159, kUserTextSize);
    return unit;
}

WindowParam old_trigger(std::int32_t code) {
    WindowParam w{};
    if (code == 1) {
        w.type = 1;
    } else if (code == 2 || code == 3) {
        w.type = code;
        w.shift_ms = 0.0f;
        w.length_ms = 0.0f;
    } else {
        w.type = 0;
    }
    return w;
}

std::int32_t old_value_kind(std::int32_t code) {
    switch (code) {
        case 2: return 1;
        case 3: return 2;
        case 5: return 3;
        case 6: return 4;
        default: return 0;
    }
}

constexpr const wchar_t* kScript = L"script";
constexpr const wchar_t* kData = L"data";

std::wstring data_file_name(std::uint32_t id) {
    wchar_t name[32];
    std::swprintf(name, 32, L"Data_%05u.bin", id);
    return name;
}

}  // namespace

namespace script_conversion {

bool convert_definition(const std::uint8_t* p, DataCellTypeParam& d) {
    d = default_definition;
    const std::int32_t subtype = i32(p, 155);
    d.subtype = subtype == kSubtypeManualEntry || subtype < 16 ? subtype : 0;
    const std::int32_t code = i32(p, 2);
    const bool known = (code >= 1 && code <= 4) || code == 6 || code == 7 || (code >= 9 && code <= 16);
    if (!known) return false;
    d.type = code;
    d.ResetParamBlock(code);
    const std::uint32_t averages = p[6];
    const Unit unit = old_unit(p);
    DefinitionParams& b = d.params;
    switch (code) {
        case DataTypeStat:
            b.stat.avgnum = averages;
            b.stat.detect = old_value_kind(i32(p, 15));
            b.stat.fmin = f32(p, 27);
            b.stat.fmax = f32(p, 31);
            b.stat.channel = p[35];
            b.stat.samples = u32(p, 36);
            b.stat.unit = unit;
            break;
        case DataTypeTime:
            b.time.avgnum = averages;
            b.time.fmin = f32(p, 27);
            b.time.fmax = f32(p, 31);
            b.time.channel = p[35];
            b.time.samples = u32(p, 36);
            b.time.unit = unit;
            break;
        case DataTypeOrbit:
            b.orbit.avgnum = averages;
            b.orbit.fmax = f32(p, 31);
            b.orbit.channel = p[35];
            b.orbit.channel2 = p[36];
            b.orbit.samples = u32(p, 37);
            b.orbit.unit = unit;
            break;
        case DataTypeSpec:
            b.spec.avgnum = averages;
            b.spec.fmin = f32(p, 27);
            b.spec.fmax = f32(p, 31);
            b.spec.channel = p[35];
            b.spec.lines = u32(p, 36);
            b.spec.overlap = p[48];
            b.spec.window = old_trigger(i32(p, 49));
            b.spec.unit = unit;
            break;
        case DataTypeSpeed:
        case DataTypeDc:
            b.speed_dc.avgnum = averages;
            b.speed_dc.channel = code == 6 ? p[35] : p[27];
            b.speed_dc.unit = unit;
            break;
        case DataTypeVorn:
            b.vorn.fmin = f32(p, 27);
            b.vorn.fs = f32(p, 31);
            b.vorn.channel = p[35];
            b.vorn.samples = u32(p, 36);
            b.vorn.unit = unit;
            break;
        case DataTypeOrda:
            b.orda.avgnum = averages;
            b.orda.channel = p[27];
            b.orda.orders.halfOrder = p[28];
            b.orda.orders.highestOrder = p[41];
            b.orda.unit = unit;
            break;
        case DataTypeAps:
            b.aps.avgnum = averages;
            b.aps.channel = p[27];
            b.aps.unit = unit;
            break;
        case DataTypeFresp:
            b.fresp.avgnum = averages;
            b.fresp.channel = p[27];
            b.fresp.channel2 = p[28];
            b.fresp.fmax = f32(p, 29);
            b.fresp.lines = u32(p, 33);
            b.fresp.overlap = p[37];
            b.fresp.result = u32(p, 38);
            b.fresp.window = old_trigger(i32(p, 42));
            b.fresp.window2 = old_trigger(i32(p, 46));
            break;
        case DataTypeEstat:
            b.estat.avgnum = averages;
            b.estat.detect = old_value_kind(i32(p, 15));
            b.estat.env_fmin = f32(p, 27);
            b.estat.env_fmax = f32(p, 31);
            b.estat.channel = p[35];
            b.estat.samples = u32(p, 36);
            b.estat.unit = unit;
            break;
        case DataTypeEspec:
            b.espec.avgnum = averages;
            b.espec.env_fmin = f32(p, 27);
            b.espec.env_fmax = f32(p, 31);
            b.espec.extra = f32(p, 35);
            b.espec.fmax = f32(p, 39);
            b.espec.channel = p[43];
            b.espec.lines = u32(p, 44);
            b.espec.window = old_trigger(i32(p, 57));
            b.espec.unit = unit;
            break;
        case DataTypeEtime:
            b.etime.env_fmin = f32(p, 27);
            b.etime.env_fmax = f32(p, 31);
            b.etime.channel = p[35];
            b.etime.samples = u32(p, 36);
            b.etime.unit = unit;
            break;
        case DataTypeCenterline:
            b.centerline.avgnum = averages;
            b.centerline.channel = p[27];
            b.centerline.channel2 = p[28];
            b.centerline.unit = unit;
            break;
        default: break;
    }
    return true;
}

void convert_place(const std::uint8_t* p, MeasPlaceRecord& place) {
    place = MeasPlaceRecord::Default();
    place.sensorCount = 4;
    place.dcSensorCount = 4;
    for (int k = 0; k < kPlaceChannels; ++k) {
        const std::size_t at = 21u * static_cast<std::size_t>(k);
        Sensor s{};
        s.reserved = u32(p, at);
        s.icp = p[at + 4];
        s.sensitivity = f32(p, at + 5);
        s.unit = Unit(i32(p, at + 9), i32(p, at + 13));
        s.angle = f32(p, 142 + 4u * static_cast<std::size_t>(k));
        place.sensors[k] = s;

        const std::size_t dc = 158u + 48u * static_cast<std::size_t>(k);
        DcSensor d{};
        d.unit = Unit(i32(p, dc), i32(p, dc + 4));
        d.sensitivity = f32(p, dc + 12);
        d.offset = f32(p, dc + 16);
        copy_text(d.unit.user, p + dc + 20, kUserTextSize);
        d.angle = f32(p, dc + 40);
        place.dcSensors[k] = d;
    }
    place.tachoCount = 1;
    place.tacho.trigThreshold = static_cast<float>(f64(p, 84));
    place.trigger.trigMode = u32(p, 92);
    place.trigger.trig = u32(p, 96);
    place.trigger.pretrig = i32(p, 100);
    place.trigger.tresholdLevel = f32(p, 104);
    place.trigger.tresholdChannel = p[108];
    place.trigger.runupMode = u32(p, 109);
    place.trigger.runupSpeed = f32(p, 113);
    place.trigger.runupTime = f32(p, 117);
}

bool convert_item(const std::uint8_t* item, CellRecord& r) {
    r = CellRecord::Default();
    r.id = u32(item, 0);
    copy_text(r.name, item + 4, kCellNameSize);
    r.parentId = u32(item, 54);
    const std::uint32_t kind = u32(item, 58);
    r.payload.kind = kind;
    r.tagA = i32(item, 62);
    r.cellId = u32(item, 66);
    r.tagB = i32(item, 70);
    const std::uint8_t* payload = item + kOldPayload;
    switch (kind) {
        case Root:
        case Machine: return true;
        case MeasPlace: convert_place(payload, r.payload.place); return true;
        case Measurement:
            r.payload.measurement = MeasRecord();
            r.payload.measurement.valid = payload[0];
            r.payload.measurement.flags = payload[1] != 0 ? 1 : 0;
            return convert_definition(payload, r.payload.measurement.definition);
        default: return false;
    }
}

}  // namespace script_conversion

void ScriptConverter::Progress(std::uint64_t bytes) {
    if (listener != nullptr) listener->AddDone(bytes);
}

ScriptConverter::FolderResult ScriptConverter::ConvertFolder(const std::wstring& source, const std::wstring& target) {
    const std::wstring sourceData = join_path(source, kData);
    const std::wstring targetData = join_path(target, kData);
    const bool hasData = is_directory(sourceData);
    if (hasData && create_dir_tree(targetData) != NoError) return FolderResult::ScriptFailed;
    StreamFile in;
    std::uint8_t head[8];
    if (!in.OpenRead(join_path(source, kScript).c_str()) || !in.Read(head, 8) || u32(head, 0) < 3)
        return FolderResult::ScriptFailed;
    const std::uint32_t version = u32(head, 0);
    const std::uint32_t second = u32(head, 4);
    StreamFileBuffered out;
    const std::uint8_t newHead[8] = {5, 0, 0, 0, 0, 0, 0, 0};
    if (!out.Create(join_path(target, kScript).c_str()) || !out.Write(newHead, 8)) return FolderResult::ScriptFailed;
    itemSize = version == 3 && second <= 1 ? 274 : script_conversion::kOldItemSize;
    Progress(8);

    FolderResult result = FolderResult::Converted;
    std::vector<std::uint8_t> item(script_conversion::kOldItemSize);
    int converted = 0;
    while (in.Read(item.data(), script_conversion::kOldItemSize) && !Cancelled()) {
        const std::uint32_t kind = u32(item.data(), 58);
        if (kind == Root && converted > 0) {
            Progress(itemSize);
            continue;
        }
        ++converted;
        CellRecord record;
        const bool ok = script_conversion::convert_item(item.data(), record);
        if (!record.Write(out)) {
            result = FolderResult::ItemsFailed;
            continue;
        }
        if (kind == Measurement && record.payload.kind == Measurement && ok && hasData)
            ConvertDataFile(item.data(), record, sourceData, targetData);
        Progress(itemSize);
        if (!ok) result = FolderResult::ItemsFailed;
    }
    in.Close();
    if (out.Flush() != 0 || !out.Close()) return FolderResult::ScriptFailed;
    return result;
}

void ScriptConverter::ConvertDataFile(const std::uint8_t* oldItem, CellRecord& record, const std::wstring& sourceData,
                                      const std::wstring& targetData) {
    const std::wstring fileName = data_file_name(u32(oldItem, 0));
    StreamFile in;
    StreamFileBuffered out;
    if (!in.OpenRead(join_path(sourceData, fileName).c_str())) return;
    if (!out.Create(join_path(targetData, fileName).c_str())) return;
    const DataCellTypeParam& definition = record.payload.measurement.definition;
    const Unit& unit = definition.GetUnitOrDefault();

    RecordHeader old;
    auto next_header = [&](RecordHeader& header, std::int32_t count, std::int32_t size) {
        if (!in.Read(old.bytes, RecordHeader::kSize)) return false;
        header.Reset();
        std::memcpy(header.bytes, old.bytes, 25);
        header.Set<std::uint32_t>(RecordHeader::kAverages, old.bytes[24]);
        std::memcpy(header.bytes + 41, old.bytes + 41, 8);
        std::memcpy(header.bytes + 49, old.bytes + 49, 4);
        std::memcpy(header.bytes + 61, old.bytes + 61, 4);
        header.Set<std::int32_t>(RecordHeader::kValueCount, count);
        header.Set<std::int32_t>(RecordHeader::kDataSize, size);
        return true;
    };
    const std::vector<Sensor> noSensors;
    const std::vector<DcSensor> noDcSensors;

    if (definition.IsSpeed()) {
        RecordHeader header;
        for (bool first = true; !Cancelled() && next_header(header, 1, 8); first = false) {
            double speed = old.Get<double>(RecordHeader::kSpeed);
            if (!unit.IsEmpty()) try_convert_value(speed, Unit(i32(old.bytes, 49), i32(old.bytes, 53)), unit);
            std::uint8_t value[8];
            std::uint64_t bits;
            std::memcpy(&bits, &speed, 8);
            for (int i = 0; i < 8; ++i) value[i] = static_cast<std::uint8_t>(bits >> (8 * i));
            const bool written = first ? write_record_head(out, header, definition, noSensors, noDcSensors, nullptr) != 0
                                       : out.Write(header.bytes, RecordHeader::kSize);
            if (!written || !out.Write(value, 8)) break;
            Progress(RecordHeader::kSize);
        }
        out.Flush();
        return;
    }

    std::unique_ptr<DataBuffer> buffer = create_cell_buffer(&record, nullptr);
    if (!buffer) return;
    std::unique_ptr<DataBufferOld> compact = create_old_data_buffer(definition.type, definition.base_type);
    if (!compact) return;
    std::vector<Sensor> sensors;
    std::vector<DcSensor> dcSensors;
    for (float angle : {-90.0f, 180.0f}) {
        if (definition.IsDc()) {
            DcSensor s{};
            s.sensitivity = 1.0f;
            s.unit = unit;
            s.angle = angle;
            dcSensors.push_back(s);
        } else {
            Sensor s{};
            s.sensitivity = 1.0f;
            s.unit = unit;
            s.angle = angle;
            sensors.push_back(s);
        }
    }
    const std::int32_t n = definition.GetValueCount();
    if (n < 0) return;
    const std::int64_t size = buffer->GetByteSize(n);
    if (size < 0 || size > INT32_MAX) return;
    RecordHeader header;
    for (bool first = true; first || !Cancelled(); first = false) {
        if (!next_header(header, n, static_cast<std::int32_t>(size))) break;
        buffer->Resize(static_cast<std::uint32_t>(n));
        compact->Resize(static_cast<std::uint32_t>(n));
        if (!compact->ReadFrom(in)) break;
        buffer->ImportValues(*compact);
        const bool written = first ? write_record_head(out, header, definition, sensors, dcSensors, nullptr) != 0
                                   : out.Write(header.bytes, RecordHeader::kSize);
        if (!written || buffer->WriteValues(out) == 0) break;
        Progress(RecordHeader::kSize + compact->GetByteSize());
    }
    out.Flush();
}

Ret ScriptConverter::Run() {
    const std::wstring source = join_path(projectFolder, projectName);
    const std::wstring work = unique_numbered_path(projectFolder, insert_suffix(projectName, L"_tmp"));
    if (create_dir_tree(work) != NoError) return DirNotCreated;
    if (probe_dir_writable(work, kFolderMarker) != NoError) {
        delete_dir_ret(work, nullptr);
        return DirNotCreated;
    }
    if (listener != nullptr) {
        std::uint64_t total = 0;
        sum_dir_size_of(source, total);
        ResetListener(total);
    }
    // The project's own script must convert: otherwise nothing is swapped.
    if (ConvertFolder(source, work) == FolderResult::ScriptFailed && !Cancelled()) {
        delete_dir_ret(work, nullptr);
        return ret_codes::Conversion;
    }
    std::vector<FindData> entries;
    list_dir(entries, source, L"*");
    for (const FindData& entry : entries) {
        if (Cancelled()) break;
        const std::wstring name = entry.cFileName;
        if (!find_data_is_dir(entry) || name == kData || name == L"." || name == L"..") continue;
        const std::wstring targetSub = join_path(work, name);
        if (create_dir_tree(targetSub) == NoError) ConvertFolder(join_path(source, name), targetSub);
    }
    if (Cancelled()) {
        delete_dir_ret(work, nullptr);
        return NoError;
    }
    if (delete_file_in_dir(work, kFolderMarker) != NoError) return ret_codes::Conversion;
    const std::wstring backup = unique_numbered_path(projectFolder, insert_suffix(projectName, L"_back"));
    if (!move_file_no_replace(nullptr, source, backup)) {
        delete_dir_ret(work, nullptr);
        return ret_codes::Conversion;
    }
    if (!move_file_no_replace(nullptr, work, source)) {
        move_file_no_replace(nullptr, backup, source);
        return ret_codes::Conversion;
    }
    return NoError;
}

}  // namespace k2210
