// The online side of one measurement: a consistent copy of its latest
// reading (OnlineData, sent to clients), its saving regulator, its log and
// summary files, and the clients' reading and button commands.
#pragma once

#include <cstdint>
#include <memory>

#include "host/cstring.h"
#include "measure/online/online_cell_record.h"
#include "measure/online/online_data.h"

class Logger;
class OnlineQueue;
class OnlineRegulator;

namespace k2210 {
class DataBuffer;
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

class OnlineCell {
public:
    // Throws std::runtime_error ("OnlineCell: null buf", or OnlineData's).
    // With a queue (it outlives the cell) and the record's saving flag the
    // cell gets a saving regulator that puts kept readings into it.
    OnlineCell(k2210::DataBuffer* buffer, OnlineQueue* queue, IOnlineCellCmdListener* listener,
               const CString& namePrefix,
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

