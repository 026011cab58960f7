// Output through SDL's disk driver, which writes the played samples into a file.
#include "host/sound_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "host/speaker_mute.h"

namespace {

TEST(SoundOutput, DiskDriverPlaysTheQueueInOrderOnceStarted) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("k2out_" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::vector<std::int16_t> samples(800);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i + 1);
    {
        host::SoundOutput out;
        host::SoundOutput::OpenFailure failure{};
        std::string error;
        ASSERT_TRUE(out.Open(8000, 1, failure, error)) << error;
        EXPECT_EQ(out.Rate(), 8000);
        EXPECT_EQ(out.Channels(), 1);
        ASSERT_TRUE(out.Queue(samples.data(), 1600, error)) << error;
        // Paused: nothing is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(out.QueuedBytes(), 1600u);
        out.Play();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (out.QueuedBytes() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(out.QueuedBytes(), 0u);
        out.Pause();
        ASSERT_TRUE(out.Queue(samples.data(), 100, error));
        out.Clear();
        EXPECT_EQ(out.QueuedBytes(), 0u);
        out.Close();
        EXPECT_FALSE(out.IsOpen());
        EXPECT_FALSE(out.Queue(samples.data(), 2, error));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> played(bytes.size() / 2);
    std::copy_n(bytes.data(), played.size() * 2, reinterpret_cast<char*>(played.data()));
    const auto first = std::find(played.begin(), played.end(), std::int16_t{1});
    ASSERT_NE(first, played.end());
    ASSERT_GE(played.end() - first, 800);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), first));
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
    std::filesystem::remove(file);
}

TEST(SoundOutput, ABadFormatOrDriverIsRefusedWithItsStep) {
    host::SoundOutput out;
    host::SoundOutput::OpenFailure failure{};
    std::string error;
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    EXPECT_FALSE(out.Open(8000, 0, failure, error));
    EXPECT_EQ(failure, host::SoundOutput::OpenFailure::Format);
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(out.Open(8000, 1, failure, error));
    EXPECT_EQ(failure, host::SoundOutput::OpenFailure::Start);
    EXPECT_FALSE(error.empty());
    ::unsetenv("SDL_AUDIODRIVER");
}

struct FakeMute : host::SpeakerMuteBackend {
    explicit FakeMute(bool present) : present(present) {}
    bool Read(bool& m) override {
        m = muted;
        return present;
    }
    bool Write(bool m) override {
        if (present) muted = m;
        return present;
    }
    bool present;
    bool muted = false;
};

TEST(SpeakerMute, ReadsAndSetsTheSwitchOfTheBackEndAndWithoutOneIsNotMuted) {
    auto fake = std::make_unique<FakeMute>(true);
    FakeMute* f = fake.get();
    auto saved = host::set_speaker_mute_backend(std::move(fake));
    EXPECT_FALSE(speakers_muted());
    set_speakers_mute(true);
    EXPECT_TRUE(f->muted);
    EXPECT_TRUE(speakers_muted());

    auto missing = std::make_unique<FakeMute>(false);
    missing->muted = true;  // what a missing control would say is not believed
    host::set_speaker_mute_backend(std::move(missing));
    EXPECT_FALSE(speakers_muted());
    set_speakers_mute(true);
    host::set_speaker_mute_backend(std::move(saved));
}

}  // namespace
