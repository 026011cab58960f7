#include "modules/exports/csv_convertor.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/buffers/density_buffer.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/buffers/time_buffers.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/signal/signal.h"
#include "core/signal/signal_unit.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/format/channel_text.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/graph_properties_globals.h"
#include "platform/settings/instrument_globals.h"
#include "modules/exports/export_paths.h"

namespace {

std::string utf8(const std::wstring& text) { return host::to_utf8(text); }
std::string utf8(const CString& text) { return host::to_utf8(std::wstring_view(text.GetString(), text.GetLength())); }

// The system's value text with six significant digits (1.5 -> 1.50000).
std::string number(double x) { return utf8(format_value(x, 6, false, false, false, false)); }

// C's default number form.
std::string plain_number(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

std::string label(const std::wstring& name, const std::wstring& unit) {
    return unit.empty() ? utf8(name) : utf8(name) + "[" + utf8(unit) + "]";
}

// The unit text of a response signal: "dB" on a dB scale, else the unit.
std::wstring response_unit_text(const k2210::Signal& signal) {
    const std::shared_ptr<k2210::SignalUnit>& unit = signal.GetUnit();
    if (!unit) return std::wstring();
    if (unit->GetMetric() == k2210::AxeDb) return L"dB";
    return unit->GetUnit().ToText();
}

std::wstring response_axis_label(const k2210::Signal& signal) {
    const std::shared_ptr<k2210::SignalAbscissa>& a = signal.GetAbscissa();
    return a ? a->name : std::wstring();
}

// Four decimals, trailing zeros (and a lone point) removed.
std::string abscissa_value(double x) { return utf8(format_value_4(x)); }

[[noreturn]] void raise_win(const CString& text, const CString& detail) {
    throw utils::UtilsErrorWinError(text, detail, GetLastError() ? GetLastError() : ERROR_GEN_FAILURE);
}

}  // namespace

CsvConvertor::Settings CsvConvertor::Settings::FromGlobals() {
    const InstrumentGlobals& g = instrument_globals();
    Settings s;
    s.extension = g.csvExtension;
    s.trendFiles = g.csvTrendFiles;
    s.inViewUnit = g.csvInViewUnit;
    return s;
}

bool can_export_csv(const k2210::DataBuffer* buffer, bool current) {
    if (buffer == nullptr) return false;
    if (current) return buffer->HasAxis() && buffer->HasValue();
    return (buffer->HasSingleValue() && buffer->GetSummaryCount() > 0) ||
           (buffer->HasAxis() && buffer->GetRecordCount() > 0);
}

CsvConvertor::CsvConvertor(bool current, std::string note)
    : current_(current), note_(std::move(note)), settings_(Settings::FromGlobals()),
      views_(std::make_shared<BufferGraphViews>()) {}

CsvConvertor::~CsvConvertor() { StopWorker(); }

bool CsvConvertor::AddJob(k2210::DataBuffer* buffer, const std::wstring& path) {
    jobs_.push_back({buffer, path});
    return true;
}

void CsvConvertor::Run() {
    SetTotal(static_cast<std::int64_t>(jobs_.size()));
    SetDone(0);
    try {
        for (std::size_t i = 0; i < jobs_.size(); ++i) {
            k2210::DataBuffer* buffer = jobs_[i].buffer;
            const std::wstring& path = jobs_[i].path;
            jobPath_ = path;
            if (buffer != nullptr && !path.empty()) {
                if (current_) {
                    if (buffer->HasAxis() && buffer->HasValue()) {
                        OpenFile(path);
                        WriteCurrent(*buffer, true);
                        SetDone(static_cast<std::int64_t>(i) + 1);
                    }
                } else if (can_export_csv(buffer, false)) {
                    WriteAllRecords(*buffer);
                    SetDone(static_cast<std::int64_t>(i) + 1);
                }
            }
            CheckStream();
        }
        if (out_.is_open()) {
            out_.close();
            CheckStream();
        }
    } catch (const utils::UtilsError& e) {
        main_log().Log(0, L"Error while exporting csv");
        AskUi(k2210::messages_texts().ErrExportCsv, 0x20, e.Text(L"\n"));
    }
    if (out_.is_open()) out_.close();
    Finish();
}

void CsvConvertor::CheckStream() {
    if (out_.fail()) {
        SetLastError(ERROR_GEN_FAILURE);
        raise_win(CString(L"Error while writing file"), CString(openPath_.c_str()));
    }
}

void CsvConvertor::Put(const std::string& text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    written_ += text.size();
}

void CsvConvertor::OpenFile(const std::wstring& path) {
    if (out_.is_open()) out_.close();
    out_.clear();
    openPath_ = path + L"." + settings_.extension;
    out_.open(host::native_path(openPath_), std::ios::binary | std::ios::trunc);
    if (!out_.is_open()) {
        CString first, second;
        first.Format(L"Error while opening file %s", path.c_str());
        second.Format(L"%s (%s)", k2210::ret_text(k2210::FileDescriptor).GetString(), openPath_.c_str());
        utils::UtilsErrorWinError e(first, CString(), GetLastError() ? GetLastError() : ERROR_GEN_FAILURE);
        e.AddLine(second);
        throw e;
    }
    static const char kBom[] = "\xEF\xBB\xBF";
    out_.write(kBom, 3);
    written_ = 0;
}

void CsvConvertor::WriteHeaderLine(k2210::DataBuffer& buffer) {
    const k2210::DataCellTypeParam& d = buffer.GetDefinition();
    const k2210::RecordHeader& h = buffer.GetHeader();
    std::string line = "u:" + utf8(Instrument::ComputerName()) + ";";
    CString channels = format_channel_number_by_type(d.GetChannel1(), d.EffectiveType(), 1);
    if (d.GetChannelCount() >= 2 && d.GetChannel2() != nullptr)
        channels += L"," + format_channel_number_by_type(d.GetChannel2(), d.EffectiveType(), 1);
    line += "ch:" + utf8(channels) + ";";
    if (h.GetValueCount() > 0) line += "n:" + std::to_string(h.GetValueCount()) + ";";
    if (d.GetAbscissaStep() > 0.0) line += "d:" + plain_number(d.GetAbscissaStep()) + ";";
    if (const k2210::Unit* unit = d.GetUnit()) line += "eu:" + utf8(unit->ToText()) + ";";
    line += "t:" + export_paths::record_time_text(h.GetTime()) + ";";
    const double speed = h.GetSpeed();
    // A record header keeps no speed as the no-value marker or as 0 or less.
    const bool noSpeed = is_no_value(speed) || !(speed > 0.0);
    line += noSpeed ? std::string("s:-;") : "s:" + plain_number(speed) + ";";
    std::vector<std::string> sensors;
    const std::size_t ac = d.GetAcChannels().size(), dc = d.GetDcChannels().size();
    for (std::size_t i = 0; i < ac; ++i)
        if (const std::wstring t = buffer.GetSensor(i).GetText(); !t.empty()) sensors.push_back(utf8(t));
    for (std::size_t i = 0; i < dc; ++i)
        if (const std::wstring t = buffer.GetAuxSensor(i).GetText(); !t.empty()) sensors.push_back(utf8(t));
    if (!sensors.empty()) {
        line += "sensor: ";
        for (std::size_t i = 0; i < sensors.size(); ++i) line += (i ? ", " : "") + sensors[i];
        line += ";";
    }
    if (!note_.empty()) line += "note: " + note_ + ";";
    Put(line + "\r\n");
}

void CsvConvertor::WriteCurrent(k2210::DataBuffer& buffer, bool withHeader) {
    if (buffer.IsDensity()) {
        std::ostringstream text;
        buffer.GetDescription(text);
        std::string block = text.str(), crlf;
        for (char c : block) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        Put(crlf);
        return;
    }
    if (buffer.IsFresp()) {
        WriteResponse(buffer, withHeader);
        return;
    }
    AxisNotes notes;
    views_->GetAxisNotes(buffer, notes);
    const std::vector<SignalView> views = views_->GetSignalViews(buffer, settings_.inViewUnit);
    const int points = notes.Count();
    const std::uint8_t* marks = nullptr;
    if (auto* time = dynamic_cast<k2210::DataBufferTime*>(&buffer))
        if (static_cast<std::int64_t>(time->GetCapacity()) >= points) marks = time->GetFlags();
    const auto value_at = [](const SignalView& v, int i) {
        return i < static_cast<int>(v.values.size()) ? number(v.values[static_cast<std::size_t>(i)]) : std::string();
    };
    const auto shown = [&](int i) { return i < static_cast<int>(notes.shown.size()) && notes.shown[i] != 0; };
    const auto mark = [&](int i) { return (marks[i] & 1) != 0 ? "1;" : "0;"; };

    if (withHeader) {
        WriteHeaderLine(buffer);
        std::string row = label(notes.name, notes.unit) + ";";
        for (const SignalView& v : views) row += label(v.name, v.unit) + ";";
        if (marks) row += "tacho;";
        Put(row + "\r\n");
        for (int i = 0; i < points; ++i) {
            if (!shown(i)) continue;
            row = utf8(notes.texts[static_cast<std::size_t>(i)]) + ";";
            for (const SignalView& v : views) row += value_at(v, i) + ";";
            if (marks) row += mark(i);
            Put(row + "\r\n");
        }
        return;
    }
    if (written_ == 0) {
        WriteHeaderLine(buffer);
        std::string row = "date / time;" + label(notes.name, notes.unit) + ";";
        for (int i = 0; i < points; ++i)
            if (shown(i)) row += utf8(notes.texts[static_cast<std::size_t>(i)]) + ";";
        Put(row + "\r\n");
    }
    bool first = true;
    for (const SignalView& v : views) {
        std::string row = first ? export_paths::record_time_text(buffer.GetHeader().GetTime()) + ";" : ";";
        first = false;
        row += label(v.name, v.unit) + ";";
        for (int i = 0; i < points; ++i)
            if (shown(i)) row += value_at(v, i) + ";";
        Put(row + "\r\n");
    }
    if (marks) {
        std::string row = ";tacho;";
        for (int i = 0; i < points; ++i)
            if (shown(i)) row += mark(i);
        Put(row + "\r\n");
    }
}

void CsvConvertor::WriteResponse(k2210::DataBuffer& buffer, bool withHeader) {
    // The view signals follow the display units of the instrument's settings.
    if (settings_.inViewUnit)
        if (auto* fresp = dynamic_cast<k2210::DataBufferFresp*>(&buffer)) {
            const InstrumentGlobals& g = instrument_globals();
            k2210::FrfUnitSettings units;
            units.phase0To360 = g.IsPhase0To360();
            units.detectType = g.DetectType();
            units.units = k2210::frf_unit_source(g);
            fresp->CreateFrfUnit(units);
        }
    const std::vector<k2210::Signal*> signals = settings_.inViewUnit ? buffer.GetViewSignals() : buffer.GetSignals();
    if (signals.empty()) return;
    std::vector<const std::vector<double>*> values;
    for (k2210::Signal* s : signals) values.push_back(&s->GetUpdatedComponent(0));
    const std::shared_ptr<k2210::SignalAbscissa>& abscissa = signals[0]->GetAbscissa();
    const double start = abscissa ? abscissa->start : 0.0, step = abscissa ? abscissa->step : 1.0;
    const std::size_t points = values[0]->size();
    const auto value = [&](std::size_t s, std::size_t i) {
        return i < values[s]->size() ? number((*values[s])[i]) : std::string();
    };
    const auto signal_label = [&](std::size_t s) {
        return label(signals[s]->GetName(), response_unit_text(*signals[s]));
    };
    const std::wstring axisLabel = response_axis_label(*signals[0]);
    const std::wstring axisUnit = abscissa ? abscissa->unit.ToText() : std::wstring();
    if (withHeader) {
        WriteHeaderLine(buffer);
        std::string row = label(axisLabel, axisUnit) + ";";
        for (std::size_t s = 0; s < signals.size(); ++s) row += signal_label(s) + ";";
        Put(row + "\r\n");
        for (std::size_t i = 0; i < points; ++i) {
            row = abscissa_value(start + static_cast<double>(i) * step) + ";";
            for (std::size_t s = 0; s < signals.size(); ++s) row += value(s, i) + ";";
            Put(row + "\r\n");
        }
        return;
    }
    if (written_ == 0) {
        WriteHeaderLine(buffer);
        std::string row = "date / time;" + label(axisLabel, axisUnit) + ";";
        for (std::size_t i = 0; i < points; ++i) row += abscissa_value(start + static_cast<double>(i) * step) + ";";
        Put(row + "\r\n");
    }
    for (std::size_t s = 0; s < signals.size(); ++s) {
        std::string row = s == 0 ? export_paths::record_time_text(buffer.GetHeader().GetTime()) + ";" : ";";
        row += signal_label(s) + ";";
        for (std::size_t i = 0; i < points; ++i) row += value(s, i) + ";";
        Put(row + "\r\n");
    }
}

void CsvConvertor::WriteAllRecords(k2210::DataBuffer& buffer) {
    const std::wstring target = jobPath_;
    if (buffer.HasSingleValue()) {
        OpenFile(target);
        const std::vector<SignalView> views = views_->GetSignalViews(buffer, settings_.inViewUnit);
        std::string row = "date / time;";
        for (const SignalView& v : views) row += label(v.name, v.unit) + ";";
        Put(row + "\r\n");
        const auto* rows = buffer.GetSummary();
        const std::uint32_t count = rows ? buffer.GetSummaryCount() : 0;
        for (std::uint32_t k = 0; k < count; ++k) {
            row = export_paths::record_time_text(rows[k].time) + ";";
            // The views' values (in their view units), the stored ones where a view has none.
            for (std::size_t s = 0; s < views.size(); ++s) {
                const std::vector<double>& v = views[s].values;
                if (k < v.size()) row += number(v[k]);
                else if (s < rows[k].values.size()) row += number(rows[k].values[s]);
                row += ";";
            }
            Put(row + "\r\n");
        }
        CheckStream();
        return;
    }
    const bool folder = settings_.trendFiles || buffer.IsDensity();
    if (folder) {
        // The folder is replaced whole: it must be a folder of its own.
        if (!export_paths::is_replaceable_folder(target)) {
            SetLastError(ERROR_INVALID_NAME);
            raise_win(CString(L"Error while deleting path (") + CString(target.c_str()) + L")", CString());
        }
        if (k2210::delete_path(target, nullptr) != k2210::NoError)
            raise_win(CString(L"Error while deleting path (") + CString(target.c_str()) + L")", CString());
        if (k2210::create_dir_tree(target) != k2210::NoError)
            raise_win(CString(L"Error while creating directory (") + CString(target.c_str()) + L")", CString());
    } else {
        OpenFile(target);
    }
    std::unique_ptr<k2210::DataBuffer> copy = buffer.CopyWithRecords();
    if (!copy) throw utils::UtilsError(CString(L"Data not loaded"), CString());
    const int records = copy->GetRecordCount();
    for (int k = 0; k < records; ++k) {
        if (!copy->SelectRecord(k)) throw utils::UtilsError(CString(L"Data not loaded"), CString());
        if (folder) {
            OpenFile(k2210::join_path(target, export_paths::record_time_name(copy->GetHeader().GetTime())));
            WriteCurrent(*copy, true);
        } else {
            WriteCurrent(*copy, false);
        }
        CheckStream();
    }
}
