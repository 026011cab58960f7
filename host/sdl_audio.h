// What the capture and the output share of SDL's audio subsystem.
#pragma once

#include <mutex>

namespace host {

// SDL's subsystem counting is not meant for several threads at once: taken
// around every SDL_InitSubSystem / SDL_QuitSubSystem and device open / close.
std::mutex& sdl_audio_lock();
// Leaves the audio subsystem once and frees the calling thread's SDL state
// (its error text), which nothing else frees. Called under sdl_audio_lock().
void sdl_audio_quit();

}  // namespace host
