// What a stored recording offers the measuring road when it stands in for a
// board: its acquisition settings and sensors, and its frames one block at a
// time from a playback position. Raw records of the recorder and WAV files
// opened as records both give it; the board table holds the opened file of a
// record or WAV board through it, and the playback sources read from it.
#pragma once

#include <cstdint>
#include <string>

#include "core/datafile/raw_record.h"
#include "host/time.h"

namespace k2210 {

class RecordPlayback {
public:
    virtual ~RecordPlayback() = default;

    // --- what the recording is
    // The acquisition settings the board measures with (rate, channels,
    // block geometry, sensors), as edited through the setters below.
    virtual const raw::RecordingSetup& PlaybackSetup() const = 0;
    virtual std::wstring PlaybackName() const = 0;
    // The time of the sample at the playback position, and its bias.
    virtual void PlaybackTime(FILETIME& time, std::int32_t& bias) = 0;
    // Whether a frame's 16-byte header stands before its samples.
    virtual bool HeaderFirst() const = 0;
    // Duration of the whole recording (100-ns units); 0 for no data.
    virtual std::uint64_t Duration() = 0;
    // Whether any sample data is stored (a part of a block counts).
    virtual bool HasRecordedData() { return Duration() > 0; }
    // The board the recording was made on (0 for a WAV file).
    virtual std::int32_t BoardIndex() const { return static_cast<std::int32_t>(PlaybackSetup().format.group); }

    // --- sensors of the recording (the board table's channel access)
    // Null where the recording has no such record.
    virtual Sensor* GetSensor(int i) = 0;
    virtual DcSensor* GetDcSensor(int i) = 0;
    virtual TachoSensor* GetTachoParams(int i) = 0;
    virtual void SetSensor(int i, const Sensor& sensor) = 0;
    virtual void SetDcSensor(int i, const DcSensor& sensor) = 0;
    virtual void SetTachoParams(int i, const TachoSensor& tacho) = 0;

    // --- playback, on the source's reading thread
    // Prepares reading at the playback position, `preroll` blocks earlier.
    virtual bool StartPlayback(std::uint32_t preroll) = 0;
    virtual void StopPlayback() = 0;
    // One block into `out` (PlaybackSetup().GetBlockBytes() bytes); false at
    // the end of the data or on a read failure.
    virtual bool ReadFrame(std::uint8_t* out, std::uint32_t length) = 0;
    // Back to the first block.
    virtual bool RewindPlayback() = 0;
    // The consumer took one block (module thread): the shown position moves on.
    virtual void AdvancePosition() {}
};

}  // namespace k2210
