// The online side of one measurement: a consistent copy of its latest
// reading (OnlineData, sent to clients), its saving regulator, its log and
// summary files, and the clients' reading and button commands.
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/buffers/compact_buffer.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition.h"
#include "host/cstring.h"

class Logger;
class OnlineRegulator;

namespace k2210 {
class DataBuffer;
class MeasRecord;
}

// What a measurement's processor answers to the clients' buttons.
class IOnlineCellCmdListener {
public:
    virtual void OnOneReadingButton() = 0;
    virtual void OnAllReadingsButton(std::uint32_t mask, std::uint64_t until) = 0;
    virtual std::uint32_t IsAllReadingsActive() = 0;

protected:
    ~IOnlineCellCmdListener() = default;
};

// The regulator's fields of the measurement's cell record of the online
// script: whether readings are saved at all and, with "params from script",
// the settings that replace the configuration's.
struct OnlineCellRecord {
    bool saving = true;
    bool delayAfterMinFlag = false;
    std::uint32_t delayAfterMin = 0;
    bool paramsFromScript = false;
    bool allReadings = false;
    bool checkChanges = true;
    std::uint32_t saveInterval = 21600;
    std::vector<double> absThresholds;
    std::vector<double> relThresholds;
    std::vector<double> minThresholds;
    bool alwaysSaveFirst = false;
    std::uint32_t minInterval = 0;
    std::int32_t logLevel = 0;
    bool saveOnMachineThresholdAlone = false;
    std::uint32_t summaryInterval = 86400;
    bool skipLowLines = false;
    std::uint32_t controlButtons = 0;
};

// The record's online fields as the measurement record stores them: the
// saving flag is flagE; the delay after a minimum is the option; a period
// block means "params from script" and holds the regulator's settings
// (all readings, check changes, save interval, the abs, rel and min
// thresholds, always save first, min interval, save on the machine threshold
// alone, log level, summary interval, skip low lines). The control-button
// mask is not among them.
OnlineCellRecord online_cell_record(const k2210::MeasRecord& measurement);

// The current values of a reading (one complex value per result value).
using OnlineValueSource = std::function<void(std::vector<std::complex<double>>&)>;

class OnlineData {
public:
    // Throws std::runtime_error ("OnlineData: null buf", "OnlineData: unknown
    // data buffer", ...).
    explicit OnlineData(k2210::DataBuffer* buffer);

    void Update();
    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }
    std::mutex& Mutex() { return lock_; }

    k2210::DataBuffer* buffer = nullptr;
    char opcName[128] = {};
    std::unique_ptr<k2210::DataBufferOld> compact;
    k2210::RecordHeader header;
    k2210::DataCellTypeParam definition;
    std::vector<std::uint8_t> definitionBytes;
    std::string reasonText;
    // The "save icp values" setting: status bits 0x2c do not empty a reading.
    bool saveIcpValues = false;

private:
    std::mutex lock_;
};

class OnlineCell {
public:
    // Throws std::runtime_error ("OnlineCell: null buf", or OnlineData's).
    OnlineCell(k2210::DataBuffer* buffer, IOnlineCellCmdListener* listener, const CString& namePrefix,
               const OnlineCellRecord& record = OnlineCellRecord(), OnlineValueSource values = {});
    ~OnlineCell();
    OnlineCell(const OnlineCell&) = delete;
    OnlineCell& operator=(const OnlineCell&) = delete;

    void CheckSaving();
    void SetAllReadings(bool on, std::uint64_t until);
    bool IsAllReadingsOn();
    void OnButton(std::uint32_t mask, std::uint64_t until);
    void OneReading();
    void OnOneReadingButton();
    std::uint32_t GetActiveButtons();
    Logger* GetLog();
    OnlineData& GetData() { return *data_; }
    OnlineRegulator* GetRegulator() { return regulator_.get(); }
    std::int32_t MeasurementId() const { return measurementId_; }

private:
    std::unique_ptr<OnlineData> data_;
    IOnlineCellCmdListener* listener_ = nullptr;
    std::unique_ptr<OnlineRegulator> regulator_;
    std::unique_ptr<Logger> cellLog_;
    std::unique_ptr<Logger> summaryLog_;
    std::uint32_t controlButtons_ = 0;
    std::int32_t measurementId_ = 0;
};

// Local time now as FILETIME units (the clock tests may replace).
std::uint64_t online_local_now();
// "%04d/%02d/%02d %02d:%02d:%02d.%03d" of a FILETIME value, no zone conversion.
std::string online_time_text(std::uint64_t t);
