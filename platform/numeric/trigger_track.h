// Byte buffers that move trigger tracks (one byte per sample, 0 = no event)
// from their sources to the channel windows: a sliding window over a track
// that grows block by block, and a reduction to a lower rate by an integer
// factor that keeps the first event of each group.
#pragma once

#include <vector>

#include "host/win_types.h"

class TriggerTrackWindow {
public:
    // Zeroed window of added + kept bytes over `source`, which must hold
    // `added` bytes at every Advance. False (nothing kept) for negative sizes.
    bool Init(const BYTE* source, int added, int kept);
    // Keeps the newest `kept` bytes and appends `added` bytes of the source.
    void Advance();
    void Free();

    const BYTE* Data() const { return buffer_.data(); }
    int Size() const { return static_cast<int>(buffer_.size()); }
    int Kept() const { return kept_; }
    int Added() const { return added_; }

private:
    int kept_ = 0;
    int added_ = 0;
    const BYTE* source_ = nullptr;
    std::vector<BYTE> buffer_;
};

class TriggerTrackDecimator {
public:
    // Factor = source length / output length. False (nothing kept) for an
    // output length of 0 or less or a source shorter than the output.
    bool Init(const BYTE* source, int source_length, int output_length);
    // One step: output byte j is the first event of source group j; further
    // events of a group are dropped and flagged as a collision.
    void Run();
    void Free();

    const BYTE* Output() const { return output_.data(); }
    int OutputLength() const { return output_length_; }
    int Factor() const { return factor_; }
    BYTE CollisionSeen() const { return collision_seen_; }
    BYTE CollisionNow() const { return collision_now_; }

private:
    int source_length_ = 0;
    const BYTE* source_ = nullptr;
    int output_length_ = 0;
    std::vector<BYTE> output_;
    BYTE collision_seen_ = 0;
    BYTE collision_now_ = 0;
    int factor_ = 0;
};

// Free and delete every element, then empty the list (its storage stays).
void delete_trigger_decimators(std::vector<TriggerTrackDecimator*>& list);
void delete_trigger_windows(std::vector<TriggerTrackWindow*>& list);
