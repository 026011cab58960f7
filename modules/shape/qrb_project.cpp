#include "modules/shape/qrb_project.h"

#include <cmath>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/io/block.h"
#include "core/records/cell_names.h"
#include "project/analyser/project_analyser.h"

namespace {

// Fixed line numbers of the failing steps (logged with the code).
enum Line : int {
    kCreateFolder = 195,
    kClearData = 220,
    kDeleteFolder = 233,
    kMeasurementType = 298,
    kHeadOpen = 613,
    kScriptOpen = 628,
    kHeadCreate = 641,
    kScriptCreate = 652,
    kHeadWrite = 881,
    kHeadVersionRead = 888,
    kHeadVersion = 889,
    kHeadFlag = 899,
    kHeadSensor = 904,
    kHeadFinal = 908,
    kScriptWrite = 918,
    kScriptVersionRead = 926,
    kScriptVersion = 927,
    kScriptCells = 931,
};

constexpr std::uint32_t kHeadVersionValue = 1;
constexpr std::uint32_t kScriptVersionValue = 5;
constexpr std::uint32_t kHeaderBlockLength = 30;
// The head and script of a change that replaces both, beside their files
// until the marker commits them.
constexpr const wchar_t* kPairSuffix = L".new";

[[noreturn]] void fail(k2210::Ret code, int line) { throw qrb::Exception(code, line); }

k2210::Ret code_of(const k2210::Stream& s, k2210::Ret fallback) { return s.error != k2210::NoError ? s.error : fallback; }

bool same_double(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool write_u32(k2210::Stream& s, std::uint32_t v) {
    std::uint8_t b[4];
    k2210::block_detail::Encode(v, b);
    return s.Write(b, 4);
}

bool read_u32(k2210::Stream& s, std::uint32_t& v) {
    std::uint8_t b[4];
    if (!s.Read(b, 4)) return false;
    v = k2210::block_detail::Decode<std::uint32_t>(b);
    return true;
}

// A settings file is written under "<name>.tmp" and renamed over the file
// once whole: the previous file stays whole until then.
using ReplacingFile = k2210::FileReplacement;

}  // namespace

// --- QrbHeader

bool QrbHeader::SameAs(const QrbHeader& o) const {
    return referenceDirection == o.referenceDirection && same_double(frequency, o.frequency) &&
           currentDirection == o.currentDirection && hideMeasured == o.hideMeasured &&
           blinkUnmeasured == o.blinkUnmeasured && same_double(vibrationScale, o.vibrationScale);
}

bool QrbHeader::Write(k2210::Stream& stream) const {
    k2210::BlockWriter w;
    return w.Begin(stream, kHeaderBlockLength) && w.Write4(referenceDirection) && w.Write8(frequency) &&
           w.Write4(currentDirection) && w.Write1(hideMeasured) && w.Write1(blinkUnmeasured) &&
           w.Write8(vibrationScale) && w.End();
}

bool QrbHeader::Read(k2210::Stream& stream) {
    *this = QrbHeader();
    k2210::BlockReader r;
    return r.Begin(stream) && r.Read4(referenceDirection) && r.Read8(frequency) && r.Read4(currentDirection) &&
           r.Read1(hideMeasured) && r.Read1(blinkUnmeasured) && r.Read8(vibrationScale) && r.End();
}

namespace qrb {

QrbProject::QrbProject() { InstallDefaultCells(); }

QrbProject::~QrbProject() { Close(); }

void QrbProject::InstallDefaultCells() {
    k2210::MakeDefaultPlaceCell(placeCell);
    placeCell.id = 1;
    placeCell.parentId = 0;
    placeCell.RefreshName(0);
    k2210::MakeDefaultMeasCell(measCell);
    measCell.id = 2;
    measCell.parentId = 1;
    measCell.payload.measurement.definition.ChangeType(11, 0, true);
    measCell.RefreshName(0);
}

std::wstring QrbProject::HeadPath() const { return k2210::join_path(path, L"qrb"); }
std::wstring QrbProject::ScriptPath() const { return k2210::join_path(path, L"script"); }
std::wstring QrbProject::MeshPath() const { return k2210::join_path(path, L"mesh"); }
std::wstring QrbProject::DataDirPath() const { return k2210::join_path(path, L"data"); }
std::wstring QrbProject::InfoPath() const { return k2210::join_path(path, L"info"); }
std::wstring QrbProject::DataFilePath() const { return k2210::DataFileIn(DataDirPath(), measCell.id); }

bool QrbProject::HasData() const { return !path.empty() && k2210::is_directory(DataDirPath()); }

bool QrbProject::DefinitionDiffers(const k2210::CellRecord& measurement) const {
    return !measurement.payload.measurement.definition.Equals(Measurement().definition);
}

bool QrbProject::IsSupportedType(const k2210::DataCellTypeParam& d) { return d.type == 9 || d.type == 10 || d.type == 11; }

// --- lifecycle

void QrbProject::Open(const std::wstring& folder) {
    Close();  // a failed open must not leave the previous project's data file in use
    path = folder;
    modified = false;
    recordsChanged = false;
    const bool finished = FinishPairedReplace();
    ReadHead();
    ReadScript();
    LoadRecordData();
    if (finished) WriteInfo();
}

void QrbProject::OpenSettings(const std::wstring& folder) {
    Close();
    path = folder;
    modified = false;
    recordsChanged = false;
    const bool finished = FinishPairedReplace();
    ReadHead();
    ReadScript();
    if (finished) WriteInfo();
}

void QrbProject::ReloadHeader() { ReadHead(); }

void QrbProject::Create(const std::wstring& folder) {
    path = folder;
    modified = false;
    recordsChanged = false;
    if (!k2210::is_directory(path)) {
        const k2210::Ret r = k2210::create_dir_tree(path);
        if (r != k2210::NoError && !k2210::is_directory(path)) fail(r, kCreateFolder);
    }
    WriteHead();
    WriteScript();
}

void QrbProject::Close() {
    reference.reset();
    stream.Close();
    index.clear();
    motion.clear();
    appendPos_ = 0;
}

void QrbProject::ClearRecords() {
    Close();
    sensors.clear();
}

void QrbProject::Clear() {
    if (!HasData()) return;
    modified = true;
    recordsChanged = true;
    Close();
    sensors.clear();
    const k2210::Ret r = k2210::delete_dir_ret(DataDirPath(), nullptr);
    if (r != k2210::NoError) fail(r, kClearData);
    measurementStatus = 0;
    measurementSummary = k2210::RecordSummary();
    WriteScript();
    WriteHead();
}

void QrbProject::DeleteData() {
    Close();
    if (!path.empty() && k2210::is_directory(path)) {
        const k2210::Ret r = k2210::delete_dir_ret(path, nullptr);
        if (r != k2210::NoError) fail(r, kDeleteFolder);
    }
    Close();
    sensors.clear();
}

void QrbProject::Reset() {
    modified = true;
    Close();
    InstallDefaultCells();
    header = QrbHeader();
}

// --- settings

void QrbProject::SetHeader(const QrbHeader& h) {
    if (h.SameAs(header)) return;
    modified = true;
    if (!same_double(h.frequency, header.frequency)) motion.clear();
    if (h.referenceDirection != header.referenceDirection) Clear();
    header = h;
    WriteHead();
}

void QrbProject::SetCurrentDirection(std::uint32_t direction) {
    if (direction == header.currentDirection) return;
    header.currentDirection = direction;
    WriteHead();
}

void QrbProject::SetDisplayFlags(std::uint8_t hide, std::uint8_t blink) {
    QrbHeader h = header;
    h.hideMeasured = hide;
    h.blinkUnmeasured = blink;
    SetHeader(h);
}

void QrbProject::SetMeasurement(const k2210::MeasRecord& measurement, const QrbHeader& h) {
    const bool newMeasurement = !(measurement == Measurement());
    // Refused before anything changes.
    if (newMeasurement && !IsSupportedType(measurement.definition)) fail(k2210::CompatibilityError, kMeasurementType);
    if (h.SameAs(header) && !newMeasurement) return;
    const bool clear = HasData() && (h.referenceDirection != header.referenceDirection ||
                                     (newMeasurement && !measurement.definition.Equals(Measurement().definition)));
    // The head and the script change together: both are written whole beside
    // their files, then a marker commits them, then they are renamed into
    // place (and the records deleted when the change demands it). A kill
    // before the marker leaves the old pair, after it the next open finishes
    // the change: never a new head with the old measurement.
    const QrbHeader oldHeader = header;
    const k2210::CellRecord oldCell = measCell;
    const std::vector<k2210::Sensor> oldSensors = sensors;
    header = h;
    measCell.payload.measurement = measurement;
    if (clear) sensors.clear();
    try {
        WriteHeadTo(HeadPath() + kPairSuffix);
        WriteScriptTo(ScriptPath() + kPairSuffix);
        ReplacingFile marker(PairMarkerPath());
        if (const k2210::Ret r = marker.Open()) fail(r, kHeadCreate);
        const std::uint8_t flag = clear ? 1 : 0;
        const k2210::Ret r = marker.stream.Write(&flag, 1) ? marker.Commit() : code_of(marker.stream, k2210::Write);
        if (r != k2210::NoError) fail(r, kHeadWrite);
    } catch (const qrb::Exception&) {
        header = oldHeader;
        measCell = oldCell;
        sensors = oldSensors;
        k2210::delete_file(nullptr, HeadPath() + kPairSuffix);
        k2210::delete_file(nullptr, ScriptPath() + kPairSuffix);
        throw;
    }
    modified = true;
    if (!same_double(h.frequency, oldHeader.frequency)) motion.clear();
    if (clear) {
        recordsChanged = true;
        Close();
        sensors.clear();
        measurementStatus = 0;
        measurementSummary = k2210::RecordSummary();
    }
    FinishPairedReplace();
    WriteInfo();
}

std::wstring QrbProject::PairMarkerPath() const { return k2210::join_path(path, L"qrb.commit"); }

bool QrbProject::FinishPairedReplace() {
    const std::wstring marker = PairMarkerPath();
    const std::wstring head = HeadPath() + kPairSuffix;
    const std::wstring script = ScriptPath() + kPairSuffix;
    if (!k2210::file_exists(marker)) {
        // Never committed: the old pair stands.
        if (k2210::file_exists(head)) k2210::delete_file(nullptr, head);
        if (k2210::file_exists(script)) k2210::delete_file(nullptr, script);
        return false;
    }
    std::uint8_t flag = 0;
    {
        k2210::StreamFile f;
        if (!f.OpenRead(marker.c_str()) || !f.Read(&flag, 1)) flag = 1;  // unreadable: the safe side, no old records
    }
    if (flag != 0 && k2210::is_directory(DataDirPath())) {
        const k2210::Ret r = k2210::delete_dir_ret(DataDirPath(), nullptr);
        if (r != k2210::NoError) fail(r, kClearData);
    }
    if (k2210::file_exists(head) && !k2210::move_file(nullptr, head, HeadPath())) fail(k2210::Write, kHeadWrite);
    if (k2210::file_exists(script) && !k2210::move_file(nullptr, script, ScriptPath())) fail(k2210::Write, kScriptWrite);
    k2210::delete_file(nullptr, marker);
    return true;
}

void QrbProject::SetMeasurementRecord(const k2210::MeasRecord& m) {
    if (m == Measurement()) return;
    // Refused before anything changes.
    if (!IsSupportedType(m.definition)) fail(k2210::CompatibilityError, kMeasurementType);
    modified = true;
    if (!m.definition.Equals(Measurement().definition)) Clear();
    measCell.payload.measurement = m;
    WriteScript();
}

void QrbProject::SetMeasurementSettings(const k2210::MeasRecord& s) {
    // Everything stored after the definition comes from the given record,
    // the references and the speed source included; the head stays ours.
    const k2210::MeasRecord& own = Measurement();
    k2210::MeasRecord candidate = s;
    candidate.leadWord = own.leadWord;
    candidate.valid = own.valid;
    candidate.flags = own.flags;
    candidate.definition = own.definition;
    candidate.runtimeWord = own.runtimeWord;
    if (candidate == Measurement()) return;
    measCell.payload.measurement = std::move(candidate);
    modified = true;
    WriteScript();
}

void QrbProject::SetTriggers(const k2210::WindowParam* first, const k2210::WindowParam* second) {
    k2210::DataCellTypeParam& d = measCell.payload.measurement.definition;
    if (first != nullptr) {
        k2210::WindowParam* t = d.TriggerField();
        if (t != nullptr && !(*t == *first)) {
            *t = *first;
            modified = true;
        }
    }
    if (second != nullptr) {
        k2210::WindowParam* t = d.SecondTriggerField();
        if (t != nullptr && !(*t == *second)) {
            *t = *second;
            modified = true;
        }
    }
    if (modified) WriteScript();
}

// --- head file

void QrbProject::ReadHead() {
    if (!k2210::file_exists(HeadPath())) {
        header = QrbHeader();
        return;
    }
    k2210::StreamFile f;
    if (!f.OpenRead(HeadPath().c_str())) fail(code_of(f, k2210::FileDescriptor), kHeadOpen);
    std::uint32_t version = 0;
    if (!read_u32(f, version)) fail(code_of(f, k2210::Read), kHeadVersionRead);
    if (version != kHeadVersionValue) fail(k2210::BadVersion, kHeadVersion);
    QrbHeader h;
    std::vector<k2210::Sensor> read;
    if (h.Read(f)) {
        const std::int64_t size = f.GetSize();
        for (int i = 0; i < 2; ++i) {
            if (f.GetPosition() == size) break;
            std::uint8_t flag = 0;
            if (!f.Read(&flag, 1)) fail(code_of(f, k2210::Read), kHeadFlag);
            if (flag != 1) continue;
            k2210::Sensor s;
            if (!s.Load(f)) fail(code_of(f, k2210::Read), kHeadSensor);
            read.push_back(s);
        }
    }
    if (f.error != k2210::NoError) fail(f.error, kHeadFinal);
    header = h;
    sensors = std::move(read);
}

void QrbProject::WriteHead() { WriteHeadTo(HeadPath()); }

void QrbProject::WriteHeadTo(const std::wstring& target) {
    ReplacingFile file(target);
    if (const k2210::Ret r = file.Open()) fail(r, kHeadCreate);
    k2210::StreamFile& f = file.stream;
    bool ok = write_u32(f, kHeadVersionValue) && header.Write(f);
    for (std::size_t i = 0; i < 2 && ok; ++i) {
        const std::uint8_t flag = i < sensors.size() ? 1 : 0;
        ok = f.Write(&flag, 1) && (flag == 0 || sensors[i].Save(f));
    }
    const k2210::Ret r = ok ? file.Commit() : code_of(f, k2210::Write);
    if (r != k2210::NoError) fail(r, kHeadWrite);
}

// --- script and folder summary

void QrbProject::ReadScript() {
    if (!k2210::file_exists(ScriptPath())) {
        InstallDefaultCells();
        return;
    }
    k2210::StreamFile f;
    if (!f.OpenRead(ScriptPath().c_str())) fail(code_of(f, k2210::FileDescriptor), kScriptOpen);
    std::uint32_t version = 0, unused = 0;
    if (!read_u32(f, version) || !read_u32(f, unused)) fail(code_of(f, k2210::Read), kScriptVersionRead);
    if (version != 5 && version != 6) fail(k2210::BadVersion, kScriptVersion);
    k2210::CellRecord place, meas;
    if (!place.Read(f) || !meas.Read(f)) fail(code_of(f, k2210::Read), kScriptCells);
    placeCell = std::move(place);
    measCell = std::move(meas);
}

void QrbProject::WriteScript() {
    WriteScriptTo(ScriptPath());
    WriteInfo();
}

void QrbProject::WriteScriptTo(const std::wstring& target) {
    ReplacingFile file(target);
    if (const k2210::Ret r = file.Open()) fail(r, kScriptCreate);
    k2210::StreamFile& f = file.stream;
    const bool ok = write_u32(f, kScriptVersionValue) && write_u32(f, 0) && placeCell.Write(f) && measCell.Write(f);
    const k2210::Ret r = ok ? file.Commit() : code_of(f, k2210::Write);
    if (r != k2210::NoError) fail(r, kScriptWrite);
}

// The analyser's folder summary: the measurement's status, the kind of the
// measuring place and the local time of writing; replaced whole, unlike the
// analyser's own.
void QrbProject::WriteInfo() {
    ReplacingFile file(InfoPath());
    if (const k2210::Ret r = file.Open()) fail(r, kScriptWrite);
    k2210::StreamFile& f = file.stream;
    k2210::ProjectSummary summary;
    summary.flags = measurementStatus;
    summary.kind = static_cast<std::uint32_t>(placeCell.payload.kind);
    const bool ok = k2210::write_project_info(f, summary);
    const k2210::Ret r = ok ? file.Commit() : code_of(f, k2210::Write);
    if (r != k2210::NoError) fail(r, kScriptWrite);
}

}  // namespace qrb
