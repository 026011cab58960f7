#include "dsp/talon/long_term_average.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sstream>

#include "core/files/file_time.h"
#include "core/io/block.h"
#include "core/io/stream.h"
#include "core/json/json_helpers.h"
#include "core/units/no_value.h"
#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"

namespace k2210 {

namespace {

constexpr std::uint32_t kLevel0Size = 54;
constexpr std::uint32_t kLevelHeadSize = 25;

FILETIME ft(std::uint64_t t) { return host::u64_to_filetime(t); }

void print_time(std::ostream& os, std::uint64_t t) { print_filetime(os, ft(t)); }

bool write_time(BlockWriter& w, std::uint64_t t) {
    return w.Write4(static_cast<std::uint32_t>(t)) && w.Write4(static_cast<std::uint32_t>(t >> 32));
}

bool read_time(BlockReader& r, std::uint64_t& t) {
    std::uint32_t lo = static_cast<std::uint32_t>(t), hi = static_cast<std::uint32_t>(t >> 32);
    if (!r.Read4(lo) || !r.Read4(hi)) return false;
    t = static_cast<std::uint64_t>(hi) << 32 | lo;
    return true;
}

void json_time(Json::Value& v, std::uint64_t t) { json_assign_filetime(v, ft(t)); }
void json_read_time(const Json::Value& in, const char* key, std::uint64_t& t) {
    const Json::Value* v = json_find_cstr(in, key);
    if (v == nullptr || !v->isObject()) return;
    FILETIME f = ft(t);
    json_get_filetime(*v, f);
    t = host::filetime_to_u64(f);
}

std::filesystem::path fs_path(const std::wstring& p) { return std::filesystem::path(host::to_utf8(p)); }

}  // namespace

// ------------------------------------------------------------------ level 0

void LongTermLevel0::ResetAccumulators() {
    cnt = 0;
    num_samples = 0;
    sum = DBL_MAX;
    minimum = std::numeric_limits<double>::infinity();
    maximum = -std::numeric_limits<double>::infinity();
    completed = false;
    started = false;
}

void LongTermLevel0::Start(std::uint64_t t) {
    bool placed = false;
    if (end > begin) {
        begin = end;
        end = begin + period;
        placed = begin <= t && t < end;
    }
    if (!placed && period > 0) {
        begin = t - t % period;
        end = begin + period;
    }
    if (next != nullptr) next->Align(begin);
    started = true;
}

void LongTermLevel0::Complete() {
    completed = true;
    // The previous period reaches level 1 only now that the next one closes.
    if (window->completed && next != nullptr) next->Push(std::make_shared<TalonAverage>(*window));
    window->begin = ft(begin);
    window->end = ft(end);
    window->cnt = cnt;
    window->num_samples = num_samples;
    window->avg = cnt > 0 ? sum / cnt : sum;
    window->minimum = cnt > 0 ? minimum : std::numeric_limits<double>::infinity();
    window->maximum = cnt > 0 ? maximum : -std::numeric_limits<double>::infinity();
    window->completed = 1;
    ResetAccumulators();
    for (LongTermLevel* l = next; l != nullptr; l = l->next) l->ComputeWindow();
}

bool LongTermLevel0::operator==(const LongTermLevel0& o) const {
    return period == o.period && begin == o.begin && end == o.end && cnt == o.cnt && num_samples == o.num_samples &&
           compare_doubles(sum, o.sum) && compare_doubles(minimum, o.minimum) &&
           compare_doubles(maximum, o.maximum) && completed == o.completed && started == o.started;
}

// ------------------------------------------------------------- levels 1..3

void LongTermLevel::Align(std::uint64_t t) {
    if (end <= begin || t < begin) {
        begin = t;
        end = t + period;
        completed = false;
    } else if (t > end) {
        end = t;
        begin = t - period;
        completed = true;
    } else if (t == end) {
        completed = true;
        return;
    } else {
        return;
    }
    if (next != nullptr) next->Align(begin);
    while (!samples.empty() && host::filetime_to_u64(samples.front()->end) <= begin) {
        if (next != nullptr) next->Push(samples.front());
        samples.pop_front();
    }
    // Samples that now begin at or after the stretch's end move back into it.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        TalonAverage& s = *samples[i];
        if (host::filetime_to_u64(s.begin) < end) continue;
        if (i == 0) {
            const std::uint64_t length = host::filetime_to_u64(s.end) - host::filetime_to_u64(s.begin);
            s.begin = ft(begin);
            s.end = ft(begin + length);
        } else {
            s.begin = samples[i - 1]->begin;
            s.end = samples[i - 1]->end;
        }
    }
}

void LongTermLevel::Push(std::shared_ptr<TalonAverage> sample) {
    if (!sample) return;
    const std::uint64_t b = host::filetime_to_u64(sample->begin), e = host::filetime_to_u64(sample->end);
    const bool ordered = samples.empty() || b >= host::filetime_to_u64(samples.back()->end);
    if (ordered && e > begin && b < end) {
        samples.push_back(std::move(sample));
        return;
    }
    if (next != nullptr) next->Push(std::move(sample));
}

TalonAverage LongTermLevel::Computed() const {
    TalonAverage w;
    w.begin = ft(begin);
    w.end = ft(end);
    w.completed = completed ? 1 : 0;
    double weighted = DBL_MAX;
    std::uint64_t count = 0, offered = 0;
    for (const auto& s : samples) {
        if (is_valid_talon_value(s->avg)) {
            if (is_no_value(weighted)) weighted = 0.0;
            weighted += s->cnt * s->avg;
        }
        count += s->cnt;
        offered += s->num_samples;
        w.minimum = std::min(w.minimum, s->minimum);
        w.maximum = std::max(w.maximum, s->maximum);
    }
    w.avg = count > 0 && !is_no_value(weighted) ? weighted / static_cast<double>(count) : weighted;
    w.cnt = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
    w.num_samples = static_cast<std::uint32_t>(std::min<std::uint64_t>(offered, UINT32_MAX));
    return w;
}

void LongTermLevel::ComputeWindow() {
    const TalonAverage w = Computed();
    const std::int32_t status = window->semaphore_status;  // left for Evaluate
    *window = w;
    window->semaphore_status = status;
}

bool LongTermLevel::operator==(const LongTermLevel& o) const {
    if (period != o.period || begin != o.begin || end != o.end || completed != o.completed ||
        samples.size() != o.samples.size())
        return false;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (*samples[i] != *o.samples[i]) return false;
    return true;
}

// ---------------------------------------------------------- the average

LongTermAverage::LongTermAverage(TalonValueRecord* record, const std::wstring& path, bool traceInit,
                                 std::uint32_t saveEvery, std::uint64_t p0, std::uint64_t p1, std::uint64_t p2,
                                 std::uint64_t p3, const LongTermSettings& settings)
    : path_(path), saveEvery_(saveEvery), record_(record), pointId_(record->point_id), settings_(settings) {
    level0_.period = p0;
    levels_[0].period = p1;
    levels_[1].period = p2;
    levels_[2].period = p3;
    Chain();
    Restore();
    record_->used = 1;
    if (settings_.report >= 1 && !path_.empty()) {
        try {
            trace_ = std::make_unique<Logger>();
            trace_->Open(CString(path_ + L".log"), 2000, 2, 0, CStringA("talon"));
            trace_->SetCloseAfterEachLine();
        } catch (...) {
            trace_.reset();  // trace errors never stop measuring
        }
        if (traceInit) {
            std::ostringstream os;
            const std::string line(71, '-');
            os << line << "\n" << "INIT STATE:\n";
            record_->Print(os);
            os << line << "\n";
            Trace(os.str());
        }
    }
}

LongTermAverage::~LongTermAverage() {
    Save();
    if (trace_) trace_->CloseFile();
}

void LongTermAverage::Chain() {
    level0_.window = &record_->avg[0];
    level0_.live = &record_->live;
    level0_.next = &levels_[0];
    for (int i = 0; i < kLevels; ++i) {
        levels_[i].window = &record_->avg[i + 1];
        levels_[i].next = i + 1 < kLevels ? &levels_[i + 1] : nullptr;
    }
}

void LongTermAverage::Trace(const std::string& text) {
    if (!trace_ || text.empty()) return;
    try {
        trace_->WriteRaw(text.c_str());
        trace_->CloseFile();
    } catch (...) {
    }
}

void LongTermAverage::TraceCompletion() {
    std::ostringstream os;
    os << pending_;
    pending_.clear();
    if (record_->avg[0].cnt == 1) os << "!!!\n";
    record_->Print(os);
    if (settings_.report >= 2) {
        record_->avg[0].Print(os);
        os << "\n";
        for (const LongTermLevel& l : levels_) {
            l.Computed().Print(os);
            os << " {";
            for (const auto& s : l.samples) {
                os << "{";
                s->Print(os);
                os << "}, ";
            }
            os << "}\n";
        }
    }
    os << "\n";
    Trace(os.str());
}

void LongTermAverage::Backfill(std::uint64_t begin, double value, std::uint32_t status, bool valid) {
    const std::int32_t report = settings_.report;
    const std::uint32_t saveEvery = saveEvery_;
    settings_.report = 0;
    saveEvery_ = UINT32_MAX;
    const std::uint64_t step = std::max<std::uint64_t>(1, settings_.intervalSec[0] / 10);
    std::uint64_t total = 0;
    for (std::uint32_t s : settings_.intervalSec) total += s;
    const std::uint64_t n = total / step;
    if (n > 0) {
        const double d = value * 0.3 / static_cast<double>(n);
        double v = value - static_cast<double>(n) * d;
        const std::uint64_t span = total * kUnitsPerSecond;
        const std::uint64_t stepUnits = step * kUnitsPerSecond;
        for (std::uint64_t t = begin >= span ? begin - span : 0; t < begin; t += stepUnits) {
            Add(t, t, v, status, valid);
            v += d;
        }
    }
    settings_.report = report;
    saveEvery_ = saveEvery;
}

void LongTermAverage::Add(std::uint64_t begin, std::uint64_t end, double value, std::uint32_t status, bool valid) {
    if (settings_.report >= 2) {
        std::ostringstream os;
        print_time(os, begin);
        os << " - ";
        print_time(os, end);
        os << ": " << value << "\n";
        pending_ += os.str();
    }
    if (backfill_) {
        backfill_ = false;
        Backfill(begin, value, status, valid);
    }
    const std::uint64_t e = end < begin ? begin : end;
    LongTermLevel0& l = level0_;
    bool closed = false;
    if (!l.started) {
        l.Start(begin);
    } else if (e < l.begin || begin >= l.end) {
        l.Complete();
        closed = true;
        l.Start(begin);
    }
    if (is_valid_talon_value(value) && is_no_value(l.sum)) l.sum = 0.0;
    if (is_positive_talon_value(value)) {
        l.sum += value;
        l.minimum = std::min(l.minimum, value);
        l.maximum = std::max(l.maximum, value);
        ++l.cnt;
    }
    ++l.num_samples;
    if (e >= l.end) {
        l.Complete();
        closed = true;
    }
    TalonLiveValue& live = record_->live;
    if (is_valid_talon_value(value)) {
        live.time = ft(begin);
        live.status = status;
        live.valid = valid ? 1 : 0;
        live.live = value;
        live.minimum = l.minimum;
        live.maximum = l.maximum;
    } else {
        live.status = status;
        live.valid = 0;
    }
    if (closed) {
        if (settings_.report >= 1) TraceCompletion();
        if (++completions_ >= saveEvery_) {
            Save();
            completions_ = 0;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (record_->avg[i + 1].num_samples > 0) record_->avg[i].completed = 1;
}

// ----------------------------------------------------------- backup form

std::uint32_t LongTermAverage::GetStoredSize() const {
    std::uint64_t size = 4 + TalonValueRecord::GetStoredSize() + kLevel0Size + 4;
    for (const LongTermLevel& l : levels_) size += kLevelHeadSize + 57ULL * l.samples.size();
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX));
}

bool LongTermAverage::Write(Stream& stream) const {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize()) || !record_->Write(stream)) return false;
    const LongTermLevel0& l = level0_;
    BlockWriter w0;
    if (!w0.Begin(stream, kLevel0Size) || !write_time(w0, l.begin) || !write_time(w0, l.end) || !w0.Write4(l.cnt) ||
        !w0.Write8(l.sum) || !w0.Write8(l.minimum) || !w0.Write8(l.maximum) || !w0.Write1(l.completed) ||
        !w0.Write1(l.started) || !w0.Write4(l.num_samples) || !w0.End())
        return false;
    if (!w.Write4(static_cast<std::uint32_t>(kLevels))) return false;
    for (const LongTermLevel& level : levels_) {
        BlockWriter wl;
        const std::uint32_t n = static_cast<std::uint32_t>(level.samples.size());
        if (!wl.Begin(stream, kLevelHeadSize + 57 * n) || !write_time(wl, level.begin) ||
            !write_time(wl, level.end) || !wl.Write4(n))
            return false;
        for (const auto& s : level.samples)
            if (!s->Write(stream)) return false;
        if (!wl.Write1(level.completed) || !wl.End()) return false;
    }
    return w.End();
}

bool LongTermAverage::Load(Stream& stream) {
    BlockReader r;
    if (!r.Begin(stream) || !r.ReadRecord(*record_)) return false;
    if (r.Inside() > 0) {
        LongTermLevel0& l = level0_;
        BlockReader r0;
        if (!r0.Begin(stream) || !read_time(r0, l.begin) || !read_time(r0, l.end) || !r0.Read4(l.cnt) ||
            !r0.Read8(l.sum) || !r0.Read8(l.minimum) || !r0.Read8(l.maximum) || !r0.Read1(l.completed) ||
            !r0.Read1(l.started) || !r0.Read4(l.num_samples) || !r0.End())
            return false;
    }
    std::uint32_t count = 0;
    if (!r.Read4(count)) return false;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, kLevels); ++i) {
        const int inside = r.Inside();
        if (inside < 0) return false;
        if (inside == 0) break;
        LongTermLevel& level = levels_[i];
        level.samples.clear();
        BlockReader rl;
        std::uint32_t n = 0;
        if (!rl.Begin(stream) || !read_time(rl, level.begin) || !read_time(rl, level.end) || !rl.Read4(n))
            return false;
        // A count the level block cannot hold is damage, never a reason to
        // create windows.
        if (rl.GetLength() < kLevelHeadSize || n > (rl.GetLength() - kLevelHeadSize) / 57) {
            stream.error = StructSizeError;
            return false;
        }
        for (std::uint32_t k = 0; k < n; ++k) {
            auto s = std::make_shared<TalonAverage>();
            if (!rl.ReadRecord(*s)) return false;
            level.samples.push_back(std::move(s));
        }
        std::uint8_t completed = level.completed ? 1 : 0;
        if (!rl.Read1(completed) || !rl.End()) return false;
        level.completed = completed != 0;
    }
    return r.End();
}

void LongTermAverage::Save() {
    if (path_.empty()) return;
    try {
        SaveAs(path_);
    } catch (...) {
        // A backup that cannot be written never stops measuring.
    }
}

void LongTermAverage::SaveAs(const std::wstring& path) {
    StreamFile file;
    if (!file.Create(path.c_str())) utils::check_ret(file.error != NoError ? file.error : k2210::Write);
    if (!Write(file)) {
        const Ret e = file.error != NoError ? file.error : k2210::Write;
        file.Close();
        utils::check_ret(e);
    }
    if (!file.Close()) utils::check_ret(file.error != NoError ? file.error : k2210::Write);
}

void LongTermAverage::Restore() {
    std::error_code ec;
    if (path_.empty() || !std::filesystem::exists(fs_path(path_), ec)) {
        backfill_ = settings_.createTrend != nullptr && *settings_.createTrend;
        return;
    }
    if (settings_.createTrend != nullptr) *settings_.createTrend = false;
    settings_.createTrend = nullptr;
    StreamFile file;
    if (!file.OpenRead(path_.c_str())) return;
    if (!Load(file) || file.error != NoError) Reset();
    file.Close();
}

void LongTermAverage::Reset() {
    // The point id names the point in the tree; a damaged backup must not
    // hand its values to point 0.
    *record_ = TalonValueRecord();
    record_->point_id = pointId_;
    level0_.ResetAccumulators();
    level0_.begin = level0_.end = 0;
    for (LongTermLevel& l : levels_) {
        l.samples.clear();
        l.begin = l.end = 0;
        l.completed = false;
    }
    Chain();
}

void LongTermAverage::ToJson(Json::Value& out) const {
    out = Json::Value(Json::objectValue);
    record_->ToJson(out["trend"]);
    Json::Value blocks(Json::arrayValue);
    Json::Value b0(Json::objectValue);
    json_time(b0["begin"], level0_.begin);
    json_time(b0["end"], level0_.end);
    b0["completed"] = level0_.completed;
    json_assign_uint(b0["cnt"], level0_.cnt);
    json_assign_double(b0["sum"], level0_.sum);
    json_assign_double(b0["minimum"], level0_.minimum);
    json_assign_double(b0["maximum"], level0_.maximum);
    json_assign_uint(b0["num_samples"], level0_.num_samples);
    blocks.append(b0);
    for (const LongTermLevel& l : levels_) {
        Json::Value b(Json::objectValue);
        json_time(b["begin"], l.begin);
        json_time(b["end"], l.end);
        Json::Value samples(Json::arrayValue);
        for (const auto& s : l.samples) {
            Json::Value j;
            s->ToJson(j);
            samples.append(j);
        }
        b["samples"] = samples;
        b["completed"] = l.completed;
        blocks.append(b);
    }
    out["blocks"] = blocks;
}

void LongTermAverage::FromJson(const Json::Value& in) {
    if (!in.isObject()) return;
    if (const Json::Value* t = json_find_cstr(in, "trend")) record_->FromJson(*t);
    const Json::Value* blocks = json_find_cstr(in, "blocks");
    if (blocks == nullptr || !blocks->isArray()) return;
    auto flag = [](const Json::Value& o, const char* key, bool& field) {
        std::uint8_t b = field ? 1 : 0;
        if (const Json::Value* v = json_find_cstr(o, key))
            if (json_to_bool(*v, b)) field = b != 0;
    };
    if (blocks->size() > 0 && (*blocks)[0u].isObject()) {
        const Json::Value& b0 = (*blocks)[0u];
        json_read_time(b0, "begin", level0_.begin);
        json_read_time(b0, "end", level0_.end);
        flag(b0, "completed", level0_.completed);
        json_get_uint(b0, "cnt", level0_.cnt);
        if (const Json::Value* v = json_find_cstr(b0, "sum")) json_to_double(*v, level0_.sum);
        if (const Json::Value* v = json_find_cstr(b0, "minimum")) json_to_double(*v, level0_.minimum);
        if (const Json::Value* v = json_find_cstr(b0, "maximum")) json_to_double(*v, level0_.maximum);
        json_get_uint(b0, "num_samples", level0_.num_samples);
    }
    for (Json::ArrayIndex i = 1; i < blocks->size() && i <= static_cast<Json::ArrayIndex>(kLevels); ++i) {
        const Json::Value& b = (*blocks)[i];
        if (!b.isObject()) continue;
        LongTermLevel& l = levels_[i - 1];
        json_read_time(b, "begin", l.begin);
        json_read_time(b, "end", l.end);
        l.samples.clear();
        if (const Json::Value* s = json_find_cstr(b, "samples"); s != nullptr && s->isArray())
            for (const Json::Value& j : *s) {
                auto w = std::make_shared<TalonAverage>();
                w->FromJson(j);
                l.samples.push_back(std::move(w));
            }
        flag(b, "completed", l.completed);
    }
}

bool LongTermAverage::operator==(const LongTermAverage& o) const {
    if (*record_ != *o.record_ || !(level0_ == o.level0_)) return false;
    for (int i = 0; i < kLevels; ++i)
        if (!(levels_[i] == o.levels_[i])) return false;
    return true;
}

}  // namespace k2210
