// The state of a binary input (0 or set) with alarms on it. Its records keep
// the one state byte, which the record index holds, so reading a stored
// record does not touch the data file.
#pragma once

#include "core/buffers/data_buffer.h"

namespace k2210 {

class DataBufferBinary final : public DataBuffer {
public:
    DataBufferBinary();
    ~DataBufferBinary() override { CloseOnDestroy(); }
    bool IsBinary() const override { return true; }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t) const override { return 1; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    void Reset() override { state_ = 0; }
    std::int64_t WriteValues(Stream& stream) override;
    // The state kept in the record index; false (state 0) for no record.
    bool ReadRecord(int index) override;
    bool SetAlarmLimits(const ValueLimits* limits) override;
    bool CheckAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) override;
    void InitSummaryFromRecord(RecordSummary& entry, const RecordInfo& record) const override;
    void InitSummary(RecordSummary& entry) const override;

    std::uint8_t GetState() const { return state_; }
    void SetState(std::uint8_t state) { state_ = state; }

private:
    std::uint8_t state_ = 0;
};

}  // namespace k2210
