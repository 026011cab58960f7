// The records that describe a raw recording (block geometry, sensors, end
// status; the channels and start settings in record_parts.h) with their
// stored block forms, the size and timing rules of raw sample data, and the
// conversion of the three older recorder header layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/defs/record_parts.h"
#include "core/sensors/sensor.h"
#include "host/time.h"

namespace k2210 {

class Stream;

namespace raw {

// No recorder writes a block larger than this: a header declaring one is
// damaged, and nothing is sized by it.
inline constexpr std::uint64_t kMaxBlockBytes = 64u << 20;

struct RecordTail {
    std::uint8_t status = 0;
    std::uint8_t spare[12] = {};
    std::uint8_t acStatus1[4] = {};
    std::uint8_t acStatus2[4] = {};
    std::uint8_t dcStatus[4] = {};

    bool Load(Stream& stream);
    bool Save(Stream& stream) const;
    static constexpr std::uint32_t GetStoredSize() { return 29; }
    bool operator==(const RecordTail&) const = default;
};

struct RecordingSetup {
    RecordFormat format;
    std::uint32_t formatCode = 2;
    std::uint32_t blockLength = 1024;  // frames per block / 8
    std::uint32_t blockHeaderBytes = 16;
    std::uint32_t rateCode = 0;
    std::uint64_t startTime = 0;  // local FILETIME
    std::int32_t channelOrder[4] = {0, 1, 2, 3};
    Sensor sensors[4];
    DcSensor dcSensors[4];
    TachoSensor tachoSensor;
    float channelFactors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float auxFactor1 = 1.0f;
    float auxFactor2 = 1.0f;
    std::int32_t timeZoneBias = 0;

    // Field defaults with the start time = local time now.
    void SetDefaults();
    // Starts from the global default setup.
    bool Load(Stream& stream);
    bool Save(Stream& stream);
    std::uint32_t GetStoredSize() const;

    std::uint32_t GetRate() const { return format.rate; }
    int GetAcChannelCount() const { return format.GetAcChannelCount(); }
    int GetDcChannelCount() const { return format.GetDcChannelCount(); }
    bool HasExtraChannel() const { return format.HasExtraChannel(); }
    bool GetAcFlag(int i) const { return i >= 0 && i < 4 && format.acChannels[i] != 0; }
    bool GetDcFlag(int i) const { return i >= 0 && i < 4 && format.dcChannels[i] != 0; }
    bool GetExtraFlag(int i) const { return i == 0 && format.extraChannel != 0; }
    std::uint32_t GetBitsPerFrame() const;
    std::uint64_t GetSamplesPerBlock() const;
    std::uint64_t GetBlockFrameBytes() const;
    std::uint64_t GetBlockBytes() const;
    std::uint64_t GetBlockDurationTicks() const;
    // Whole blocks of `count` seconds of sampling; 64-bit, so long recordings
    // do not wrap. 0 for an empty block geometry.
    std::uint64_t GetBlockCountFor(std::uint64_t count) const;
    int GetPreviewValueCount() const;
    int GetPreviewRecordBytes() const { return 4 * GetPreviewValueCount(); }
};

struct RecorderHeader {
    RecordFormat format;
    RecordingSetup setup;
    RecordSettings settings;
    RecordSettings startSettings;

    RecorderHeader();
    // Starts from the global default header.
    bool Load(Stream& stream);
    bool Save(Stream& stream);
    std::uint32_t GetStoredSize() const { return setup.GetStoredSize() + 96; }
};

// Built once, the setup first; loads start from copies of them.
const RecordingSetup& default_recording_setup();
const RecorderHeader& default_recorder_header();

int preview_value_count(int extra, int dc, int ac);
int preview_record_bytes(int extra, int dc, int ac);
std::uint64_t samples_to_ticks(std::uint32_t rate, std::uint64_t count);
std::uint64_t minutes_to_ticks(double minutes);

// Older recorder header files, read from their start (version word included).
// False when `size` does not cover the layout (v2 needs 220 bytes, v3 520,
// v4 1120); the converter reads 262, 1024 and 2048 bytes.
bool recorder_header_from_v2(const std::uint8_t* bytes, std::size_t size, RecorderHeader& out);
bool recorder_header_from_v3(const std::uint8_t* bytes, std::size_t size, RecorderHeader& out);
bool recorder_header_from_v4(const std::uint8_t* bytes, std::size_t size, RecorderHeader& out);

}  // namespace raw
}  // namespace k2210
