#include "host/speaker_mute.h"

#include <mutex>

#include "host/sound_library_messages.h"

#if K2_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace host {

namespace {

#if K2_HAVE_ALSA
// The "Master" control of the default card, opened for one read or write.
class AlsaMaster {
public:
    AlsaMaster() {
        route_sound_library_messages();
        if (snd_mixer_open(&mixer_, 0) < 0) {
            mixer_ = nullptr;
            return;
        }
        if (snd_mixer_attach(mixer_, "default") < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 ||
            snd_mixer_load(mixer_) < 0)
            return;
        snd_mixer_selem_id_t* id = nullptr;
        if (snd_mixer_selem_id_malloc(&id) < 0) return;
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, "Master");
        snd_mixer_elem_t* elem = snd_mixer_find_selem(mixer_, id);
        snd_mixer_selem_id_free(id);
        if (elem != nullptr && snd_mixer_selem_has_playback_switch(elem)) elem_ = elem;
    }
    ~AlsaMaster() {
        if (mixer_ != nullptr) snd_mixer_close(mixer_);
    }
    AlsaMaster(const AlsaMaster&) = delete;
    AlsaMaster& operator=(const AlsaMaster&) = delete;

    snd_mixer_elem_t* Element() const { return elem_; }

private:
    snd_mixer_t* mixer_ = nullptr;
    snd_mixer_elem_t* elem_ = nullptr;
};
#endif

class SystemSpeakerMute : public SpeakerMuteBackend {
public:
    bool Read(bool& muted) override {
#if K2_HAVE_ALSA
        AlsaMaster master;
        if (master.Element() == nullptr) return false;
        int on = 1;  // the switch is on while the line sounds
        if (snd_mixer_selem_get_playback_switch(master.Element(), SND_MIXER_SCHN_FRONT_LEFT, &on) < 0) return false;
        muted = on == 0;
        return true;
#else
        (void)muted;
        return false;
#endif
    }
    bool Write(bool muted) override {
#if K2_HAVE_ALSA
        AlsaMaster master;
        return master.Element() != nullptr && snd_mixer_selem_set_playback_switch_all(master.Element(), muted ? 0 : 1) >= 0;
#else
        (void)muted;
        return false;
#endif
    }
};

std::mutex g_lock;
std::unique_ptr<SpeakerMuteBackend> g_backend;  // null: the system's

SpeakerMuteBackend& backend() {
    static SystemSpeakerMute system;
    return g_backend ? *g_backend : system;
}

}  // namespace

std::unique_ptr<SpeakerMuteBackend> set_speaker_mute_backend(std::unique_ptr<SpeakerMuteBackend> next) {
    std::lock_guard g(g_lock);
    std::swap(g_backend, next);
    return next;
}

}  // namespace host

bool speakers_muted() {
    std::lock_guard g(host::g_lock);
    bool muted = false;
    return host::backend().Read(muted) && muted;
}

void set_speakers_mute(bool on) {
    std::lock_guard g(host::g_lock);
    host::backend().Write(on);
}
