#include "modules/balancing/balancer_run.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <set>

#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/data_buffer.h"
#include "core/buffers/stat_accumulator.h"
#include "core/defs/definition_builders.h"
#include "core/files/file_time.h"
#include "core/ret.h"
#include "core/units/amplitude.h"
#include "core/units/angle_wrap.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "gui/graphs/graph.h"
#include "measure/instrument/run_preparation.h"
#include "platform/settings/board_table.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool has(double x) { return !k2210::is_no_value(x) && !std::isnan(x); }

double no_value() { return DBL_MAX; }

}  // namespace

// ------------------------------------------------------------ status collector

void MeasStatusCollector::Add(std::uint32_t status, std::uint8_t channel) { entries_.emplace_back(status, channel); }

bool MeasStatusCollector::HasStatus() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const auto& e) { return e.first != 0; });
}

CString MeasStatusCollector::Text() const {
    std::uint32_t first = 0;
    for (const auto& e : entries_)
        if (e.first != 0) {
            first = e.first;
            break;
        }
    if (first == 0) return CString();
    std::vector<std::uint8_t> channels;
    for (const auto& e : entries_)
        if (e.first == first && std::find(channels.begin(), channels.end(), e.second) == channels.end())
            channels.push_back(e.second);
    // The speed only chooses between "No speed" and "Low speed": a point with
    // a status has no trusted speed.
    return CGraph::StatusWordText(first, channels, 0.0);
}

// ------------------------------------------------------------ history

void BalancerHistory::Recompute(const k2210::Unit& target, std::uint32_t detection) {
    convertedAmplitudes = amplitudes;
    convertedPhases = phases;
    largest = 0.0;
    if (amplitudes.empty()) return;
    double scale = 1.0, offset = 0.0;
    std::int32_t order = 0;
    if (!k2210::unit_conversion_ex(unit, target, scale, offset, order)) {
        scale = 1.0;
        offset = 0.0;
        order = 0;
    }
    scale *= k2210::detection_factor(k2210::DetectRms, static_cast<std::int32_t>(detection));
    if (scale != 1.0 || offset != 0.0 || order != 0) {
        for (std::size_t i = 0; i < convertedAmplitudes.size(); ++i) {
            double& a = convertedAmplitudes[i];
            double* p = i < convertedPhases.size() ? &convertedPhases[i] : nullptr;
            if (!has(a)) continue;
            if (scale != 1.0) a *= scale;
            if (offset != 0.0) a += offset;
            if (order == 0) continue;
            const double f = i < frequencies.size() ? frequencies[i] : no_value();
            if (!has(f) || f <= 0.0) {
                a = no_value();
                continue;
            }
            const double w = 2.0 * kPi * f;
            double shift = 0.0;
            switch (order) {
                case -2: a *= w * w; shift = 180.0; break;
                case -1: a *= w; shift = 90.0; break;
                case 1: a /= w; shift = -90.0; break;
                case 2: a /= w * w; shift = -180.0; break;
                default: break;
            }
            if (p != nullptr && has(*p)) *p = k2210::normalize_angle_180(*p + shift);
        }
        if (order != 0)
            for (double& p : convertedPhases)
                if (has(p)) p = k2210::normalize_angle_180(p);
    }
    for (double a : convertedAmplitudes)
        if (has(a)) largest = std::max(largest, a);
}

// ------------------------------------------------------------ controller

BalancerRun::BalancerRun(const k2210::BalancerSettingsOwner* defaults)
    : project_(std::make_unique<k2210::ProjectBalancer>(defaults)), defaults_(defaults) {}

BalancerRun::~BalancerRun() {
    ClearMeasurementRecords();
    project_->Close();
}

void BalancerRun::Save() {
    // A failed save leaves the previous file whole; the screen reports saves of its own.
    (void)project_->Save();
    modified_ = true;
}

bool BalancerRun::OpenProject(const std::wstring& folder, const std::wstring& name, bool* locked,
                              std::vector<CString>* errors) {
    ClearMeasurementRecords();
    project_->Close();
    histories_.clear();
    modified_ = false;
    run_ = 0;
    if (locked != nullptr) *locked = false;
    const k2210::Ret r = project_->Open(folder, name);
    if (r == k2210::NoError) return true;
    if (locked != nullptr) *locked = r == k2210::BadVersionConvertable;
    if (errors != nullptr) errors->push_back(k2210::ret_text(static_cast<int>(r)));
    return false;
}

void BalancerRun::CloseProject() {
    ClearMeasurementRecords();
    project_->Close();
    histories_.clear();
}

std::uint32_t BalancerRun::GetDetection(const k2210::BalancerSettings& setup) const {
    if (setup.detection != 0) return setup.detection;
    const k2210::BalancerSettingsOwner* owner = setup.owner != nullptr ? setup.owner : defaults_;
    const std::uint32_t d = owner != nullptr ? owner->GetDefaultDetection() : 0;
    return d != 0 ? d : 3;
}

bool BalancerRun::ApplySettings(const k2210::BalancerSettings& setup, const k2210::BalancerPlane* pointTable) {
    k2210::ProjectBalancer& p = *project_;
    bool tableChanged = false;
    if (pointTable != nullptr) {
        for (int i = 0; i < p.PlaneCount(); ++i) {
            const k2210::BalancerPlane* e = p.GetPlaneEntry(i);
            if (e == nullptr) return false;
            if (!(*e == pointTable[i])) tableChanged = true;
        }
    }
    if (setup == p.settings && !tableChanged) return true;
    const bool recompute =
        GetDetection(setup) != GetDetection(p.settings) || !(setup.amplitudeUnit == p.settings.amplitudeUnit);
    const int planesBefore = p.PlaneCount();
    if (!p.ApplySettings(&setup)) return true;
    // The table holds an entry for every plane of the new setup (the caller's dialog made
    // them), so it is taken also when the plane count changed.
    if (pointTable != nullptr) p.SetPlaneMap(pointTable);
    Save();
    if (p.PlaneCount() != planesBefore) histories_.clear();
    if (recompute && p.GetRunCount() > 0)
        for (auto& [key, block] : histories_) block.Recompute(p.settings.amplitudeUnit, GetDetection(p.settings));
    return true;
}

// ------------------------------------------------------------ measurement

int BalancerRun::PointCount() const {
    const int planes = project_->PlaneCount();
    if (planes < 2 || project_->planeMap.empty()) return planes;
    std::set<std::uint8_t> distinct;
    for (int i = 0; i < planes; ++i) distinct.insert(project_->GetPlaneSensor(i));
    return static_cast<int>(distinct.size());
}

void BalancerRun::UpdateSharedPoint() {
    const int planes = project_->PlaneCount();
    if (PointCount() < planes) {
        if (sharedPoint_ < 0 || sharedPoint_ >= planes) sharedPoint_ = 0;
    } else {
        sharedPoint_ = -1;
    }
}

void BalancerRun::ClearMeasurementRecords() {
    for (k2210::DataBuffer* b : buffers_) delete b;
    buffers_.clear();
    nodes_.clear();
}

void BalancerRun::DiscardMeasurement() { ClearMeasurementRecords(); }

void BalancerRun::DropHistoriesAfter(int run) {
    for (auto it = histories_.begin(); it != histories_.end();)
        it = it->first.first > run ? histories_.erase(it) : std::next(it);
}

void BalancerRun::ClearRecordForMeasurement(int plane) {
    project_->ClearRecord(run_, plane, false);
    histories_.erase({run_, plane});
    DropHistoriesAfter(run_);
}

void BalancerRun::BuildRunRecords(std::vector<k2210::DataBuffer*>& engineBuffers) {
    ClearMeasurementRecords();
    const k2210::BalancerSettings& s = project_->settings;
    const int count = sharedPoint_ >= 0 ? 1 : PointCount();
    for (int i = 0; i < count; ++i) {
        const int id = sharedPoint_ >= 0 ? sharedPoint_ : i;
        auto node = std::make_unique<k2210::CellRecord>(k2210::CellRecord::Default());
        k2210::MakeDefaultMeasCell(*node);
        node->id = static_cast<std::uint32_t>(id);
        node->payload.kind = k2210::Measurement;
        node->payload.measurement.flags |= 0x01;  // saving
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeAps);
        if (std::uint8_t* ch = d.GetChannel1()) *ch = project_->GetPlaneSensor(id);
        if (k2210::Unit* u = d.GetUnit()) *u = s.amplitudeUnit;
        if (std::uint32_t* n = d.GetNumAvg()) *n = std::max<std::uint32_t>(1, s.averages);
        if (float* o = d.GetOrder()) *o = 1.0f;
        if (std::uint32_t* r = d.GetResolution()) *r = 4u << std::min<std::uint8_t>(s.resolution, 24);
        if (std::int32_t* sm = d.GetSampling()) *sm = static_cast<std::int32_t>(s.sampling);
        node->payload.measurement.definition = d;
        std::unique_ptr<k2210::DataBuffer> b = k2210::create_cell_buffer(node.get(), nullptr);
        if (b == nullptr) continue;
        b->ResetStatistics(256, 512, 0);
        engineBuffers.push_back(b.get());
        buffers_.push_back(b.release());
        nodes_.push_back(std::move(node));
        // The run's stored values stay until the measurement is accepted: a
        // start refused after this build loses nothing.
    }
}

void BalancerRun::ConfigureBoards(Instrument& table) const {
    RunPreparation prep(table);
    prep.UpdateBoards();
    prep.SetRunMode(project_->settings.measMode == 0 ? BoardEntry::kRunRetrigger : BoardEntry::kRunSingle);
    prep.SetModeValue(4);
    prep.SetPretrigger(0);
}

bool BalancerRun::HasMeasurementStatus() const {
    return std::any_of(buffers_.begin(), buffers_.end(),
                       [](k2210::DataBuffer* b) { return b->GetHeader().GetStatus() != 0; });
}

CString BalancerRun::GetMeasurementStatusText() const {
    for (k2210::DataBuffer* b : buffers_) {
        const std::uint32_t st = b->GetHeader().GetStatus();
        if (st == 0) continue;
        std::vector<std::uint8_t> ch;
        if (const std::uint8_t* c = b->GetDefinition().GetChannel1()) ch.push_back(*c);
        return CGraph::StatusWordText(st, ch, b->GetSpeed());
    }
    return CString();
}

void BalancerRun::ReadBuffer(const k2210::DataBuffer& b, double& amplitude, double& phase, double& speed) const {
    amplitude = phase = speed = no_value();
    const auto* aps = dynamic_cast<const k2210::DataBufferAps*>(&b);
    if (aps == nullptr || !b.HasValue() || b.GetHeader().GetStatus() != 0) return;
    const double a = aps->GetAmplitude();
    const double p = aps->GetPhase();
    if (has(a))
        amplitude = a * k2210::detection_factor(k2210::DetectRms,
                                                static_cast<std::int32_t>(GetDetection(project_->settings)));
    if (has(p)) phase = p;
    double hz = b.GetHeader().GetSpeed();
    if (has(hz) && k2210::try_convert_value(hz, k2210::units::Hz, project_->settings.speedUnit)) speed = hz;
}

bool BalancerRun::GetPointValues(int plane, double& amplitude, double& phase, double& speed,
                                 MeasStatusCollector& status, int& averagesDone, int& averagesWanted) {
    int index = plane;
    if (sharedPoint_ >= 0) {
        if (plane != sharedPoint_) return false;
        index = 0;
    }
    if (index < 0 || index >= static_cast<int>(buffers_.size())) return false;
    k2210::DataBuffer& b = *buffers_[static_cast<std::size_t>(index)];
    // The engine's module threads fill the buffer: read it whole under its lock.
    std::lock_guard guard(b.GetLock());
    if (!b.HasValue()) return false;
    const std::uint32_t st = b.GetHeader().GetStatus();
    const std::uint8_t* ch = b.GetDefinition().GetChannel1();
    status.Add(st, ch != nullptr ? *ch : 0);
    ReadBuffer(b, amplitude, phase, speed);
    if (!has(amplitude) && !has(phase)) {
        averagesDone = averagesWanted = 0;
    } else {
        averagesDone = b.GetHeader().GetAverages();
        const std::uint32_t* n = b.GetDefinition().GetNumAvg();
        averagesWanted = n != nullptr ? static_cast<int>(*n) : 1;
    }
    if (project_->GetRecord(run_, plane) == nullptr) return true;
    BalancerHistory& h = histories_[{run_, plane}];
    h.amplitudes.clear();
    h.phases.clear();
    h.frequencies.clear();
    if (const k2210::StatAccumulator* stats = b.GetStatistics()) {
        const std::uint32_t n = stats->GetCount();
        for (std::uint32_t i = 0; i < n; ++i) {
            const k2210::StatAccumulator::Row* row = stats->GetRow(i);
            const auto value = [&](std::size_t c) { return c < row->values.size() ? row->values[c] : no_value(); };
            h.amplitudes.push_back(value(0));
            h.phases.push_back(value(1));
            h.frequencies.push_back(row->speed);
        }
    }
    h.unit = b.GetDefinition().GetUnitOrDefault();
    h.Recompute(project_->settings.amplitudeUnit, GetDetection(project_->settings));
    return true;
}

void BalancerRun::StoreMeasurement() {
    const FILETIME now = k2210::local_filetime_now();
    // A run that started replaces the faulty records of the run too, also
    // those of a plane whose shared point is not measured now.
    for (int plane = 0; plane < project_->PlaneCount(); ++plane) {
        std::uint8_t flags = 0;
        const bool measured = std::any_of(nodes_.begin(), nodes_.end(), [&](const auto& n) {
            return static_cast<int>(n->id) == plane;
        });
        if (!measured && project_->GetRecordFlags(run_, plane, flags) && flags != 0) ClearRecordForMeasurement(plane);
    }
    for (std::size_t i = 0; i < buffers_.size() && i < nodes_.size(); ++i) {
        double a = 0, p = 0, s = 0;
        ReadBuffer(*buffers_[i], a, p, s);
        const int plane = static_cast<int>(nodes_[i]->id);
        // Only a run that started replaces what the run held before.
        auto kept = histories_.extract({run_, plane});
        ClearRecordForMeasurement(plane);
        project_->StoreMeasurement(run_, plane, now, false, a, p, s);
        if (!kept.empty()) histories_.insert(std::move(kept));
    }
    Save();
    ClearMeasurementRecords();
}

// ------------------------------------------------------------ navigation

void BalancerRun::ResetRun() {
    run_ = 0;
    if (project_->GetRunCount() == 0) project_->AddRun();
}

void BalancerRun::SelectLastRun() { run_ = std::max(0, project_->GetLastRunIndex()); }

bool BalancerRun::SelectLastTrialRun() {
    const int planes = project_->PlaneCount();
    if (project_->GetLastRunIndex() < planes) return false;
    run_ = planes;
    return true;
}

bool BalancerRun::NextRun() {
    if (run_ < project_->GetLastRunIndex()) {
        ++run_;
        return true;
    }
    if (!project_->AddRun()) return false;
    Save();
    ++run_;
    return true;
}

bool BalancerRun::PreviousRun() {
    if (run_ <= 0) return false;
    --run_;
    return true;
}

bool BalancerRun::FindFirstOpenRun() {
    ResetRun();
    const int last = project_->GetLastRunIndex();
    while (project_->IsRunComplete(run_) && run_ < last) ++run_;
    if (!project_->IsRunComplete(run_)) return false;
    return run_ != 0;
}

bool BalancerRun::HasSlidingBlockAngles() const { return project_->BlockAnglesComplete(run_); }

int BalancerRun::TrialPlane() const {
    return run_ >= 1 && run_ <= project_->PlaneCount() ? run_ - 1 : -1;
}

// ------------------------------------------------------------ edits

void BalancerRun::ClearRunValues(bool clearAngles) {
    project_->ClearRun(run_, clearAngles);
    for (int i = 0; i < project_->PlaneCount(); ++i) histories_.erase({run_, i});
    DropHistoriesAfter(run_);
    modified_ = true;
}

void BalancerRun::DropLaterRuns() {
    project_->Truncate(run_ + 1);
    DropHistoriesAfter(run_);
    modified_ = true;
}

void BalancerRun::SetManualValues(int plane, const FILETIME& time, double amplitude, double phase, double speed) {
    histories_.erase({run_, plane});
    project_->StoreMeasurement(run_, plane, time, true, amplitude, phase, speed);
    DropHistoriesAfter(project_->GetLastRunIndex());
    Save();
}

void BalancerRun::SetDynamicFactor(int plane, const FILETIME& time, double amplitude, double phase) {
    if (!project_->EnterEffect(run_ - 1, plane, time, amplitude, phase)) return;
    DropHistoriesAfter(project_->GetLastRunIndex());
    Save();
}

void BalancerRun::SetPlannedTrialWeight(int plane, double mass, double angle) {
    project_->SetTrialWeight(plane, mass, angle);
    for (int i = 0; i < project_->PlaneCount(); ++i) histories_.erase({plane + 1, i});
    DropHistoriesAfter(project_->GetLastRunIndex());
    Save();
}

void BalancerRun::SetSplitAngles(int plane, double first, double second) {
    project_->SetSplitAngles(run_, plane, first, second);
    Save();
}

void BalancerRun::SetSplitComponents(int plane, std::uint8_t first, std::uint8_t second) {
    project_->SetSplitComponents(run_, plane, first, second);
    Save();
}

void BalancerRun::SetSlidingBlockAngles(int plane, const std::vector<double>& angles) {
    project_->SetBlockAngles(run_, plane, angles);
    DropHistoriesAfter(project_->GetLastRunIndex());
    Save();
}

void BalancerRun::ResetRunRecords() {
    for (int i = 0; i < project_->PlaneCount(); ++i)
        if (k2210::BalancerRunRecord* r = project_->GetRecord(run_, i)) {
            // Run 0 keeps its planned trial weights in the same fields.
            if (run_ > 0) {
                r->ClearSecondaryResults();
            } else {
                r->byteC = r->byteD = 0;
                k2210::set_no_value(r->valueD);
                k2210::set_no_value(r->valueE);
            }
        }
    // The correction is computed again from the run's measurements, now unsplit.
    if (run_ > 0) project_->Calculate(run_, false);
    if (!project_->IsRunComplete(run_)) {
        project_->Truncate(run_ + 1);
        DropHistoriesAfter(run_);
    }
    Save();
}

void BalancerRun::SetKeepTrialWeight(bool keep) { project_->SetKeepPlane1Trial(keep ? 1 : 0); }

bool BalancerRun::SetSetupByte(std::uint8_t k2210::BalancerSettings::*field, std::uint8_t value) {
    for (int r = 0; r < project_->GetRunCount(); ++r)
        if (project_->RunHasErrors(r)) return false;
    project_->settings.*field = value;
    return true;
}

// ------------------------------------------------------------ read-outs

bool BalancerRun::GetRunValues(int plane, double& amplitude, double& phase, double& speed) const {
    return GetRunValues(run_, plane, amplitude, phase, speed);
}

bool BalancerRun::GetRunValues(int run, int plane, double& amplitude, double& phase, double& speed) const {
    amplitude = phase = speed = no_value();
    return project_->GetMeasurement(run, plane, amplitude, phase, speed);
}

bool BalancerRun::GetDynamicFactor(int plane, int& runOut, int& planeOut, double& amplitude, double& phase) const {
    runOut = run_ - 1;
    planeOut = plane;
    amplitude = phase = no_value();
    const k2210::BalancerRunRecord* r = project_->GetRecord(run_, plane);
    if (r == nullptr || r->flags != 0) return false;
    const auto [a, p] = r->GetReading();
    if (!has(a) || !has(p) || !(a > 0.0)) return false;
    amplitude = a;
    phase = p;
    return true;
}

bool BalancerRun::GetCorrection(int plane, k2210::CorrectionWeight& result, int& mode) const {
    mode = project_->settings.correctionWeights;
    result = k2210::CorrectionWeight{};
    return project_->GetCorrectionWeight(run_, plane, result);
}

std::vector<double> BalancerRun::GetSlidingBlockAngles(int plane) const {
    const k2210::BalancerRunRecord* r = project_->GetRecord(run_, plane);
    return r != nullptr ? r->blockAngles : std::vector<double>{};
}

const BalancerHistory* BalancerRun::GetHistoryBlock(int plane) const { return GetHistoryBlock(run_, plane); }

const BalancerHistory* BalancerRun::GetHistoryBlock(int run, int plane) const {
    if (project_->GetRecord(run, plane) == nullptr) return nullptr;
    const auto it = histories_.find({run, plane});
    return it != histories_.end() ? &it->second : nullptr;
}

double BalancerRun::GetHistoryMaximum() const {
    double max = 0.0;
    for (const auto& [key, block] : histories_)
        if (project_->GetRecord(key.first, key.second) != nullptr) max = std::max(max, block.largest);
    return max;
}

double BalancerRun::GetRecommendedTrialMass() const {
    double mass = no_value();
    const int plane = TrialPlane();
    if (plane < 0 || !project_->GetRecommendedTrialWeight(plane, mass)) return no_value();
    return mass;
}

bool BalancerRun::GetEnteredTrialWeight(int plane, double& mass, double& angle) const {
    mass = angle = no_value();
    const bool ok = project_->GetTrialWeight(plane, mass, angle);
    if (!has(angle)) angle = 0.0;
    return ok;
}
