#include "measure/online/online_regulator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <mutex>

#include "core/buffers/data_buffer.h"
#include "core/defs/data_type.h"
#include "core/text/encoding.h"
#include "core/units/unit.h"
#include "core/units/unit_conversion.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/online/online_queue.h"
#include "measure/online/online_time.h"
#include "platform/base/logger.h"
#include "platform/format/unit_symbols.h"
#include "platform/paths/app_paths.h"

namespace {

namespace status_bits = k2210::status_bits;

constexpr std::uint64_t kSecond = 10000000ull;

bool is_no_value(double v) { return !(v < DBL_MAX) || v == static_cast<double>(FLT_MAX); }

double leading_double(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : v;
}

std::map<std::string, double> parse_threshold_list(const std::string& list) {
    std::map<std::string, double> out;
    std::size_t pos = 0;
    while (pos < list.size()) {
        std::size_t semi = list.find(';', pos);
        if (semi == std::string::npos) semi = list.size();
        const std::string item = list.substr(pos, semi - pos);
        if (item.empty()) break;
        const std::size_t comma = item.find(',');
        if (comma == std::string::npos || comma == 0) break;
        const std::string number = item.substr(comma + 1);
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        if (end == number.c_str()) break;
        out[item.substr(0, comma)] = v;
        pos = semi + 1;
    }
    return out;
}

std::string unit_name(const k2210::Unit& unit) { return k2210::to_utf8(format_unit_name(unit)); }

// The units whose names the fallback list uses, found once in the unit table.
const std::vector<std::pair<std::string, k2210::Unit>>& fallback_units() {
    static const std::vector<std::pair<std::string, k2210::Unit>> units = [] {
        static const char* const kNames[] = {"RPM", "Hz", "CPM", "CPS", "g", "m/s\xC2\xB2", "mm/s", "m/s",
                                             "ips", "\xC2\xB5m", "mm", "mil", "\xC2\xB0" "C", "\xC2\xB0" "F",
                                             "K", "N", "Pa", "W", "T", "%", "mA", "A", "mV", "V"};
        std::vector<std::pair<std::string, k2210::Unit>> out;
        for (const char* name : kNames) {
            bool found = false;
            for (int id = 2; id < k2210::kUnitCount && !found; ++id)
                for (int prefix = 0; prefix < k2210::kPrefixCount && !found; ++prefix) {
                    const k2210::Unit u(id, prefix);
                    if (unit_name(u) == name) {
                        out.emplace_back(name, u);
                        found = true;
                    }
                }
        }
        return out;
    }();
    return units;
}

}  // namespace

double threshold_for_unit(const k2210::Unit& unit, const std::string& list) {
    const std::map<std::string, double> map = parse_threshold_list(list);
    const std::string name = unit_name(unit);
    if (const auto it = map.find(name); it != map.end()) return it->second;
    for (const auto& [fname, funit] : fallback_units()) {
        double factor = 1.0, offset = 0.0;
        if (!k2210::unit_conversion(funit, unit, factor, offset)) continue;
        if (const auto it = map.find(fname); it != map.end()) return it->second * factor;
    }
    return 0.0;
}

OnlineRegulator::OnlineRegulator(OnlineData* data, OnlineQueue* queue, Logger* cellLog, Logger* summaryLog,
                                 const OnlineCellRecord& record, OnlineValueSource values)
    : data_(data), queue_(queue), cellLog_(cellLog), summaryLog_(summaryLog), valueSource_(std::move(values)) {
    const k2210::DataBuffer* buffer = data_->buffer;
    const k2210::CellRecord& node = buffer->GetNode();
    measurementId_ = static_cast<std::int32_t>(node.cellId != 0 ? node.cellId : node.id);
    const RegulatorSettings& s = online_config().FindSettings(measurementId_);
    const k2210::DataCellTypeParam& def = data_->definition;
    scalar_ = def.IsScalarType();
    const std::int32_t et = def.EffectiveType();
    gDemod_ = et == k2210::DataTypeEstat || et == k2210::DataTypeEspec || et == k2210::DataTypeEtime ||
              et == k2210::DataTypeVornEtime || et == k2210::DataTypeVornEspec || et == k2210::DataTypeVornEstat;
    logLevel_ = cellLog_ ? cellLog_->GetLevel() : 0;
    delayAfterMin_ = (record.delayAfterMinFlag ? record.delayAfterMin
                                               : static_cast<std::uint64_t>(std::max(0, s.delayAfterMinSec))) *
                     kSecond;
    std::uint32_t wrapper = 0;
    const bool hasWrapper = def.GetWrapperDuration(wrapper) && wrapper != 0;
    std::vector<std::complex<double>> current;
    if (valueSource_) valueSource_(current);
    const std::size_t n = current.size();
    auto unit_of = [&](std::size_t i) -> const k2210::Unit& {
        const k2210::Unit* u = buffer->GetUnit(static_cast<int>(i));
        return u ? *u : def.GetUnitOrDefault();
    };
    std::ostringstream dump;
    if (record.paramsFromScript) {
        dump << "params from script\n";
        allReadings_ = hasWrapper || record.allReadings;
        checkChanges_ = record.checkChanges;
        alwaysSaveFirst_ = record.alwaysSaveFirst;
        saveOnMachineAlone_ = record.saveOnMachineThresholdAlone;
        skipLowLines_ = record.skipLowLines;
        saveInterval_ = record.saveInterval * kSecond;
        minInterval_ = record.minInterval * kSecond;
        summaryInterval_ = record.summaryInterval * kSecond;
        auto fit = [n](std::vector<double> v) {
            if (!v.empty() && v.size() < n) v.resize(n, v.back());
            return v;
        };
        for (std::size_t i = 0; i < record.relThresholds.size(); ++i)
            dump << "script rel" << i << ": " << record.relThresholds[i] << "\n";
        for (std::size_t i = 0; i < record.absThresholds.size(); ++i)
            dump << "script abs" << i << ": " << record.absThresholds[i] << "\n";
        for (std::size_t i = 0; i < record.minThresholds.size(); ++i)
            dump << "script min" << i << ": " << record.minThresholds[i] << "\n";
        rel_ = fit(record.relThresholds);
        abs_ = fit(record.absThresholds);
        min_ = fit(record.minThresholds);
        while (rel_.size() < n) rel_.push_back(leading_double(s.rel));
        while (abs_.size() < n) abs_.push_back(threshold_for_unit(unit_of(abs_.size()), s.abs));
        while (min_.size() < n) min_.push_back(threshold_for_unit(unit_of(min_.size()), s.min));
    } else {
        dump << "params from cfg\n";
        allReadings_ = hasWrapper || s.allReadings;
        checkChanges_ = s.adaptive;
        alwaysSaveFirst_ = s.alwaysSaveFirstAfterCondition;
        minInterval_ = static_cast<std::uint64_t>(std::max<std::int64_t>(0, s.minIntervalSec)) * kSecond;
        summaryInterval_ = static_cast<std::uint64_t>(std::max(0, s.summaryIntervalSec)) * kSecond;
        std::int64_t interval = 0;
        if (scalar_ || et == k2210::DataTypePelto || def.IsBinary()) interval = s.staticsIntervalSave;
        else if (def.GetValueCount() > s.shortDynamicMaxSamples) interval = s.longDynamicsIntervalSave;
        else interval = s.shortDynamicsIntervalSave;
        saveInterval_ = static_cast<std::uint64_t>(std::max<std::int64_t>(0, interval)) * kSecond;
        double r = leading_double(s.rel);
        char idName[16];
        std::snprintf(idName, sizeof idName, "%05d", static_cast<int>(measurementId_));
        std::ifstream f(host::native_path(join_path(regulator_dir(), host::from_utf8(idName))), std::ios::binary);
        std::uint8_t raw[8];
        if (f && f.read(reinterpret_cast<char*>(raw), 8)) {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(raw[i]) << (8 * i);
            double v = 0.0;
            std::memcpy(&v, &bits, sizeof v);
            r = v;
        }
        for (std::size_t i = 0; i < n; ++i) {
            abs_.push_back(threshold_for_unit(unit_of(i), s.abs));
            min_.push_back(threshold_for_unit(unit_of(i), s.min));
            rel_.push_back(r);
        }
    }
    if (logLevel_ != 0) {
        if (logLevel_ >= 2) {
            dump << "all readings: " << allReadings_ << "\ncheck changes: " << checkChanges_
                 << "\ncheck interval: " << checkInterval_ << "\nsave interval: " << saveInterval_ / kSecond
                 << "\ndelay after min: " << delayAfterMin_ / kSecond << "\n";
            for (std::size_t i = 0; i < rel_.size(); ++i) dump << "rel" << i << ": " << rel_[i] << "\n";
            for (std::size_t i = 0; i < abs_.size(); ++i) dump << "abs" << i << ": " << abs_[i] << "\n";
            for (std::size_t i = 0; i < min_.size(); ++i) dump << "min" << i << ": " << min_[i] << "\n";
            std::string text = dump.str();
            if (!text.empty() && text.back() == '\n') text.pop_back();
            cellLog_->WriteRaw(text.c_str());
        }
        if (logLevel_ < 4) cellLog_->CloseFile();
    }
    if (summaryLog_) {
        summaryLog_->CloseFile();
        SetSummaryHeader();
    }
    {
        std::lock_guard g(data_->buffer->GetLock());
        if (k2210::StatAccumulator* history = data_->buffer->GetReadingHistory()) {
            history->EnableMarks();
            hasHistory_ = true;
        }
    }
    Reset();
}

// The buffer may have rebuilt its history since (ResetStatistics), so it is
// asked for again each time instead of kept; a new one gets its saved flags.
template <class F>
void OnlineRegulator::WithHistory(F&& f) {
    if (!hasHistory_) return;
    k2210::DataBuffer* buffer = data_->buffer;
    std::lock_guard g(buffer->GetLock());
    k2210::StatAccumulator* history = buffer->GetReadingHistory();
    if (history == nullptr) return;
    if (!history->HasMarks()) history->EnableMarks();
    f(*history);
}

void OnlineRegulator::SetSummaryHeader() {
    if (!summaryLog_) return;
    std::string header = "date/time;checked;saved;start;system time change;head status change;significant change;";
    if (!counters_.bands.empty()) {
        header += "spectrum significant change;";
        for (std::size_t j = 0; j < counters_.bands.size(); ++j)
            header += "nA" + std::to_string(1600ull << j) + ";";
        header += "nC;";
    }
    header += "last;time interval;all readings;one reading";
    summaryLog_->SetHeader(CStringA(header.c_str()));
}

void OnlineRegulator::Reset() {
    curValues_.clear();
    lastValues_.clear();
    curBands_ = SpectrumBands();
    lastBands_ = SpectrumBands();
    curArrays_ = AmplitudePhaseArrays();
    lastArrays_ = AmplitudePhaseArrays();
    lastStatus_ = status_ = 0;
    statusToSave_ = false;
    curTime_ = lastTime_ = 0;
    started_ = false;
    minNotOkTime_ = 0;
    minOk_ = true;
    counters_ = RegulatorCounters();
    snapshot_ = RegulatorCounters();
}

void OnlineRegulator::RequestOneReading() {
    oneReading_ = true;
    if (cellLog_) cellLog_->Log(0, L"one reading");
}

void OnlineRegulator::SetAllReadings(bool on, std::uint64_t until) {
    if (on) oneReading_ = true;
    {
        std::lock_guard g(requestLock_);
        allReadingsMode_ = on;
        allReadingsUntil_ = until;
    }
    if (!cellLog_) return;
    if (!on) cellLog_->Log(0, L"all readings off");
    else cellLog_->Log(0, L"all readings on (until %hs)", online_time_text(until).c_str());
}

bool OnlineRegulator::IsAllReadingsOn() {
    bool timedOut = false;
    bool mode = false;
    {
        std::lock_guard g(requestLock_);
        if (allReadingsMode_ && online_local_now() > allReadingsUntil_) {
            allReadingsMode_ = false;
            timedOut = true;
        }
        mode = allReadingsMode_;
    }
    if (timedOut && cellLog_) cellLog_->Log(0, L"all readings on timeout");
    return mode;
}

bool OnlineRegulator::CheckSaving() {
    Evaluate();
    const std::string counts = "  " + std::to_string(counters_.saved) + "/" + std::to_string(counters_.checked);
    WithHistory([&counts](k2210::StatAccumulator& history) { history.SetStatusText(counts); });
    data_->buffer->SetSavingText(counts);
    if (cellLog_ && logLevel_ != 0) {
        const std::string text = text_.str();
        if (!(logLevel_ <= 2 && data_->reasonText == "X") && !text.empty()) cellLog_->WriteLine(text.c_str());
    }
    text_.str(std::string());
    text_.clear();
    if (summaryLog_) {
        // A signed difference: a clock set back waits for the interval again
        // instead of writing a line at once.
        const std::int64_t since = static_cast<std::int64_t>(curTime_ - lastSummaryTime_);
        if (since < static_cast<std::int64_t>(summaryInterval_)) return true;
        if (counters_.checked > 1 && lastSummaryTime_ != 0) {
            WriteSummaryLine();
            snapshot_ = counters_;
        }
        lastSummaryTime_ = curTime_;
    }
    return true;
}

void OnlineRegulator::WriteSummaryLine() {
    const RegulatorCounters& c = counters_;
    const RegulatorCounters& s = snapshot_;
    std::ostringstream line;
    line << c.checked - s.checked << ";" << c.saved - s.saved << ";" << c.start - s.start << ";"
         << c.systemTimeChange - s.systemTimeChange << ";" << c.headStatusChange - s.headStatusChange << ";"
         << c.significantChange - s.significantChange << ";";
    if (curBands_.active) {
        line << c.spectrumSignificantChange - s.spectrumSignificantChange << ";";
        std::uint64_t sum = c.nC - s.nC;
        if (c.bands.size() == s.bands.size() || s.bands.empty())
            for (std::size_t j = 0; j < c.bands.size(); ++j) {
                const std::uint32_t d = c.bands[j] - (s.bands.empty() ? 0 : s.bands[j]);
                line << d << ";";
                sum += d;
            }
        line << c.nC - s.nC;
        if (sum != c.spectrumSignificantChange - s.spectrumSignificantChange)
            line << ", sum = " << sum << " COUNT ERROR!!!";
        line << "; ";
    }
    line << c.last << ";" << c.timeInterval - s.timeInterval << ";" << c.allReadings - s.allReadings << ";"
         << c.oneReading - s.oneReading << ";";
    summaryLog_->WriteLine(line.str().c_str());
}

bool OnlineRegulator::IsValueChange(const std::complex<double>& cur, const std::complex<double>& ref, double abs,
                                    double rel) {
    const double diff = std::hypot(cur.real() - ref.real(), cur.imag() - ref.imag());
    if (logLevel_ >= 2) text_ << "abs change: " << std::setw(10) << diff << "; ";
    if (abs > diff) return false;
    const double ratio = diff / std::min(std::abs(ref), std::abs(cur));
    if (logLevel_ >= 2) text_ << "rel change: " << std::setw(10) << ratio << "; ";
    return ratio >= rel;
}

bool OnlineRegulator::IsPhaseChange(const AmplitudePhaseArrays& r, const AmplitudePhaseArrays& t, double abs,
                                    double rel, double min) {
    if (!r.active || !t.active || r.amplitude.size() != t.amplitude.size()) return false;
    const std::size_t n = std::min({t.amplitude.size(), t.phase.size(), r.phase.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const double tA = t.amplitude[i], tP = t.phase[i], rA = r.amplitude[i], rP = r.phase[i];
        if (is_no_value(tA) || tA < min) continue;
        bool report = false;
        if (is_no_value(rA)) report = true;
        else if (is_no_value(rP)) {
            if (!is_no_value(tP)) report = true;
            else {
                const double d = std::fabs(tA - rA);
                report = d >= abs && d / std::min(std::fabs(tA), std::fabs(rA)) >= rel;
            }
        } else if (is_no_value(tP)) report = true;
        else {
            const double k = M_PI / 180.0;
            const double d = std::hypot(rA * std::cos(rP * k) - tA * std::cos(tP * k),
                                        rA * std::sin(rP * k) - tA * std::sin(tP * k));
            report = d >= abs && d / std::min(tA, rA) >= rel;
        }
        if (report) {
            if (logLevel_ >= 2)
                text_ << "lineIdx: " << i << ", refAmpl: " << rA << ", refPhase: " << rP << ", tstAmpl: " << tA
                      << ", tstPhase: " << tP << "; ";
            return true;
        }
    }
    return false;
}

void OnlineRegulator::AnalyseSpectrum(const double* x, std::size_t n, double df, SpectrumBands& b, double t, bool g) {
    // Cleared, not replaced: the vectors keep their room from check to check.
    b.values.clear();
    b.marked.clear();
    b.lowLines = b.firstOctave = 0;
    b.active = true;
    b.df = df;
    b.width = std::max(df, 4.0);
    if (n == 0 || !(df > 0.0)) return;
    const double mx = *std::max_element(x, x + n);
    if (t > 0.0 && mx / t > 5.0) t *= 2.0;
    auto peak_filter = [](std::vector<std::uint8_t>& marked, const std::vector<double>& v, std::size_t from,
                          std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (!marked[i]) continue;
            if (i > from && v[i] < v[i - 1]) marked[i] = 0;
            if (i + 1 < to && v[i] < v[i + 1]) marked[i] = 0;
        }
    };
    for (std::size_t i = 0; i < n && i * df <= 10.0; ++i) {
        const double v = skipLowLines_ ? 0.0 : x[i];
        bool m = v >= t;
        if (i < 3 && skipLowLines_ && !g) m = false;
        b.values.push_back(v);
        b.marked.push_back(m ? 1 : 0);
    }
    b.lowLines = b.values.size();
    // Low lines are peaks against their neighbours in the spectrum, so the
    // last low line also faces the first line above 10 Hz.
    for (std::size_t i = 0; i < b.lowLines; ++i) {
        if (!b.marked[i]) continue;
        if ((i > 0 && x[i] < x[i - 1]) || (i + 1 < n && x[i] < x[i + 1])) b.marked[i] = 0;
    }
    const double us = data_->definition.GetUnitScale();
    const double scale = us > 0.0 && std::isfinite(us) ? std::sqrt(us) : 1.0;
    auto band = [&](std::size_t w, std::size_t last, bool allowMark) {
        double sum = 0.0;
        bool m = false;
        for (std::size_t i = w; i <= last && i < n; ++i) {
            sum += x[i] * x[i];
            if (x[i] >= t) m = true;
        }
        double v = std::sqrt(sum);
        if (last > w) v /= scale;
        b.values.push_back(v);
        b.marked.push_back(m && allowMark ? 1 : 0);
    };
    std::size_t w = 0;
    const std::size_t linearFrom = b.values.size();
    for (std::size_t k = 0; w < n && k * b.width <= 1600.0; ++k) {
        std::size_t e = static_cast<std::size_t>(std::llround((k * b.width + b.width / 2.0) / df));
        e = std::max(std::min(e, n), w);
        band(w, e == w ? w : e - 1, !(k < 3 && !g));
        w = e == w ? w + 1 : e;
    }
    peak_filter(b.marked, b.values, linearFrom, b.values.size());
    b.firstOctave = b.values.size();
    double c = 3200.0;
    while (w < n) {
        std::size_t e = static_cast<std::size_t>(std::llround(c / df));
        if (e >= n) e = n - 1;
        e = std::max(e, w);
        band(w, e, true);
        w = e + 1;
        c *= 2.0;
    }
    const std::size_t bandCount = b.values.size() - b.firstOctave + 1;
    if (counters_.bands.size() != bandCount) {
        counters_.bands.resize(bandCount, 0);
        SetSummaryHeader();
    }
}

bool OnlineRegulator::IsBandChange(const SpectrumBands& r, const SpectrumBands& t, double abs, double rel,
                                   std::size_t& index) {
    if (r.values.empty() || t.values.empty() || r.values.size() != t.values.size()) return false;
    for (std::size_t i = 0; i < t.values.size(); ++i) {
        if (!t.marked[i]) continue;
        const double diff = std::fabs(t.values[i] - r.values[i]);
        if (abs > diff || rel > diff / std::min(std::fabs(t.values[i]), std::fabs(r.values[i]))) continue;
        if (r.marked[i]) {
            const std::size_t j = i < t.firstOctave ? 0 : i - t.firstOctave + 1;
            if (j < counters_.bands.size()) ++counters_.bands[j];
        } else {
            ++counters_.nC;
        }
        index = i;
        if (logLevel_ >= 2) {
            double freq = 0.0;
            if (i < t.lowLines) freq = i * t.df;
            else if (i < t.firstOctave) freq = (i - t.lowLines) * t.width;
            else freq = 1600.0 * std::pow(2.0, static_cast<double>(i - t.firstOctave));
            text_ << "lineIdx: " << i << ", freq: " << freq << ", refVal: " << r.values[i]
                  << ", tstVal: " << t.values[i] << ", refPeak: " << int(r.marked[i])
                  << ", tstPeak: " << int(t.marked[i]) << "; ";
        }
        return true;
    }
    return false;
}

void OnlineRegulator::BuildReadingRecord(std::vector<std::uint8_t>& out) {
    k2210::DataBuffer* buffer = data_->buffer;
    const std::int32_t type = data_->definition.EffectiveType();
    std::uint32_t c = 0;
    if (data_->header.GetValueCount() != 0)
        c = static_cast<std::uint32_t>(std::max(0, buffer->GetHeader().GetValueCount())) + (type == k2210::DataTypeOctave ? 3u : 0u);
    const std::vector<double*> arrays = buffer->GetArrays();
    const std::vector<std::uint8_t*>& bytes = buffer->GetFlagArrays();
    const auto& items79 = buffer->GetResultBlocks();
    const auto& items56 = buffer->GetSmallResultBlocks();
    std::vector<std::uint8_t> extra;
    if (c != 0 && buffer->GetExtraSize() > 0) {
        k2210::StreamMem s;
        s.AttachVector(&extra);
        if (!buffer->WriteExtra(s)) extra.clear();
    }
    std::uint64_t d = 0;
    if (c != 0)
        d = static_cast<std::uint64_t>(c) * (4 * arrays.size() + bytes.size() + 79 * items79.size() + 56 * items56.size()) +
            extra.size();
    if (d > 0x7fffffffu) {
        // Too large for the record's length fields: saved without data.
        d = 0;
        c = 0;
    }
    try {
        out.resize(271 + static_cast<std::size_t>(d));
    } catch (const std::exception&) {
        main_log().Log(0, L"OnlineRegulator %u: alloc error", static_cast<unsigned>(measurementId_));
        out.clear();
        return;
    }
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, static_cast<std::uint32_t>(d + 267));
    std::memcpy(&out[4], data_->opcName, 128);
    put32(132, 131);
    k2210::RecordHeader h = data_->header;
    h.Set<std::int32_t>(k2210::RecordHeader::kDataSize, static_cast<std::int32_t>(d));
    h.Set<std::uint32_t>(k2210::RecordHeader::kStatus, status17_);
    std::memcpy(&out[136], h.bytes, 131);
    put32(267, static_cast<std::uint32_t>(d));
    std::size_t at = 271;
    if (c == 0) return;
    for (double* a : arrays)
        for (std::uint32_t i = 0; i < c; ++i) {
            const float f = a ? static_cast<float>(a[i]) : 0.0f;
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            put32(at, bits);
            at += 4;
        }
    // A byte per value of each byte array (the flags of a waveform, the state of a binary input).
    for (const std::uint8_t* b : bytes) {
        if (b) std::memcpy(&out[at], b, c);
        at += c;
    }
    for (const std::uint8_t* item : items79) {
        if (item) std::memcpy(&out[at], item, 79);
        at += 79;
    }
    for (const std::uint8_t* item : items56) {
        if (item) std::memcpy(&out[at], item, 56);
        at += 56;
    }
    if (!extra.empty()) std::memcpy(&out[at], extra.data(), extra.size());
}

void OnlineRegulator::PrepareArrays() {
    // Amplitudes and phases (the order buffer) are compared line by line;
    // amplitudes alone (a spectrum) through their band analysis.
    // Emptied, not replaced: an inactive reading compares as no arrays, and
    // the vectors keep their room.
    curBands_.active = false;
    curBands_.values.clear();
    curBands_.marked.clear();
    curArrays_.active = false;
    curArrays_.amplitude.clear();
    curArrays_.phase.clear();
    k2210::DataBuffer* buffer = data_->buffer;
    std::lock_guard g(buffer->GetLock());
    const auto [amp, ampCount] = buffer->GetAuxPair(0);
    const auto [phase, phaseCount] = buffer->GetAuxPair(1);
    if (amp == nullptr || ampCount <= 0) return;
    if (phase != nullptr && phaseCount > 0) {
        curArrays_.active = true;
        curArrays_.amplitude.assign(amp, amp + ampCount);
        curArrays_.phase.assign(phase, phase + phaseCount);
        return;
    }
    AnalyseSpectrum(amp, static_cast<std::size_t>(ampCount), data_->definition.GetAbscissaStep(), curBands_,
                    Threshold(min_, 0), gDemod_);
}

void OnlineRegulator::PrepareCandidate() {
    candidate_.time = curTime_;
    candidate_.values = curValues_;
    candidate_.bands = curBands_;
    candidate_.arrays = curArrays_;
    candidate_.status = status_;
    candidate_.statusToSave = statusToSave_;
    candidate_.averages = averages_;
    candidate_.minOk = minOk_;
    BuildReadingRecord(candidate_.record);
}

bool OnlineRegulator::SaveCandidate(const char* letter) {
    if (candidate_.time <= lastTime_ || candidate_.record.empty()) return false;
    data_->reasonText = letter;
    ++counters_.saved;
    if (logLevel_ >= 2) text_ << counters_.saved << "/" << counters_.checked << "; ";
    if (queue_ != nullptr) queue_->Put(candidate_.record.data(), static_cast<std::uint32_t>(candidate_.record.size()));
    if (candidate_.averages != 0) {
        lastTime_ = candidate_.time;
        lastValues_ = candidate_.values;
        lastBands_ = candidate_.bands;
        lastArrays_ = candidate_.arrays;
        lastMinOk_ = candidate_.minOk;
    } else if (lastTime_ == 0) {
        lastTime_ = candidate_.time;
    }
    lastStatus_ = candidate_.status;
    const std::uint64_t time = candidate_.time;
    WithHistory([time](k2210::StatAccumulator& history) { history.Mark(time); });
    data_->buffer->MarkSavedReading(time);
    if (logLevel_ >= 2) text_ << letter << "; ";
    return true;
}

void OnlineRegulator::Evaluate() {
    ++counters_.checked;
    data_->reasonText = "X";
    const k2210::RecordHeader& h = data_->header;
    curTime_ = h.GetSecondTime();
    const bool log = logLevel_ >= 2;
    if (log) text_ << online_time_text(curTime_) << "; ";
    status_ = h.GetStatus();
    status17_ = status_ & ~status_bits::kBelowThreshold;
    std::uint32_t s = status_;
    if (data_->saveIcpValues) s &= ~status_bits::kIcpBits;
    statusToSave_ = (s & ~(status_bits::kBelowThreshold | status_bits::kInitial | status_bits::kSpeedConditionNotMet)) != 0;
    if (log) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", status_);
        text_ << "status: 0x" << hex << "; is status to save: " << statusToSave_ << "; ";
    }
    if (status_ & (status_bits::kInitial | status_bits::kSpeedConditionNotMet)) return;

    PrepareArrays();
    curValues_.clear();
    if (valueSource_) valueSource_(curValues_);
    if (log) {
        for (std::size_t i = 0; i < curValues_.size(); ++i) {
            std::ostringstream v;
            v << "(" << curValues_[i].real() << "," << curValues_[i].imag() << ")";
            text_ << "val" << i << ": " << std::setw(20) << v.str() << ", " << std::setw(12) << std::abs(curValues_[i])
                  << ", " << std::setw(3) << std::fixed << std::setprecision(0)
                  << std::atan2(curValues_[i].imag(), curValues_[i].real()) * 180.0 / M_PI << "\xC2\xB0; "
                  << std::setprecision(4);
        }
    }
    averages_ = h.GetAverages();
    if (log) text_ << "avgs: " << averages_ << "; ";
    const bool allInForce = allReadings_ || IsAllReadingsOn();
    bool prevMinOk = minOk_;
    if (!statusToSave_ && !allInForce) {
        prevMinOk = minOk_;
        machineOk_ = (status_ & status_bits::kBelowThreshold) == 0;
        interestOk_ = true;
        if (checkChanges_) {
            if (curBands_.active) {
                interestOk_ = std::any_of(curBands_.marked.begin(), curBands_.marked.end(), [](auto m) { return m; });
            } else if (curArrays_.active) {
                interestOk_ = std::any_of(curArrays_.amplitude.begin(), curArrays_.amplitude.end(), [&](double a) {
                    return !is_no_value(a) && a >= Threshold(min_, 0);
                });
            } else {
                interestOk_ = false;
                const std::size_t n = std::min(curValues_.size(), min_.size());
                for (std::size_t i = 0; i < n; ++i)
                    if (std::hypot(curValues_[i].real(), curValues_[i].imag()) >= min_[i]) interestOk_ = true;
            }
        }
        minOk_ = machineOk_ && interestOk_;
        if (log)
            text_ << "machine th ok: " << machineOk_ << ", interest th ok: " << interestOk_ << ", min ok : " << minOk_
                  << "; ";
        if (!minOk_) {
            minNotOkTime_ = curTime_;
        } else if (!prevMinOk && curTime_ - minNotOkTime_ < delayAfterMin_) {
            minOk_ = false;
            if (log) text_ << "min ok with delay: " << 0 << "; ";
        }
    }

    // 1. start
    if (!started_ || (h.bytes[81] != 0 && alwaysSaveFirst_)) {
        lastTime_ = 0;
        started_ = true;
        statusClean_ = status17_ == 0;
        PrepareCandidate();
        if (SaveCandidate("S")) ++counters_.start;
        if (statusClean_) oneReading_ = false;
        return;
    }
    // 2. one reading
    if (oneReading_) {
        lastTime_ = 0;
        PrepareCandidate();
        if (SaveCandidate("R")) ++counters_.oneReading;
        statusClean_ = status17_ == 0;
        oneReading_ = false;
        return;
    }
    // 3. all readings
    if (allInForce) {
        lastTime_ = 0;
        PrepareCandidate();
        if (SaveCandidate("A")) ++counters_.allReadings;
        statusClean_ = status17_ == 0;
        return;
    }
    // 4. status to save changed
    if (statusToSave_ && status_ != lastStatus_) {
        statusClean_ = status17_ == 0;
        PrepareCandidate();
        if (SaveCandidate("H")) ++counters_.headStatusChange;
        return;
    }
    // 5. waiting for a clean status
    if (!statusClean_) {
        if (status17_ != 0) return;
        lastTime_ = 0;
        statusClean_ = true;
        PrepareCandidate();
        if (SaveCandidate("S")) ++counters_.start;
        return;
    }
    // 6. no averages
    if (averages_ == 0) return;
    // 7. clock set back
    if (curTime_ < lastTime_) {
        lastTime_ = 0;
        PrepareCandidate();
        if (SaveCandidate("T")) ++counters_.systemTimeChange;
        return;
    }
    // 8. level crossing the minimum
    if (checkChanges_ && scalar_) {
        if (minOk_ && !prevMinOk) {
            if (!candidate_.statusToSave && SaveCandidate("N")) ++counters_.significantChange;
            PrepareCandidate();
            if (SaveCandidate("F")) ++counters_.significantChange;
            return;
        }
        if (!minOk_ && prevMinOk) {
            if (!candidate_.statusToSave && SaveCandidate("L")) ++counters_.significantChange;
            PrepareCandidate();
            if (SaveCandidate("M")) ++counters_.significantChange;
            return;
        }
    }
    // 9. significant change
    if (checkChanges_ && minOk_ && (minInterval_ == 0 || curTime_ - lastTime_ >= minInterval_)) {
        const std::size_t n = std::min({curValues_.size(), lastValues_.size(), abs_.size(), rel_.size()});
        for (std::size_t i = 0; i < n; ++i) {
            if (std::abs(curValues_[i]) < Threshold(min_, i)) continue;
            if (!IsValueChange(curValues_[i], lastValues_[i], abs_[i], rel_[i])) continue;
            if (!candidate_.statusToSave) {
                const std::size_t m = std::min({curValues_.size(), candidate_.values.size(), abs_.size(), rel_.size()});
                for (std::size_t j = 0; j < m; ++j)
                    if (IsValueChange(curValues_[j], candidate_.values[j], abs_[j], rel_[j])) {
                        if (SaveCandidate("L")) ++counters_.significantChange;
                        break;
                    }
            }
            PrepareCandidate();
            if (SaveCandidate("C")) ++counters_.significantChange;
            return;
        }
        if (curArrays_.active) {
            if (IsPhaseChange(lastArrays_, curArrays_, Threshold(abs_, 0), Threshold(rel_, 0), Threshold(min_, 0))) {
                PrepareCandidate();
                if (SaveCandidate("P")) ++counters_.spectrumSignificantChange;
                return;
            }
        } else if (curBands_.active) {
            std::size_t index = 0;
            if (IsBandChange(lastBands_, curBands_, Threshold(abs_, 0), Threshold(rel_, 0), index)) {
                PrepareCandidate();
                if (SaveCandidate("P")) ++counters_.spectrumSignificantChange;
                return;
            }
        }
    }
    // 10. interval
    const bool intervalWanted =
        checkInterval_ && (((interestOk_ || saveOnMachineAlone_) && machineOk_) ||
                           (!checkChanges_ && minOk_ != lastMinOk_ && scalar_));
    if (intervalWanted && curTime_ - lastTime_ >= saveInterval_) {
        PrepareCandidate();
        if (SaveCandidate("I")) ++counters_.timeInterval;
        return;
    }
    // 11. candidate only
    PrepareCandidate();
}
