// The mute switch of the system's speaker line. On Linux the line is ALSA's
// "Master" control of the default card; without ALSA (or without such a
// control) the speakers read as not muted and setting the switch does nothing.
#pragma once

#include <memory>

namespace host {

// Where the switch is read and written; tests put one of their own in place.
class SpeakerMuteBackend {
public:
    virtual ~SpeakerMuteBackend() = default;
    // False when there is no such control.
    virtual bool Read(bool& muted) = 0;
    virtual bool Write(bool muted) = 0;
};

// Replaces the back end (null: the system's again); returns the previous one
// (null when it was the system's).
std::unique_ptr<SpeakerMuteBackend> set_speaker_mute_backend(std::unique_ptr<SpeakerMuteBackend> backend);

}  // namespace host

// True when the speaker line's mute switch is on; false when it is off or
// there is no such control.
bool speakers_muted();
// Sets the switch; nothing happens without the control.
void set_speakers_mute(bool on);
