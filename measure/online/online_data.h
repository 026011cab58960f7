// The online copy of one measurement's latest reading: what clients are sent
// (CMD_ACTUAL) and what the saving regulator judges. Its lock keeps the copy
// consistent between the measuring thread and the client threads.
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

namespace k2210 {
class DataBuffer;
}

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
    // The "save icp values" setting: sensor supply errors do not empty a reading.
    bool saveIcpValues = false;

private:
    std::mutex lock_;
};
