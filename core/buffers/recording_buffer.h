// The live state of a running raw multi-channel recording. The samples go to
// record files of their own, never to the cell's data file: this buffer only
// holds what the recorder screens show of the newest block (per AC channel
// its samples, minimum, maximum and status flags; per DC channel its value;
// the tacho value) and how much has been recorded. The recording processor
// fills the blocks of the channels it records.
#pragma once

#include <array>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/units/unit.h"

namespace k2210 {

// The recorder project a recording belongs to (project layer).
class RecorderProject;

class DataBufferRecord final : public DataBuffer {
public:
    static constexpr int kAcChannels = 4;
    static constexpr int kDcChannels = 4;

    struct AcChannel {
        std::uint8_t used = 0;
        std::uint8_t channel = 0;
        std::vector<double> samples;  // the newest block
        Unit unit;
        double minimum = 0.0;
        double maximum = 0.0;
        std::uint8_t flags[2] = {};    // as the source reports them for the newest block
        std::uint8_t latched[2] = {};  // set once seen, cleared only by Reset
        // Takes the two flags of a new block and latches the set ones.
        void SetFlags(std::uint8_t first, std::uint8_t second);
    };
    struct DcChannel {
        std::uint8_t used = 0;
        std::uint8_t channel = 0;
        double value = 0.0;
        Unit unit;
        double settings[2] = {};  // two values of the channel's settings
        std::uint8_t flag = 0;
        std::uint8_t latched = 0;
        void SetFlag(std::uint8_t f);
    };
    struct TachoChannel {
        std::uint8_t used = 0;
        std::uint8_t channel = 0;
        double value = 0.0;
    };

    ~DataBufferRecord() override { CloseOnDestroy(); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t) const override { return 0; }
    void ExportValues(DataBufferOld&) override {}
    void ImportValues(DataBufferOld&) override {}
    void Refresh() override {}
    // Clears every channel block, the recorded amount and the start byte.
    void Reset() override;
    std::int64_t WriteValues(Stream&) override { return 0; }  // never stored
    bool ReadRecord(int) override { return true; }            // nothing to read
    bool IsStorable() const override { return false; }

    // Clears the used flags of all blocks; the live result is gone.
    void ClearUsedFlags();
    int CountUsedAc() const;
    int CountUsedDc() const;
    bool IsTachoUsed() const { return tacho.used != 0; }

    std::array<AcChannel, kAcChannels> ac;
    std::array<DcChannel, kDcChannels> dc;
    TachoChannel tacho;
    std::int64_t recordedAmount = 0;  // positive once something was recorded
    std::int64_t maxDuration = 0;     // the recording's limit (100-ns units), 0 without one
    std::uint8_t startByte = 0;
    std::uint8_t speedFlag = 0;       // the speed is out of the source's range ("High speed")
    std::uint8_t finished = 0;        // no more blocks go to the record
    RecorderProject* project = nullptr;  // not owned
};

}  // namespace k2210
