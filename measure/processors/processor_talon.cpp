#include "measure/processors/processor_talon.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/num/spectrum_lines.h"
#include "core/records/meas_record.h"
#include "core/units/no_value.h"
#include "dsp/averaging_backups.h"
#include "dsp/channel/spectrum_view.h"
#include "dsp/peak_search.h"
#include "dsp/speed/speed_detection_member.h"
#include "dsp/speed/threshold_group.h"
#include "host/codepage.h"
#include "measure/processors/processor_spectrum.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

// Bit 7 in the talon kind: the machine speed was missing.
constexpr std::uint32_t kSpeedMissing = 0x80;
constexpr std::uint32_t kStateBits = k2210::status_bits::kBelowThreshold | k2210::status_bits::kOutsideLimits |
                                     k2210::status_bits::kSpeedConditionNotMet | k2210::status_bits::kHoldsErrors;

using k2210::TalonValueBlock;

// The spectrum of a buffer as a view: its lines, spacing and window.
struct BufferSpectrum {
    SpectrumAxis axis;
    std::unique_ptr<SpectrumView> view;
    explicit BufferSpectrum(k2210::DataBufferSpec& b) {
        const int n = b.GetAxisLength();
        axis = SpectrumAxis{b.GetAbscissaStep(), b.GetAbscissaStart(), 0, n > 0 ? n - 1 : 0, n};
        if (b.GetData() != nullptr && n > 0)
            view = std::make_unique<SpectrumView>(b.GetData(), &axis, b.GetDefinition().GetWindowNoiseBandwidth());
    }
};

double static_value(k2210::DataBufferStatic* b, bool& present) {
    present = b != nullptr && b->HasValue();
    if (!present) return DBL_MAX;
    std::lock_guard g(b->GetLock());
    return b->GetValue(0);
}

}  // namespace

// ------------------------------------------------------------ band values

SpectrumEvaluation talon_band_values(const SpectrumView& view, double f, int n) {
    SpectrumEvaluation e;
    view.SpeedHarmonics(f, e.values, n);
    // The view always counts the first three harmonics; with fewer the
    // sums hold only harmonics 1 .. n-1.
    if (n <= 3) {
        double all = 0.0;
        for (int k = 1; k < n; ++k) all += e.values[k] * e.values[k];
        const double total = e.values[0] * e.values[0];
        const double first = e.values[1] * e.values[1];
        e.values[4] = std::sqrt(all);
        e.values[5] = std::sqrt(std::max(all - first, 0.0));
        e.values[6] = std::sqrt(std::max(total - all, 0.0));
    }
    return e;
}

double talon_unbal_factor(double l) {
    if (l < 0.2) return 1.0;
    if (l < 0.4) return 1.8 - 4.0 * l;
    return 0.2;
}

double talon_loos_factor(double l) {
    if (l < 0.1) return 0.0;
    if (l < 0.2) return 10.0 * l - 1.0;
    return 1.0;
}

std::unique_ptr<k2210::LongTermAverage> make_long_term_average(k2210::TalonValueRecord* record, const std::wstring& path) {
    LongTermAvgSettings& s = settings_records().longTermAvg;
    k2210::LongTermSettings settings;
    settings.report = s.report;
    for (int i = 0; i < 4; ++i) settings.intervalSec[i] = s.intervalSec[i];
    settings.createTrend = &s.createTrend;
    const std::uint64_t unit = k2210::LongTermAverage::kUnitsPerSecond;
    return std::make_unique<k2210::LongTermAverage>(record, path, true, 0, s.intervalSec[0] * unit, s.intervalSec[1] * unit,
                                             s.intervalSec[2] * unit, s.intervalSec[3] * unit, settings);
}

// -------------------------------------------------------------- processor

DataProcessorTalon::DataProcessorTalon()
    : thresholdGroup_(std::make_shared<SignalAnalysis::TresholdGroup>(0, true)),
      speedGroup_(std::make_shared<SignalAnalysis::SpeedDetectionGroup>(0, true)) {}

DataProcessorTalon::~DataProcessorTalon() = default;

std::uint32_t DataProcessorTalon::MachineId() const {
    if (buffer == nullptr) return 0;
    const k2210::DataCellTypeParam& d = buffer->GetDefinition();
    return d.EffectiveType() == k2210::DataTypeTalonPoint ? d.params.talon.machine_id : 0;
}

void DataProcessorTalon::SetTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group, bool) {
    if (!group) return;
    thresholdGroupId_ = group->MachineId();
    thresholdGroup_ = std::move(group);
}

void DataProcessorTalon::SetSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group, bool) {
    if (!group) return;
    speedGroupId_ = group->MachineId();
    speedGroup_ = std::move(group);
}

void DataProcessorTalon::AddToTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group) {
    if (!group || buffer == nullptr) return;
    const k2210::TalonPointParams& t = buffer->GetDefinition().params.talon;
    if (static_cast<std::uint32_t>(group->MachineId()) != t.machine_id) return;
    const int channel = t.channel + 1;
    if (t.diagnostic_type == 1) {
        if (aux_.accelerationSpectrum != nullptr) {
            group->Add(aux_.accelerationSpectrum);
            LogLine(L"DataProcessorTalon::AddToTresholdGroup: talon point acc spec on channel %d added into treshold "
                    L"group machine id %d",
                    channel, group->MachineId());
        } else {
            LogLine(L"DataProcessorTalon::AddToTresholdGroup error: talon point acc spec on channel %d not available "
                    L"for treshold group machine id %d",
                    channel, group->MachineId());
        }
    } else if (aux_.overall != nullptr) {
        group->Add(aux_.overall);
        LogLine(L"DataProcessorTalon::AddToTresholdGroup: talon point vel rms on channel %d added into treshold group "
                L"machine id %d",
                channel, group->MachineId());
    } else {
        LogLine(L"DataProcessorTalon::AddToTresholdGroup error: talon point vel spec on channel %d not available for "
                L"treshold group machine id %d",
                channel, group->MachineId());
    }
}

void DataProcessorTalon::AddToSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group) {
    if (!group || buffer == nullptr) return;
    const k2210::TalonPointParams& t = buffer->GetDefinition().params.talon;
    if (static_cast<std::uint32_t>(group->MachineId()) != t.machine_id) return;
    const int channel = t.channel + 1;
    if (aux_.velocitySpectrum != nullptr) {
        group->AddMember(
            std::make_shared<SignalAnalysis::BufferSpeedDetectionMember>(aux_.velocitySpectrum, SaveIcpValues()));
        LogLine(L"DataProcessorTalon::AddToSpeedDetectionGroup: talon point vel spec on channel %d added into "
                L"speedDetectionGroup machine id %d",
                channel, group->MachineId());
    } else if (aux_.orderSpectrum == nullptr) {
        LogLine(L"DataProcessorTalon::AddToSpeedDetectionGroup error: talon point vel spec on channel %d not "
                L"available for speedDetectionGroup machine id %d",
                channel, group->MachineId());
    }
}

bool DataProcessorTalon::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, talonBuffer_, status, errors);
}

void DataProcessorTalon::MakeAverages() {
    const k2210::TalonPointParams& t = buffer->GetDefinition().params.talon;
    const std::int32_t id = static_cast<std::int32_t>(GetCellId());
    const CString name = binding.context ? binding.context->NameOf(GetCellId()) : CString();
    const bool bearingOnly = t.diagnostic_type == 1;
    const bool created[6] = {!bearingOnly, true, !bearingOnly && t.direction == 0, !bearingOnly && t.direction == 0,
                             !bearingOnly && t.direction == 1, !bearingOnly};
    for (int i = 0; i < 6; ++i) {
        averages_[i].reset();
        if (!created[i]) continue;
        // Without a data folder (a bare test run) the averages keep no backup.
        const std::wstring path = app_paths().data_dir.empty()
                                      ? std::wstring()
                                      : backup_path(std::wstring(name.GetString()), id, t.channel + 1,
                                                    host::from_utf8(k2210::talon_class_word(i)));
        averages_[i] = make_long_term_average(&block_.records[i], path);
    }
}

void DataProcessorTalon::OnAttachBuffer(k2210::DataBuffer* b) {
    talonBuffer_ = dynamic_cast<k2210::DataBufferTalon*>(b);
    if (talonBuffer_ == nullptr) return;
    buffer = b;
    block_ = TalonValueBlock();
    for (k2210::TalonValueRecord& r : block_.records) r = k2210::TalonValueRecord();
    block_.SetPointId(static_cast<std::int32_t>(GetCellId()));
    MakeAverages();
    const k2210::MeasRecord& m = b->GetMeasRecord();
    const k2210::TalonPointParams& t = b->GetDefinition().params.talon;
    k2210::SeverityLimits machine = t.machine_severity, bearing = t.bearing_severity;
    machine.ApplySpeedRange(m.minimumSpeed, m.maximumSpeed);
    bearing.ApplySpeedRange(m.minimumSpeed, m.maximumSpeed);
    block_.SetSeverity(machine, bearing);
    // Until the first reading the values read as not measured.
    block_.MarkAll(k2210::talon_status::NotMeasured);
    std::lock_guard g(talonBuffer_->GetLock());
    talonBuffer_->GetTalonBlock() = block_;
    talonBuffer_->GetTalonBlock().Refresh();
}

void DataProcessorTalon::OnAttachFailed() {
    if (talonBuffer_ == nullptr) return;
    std::lock_guard g(talonBuffer_->GetLock());
    talonBuffer_->GetTalonBlock().MarkAll(k2210::talon_status::Stale);
}

void DataProcessorTalon::OnInvalidMeas(k2210::DataBuffer* b) { OnAttachBuffer(b); }

bool DataProcessorTalon::ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts&) {
    if (buffer == nullptr) return false;
    const k2210::MeasRecord& own = buffer->GetMeasRecord();
    const k2210::TalonPointParams& t = buffer->GetDefinition().params.talon;
    auto aux = [&](const k2210::DataCellTypeParam& d, Texts& list) {
        k2210::MeasRecord r = own;
        r.definition = d;
        if (std::uint8_t* ch = r.definition.Channel1Field()) *ch = t.channel;
        return AddAuxMeasurement(m, r, status, list);
    };
    // Without a speed of its own or of the module the point finds it in an
    // order spectrum.
    bool needOrder = false;
    if (own.speedCoefficient == 1.0) {
        const bool ownSpeed = own.speedSource && own.speedSource->GetKind() != k2210::SpeedSourceNoSpeed &&
                              own.speedSource->GetKind() != k2210::SpeedSourceCommon;
        needOrder = !ownSpeed && (binding.speedSource == nullptr) && (binding.modul == nullptr || binding.modul->Speeds() == nullptr);
    }
    Texts optional;  // missing optional inputs do not fail the attach
    if (needOrder) {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrdSpec);
        d.params.ord_spec.unit = t.vel_spec.unit;
        d.params.ord_spec.avgtype = t.vel_spec.avgtype;
        d.params.ord_spec.fmin = t.vel_spec.fmin;
        d.params.ord_spec.fmax = t.vel_spec.fmax;
        d.params.ord_spec.lines = 1600;
        d.params.ord_spec.orders_max = 50.0f;
        aux_.orderSpectrum = dynamic_cast<k2210::DataBufferSpec*>(aux(d, optional));
    }
    {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeSpec);
        d.params.spec = t.vel_spec;
        aux_.velocitySpectrum = dynamic_cast<k2210::DataBufferSpec*>(aux(d, errors));
        if (aux_.velocitySpectrum == nullptr) return false;
    }
    {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeSpec);
        d.params.spec.fmin = t.acc_spec.fmin;
        d.params.spec.fmax = t.acc_spec.fmax;
        d.params.spec.unit = t.acc_spec.unit;
        d.params.spec.lines = 25600;
        d.params.spec.avgnum = 1;
        d.params.spec.fs = 65536.0f;
        k2210::MeasRecord r = own;
        r.definition = d;
        r.definition.params.spec.channel = t.channel;
        r.threshold = t.diagnostic_type == 1 ? t.acc_th : 0.0;
        aux_.accelerationSpectrum = dynamic_cast<k2210::DataBufferSpec*>(AddAuxMeasurement(m, r, status, optional));
        if (aux_.accelerationSpectrum != nullptr && m != nullptr)
            if (auto* spec = dynamic_cast<DataProcessorSpec*>(m->ProcessorOf(aux_.accelerationSpectrum)))
                spec->EnableEvaluation();
    }
    {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeVfdBearing);
        d.params.vfd_bearing.fmin = t.acc_spec.fmin;
        d.params.vfd_bearing.fmax = t.acc_spec.fmax;
        d.params.vfd_bearing.unit = t.acc_spec.unit;
        aux_.vfdBearing = dynamic_cast<k2210::DataBufferStatic*>(aux(d, optional));
    }
    {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeStat);
        d.params.stat.samples = static_cast<std::uint32_t>(k2210::lines_to_samples(static_cast<int>(t.vel_spec.lines)));
        d.params.stat.unit = t.vel_spec.unit;
        d.params.stat.statavg = t.vel_spec.avgtype;
        d.params.stat.fmax = t.vel_spec.fmax;
        k2210::MeasRecord r = own;
        r.definition = d;
        r.definition.params.stat.channel = t.channel;
        r.threshold = t.diagnostic_type == 1 ? 0.0 : t.vel_th;
        aux_.overall = dynamic_cast<k2210::DataBufferStatic*>(AddAuxMeasurement(m, r, status, errors));
    }
    if (aux_.overall == nullptr) return false;
    const int machine = static_cast<int>(t.machine_id);
    auto tg = std::make_shared<SignalAnalysis::TresholdGroup>(machine, true);
    SetTresholdGroup(tg, true);
    AddToTresholdGroup(tg);
    auto sg = std::make_shared<SignalAnalysis::SpeedDetectionGroup>(machine, true);
    SetSpeedDetectionGroup(sg, true);
    AddToSpeedDetectionGroup(sg);
    status = BUFFER_ERROR_OK;
    return true;
}

DataProcessorSpec* DataProcessorTalon::VelocitySpectrumProcessor() const {
    if (aux_.velocitySpectrum == nullptr) return nullptr;
    for (DataProcessor* p : resolved)
        if (p->GetBuffer() == aux_.velocitySpectrum) return dynamic_cast<DataProcessorSpec*>(p);
    return binding.modul ? dynamic_cast<DataProcessorSpec*>(binding.modul->ProcessorOf(aux_.velocitySpectrum)) : nullptr;
}

double DataProcessorTalon::GroupSpeed() {
    const double tolerance = binding.settings ? binding.settings->speedDetectionToleranceHz : 2.0;
    return speedGroup_ ? speedGroup_->Speed(tolerance) : 0.0;
}

void DataProcessorTalon::Compute(int) {
    if (talonBuffer_ == nullptr) return;
    const k2210::MeasRecord& own = buffer->GetMeasRecord();
    const k2210::TalonPointParams& t = buffer->GetDefinition().params.talon;
    const int harmonics = binding.settings ? binding.settings->numHarms : 10;
    const bool ignoreIcp = SaveIcpValues();

    // 1. Status start.
    std::uint32_t status = k2210::status_bits::kNoValidValue;
    if (aux_.overall != nullptr) {
        std::lock_guard g(aux_.overall->GetLock());
        header.AssignFrom(aux_.overall->GetHeader(), 0, 0, true);
        status = header.GetStatus();
    } else if (binding.modul != nullptr) {
        header.SetTime(binding.modul->CurrentTime());
        header.SetSecondTime(binding.modul->CurrentTime());
    }
    status &= ~k2210::status_bits::kBelowThreshold;
    bands_ = SpectrumEvaluation();

    // 2. Speed and band values.
    double speed = 0.0;
    bool bandsDone = false;
    bool overallPresent = false;
    const double overall = static_value(aux_.overall, overallPresent);
    if (aux_.orderSpectrum != nullptr && aux_.orderSpectrum->HasValue()) {
        std::lock_guard g(aux_.orderSpectrum->GetLock());
        speed = aux_.orderSpectrum->GetHeader().GetSpeed();
        BufferSpectrum s(*aux_.orderSpectrum);
        if (speed > 0.0 && s.view) {
            bands_ = talon_band_values(*s.view, 1.0, harmonics);
            bandsDone = true;
        } else {
            bands_.values[0] = overall;
        }
    } else if (aux_.velocitySpectrum != nullptr && aux_.velocitySpectrum->HasValue()) {
        speed = GroupSpeed() * own.speedCoefficient;
        std::lock_guard g(aux_.velocitySpectrum->GetLock());
        BufferSpectrum s(*aux_.velocitySpectrum);
        if (speed > 0.0 && s.view) {
            bands_ = talon_band_values(*s.view, speed, harmonics);
            bandsDone = true;
        } else if (s.view) {
            bands_.values[0] = s.view->Overall();
        }
    } else if (overallPresent) {
        bands_.values[0] = overall;
    }

    // 3. The module's speed rating and the bearing limits by speed.
    const double* speeds = binding.modul ? binding.modul->Speeds() : nullptr;
    // After the block pass the module's position is the step's end, one past its last speed.
    const int last = binding.hub ? binding.hub->Data().stepLength - 1 : 0;
    if (speeds != nullptr && last >= 0 &&
        k2210::is_no_value(speeds[std::clamp(binding.modul->CurrentSampleIndex(), 0, last)]))
        status |= k2210::status_bits::kSpeedConditionNotMet;
    else
        status &= ~k2210::status_bits::kSpeedConditionNotMet;
    block_.records[TalonValueBlock::RecordBearing].severity.ApplySpeed(speed);

    // 4. The machine's threshold.
    if (thresholdGroup_) status |= thresholdGroup_->Status(ignoreIcp);
    if (status & k2210::status_bits::kBelowThreshold) speed = 0.0;

    // 5. Value status codes.
    const std::uint32_t base = ignoreIcp ? status & ~k2210::status_bits::kIcpBits : status;
    const std::uint32_t s2 = base;
    const std::uint32_t s1 = base & ~kStateBits;
    const std::uint32_t speedStatus = speed == 0.0 ? kSpeedMissing : 0;

    // 6. Header entries.
    k2210::TalonHeaderEntry* e = block_.header;
    e[0].value = speed;
    e[0].status = speedStatus;
    e[1].status = overallPresent ? s1 : k2210::status_bits::kNoValidValue;
    e[1].value = e[1].status == 0 ? bands_.values[0] : DBL_MAX;
    const bool accPresent = aux_.accelerationSpectrum != nullptr && aux_.accelerationSpectrum->HasValue();
    double acc = DBL_MAX;
    if (accPresent) {
        std::lock_guard g(aux_.accelerationSpectrum->GetLock());
        acc = aux_.accelerationSpectrum->GetResults()[0];
    }
    e[2].status = accPresent ? s1 : k2210::status_bits::kNoValidValue;
    e[2].value = e[2].status == 0 ? acc : DBL_MAX;
    bool vfdPresent = false;
    const double vfd = static_value(aux_.vfdBearing, vfdPresent);
    e[3].status = vfdPresent ? s1 : k2210::status_bits::kNoValidValue;
    e[3].value = e[3].status == 0 ? vfd : DBL_MAX;

    // 7. Class values into their long-term averages.
    const std::uint64_t begin = header.GetTime();
    auto add = [&](int record, double value, std::uint32_t st, bool used) {
        if (averages_[record]) averages_[record]->Add(begin, begin, value, st, used);
    };
    const std::uint32_t g1 = e[1].status | s2;
    add(TalonValueBlock::RecordMachine, g1 != 0 ? DBL_MAX : e[1].value, g1 | speedStatus, true);
    std::uint32_t g2 = s2 | e[2].status;
    if (g2 == 0 && block_.records[TalonValueBlock::RecordBearing].severity.type == 1) g2 = speedStatus;
    add(TalonValueBlock::RecordBearing, g2 != 0 ? DBL_MAX : e[3].value, g2 | speedStatus, true);
    std::uint32_t g = g1 | speedStatus;
    if (g == 0 && !bandsDone) g = k2210::status_bits::kNoValidValue;
    const double a1 = bands_.values[1], h = bands_.values[5], s = bands_.values[4];
    const double l = a1 > 0.0 ? h / a1 : 0.0;
    const bool ok = g == 0;
    add(TalonValueBlock::RecordUnbal, ok ? a1 * talon_unbal_factor(l) : DBL_MAX, g, ok);
    add(TalonValueBlock::RecordLoos, ok ? s * talon_loos_factor(l) : DBL_MAX, g, ok);
    add(TalonValueBlock::RecordMisal, ok ? s : DBL_MAX, g, ok && t.direction == 1);
    add(TalonValueBlock::RecordOther, ok ? bands_.values[6] : DBL_MAX, g, true);

    // 8. Publish.
    status |= speedStatus;
    header.SetStatus(status);
    header.SetSpeed(speed);
    Publish();
}

void DataProcessorTalon::Publish() {
    {
        std::lock_guard g(talonBuffer_->GetLock());
        TalonValueBlock& shown = talonBuffer_->GetTalonBlock();
        shown = block_;
        shown.Refresh();
        // The summary takes the working block's values: the refreshed copy
        // holds the records in percent, while the header entries stay in
        // their units, and the level bytes compare values with limits.
        k2210::DataBufferTalon::Summary s;
        s.acceleration = block_.header[TalonValueBlock::HeaderVfdBearing].value;
        s.velocity = block_.header[TalonValueBlock::HeaderOverall].value;
        s.velocityLimit = block_.records[TalonValueBlock::RecordMachine].severity.warning;
        s.accelerationLimit = block_.records[TalonValueBlock::RecordBearing].severity.warning;
        s.shares[0] = block_.records[TalonValueBlock::RecordUnbal].live.live;
        s.shares[1] = block_.records[TalonValueBlock::RecordMisal].live.live;
        s.shares[2] = block_.records[TalonValueBlock::RecordLoos].live.live;
        s.shares[3] = block_.records[TalonValueBlock::RecordOther].live.live;
        talonBuffer_->SetSummary(s);
        talonBuffer_->UpdateSummary();
    }
    CheckReadingEnd(true, false);
}

std::unique_ptr<DataProcessor> make_talon_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorTalon>();
}
