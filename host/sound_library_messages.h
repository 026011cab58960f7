// The sound library's own messages (ALSA prints each failure on stderr, e.g. "cannot find card
// '0'" on a machine without a sound card). The program reports a device it cannot open in its
// own words; the library's lines go to the program's sink (its log) instead of the terminal.
#pragma once

#include <functional>
#include <string>

namespace host {

// Takes over the library's message handler (once; later calls do nothing). Called before the
// sound code's first use of the library.
void route_sound_library_messages();
// Where the library's lines go (one line each, without its end); none: they are dropped.
void set_sound_library_message_sink(std::function<void(const std::string&)> sink);

}  // namespace host
