#include "host/sound_library_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if K2_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

#if K2_HAVE_ALSA
// A device the library cannot open: its complaint reaches the sink, one line naming it.
TEST(SoundLibraryMessages, TheLibrarysComplaintGoesToTheSink) {
    std::vector<std::string> lines;
    host::set_sound_library_message_sink([&](const std::string& l) { lines.push_back(l); });
    host::route_sound_library_messages();
    snd_ctl_t* ctl = nullptr;
    EXPECT_LT(snd_ctl_open(&ctl, "k2_no_such_control", 0), 0);
    if (ctl != nullptr) snd_ctl_close(ctl);
    host::set_sound_library_message_sink(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("k2_no_such_control"), std::string::npos) << lines.front();
    EXPECT_EQ(lines.front().find('\n'), std::string::npos);
    // Without a sink the lines are dropped.
    const std::size_t before = lines.size();
    EXPECT_LT(snd_ctl_open(&ctl, "k2_no_such_control", 0), 0);
    EXPECT_EQ(lines.size(), before);
}
#endif

}  // namespace
