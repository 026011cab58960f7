#include "gui/engine/speed_detection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "core/buffers/data_buffer.h"
#include "core/defs/definition.h"
#include "core/defs/definition_builders.h"
#include "core/units/unit_conversion.h"
#include "dsp/peak_search.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/dialogs/dlg_select_speed.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "measure/instrument/unit_cache.h"
#include "platform/format/number_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr double kMaxSpeedHz = 50000.0;
constexpr double kMaxLinearSpeedMps = 1000.0;
constexpr UINT kDetectionTimer = 2;
constexpr UINT kDetectionPeriodMs = 125;
// The status bit of an unreliable result.
constexpr std::uint32_t kWeakStatusBit = 1u << 7;

bool imperial() { return instrument_globals().unitsType == 1; }

// The instrument's spectrum template cut to the detection spectrum.
k2210::DataCellTypeParam detection_spectrum(const k2210::Unit& unit, std::uint8_t channel, bool integrate) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeSpec);
    k2210::SpecParams& p = d.params.spec;
    p.lines = SpeedDetection::kSpectrumLines;
    p.fmax = SpeedDetection::kSpectrumFmax;
    // Integrated signals keep out the lowest line, where integration blows up.
    p.fmin = integrate ? 1.0f : 0.0f;
    p.unit = unit;
    p.channel = channel;
    return d;
}

// The instrument's speed-measurement template: the board's speed input in the frequency unit.
k2210::DataCellTypeParam speed_measurement_template() {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeSpeed);
    d.params.speed_dc.unit = frequency_unit();
    return d;
}

bool is_mcsa_without_speed(const k2210::DataCellTypeParam& d) { return d.IsMcsaWithoutValueB(); }
bool is_mcsa_without_line_frequency(const k2210::DataCellTypeParam& d) { return d.IsMcsaWithoutValue(); }

// The unit of the entry: what the user types a speed or line frequency in.
k2210::Unit entry_unit(bool isSpeed, bool linearSpeed) {
    if (isSpeed && linearSpeed) return imperial() ? k2210::units::Fpm : k2210::units::MPerMin;
    return isSpeed ? frequency_unit() : speed_unit();
}

// value in `from` converted to `to`; false when they do not convert.
bool convert(double value, const k2210::Unit& from, const k2210::Unit& to, double& out) {
    double factor = 1.0, offset = 0.0;
    std::int32_t order = 0;
    if (!k2210::unit_conversion_ex(from, to, factor, offset, order) || order != 0) return false;
    out = value * factor + offset;
    return true;
}

CString limit_text(double value, const k2210::Unit& unit) {
    return format_value(value, 6, true, false, false, false) + L" " + unit.ToCString();
}

}  // namespace

// ------------------------------------------------------------------ definitions

bool make_line_frequency_spectrum(const std::vector<const k2210::DataCellTypeParam*>& measurements,
                                  k2210::DataCellTypeParam& definition) {
    Instrument& table = instrument();
    for (const k2210::DataCellTypeParam* m : measurements) {
        if (m == nullptr || !is_mcsa_without_line_frequency(*m)) continue;
        const std::vector<std::uint8_t> channels = m->GetAcChannels();
        if (channels.empty()) continue;
        const k2210::Sensor* s = table.ChannelSettings(channels.front());
        if (s == nullptr || !k2210::units_compatible(&s->unit, &k2210::units::A, false, false)) continue;
        definition = detection_spectrum(k2210::units::A, channels.front(), false);
        return true;
    }
    return false;
}

bool make_speed_spectrum(const std::vector<const k2210::DataCellTypeParam*>& measurements,
                         k2210::DataCellTypeParam& definition) {
    Instrument& table = instrument();
    auto qualifies = [&](int g) {
        int which = 0;
        std::int32_t order = 0;
        return table.ChannelAvailable(g) && table.ChannelVelocityOrDisplacement(g, which, order);
    };
    std::set<int> candidates;
    bool anyPelto = false;
    for (const k2210::DataCellTypeParam* m : measurements) {
        if (m == nullptr || !m->IsPelto()) continue;
        anyPelto = true;
        std::vector<int> list;
        for (std::uint8_t c : m->GetAcChannels()) list.push_back(c);
        if (!list.empty() && std::none_of(list.begin(), list.end(), qualifies)) {
            try {
                list = {table.PreferredChannel(list.front())};
            } catch (const std::runtime_error&) {
                // The board has none either: the list stays, and fails below.
            }
        }
        candidates.insert(list.begin(), list.end());
    }
    // Asked without a Pelto measurement: the first board's channels are offered.
    if (!anyPelto)
        for (int c : table.ChannelsOfBoard(0)) candidates.insert(c);
    for (int pass = 0; pass < 2; ++pass) {
        for (int g : candidates) {
            int which = 0;
            std::int32_t order = 0;
            if (!table.ChannelAvailable(g) || !table.ChannelVelocityOrDisplacement(g, which, order) || which != pass)
                continue;
            const k2210::Unit unit = pass == 0 ? (imperial() ? k2210::units::Ips : k2210::units::MmPerS)
                                               : (imperial() ? k2210::units::Mil : k2210::units::Um);
            definition = detection_spectrum(unit, static_cast<std::uint8_t>(g), order > 0);
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ typed entry

bool ask_speed_value(bool isSpeed, bool linearSpeed, k2210::UnitValue& value, bool showWarning,
                     const k2210::UnitValue* current) {
    const k2210::CommonTexts& common = k2210::common_texts();
    const k2210::MenuAnalyzerTexts& menu = k2210::menu_analyzer_texts();
    const k2210::SpeedDetectionTexts& texts = k2210::speed_detection_texts();
    const bool linear = isSpeed && linearSpeed;
    const CString title = linear ? common.LinearSpeed : isSpeed ? common.Speed : common.LineFrequency;
    const CString prompt = linear ? menu.EnterLinearSpeed : isSpeed ? menu.EnterSpeed : texts.EnterLineFreq;
    const k2210::Unit unit = entry_unit(isSpeed, linearSpeed);
    CString label;
    label.Format(L"%s [%s]", prompt.GetString(), unit.ToCString().GetString());
    const bool warn = isSpeed && showWarning;
    CString text;
    double shown = 0.0;
    if (current != nullptr && current->IsAbove(0.0) && convert(current->GetValue(), current->GetUnit(), unit, shown))
        text = format_value(shown, 6, true, false, false, false);
    for (;;) {
        CTextEditDlg dlg(title, text, 0, nullptr, CTextEditDlg::kNumber, label);
        if (warn) dlg.hint = texts.EnterSpeedWarning;
        if (dlg.RunModal() != 1) return false;
        double typed = 0.0;
        if (!dialog_numbers::read_typed_number(dlg.GetText(), typed)) {
            show_invalid_value_box(title, dlg.GetText());
            continue;
        }
        typed = std::fabs(typed);
        // Linear speeds are bounded in m/s, the others in Hz; the box names the bound in the entry unit.
        const k2210::Unit& bound = linear ? k2210::units::MPerS : k2210::units::Hz;
        const double boundValue = linear ? kMaxLinearSpeedMps : kMaxSpeedHz;
        double inBound = 0.0, boundInEntry = boundValue;
        if (convert(typed, unit, bound, inBound) && inBound > boundValue) {
            convert(boundValue, bound, unit, boundInEntry);
            show_must_be_less_or_equal_box(linear ? prompt : title, nullptr, limit_text(boundInEntry, unit));
            continue;
        }
        value.Set(typed, unit);
        return true;
    }
}

// ------------------------------------------------------------------ detection

SpeedDetection::SpeedDetection() = default;
SpeedDetection::~SpeedDetection() = default;

k2210::DataBuffer* SpeedDetection::speedMeasurement() const {
    return speedMeasurement_ ? speedMeasurement_->Get() : nullptr;
}
k2210::DataBuffer* SpeedDetection::lineFrequencyMeasurement() const {
    return lineFrequencyMeasurement_ ? lineFrequencyMeasurement_->Get() : nullptr;
}

void SpeedDetection::DeleteMeasurements() {
    speedMeasurement_.reset();
    lineFrequencyMeasurement_.reset();
}

bool SpeedDetection::Prepare(const std::vector<const k2210::DataCellTypeParam*>& measurements, bool force,
                             bool askManually, bool linearSpeed, const k2210::UnitValue& presetSpeed) {
    const k2210::SpeedDetectionTexts& texts = k2210::speed_detection_texts();
    linearSpeed_ = linearSpeed;
    speed_ = presetSpeed;
    lineFrequency_.Clear();
    speedMeasured_ = lineFrequencyMeasured_ = false;
    DeleteMeasurements();
    bool failed = false;
    auto some = [&](auto test) {
        return std::any_of(measurements.begin(), measurements.end(),
                           [&](const k2210::DataCellTypeParam* m) { return m != nullptr && test(*m); });
    };
    auto measurement = [](const k2210::DataCellTypeParam& d, std::uint32_t node) {
        auto holder = std::make_unique<k2210::DataBufferHolder>();
        holder->Create(d, node);
        return holder;
    };

    // Speed: the first case that applies.
    const bool presetFits = presetSpeed.HasUnit() &&
                            (linearSpeed ? presetSpeed.GetUnit().IsVelocity() : presetSpeed.GetUnit().IsFrequency());
    if (some(is_mcsa_without_speed)) {
        speedNeeded_ = true;
        speedMeasurement_ = measurement(speed_measurement_template(), kSpeedNode);
    } else if (presetFits) {
        speedNeeded_ = false;
    } else if (force || some([](const k2210::DataCellTypeParam& d) { return d.IsPelto(); })) {
        speedNeeded_ = true;
        if (askManually) {
            if (!ask_speed_value(true, linearSpeed, speed_, true))
                speed_.Set(0.0, linearSpeed ? k2210::units::MPerS : k2210::units::Hz);
        } else {
            k2210::DataCellTypeParam d;
            if (make_speed_spectrum(measurements, d)) {
                speedMeasurement_ = measurement(d, kSpeedNode);
            } else {
                message_box_lines(texts.SpeedCouldNotBeDetected, {texts.ImproperSensor});
                failed = true;
            }
        }
    } else {
        speedNeeded_ = false;
    }

    // Line frequency.
    lineFrequencyNeeded_ = some(is_mcsa_without_line_frequency);
    if (lineFrequencyNeeded_) {
        k2210::DataCellTypeParam d;
        if (make_line_frequency_spectrum(measurements, d)) {
            lineFrequencyMeasurement_ = measurement(d, kLineFrequencyNode);
        } else {
            message_box_lines(texts.LineFreqCouldNotBeDetected, {texts.ImproperSensor});
            failed = true;
        }
    }
    if (failed) DeleteMeasurements();

    // The popup while detecting.
    notice_.reset();
    const CString* text = nullptr;
    if (speedMeasurement_ && lineFrequencyMeasurement_)
        text = &texts.LineFreqAndSpeedDetection;
    else if (lineFrequencyMeasurement_)
        text = &texts.LineFreqDetection;
    else if (speedMeasurement_)
        text = &texts.SpeedDetection;
    if (text != nullptr) notice_ = std::make_unique<CNotifyWnd>(*text, false, false);
    return !failed;
}

std::vector<k2210::DataBuffer*> SpeedDetection::GetDetectionBuffers() const {
    std::vector<k2210::DataBuffer*> out;
    if (k2210::DataBuffer* b = speedMeasurement()) out.push_back(b);
    if (k2210::DataBuffer* b = lineFrequencyMeasurement()) out.push_back(b);
    return out;
}

bool SpeedDetection::AllPresent() const {
    return (!speedNeeded_ || speed_.HasUnit()) && (!lineFrequencyNeeded_ || lineFrequency_.HasUnit());
}

void SpeedDetection::ReportFailure(const std::vector<CString>& reasons) const {
    const k2210::SpeedDetectionTexts& texts = k2210::speed_detection_texts();
    if (speedMeasurement_ && lineFrequencyMeasurement_)
        message_box_lines(texts.SpeedAndLineFreqCouldNotBeDetected, reasons);
    else if (speedMeasurement_)
        message_box_lines(texts.SpeedCouldNotBeDetected, reasons);
    else if (lineFrequencyMeasurement_)
        message_box_lines(texts.LineFreqCouldNotBeDetected, reasons);
}

bool SpeedDetection::Resolve(bool isSpeed, k2210::UnitValue& value, bool& measured) {
    k2210::DataBuffer* buffer = isSpeed ? speedMeasurement() : lineFrequencyMeasurement();
    if (buffer == nullptr) return true;
    const k2210::SpeedDetectionTexts& texts = k2210::speed_detection_texts();
    std::uint32_t status = 0;
    double stored = 0.0;
    k2210::Unit storedUnit = k2210::units::Hz;
    bool single = false, spectrum = false;
    std::vector<double> candidates;
    bool noResult = false;
    {
        std::lock_guard lock(buffer->GetLock());
        // A run that ended without a result (a speed input without pulses
        // never gives one) counts as an unreliable one: the user is told and types.
        noResult = !buffer->HasValue();
        status = noResult ? 0 : buffer->GetHeader().GetStatus();
        single = buffer->HasSingleValue();
        if (!noResult && single && buffer->GetData() != nullptr) stored = buffer->GetData()[0];
        // The speed input reads in the measurement's own unit (the frequency unit: RPM reads 60 times the hertz).
        storedUnit = buffer->GetDefinition().params.speed_dc.unit;
        spectrum = buffer->GetDefinition().IsSpectrumType();
        if (!noResult && spectrum && status == 0) {
            std::vector<std::pair<double, double>> peaks;
            PeakSearch::PeakList(buffer->GetDisplayData(), buffer->GetDisplayCount(), buffer->GetAbscissaStep(),
                                 instrument_globals().peakSchema, peaks);
            for (const auto& p : peaks) candidates.push_back(p.first);
        }
    }
    const bool weak = noResult || (status & kWeakStatusBit) != 0 || (single && stored == 0.0);
    bool warning = true;
    if (status == 0 && !weak) {
        if (isSpeed && single && stored > 0.0 && std::isfinite(stored) && stored < DBL_MAX) {
            value.Set(stored, storedUnit);
            measured = true;
            return true;
        }
        if (!spectrum) return false;
        return AskFromSpectrum(isSpeed, value, measured, candidates, buffer);
    }
    if (noResult && !isSpeed) {
        // A current spectrum that never came: the box names what is missing.
        message_box(texts.LineFreqCouldNotBeDetected, CString());
        warning = false;
    } else if (weak) {
        message_box(texts.SpeedCouldNotBeMeasured, CString());
        warning = false;
    } else {
        std::vector<std::uint8_t> channels;
        {
            std::lock_guard lock(buffer->GetLock());
            channels = buffer->GetDefinition().GetAcChannels();
        }
        message_box_lines(isSpeed ? texts.SpeedCouldNotBeDetected : texts.LineFreqCouldNotBeDetected,
                          {CGraph::StatusWordText(status, channels, 0.0)});
    }
    value.Clear();
    measured = false;
    return ask_speed_value(isSpeed, linearSpeed_, value, warning);
}

bool SpeedDetection::AskFromSpectrum(bool isSpeed, k2210::UnitValue& value, bool& measured,
                                     const std::vector<double>& candidates, k2210::DataBuffer* spectrum) {
    const k2210::SpeedDetectionTexts& texts = k2210::speed_detection_texts();
    CString caption;
    caption.Format(L"%s [%s]", (isSpeed ? texts.SpeedEntryRequired : texts.LineFreqEntryRequired).GetString(),
                   (isSpeed ? frequency_unit_name() : speed_unit_name()).c_str());
    DlgSelectSpeed dlg(candidates.begin(), candidates.end(), 4, 0, isSpeed ? 1 : 0, caption, spectrum);
    if (dlg.RunModal() != 1) return false;
    const int i = dlg.selectedIndex;
    if (i >= 0 && i < static_cast<int>(candidates.size())) {
        value.Set(candidates[static_cast<std::size_t>(i)], k2210::units::Hz);
        measured = true;
        return true;
    }
    value.Clear();
    measured = false;
    return ask_speed_value(isSpeed, linearSpeed_, value, true);
}

void SpeedDetection::Apply(DetectedValue& screenSpeed, DetectedValue& screenLineFrequency) {
    if (Resolve(false, lineFrequency_, lineFrequencyMeasured_)) Resolve(true, speed_, speedMeasured_);
    screenSpeed.value = speed_;
    screenSpeed.measured = speedMeasured_;
    screenLineFrequency.value = lineFrequency_;
    screenLineFrequency.measured = lineFrequencyMeasured_;
}

// ------------------------------------------------------------------ the run

namespace {

// Pumps the user-interface thread on the detection timer until the run is over.
class DetectionWait : public CWnd {
public:
    explicit DetectionWait(std::function<bool()> done) : done_(std::move(done)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(kDetectionTimer, kDetectionPeriodMs);
    }
    ~DetectionWait() override { DestroyWindow(); }

protected:
    void OnTimer(UINT_PTR) override {
        if (done_()) EndModalLoop(1);
    }

private:
    std::function<bool()> done_;
};

bool has_value(k2210::DataBuffer& b) {
    std::lock_guard g(b.GetLock());
    return b.HasValue();
}

}  // namespace

bool start_detection_measurements(SpeedDetection& detection, MeasEngine& engine) {
    const std::vector<k2210::DataBuffer*> buffers = detection.GetDetectionBuffers();
    if (buffers.empty()) return true;
    std::vector<CString> errors;
    bool ok = engine.Open(errors, L"speed detection");
    // The detection runs free whatever the place's trigger settings say (the engine's opening
    // takes the boards' run settings from the place again): its speed needs the tacho input,
    // which a trigger would hold.
    if (ok) {
        RunPreparation prep(instrument());
        prep.SetTriggerKind(0);
        prep.SetModeValue(0);
    }
    for (std::size_t i = 0; ok && i < buffers.size(); ++i) {
        std::int32_t status = -1;
        ok = engine.AddMeas(buffers[i], &status, errors);
    }
    ok = ok && engine.EndInitialisation(errors) && engine.Start();
    if (ok) return true;
    engine.Close();
    if (errors.empty()) errors.push_back(k2210::speed_detection_texts().ImproperSensor);
    detection.ReportFailure(errors);
    return false;
}

bool detection_results_present(const SpeedDetection& detection) {
    const std::vector<k2210::DataBuffer*> buffers = detection.GetDetectionBuffers();
    return std::all_of(buffers.begin(), buffers.end(), [](k2210::DataBuffer* b) { return has_value(*b); });
}

bool run_detection_measurements(SpeedDetection& detection, MeasEngine& engine, double limitSeconds) {
    if (detection.GetDetectionBuffers().empty()) return true;
    if (!start_detection_measurements(detection, engine)) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    {
        // The screen takes no input meanwhile; what was typed is dropped when the run ends.
        NotifyWndScope quiet{CString()};
        DetectionWait wait([&] {
            return detection_results_present(detection) || !engine.IsThreadAlive() ||
                   std::chrono::steady_clock::now() >= end;
        });
        wait.RunModalLoop();
    }
    // Closed at once: nothing of the run keeps pointing into the detection's buffers.
    engine.Close();
    return true;
}

bool detect_speed_and_line_frequency(const std::vector<const k2210::DataCellTypeParam*>& measurements,
                                     const SpeedDetectionRequest& request, DetectedValue& speed,
                                     DetectedValue& lineFrequency) {
    SpeedDetection detection;
    detection.Prepare(measurements, request.force, request.askManually, request.linearSpeed, request.presetSpeed);
    if (!detection.GetDetectionBuffers().empty()) {
        std::unique_ptr<MeasEngine> engine;
        if (request.makeEngine) {
            engine = request.makeEngine();
        } else {
            engine = std::make_unique<MeasEngine>();
            engine->SetCoefFolder(app_paths().filter_coef_dir);
        }
        if (!engine || !run_detection_measurements(detection, *engine, request.limitSeconds)) {
            speed.value = detection.speed();
            speed.measured = false;
            lineFrequency.value = detection.lineFrequency();
            lineFrequency.measured = false;
            return false;
        }
        engine.reset();
    }
    detection.Apply(speed, lineFrequency);
    return detection.AllPresent();
}
