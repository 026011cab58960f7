#include "host/sound_library_messages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#if K2_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace host {

namespace {

std::mutex& sink_lock() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}

#if K2_HAVE_ALSA
void deliver(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = "ALSA " + std::string(file ? file : "") + ":" + std::to_string(line) + " (" +
                          (function ? function : "") + ") " + text;
    if (err != 0) message += std::string(": ") + snd_strerror(err);
    std::lock_guard g(sink_lock());
    if (sink()) sink()(message);
}
#endif

}  // namespace

void route_sound_library_messages() {
#if K2_HAVE_ALSA
    // The handler is the library's one process-wide setting: SDL's ALSA back end, which loads
    // the same library, reports through it too.
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&deliver); });
#endif
}

void set_sound_library_message_sink(std::function<void(const std::string&)> s) {
    std::lock_guard g(sink_lock());
    sink() = std::move(s);
}

}  // namespace host
