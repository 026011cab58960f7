#include "core/talon/talon_values.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <string>

#include "core/files/file_time.h"
#include "core/io/block.h"
#include "core/json/json_helpers.h"
#include "core/units/no_value.h"

namespace k2210 {

namespace {

bool filetimes_equal(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) == 0; }

bool write_filetime(BlockWriter& w, const FILETIME& t) { return w.Write4(t.dwLowDateTime) && w.Write4(t.dwHighDateTime); }
bool read_filetime(BlockReader& r, FILETIME& t) { return r.Read4(t.dwLowDateTime) && r.Read4(t.dwHighDateTime); }

void read_double(const Json::Value& in, const char* key, double& field) {
    if (const Json::Value* v = json_find_cstr(in, key)) json_to_double(*v, field);
}
void read_int(const Json::Value& in, const char* key, std::int32_t& field) {
    if (const Json::Value* v = json_find_cstr(in, key)) json_to_int(*v, field);
}
void read_uint(const Json::Value& in, const char* key, std::uint32_t& field) {
    if (const Json::Value* v = json_find_cstr(in, key)) json_to_uint(*v, field);
}
void read_flag(const Json::Value& in, const char* key, std::uint8_t& field) {
    if (const Json::Value* v = json_find_cstr(in, key)) json_to_bool(*v, field);
}
void read_time(const Json::Value& in, const char* key, FILETIME& field) {
    if (const Json::Value* v = json_find_cstr(in, key))
        if (v->isObject()) json_get_filetime(*v, field);
}

// Doubles in JSON: the no-value marker and the infinities are numbers the
// writer cannot spell, so they go through the helper that knows them.
void write_double(Json::Value& out, const char* key, double x) { json_assign_double(out[key], x); }

void print_value(std::ostream& os, double x) { os << std::setw(10) << x; }

}  // namespace

SeverityLimits zero_severity() {
    SeverityLimits s;
    s.size = 0;
    s.type = 0;
    s.warning = s.danger = s.ref100 = s.multiplier = 0.0;
    return s;
}

const char* talon_class_word(int record) {
    static const char* const words[] = {"machine", "bearing", "unbal", "loos", "misal", "other"};
    return record >= 0 && record < 6 ? words[record] : "";
}

// ------------------------------------------------------------ TalonAverage

bool TalonAverage::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(completed) && write_filetime(w, begin) &&
           write_filetime(w, end) && w.Write4(cnt) && w.Write8(avg) && w.Write8(minimum) && w.Write8(maximum) &&
           w.Write4(num_samples) && w.Write4(semaphore_status) && w.End();
}

bool TalonAverage::Load(Stream& stream) {
    *this = TalonAverage();
    BlockReader r;
    return r.Begin(stream) && r.Read1(completed) && read_filetime(r, begin) && read_filetime(r, end) &&
           r.Read4(cnt) && r.Read8(avg) && r.Read8(minimum) && r.Read8(maximum) && r.Read4(num_samples) &&
           r.Read4(semaphore_status) && r.End();
}

void TalonAverage::Evaluate(const SeverityLimits& percentLimits, double ref100) {
    if (num_samples == 0) {
        semaphore_status = 0;
        return;
    }
    avg = severity_percent(avg, ref100);
    minimum = severity_percent(minimum, ref100);
    maximum = severity_percent(maximum, ref100);
    semaphore_status = percentLimits.Status(avg, true);
}

bool TalonAverage::operator==(const TalonAverage& o) const {
    return completed == o.completed && filetimes_equal(begin, o.begin) && filetimes_equal(end, o.end) &&
           cnt == o.cnt && compare_doubles(avg, o.avg) && compare_doubles(minimum, o.minimum) &&
           compare_doubles(maximum, o.maximum) && num_samples == o.num_samples &&
           semaphore_status == o.semaphore_status;
}

void TalonAverage::ToJson(Json::Value& out) const {
    out = Json::Value(Json::objectValue);
    out["completed"] = completed != 0;
    json_assign_filetime(out["begin"], begin);
    json_assign_filetime(out["end"], end);
    json_assign_uint(out["cnt"], cnt);
    write_double(out, "avg", avg);
    write_double(out, "minimum", minimum);
    write_double(out, "maximum", maximum);
    json_assign_uint(out["num_samples"], num_samples);
    json_assign_int(out["semaphore_status"], semaphore_status);
}

void TalonAverage::FromJson(const Json::Value& in) {
    if (!in.isObject()) return;
    read_flag(in, "completed", completed);
    read_time(in, "begin", begin);
    read_time(in, "end", end);
    read_uint(in, "cnt", cnt);
    read_double(in, "avg", avg);
    read_double(in, "minimum", minimum);
    read_double(in, "maximum", maximum);
    read_uint(in, "num_samples", num_samples);
    read_int(in, "semaphore_status", semaphore_status);
}

void TalonAverage::Print(std::ostream& os) const {
    os << (completed ? "  completed" : "uncompleted");
    os << ", ";
    print_filetime(os, begin);
    os << ", ";
    print_filetime(os, end);
    os << ", " << std::fixed << std::setprecision(1) << std::setw(4) << cnt;
    os << ", ";
    print_value(os, avg);
    os << ", ";
    print_value(os, minimum);
    os << ", ";
    print_value(os, maximum);
    os << ", " << std::setw(10) << num_samples;
}

// ---------------------------------------------------------- TalonLiveValue

bool TalonLiveValue::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && write_filetime(w, time) && w.Write4(status) && w.Write8(live) &&
           w.Write8(minimum) && w.Write8(maximum) && w.Write4(semaphore_status) && w.Write1(valid) && w.End();
}

bool TalonLiveValue::Load(Stream& stream) {
    *this = TalonLiveValue();
    BlockReader r;
    return r.Begin(stream) && read_filetime(r, time) && r.Read4(status) && r.Read8(live) && r.Read8(minimum) &&
           r.Read8(maximum) && r.Read4(semaphore_status) && r.Read1(valid) && r.End();
}

void TalonLiveValue::Evaluate(const SeverityLimits& percentLimits, double ref100, bool withLive) {
    if (!withLive) {
        live = minimum = maximum = 0.0;
        semaphore_status = 0;
        return;
    }
    live = severity_percent(live, ref100);
    minimum = severity_percent(minimum, ref100);
    maximum = severity_percent(maximum, ref100);
    semaphore_status = percentLimits.Status(live, true);
}

bool TalonLiveValue::operator==(const TalonLiveValue& o) const {
    return filetimes_equal(time, o.time) && compare_doubles(live, o.live) && compare_doubles(minimum, o.minimum) &&
           compare_doubles(maximum, o.maximum) && semaphore_status == o.semaphore_status && valid == o.valid;
}

void TalonLiveValue::ToJson(Json::Value& out) const {
    out = Json::Value(Json::objectValue);
    json_assign_filetime(out["time"], time);
    write_double(out, "live", live);
    write_double(out, "minimum", minimum);
    write_double(out, "maximum", maximum);
    json_assign_int(out["semaphore_status"], semaphore_status);
    out["valid"] = valid != 0;
}

void TalonLiveValue::FromJson(const Json::Value& in) {
    if (!in.isObject()) return;
    read_time(in, "time", time);
    read_double(in, "live", live);
    read_double(in, "minimum", minimum);
    read_double(in, "maximum", maximum);
    read_int(in, "semaphore_status", semaphore_status);
    read_flag(in, "valid", valid);
}

// --------------------------------------------------------- TalonFastChange

bool TalonFastChange::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write8(ratio) && w.Write8(warning) && w.Write8(danger) &&
           w.Write4(semaphore_status) && w.End();
}

bool TalonFastChange::Load(Stream& stream) {
    *this = TalonFastChange();
    BlockReader r;
    return r.Begin(stream) && r.Read8(ratio) && r.Read8(warning) && r.Read8(danger) && r.Read4(semaphore_status) &&
           r.End();
}

std::int32_t TalonFastChange::Status() const {
    if (is_no_value(ratio) || ratio < warning) return 0;
    return ratio < danger ? 2 : 3;
}

bool TalonFastChange::operator==(const TalonFastChange& o) const {
    return compare_doubles(ratio, o.ratio) && compare_doubles(warning, o.warning) &&
           compare_doubles(danger, o.danger) && semaphore_status == o.semaphore_status;
}

void TalonFastChange::ToJson(Json::Value& out) const {
    out = Json::Value(Json::objectValue);
    write_double(out, "live", ratio);
    write_double(out, "warning", warning);
    write_double(out, "danger", danger);
    json_assign_int(out["semaphore_status"], semaphore_status);
}

void TalonFastChange::FromJson(const Json::Value& in) {
    if (!in.isObject()) return;
    read_double(in, "live", ratio);
    read_double(in, "warning", warning);
    read_double(in, "danger", danger);
    read_int(in, "semaphore_status", semaphore_status);
}

// -------------------------------------------------------- TalonHeaderEntry

bool TalonHeaderEntry::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write8(value) && w.Write4(status) && w.Write4(point_id) &&
           write_filetime(w, time) && w.End();
}

bool TalonHeaderEntry::Load(Stream& stream) {
    *this = TalonHeaderEntry();
    BlockReader r;
    return r.Begin(stream) && r.Read8(value) && r.Read4(status) && r.Read4(point_id) && read_filetime(r, time) &&
           r.End();
}

bool TalonHeaderEntry::operator==(const TalonHeaderEntry& o) const {
    return compare_doubles(value, o.value) && status == o.status && point_id == o.point_id &&
           filetimes_equal(time, o.time);
}

// -------------------------------------------------------- TalonValueRecord

bool TalonValueRecord::Write(Stream& stream) const {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize()) || !w.Write1(used)) return false;
    for (const TalonAverage& a : avg)
        if (!w.WriteRecord(a)) return false;
    // The severity block always goes out whole, even while it is all zero.
    return w.WriteRecord(live) && w.WriteRecord(fastChange) && w.Write4(point_id) && severity.Write(stream) &&
           w.End();
}

bool TalonValueRecord::Load(Stream& stream) {
    *this = TalonValueRecord();
    BlockReader r;
    if (!r.Begin(stream) || !r.Read1(used)) return false;
    for (TalonAverage& a : avg)
        if (!r.ReadRecord(a)) return false;
    if (!r.ReadRecord(live) || !r.ReadRecord(fastChange) || !r.Read4(point_id)) return false;
    const int inside = r.Inside();
    if (inside < 0) return false;
    if (inside > 0 && !severity.Load(stream)) return false;
    return r.End();
}

void TalonValueRecord::Evaluate(bool withLive) {
    SeverityLimits& s = severity;
    const double ref100 = s.ref100;
    s.ToPercent();
    for (TalonAverage& a : avg) a.Evaluate(s, ref100);
    live.Evaluate(s, ref100, withLive);
    fastChange.ratio = 0.0;
    if (withLive) {
        const TalonAverage& a1 = avg[0];
        const TalonAverage& a2 = avg[1];
        if (a2.num_samples != 0 && is_valid_talon_value(a2.avg) && is_positive_talon_value(a1.avg) &&
            a1.avg > s.warning)
            fastChange.ratio = std::min(a1.avg / a2.avg, 1000.0);
    }
    fastChange.semaphore_status = fastChange.Status();
}

void TalonValueRecord::Merge(const TalonValueRecord& other) {
    const std::uint32_t previous = live.status;
    const bool higher = is_valid_talon_value(other.live.live) &&
                        (is_no_value(live.live) || other.live.live > live.live);
    if (other.used && (!used || higher)) *this = other;
    live.status = previous | other.live.status;
}

void TalonValueRecord::ForDisplay() {
    for (TalonAverage& a : avg) {
        if (is_no_value(a.avg)) a.avg = a.minimum = a.maximum = 0.0;
        else if (a.avg == 0.0) a.avg = 0.000123;
    }
    if (live.valid && is_valid_talon_value(live.live) && (live.status & talon_status::Marked) == 0) {
        if (live.live == 0.0) live.live = 0.000123;
    } else {
        live.live = live.minimum = live.maximum = 0.0;
    }
}

bool TalonValueRecord::operator==(const TalonValueRecord& o) const {
    if (used != o.used || live != o.live || fastChange != o.fastChange || point_id != o.point_id) return false;
    for (int i = 0; i < kWindows; ++i)
        if (avg[i] != o.avg[i]) return false;
    return true;
}

void TalonValueRecord::ToJson(Json::Value& out) const {
    out = Json::Value(Json::objectValue);
    out["used"] = used != 0;
    for (int i = 0; i < kWindows; ++i) avg[i].ToJson(out["avg" + std::to_string(i + 1)]);
    live.ToJson(out["live"]);
    fastChange.ToJson(out["fast_change"]);
    json_assign_int(out["point_id"], point_id);
    Json::Value s(Json::objectValue);
    severity.ToJson(s);
    out["severity"] = s;
}

void TalonValueRecord::FromJson(const Json::Value& in) {
    if (!in.isObject()) return;
    read_flag(in, "used", used);
    for (int i = 0; i < kWindows; ++i)
        if (const Json::Value* v = json_find(in, "avg" + std::to_string(i + 1))) avg[i].FromJson(*v);
    if (const Json::Value* v = json_find_cstr(in, "live")) live.FromJson(*v);
    if (const Json::Value* v = json_find_cstr(in, "fast_change")) fastChange.FromJson(*v);
    read_int(in, "point_id", point_id);
    if (const Json::Value* v = json_find_cstr(in, "severity"))
        if (v->isObject()) severity.FromJson(*v);
}

void TalonValueRecord::Print(std::ostream& os) const {
    os << "used: " << static_cast<int>(used) << "\n";
    for (int i = 0; i < kWindows; ++i) {
        os << "avg " << (i + 1) << ": ";
        avg[i].Print(os);
        os << "\n";
    }
    os << "live: ";
    print_filetime(os, live.time);
    os << ", ";
    print_value(os, live.live);
    os << ", ";
    print_value(os, live.minimum);
    os << ", ";
    print_value(os, live.maximum);
    os << "\n";
    os << "fast change: ";
    print_value(os, fastChange.ratio);
    os << ", ";
    print_value(os, fastChange.warning);
    os << ", ";
    print_value(os, fastChange.danger);
    os << "\n";
}

// --------------------------------------------------------- TalonValueBlock

bool TalonValueBlock::Write(Stream& stream) const {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize())) return false;
    for (const TalonHeaderEntry& e : header)
        if (!w.WriteRecord(e)) return false;
    for (const TalonValueRecord& r : records)
        if (!w.WriteRecord(r)) return false;
    return w.Write4(status) && w.End();
}

bool TalonValueBlock::Load(Stream& stream) {
    *this = TalonValueBlock();
    BlockReader r;
    if (!r.Begin(stream)) return false;
    for (TalonHeaderEntry& e : header)
        if (!r.ReadRecord(e)) return false;
    for (TalonValueRecord& rec : records)
        if (!r.ReadRecord(rec)) return false;
    return r.Read4(status) && r.End();
}

std::vector<std::uint8_t> TalonValueBlock::ToBytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kSize);
    StreamMem mem;
    mem.AttachVector(&bytes);
    Write(mem);
    mem.Detach();
    bytes.resize(kSize, 0);
    return bytes;
}

bool TalonValueBlock::FromBytes(const std::uint8_t* bytes, std::uint32_t count) {
    if (bytes == nullptr || count == 0) {
        *this = TalonValueBlock();
        return false;
    }
    std::vector<std::uint8_t> copy(bytes, bytes + count);
    StreamMem mem;
    mem.AttachVector(&copy);
    const bool ok = Load(mem);
    mem.Detach();
    return ok;
}

void TalonValueBlock::Refresh() {
    for (TalonHeaderEntry& e : header) e.time = records[RecordMachine].live.time;
    for (TalonValueRecord& r : records) r.Evaluate(true);
    status = 0;
    for (const TalonValueRecord& r : records) status = std::max(status, r.live.semaphore_status);
    int lastUsed = -1;
    for (int i = RecordUnbal; i <= RecordMisal; ++i)
        if (records[i].used) lastUsed = i;
    if (lastUsed < 0) return;
    const TalonValueRecord& source = records[lastUsed];
    for (int i = RecordUnbal; i <= RecordMisal; ++i) {
        if (records[i].used) continue;
        records[i].live.time = source.live.time;
        records[i].live.status = source.live.status;
        records[i].severity = source.severity;
    }
}

void TalonValueBlock::Merge(const TalonValueBlock& other) {
    if (header[HeaderSpeed].value != other.header[HeaderSpeed].value) header[HeaderSpeed] = TalonHeaderEntry();
    for (int i = HeaderOverall; i < kHeaderEntries; ++i) {
        TalonHeaderEntry& mine = header[i];
        const TalonHeaderEntry& theirs = other.header[i];
        const std::uint32_t previous = mine.status;
        if (is_valid_talon_value(theirs.value) && (is_no_value(mine.value) || theirs.value > mine.value))
            mine = theirs;
        mine.status = previous | theirs.status;
    }
    for (int i = 0; i < kRecords; ++i) records[i].Merge(other.records[i]);
    status = std::max(status, other.status);
}

TalonValueBlock TalonValueBlock::DisplayCopy(const TalonValueBlock& source) {
    TalonValueBlock copy = source;
    for (TalonValueRecord& r : copy.records) r.ForDisplay();
    return copy;
}

void TalonValueBlock::SetPointId(std::int32_t id) {
    for (TalonValueRecord& r : records) r.point_id = id;
    for (TalonHeaderEntry& e : header) e.point_id = id;
}

void TalonValueBlock::SetSeverity(const SeverityLimits& machine, const SeverityLimits& bearing) {
    for (int i = 0; i < kRecords; ++i) records[i].severity = i == RecordBearing ? bearing : machine;
}

void TalonValueBlock::MarkAll(std::uint32_t bits) {
    for (TalonHeaderEntry& e : header) e.status = bits;
    for (TalonValueRecord& r : records) r.live.status = bits;
}

void TalonValueBlock::MarkHeader(int entry, std::uint32_t bits) {
    if (entry >= 0 && entry < kHeaderEntries) header[entry].status = bits;
}

void TalonValueBlock::MarkLive(int record, std::uint32_t bits) {
    if (record >= 0 && record < kRecords) records[record].live.status = bits;
}

bool TalonValueBlock::operator==(const TalonValueBlock& o) const {
    for (int i = 0; i < kHeaderEntries; ++i)
        if (header[i] != o.header[i]) return false;
    for (int i = 0; i < kRecords; ++i)
        if (records[i] != o.records[i]) return false;
    return status == o.status;
}

}  // namespace k2210
