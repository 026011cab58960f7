// A shape-animation project: a folder with one machine model ("mesh"), the
// project settings and sensors ("qrb"), the measuring place and measurement
// ("script", with the folder summary "info"), and per measurement direction
// the last record measured there (the record data file in "data"). From the
// stored records the project derives, per direction, the amplitude, phase and
// frequency with which the direction's arrow moves in the animation.
//
// The settings files are written as "<name>.tmp" and renamed over, so a
// failed or killed write leaves the previous file whole. Every failure is a
// qrb::Exception with a fixed line number per step.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/datafile/record_header.h"
#include "core/io/stream.h"
#include "core/records/cell_record.h"
#include "core/sensors/sensor.h"
#include "modules/shape/qrb_exception.h"
#include "modules/shape/qrb_record.h"

// The project settings (the block of 30 bytes in "qrb").
struct QrbHeader {
    std::uint32_t referenceDirection = 1;  // frequency response only
    double frequency = 50.0;               // Hz at which frequency responses are animated
    std::uint32_t currentDirection = 1;    // selected in the model view
    std::uint8_t hideMeasured = 0;
    std::uint8_t blinkUnmeasured = 0;
    double vibrationScale = 0.5;           // 0 to 1

    // All six fields equal; the doubles exactly, two NaNs counting as equal.
    bool SameAs(const QrbHeader& other) const;
    bool Write(k2210::Stream& stream) const;
    // From the defaults; fields beyond a short block keep them.
    bool Read(k2210::Stream& stream);
};

// The motion of one direction: a sine of that amplitude, phase (radians) and
// frequency (Hz) along the direction's arrow.
struct AnimationPoint {
    double amplitude = 0.0;
    double phase = 0.0;
    double frequency = 0.0;
};

// Direction number to its motion (at most one point per direction).
using DirectionMotionMap = std::map<std::uint32_t, std::vector<AnimationPoint>>;

// Where a direction's record lies in the data file.
struct RecordIndexEntry {
    std::int64_t headerPos = 0;
    std::int64_t sensorPos[2] = {0, 0};
    std::int64_t dataPos = 0;  // 0: nothing stored for the direction
    k2210::RecordHeader header;
    bool failed = false;  // a write broke off half-way: neither read nor written again until reindexed
};

namespace qrb {

class QrbProject {
public:
    // Empty: default header and cells, no path, data file closed, `modified` set.
    QrbProject();
    ~QrbProject();
    QrbProject(const QrbProject&) = delete;
    QrbProject& operator=(const QrbProject&) = delete;

    // --- the folder and its settings files
    void SetPath(const std::wstring& folder) { path = folder; }
    // Reads "qrb" and "script" (defaults for missing ones) and the record data.
    void Open(const std::wstring& folder);
    void Reload() { Open(path); }
    // Open without the record data: the settings files only (the manager's
    // copy and clear, which must not depend on the data file).
    void OpenSettings(const std::wstring& folder);
    void ReloadHeader();
    // Makes the folder when missing and writes "qrb" and "script" from the current state.
    void Create(const std::wstring& folder);
    void Recreate() { Create(path); }
    void Close();
    void ClearRecords();
    // Deletes the stored records ("data") and keeps model and settings.
    void Clear();
    // Deletes the project folder.
    void DeleteData();
    // Default cells and header, no file access.
    void Reset();
    void ResetHeader() { header = QrbHeader(); }
    bool HasData() const;
    bool DefinitionDiffers(const k2210::CellRecord& measurement) const;
    static bool IsSupportedType(const k2210::DataCellTypeParam& definition);

    // A changed reference direction deletes every stored record; a changed
    // frequency drops the motion points (recomputed at the next load).
    void SetHeader(const QrbHeader& newHeader);
    void SetCurrentDirection(std::uint32_t direction);
    void SetDisplayFlags(std::uint8_t hide, std::uint8_t blink);
    // Header and measurement together: after a kill at any moment the
    // project opens with both old or both new (a marker "qrb.commit" that
    // Open honours), and the records are deleted when either change demands it.
    void SetMeasurement(const k2210::MeasRecord& measurement, const QrbHeader& newHeader);
    // A changed definition deletes every stored record. Type 9, 10 or 11 only (27).
    void SetMeasurementRecord(const k2210::MeasRecord& measurement);
    // The settings after the definition (graph properties to the last setting).
    void SetMeasurementSettings(const k2210::MeasRecord& settings);
    // Either may be null.
    void SetTriggers(const k2210::WindowParam* first, const k2210::WindowParam* second);

    std::wstring HeadPath() const;
    std::wstring ScriptPath() const;
    std::wstring MeshPath() const;
    std::wstring DataDirPath() const;
    std::wstring DataFilePath() const;
    std::wstring InfoPath() const;

    // --- the record store
    // Indexes the data file (opened, and created when missing, while a data
    // folder exists). A record cut by the end of the file (an append that
    // never finished) ends the index and is logged; the next store of a new
    // direction replaces it.
    void LoadRecordData();
    void ReadRecordData();
    void LoadRecord(std::uint32_t direction, IRecord& record);
    // Checks everything first (fault flag, sensors, definition, cell, the
    // reference rules, the index entries): a refused record changes nothing.
    void StoreRecord(std::uint32_t direction, IRecord& record, const double* referenceSpectrum,
                     const k2210::MeasPlaceRecord& placeRecord);
    bool IsMeasured(std::uint32_t direction);
    std::set<std::uint32_t> GetMeasuredDirections() const;
    const DirectionMotionMap& GetModelTree();
    const std::vector<k2210::Sensor>& GetSensors();
    bool SensorsCompatible(const IRecord& record);

    const k2210::MeasRecord& Measurement() const { return measCell.payload.measurement; }

    std::wstring path;
    bool modified = true;
    bool recordsChanged = false;
    k2210::StreamFile stream;
    QrbHeader header;
    k2210::CellRecord placeCell;
    k2210::CellRecord measCell;
    std::map<std::uint32_t, RecordIndexEntry> index;
    DirectionMotionMap motion;
    std::unique_ptr<Record> reference;
    std::vector<k2210::Sensor> sensors;
    // The measurement's status (0 until a record was stored, then 1) and the
    // summary of its last record.
    std::uint8_t measurementStatus = 0;
    k2210::RecordSummary measurementSummary;

private:
    void ReadHead();
    void WriteHead();
    void WriteHeadTo(const std::wstring& target);
    void ReadScript();
    void WriteScript();
    void WriteScriptTo(const std::wstring& target);
    std::wstring PairMarkerPath() const;
    // Completes a committed change of head and script (renames, deletes the
    // records when it asked so) or drops an uncommitted one; true when one
    // was completed.
    bool FinishPairedReplace();
    void WriteInfo();
    void InstallDefaultCells();

    void ReadRecord(std::uint32_t& direction, IRecord& record, RecordIndexEntry& entry);
    // The checks of WriteRecord, without any change.
    void CheckWrite(std::uint32_t direction, const IRecord& record, const RecordIndexEntry& entry) const;
    void WriteRecord(std::uint32_t direction, IRecord& record, RecordIndexEntry& entry);
    void UpdateMotion(std::uint32_t direction, const IRecord& record);
    void AddMotionPoint(std::uint32_t direction, const IRecord& record);
    // Whether the record starting at `position` reaches past the end of the file.
    bool RecordReachesPastEnd(std::int64_t position, std::int64_t size);

    // Where the next new record goes: the end of the last whole record.
    std::int64_t appendPos_ = 0;
};

}  // namespace qrb
